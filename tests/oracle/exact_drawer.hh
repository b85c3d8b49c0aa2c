// The drawer of the exact-search networks (network.hh), internal to the
// oracle library: network.cc draws the chains of locations and the older
// shapes, exact_families.cc the families added to them later but the
// integer terms, the references to slots and the process variables, which
// exact_terms.cc, exact_refs.cc and exact_vars.cc draw.
//
// Random streams: r_ for everything the older shapes draw, and one for
// each later family (s_ points at the one being drawn).  A later family
// never takes a number from r_ or from another family's stream, so the
// older shapes and the other families draw the same numbers with or
// without it; with every later family off, a seed gives the network it
// gave before they existed.  Where a later family adds a part to an edge,
// the values the drawing follows change, and with them the constants
// drawn near those values after it, but not the shapes.
#ifndef TMC_TESTS_ORACLE_EXACT_DRAWER_HH
#define TMC_TESTS_ORACLE_EXACT_DRAWER_HH

#include "tests/oracle/network.hh"

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tmc_oracle
{
  namespace exact_detail
  {
    struct exact_variable
    {
      int lo, hi, init;
    };

    // A function of the declarations that copies or sets clocks.  A call
    // does target = source + offset or, for a set, target = offset and
    // then source = target; with `refs` the call names target and source.
    struct exact_function
    {
      std::string name;
      bool refs;
      bool set;
      int target, source, offset;
    };

    // The values of the clocks and variables when a process runs its chain
    // of locations alone, as far as the drawing follows them.  Constants
    // are drawn near them, so that many constraints decide on exact values:
    // where a bound misses a constant, such a constraint is decided on an
    // extrapolated value and the verdict may change.  `clocks` holds the
    // clocks of the later families after the chains' ones, `named` their
    // integers by name.
    struct values
    {
      std::vector<int> clocks, ints;
      std::map<std::string, int> named;
    };

    // A chain edge of an earlier process that a later one may receive
    // from: the values around its own update.
    struct exact_partner
    {
      int proc, edge;
      values before, after;
    };

    // The select variable of an edge, if any.
    struct exact_select
    {
      bool on = false;
      int lo = 0, hi = 0;
    };

    // The later families, each drawing from a random stream of its own:
    // turning one off leaves the others' shapes as they were (constants
    // drawn near the values a family's updates change may differ).
    enum class later
    {
      priorities,
      arrays,
      deep,
      negative,
      cuts,
      wide,
      diagonal_copies,
      int_terms,
      slot_refs,
      process_vars
    };
    constexpr int later_count = 10;

    // An integer of the later families, declared on [lo, hi] and given
    // values in [from, to] (narrower where the declared range is there to
    // be wide, not to be used).
    struct family_int
    {
      later owner;
      std::string name;
      int lo, hi, from, to, init;
    };

    // How a call of a clock-copying function of the later families names
    // its clocks, and so which clocks it copies.
    enum class call_kind
    {
      fixed,      // name(x) or name(x[0]): the body fixes target and source
      arguments,  // name(x, t, s): the subscripts are integer arguments
      two_rows,   // name(x[t], x[s]) on rows of one clock each
      row,        // name(x[r]) on x[2][2]: the body copies within row r
      refs,       // name(a, b): scalar references, a = b + offset
      floor_refs, // name(a, y0): a = y0 - offset
    };

    struct family_function
    {
      later owner;
      std::string name;
      call_kind kind;
      int target, source, offset;
      std::string args; // of a fixed call
    };

    // An integer of the integer terms: a scalar, an element of an array or
    // a field, or an element of a field, of a record, named with constant
    // subscripts ("va[1]", "rs[0].a[1]").  `via` names it through the
    // index variable `index` when that holds `at` ("va[ia]"); empty: no
    // such name.
    struct term_cell
    {
      std::string name;
      int lo, hi, init;
      std::string via, index;
      int at;
    };

    // An integer expression of the integer terms, its value where it is
    // drawn, the interval of the values it can take, the integers it reads
    // (by their names with constant subscripts, index variables included)
    // and the shapes it has.
    struct int_term
    {
      std::string text;
      int value, lo, hi;
      std::vector<std::string> reads;
      std::vector<const char*> shapes;
    };

    // A slot that a reference parameter of the references to slots is
    // bound to: an element or a field ("sb[1]", "sr[0].a[1]"), the type a
    // scalar reference to it declares ("bool", "int[0,3]"), that type's
    // range and the value the slot holds.  Nothing writes these slots, so
    // the value is the initial one, which may lie outside the range.
    struct ref_slot
    {
      std::string name, type;
      int lo, hi, value;
    };

    // How a template of the references to slots is bound: its reference
    // parameter r ("bool &r", "sr_t &r[2]"), and for an argument the
    // slots it reads through r: ("r[1].g", the slot's index).
    struct ref_read
    {
      std::string text;
      int slot;
    };
    struct ref_binding
    {
      std::string param, arg;
      std::vector<ref_read> reads;
    };

    // The template of several instances with a diagonal (diagonal cuts).
    enum class helper_kind
    {
      none,
      local_clocks, // clocks declared in the template; the chains then
                    // have no back edge, which could not reset them
      clock_refs,   // clocks given as reference parameters
      array         // a process array over the elements of the clock array
    };

    class exact_drawer
    {
    public:
      exact_drawer(std::uint64_t seed, const exact_options& opt)
        : r_(seed ^ 0x5bd1e995u),
          opt_(opt)
      {
        for (std::uint64_t f = 1; f <= later_count; ++f)
          streams_.emplace_back(seed * 0x9e3779b97f4a7c15ULL
                                + f * 0x2545f4914f6cdd1dULL);
      }

      exact_network draw();

    private:
      rng r_;
      const exact_options& opt_;
      int clocks_ = 2;
      std::vector<exact_variable> vars_;
      bool binary_ = false, broadcast_ = false;
      std::vector<exact_function> functions_;
      std::vector<exact_process> procs_;
      std::vector<exact_partner> partners_;
      // Per process, the values on first entering each location of its
      // chain.
      std::vector<std::vector<values>> entries_;
      // Per process, the locations entered right after a constraint that
      // may decide on exact values: the properties ask about them most.
      std::vector<std::vector<int>> decided_;
      std::set<std::string> shapes_;

      void shape(const std::string& s) { shapes_.insert(s); }
      std::string clock(int c) const { return clock_names_[c]; }
      static std::string var(int v) { return "v" + std::to_string(v); }
      static std::string plus(int k)
      {
        return k == 0 ? std::string()
                      : (k > 0 ? " + " : " - ") + std::to_string(std::abs(k));
      }
      int any(int n) { return r_.range(0, n - 1); }
      int other_clock(int c)
      {
        int d = r_.range(0, clocks_ - 2);
        return d >= c ? d + 1 : d;
      }
      // Near a value, never below `floor`.
      int near(int v, int floor = 0)
      {
        return std::max(floor, v + r_.range(-1, 1));
      }
      int nonnegative_var();
      // operator_for, drawn from the stream r.
      static std::string operator_from(rng& r, int a, int b, bool equality);
      std::string operator_for(int a, int b, bool equality);
      static bool holds(int a, const std::string& op, int b);
      std::string comparison(const std::string& clk, int c,
                             const std::string& other, int o, bool clock_right);
      std::string clock_constraint(const values& now, exact_select& sel);
      std::string diagonal(const values& now, bool invariant, bool initial);
      std::string int_atom(const values& now);
      std::string urgent_invariant(const values& now);
      std::string guard(const values& now, exact_select& sel, bool clocks);
      std::string deciding_atom(const values& now, exact_select& sel,
                                bool clocks);
      std::string chain_guard(const values& now, exact_select& sel, bool clocks,
                              bool& decides);
      void clock_assignment(values& now, const exact_select& sel,
                            std::vector<std::string>& parts);
      void copy(values& now, std::vector<std::string>& parts);
      void call(values& now, std::vector<std::string>& parts);
      void int_update(values& now, exact_edge& e, bool receives,
                      std::vector<std::string>& parts);
      std::string assignments(values& now, exact_edge& e,
                              const exact_select& sel, bool receives);
      std::string back_edge_assignments();
      static std::string join(const std::vector<std::string>& parts,
                              const char* sep);
      static std::string select_text(const exact_select& sel);
      bool receive(int p, exact_edge& e, values& now, bool& broadcast);
      void declare_functions(std::ostringstream& os);
      exact_process draw_process(int p);
      std::string plain_property_atom(const values& at);
      std::string property(const exact_network& n);

      // ---- The later families (exact_families.cc).
      std::vector<rng> streams_;
      rng* s_ = nullptr; // the stream of the family being drawn
      bool on_[later_count] = {};
      bool on(later f) const { return on_[static_cast<int>(f)]; }
      later current_ = later::priorities;
      void stream(later f)
      {
        current_ = f;
        s_ = &streams_[static_cast<int>(f)];
      }
      // Every clock's name: the chains' clocks (x0, x1 or elements of an
      // array x), the spare clock where array functions or deep calls are
      // drawn (z or the last element of x), then y0 (the floor) and y1
      // (the lowered clock), then xt, xd and xp (the integer terms' clocks
      // in the chains' atoms, in their diagonals and in the probe), then xs
      // and xe0, xe1, ... (the references' clock and each of their
      // instances' own), then xv (the process variables' clock).
      std::vector<std::string> clock_names_;
      // The layout of x: scalars (0, 0), x[N] (0, N), x[1][N], x[N][1] or
      // x[2][2] (R, C).
      int rows_ = 0, cols_ = 0;
      int spare_ = -1, floor_clock_ = -1, lowered_clock_ = -1;
      int term_clock_ = -1; // xt; xd and xp follow it
      int ref_clock_ = -1;  // xs; xe0, xe1, ... follow it
      int ref_instances_ = 0;
      int vars_clock_ = -1; // xv
      // The elements x[..t..] that a subscript t in [0, index_range_)
      // names are the clocks 0 .. index_range_ - 1.
      int index_range_ = 0;
      // y0 is never below floor_ where a copy reads it (see network.hh).
      int floor_ = 0;
      std::set<int> floor_procs_;
      int lowering_proc_ = -1;
      bool lowered_ = false;
      std::vector<family_int> ints_;
      std::vector<int> k_elements_; // the array K of the wide integers
      int fw_factor_ = 1;           // int fw(int a) { return a * fw_factor_; }
      std::vector<family_function> calls_;
      std::set<int> copy_targets_, diagonal_clocks_;
      // The clock copied into last in the process being drawn, and the
      // one a later family copied into last and no constraint read since.
      int last_copied_ = -1, family_copied_ = -1;
      later copier_ = later::arrays;
      // The kind of cut_atom that reads the variable set last, -1: none.
      int pending_cut_ = -1;
      helper_kind helper_ = helper_kind::none;
      bool no_back_edges_ = false;
      // Priorities: a blocking process above the others, a chain above
      // the others, channel priorities, the blocker on a channel of its own
      // above the others.
      bool blocker_ = false, chain_priority_ = false, channel_priority_ = false,
           blocker_channel_ = false;

      int s_any(int n) { return s_->range(0, n - 1); }
      int s_near(int v, int floor = 0)
      {
        return std::max(floor, v + s_->range(-1, 1));
      }
      // One of `all` that the process being drawn owns (there is one).
      template <class T> const T& s_owned(const std::vector<T>& all)
      {
        std::vector<const T*> fit;
        for (const T& t: all)
          if (t.owner == current_)
            fit.push_back(&t);
        return *fit[s_any(static_cast<int>(fit.size()))];
      }
      std::string s_operator(int a, int b, bool equality);
      std::string s_comparison(const std::string& lhs, int l,
                               const std::string& rhs, int r);
      int s_other(int c, int n);
      void draw_families(int procs);
      void draw_layout();
      void draw_family_ints();
      std::string clock_declaration() const;
      std::string indexed(const std::string& t) const;
      void family_declarations(std::ostringstream& os);
      void declare_array_function(std::ostringstream& os);
      std::string whole_array_function(family_function& f, int kind);
      std::string row_function(family_function& f, bool hand_on);
      void declare_deep_calls(std::ostringstream& os);
      void start_process(values& now);
      bool extend_chain_edge(int p, int l, exact_edge& e, const values& before,
                             values& now, bool receives, bool broadcast);
      bool extend_edge(int p, int src, exact_edge& e, const values& before,
                       values& now, bool clocks);
      void finish_process(int p, exact_process& pr, int chain_edges);
      static void conjoin(std::string& guard, const std::string& atom);
      static void append(std::string& update, const std::string& part);
      std::string family_atom(int p, const values& at, exact_edge& e,
                              values& now);
      std::string property_atom(int p, const values& at, bool implied);
      std::string cut_atom(const values& at, exact_edge& e, int kind);
      struct wide_sum
      {
        std::string text;
        int value;
        const char* shape;
      };
      std::string wide_expression(const values& at, int target, int& value,
                                  bool property, bool nonnegative);
      std::vector<wide_sum> wide_sums(const values& at, int t, bool property,
                                      bool nonnegative);
      std::string wide_atom(const values& at, bool property);
      std::string pin(int bound, const values& at);
      int largest_clock(const values& at);
      std::string copy_diagonal(const values& at);
      std::string family_part(int p, int src, exact_edge& e, values& now);
      std::string family_call(values& now);
      std::string negative_copy(values& now);
      std::string int_assignment(values& now);
      std::string offset_copy(values& now);
      void copied(values& now, int target, int value);
      int helper_constant(int diff, const std::string& op, bool falsify);
      void add_helper(exact_network& n);
      std::string helper_instances(exact_network& n, exact_process& h,
                                   int count, int asked, int diff,
                                   const std::string& op, bool falsify);
      void add_priorities(exact_network& n);
      std::string blocker_guard(exact_network& n, int number);

      // ---- The integer terms (exact_terms.cc).
      std::vector<term_cell> cells_;
      std::string terms_declarations_;
      // The ranges of the divisor q and of the record type's fields.
      int q_lo_ = 1, q_hi_ = 1;
      int field_lo_[3] = {}, field_hi_[3] = {};
      void draw_terms();
      std::string draw_cells(const std::string& name, int count, int lo, int hi,
                             bool initialised, const std::string& index);
      std::string draw_record(const std::string& name, const std::string& sub,
                              const std::string& index, int at);
      int cell_value(const term_cell& c);
      const term_cell& cell(const std::string& name) const;
      const term_cell& indexed_cell(const term_cell& c, const values& at) const;
      int_term leaf(const values& at);
      int_term factor(const values& at);
      int_term draw_term(const values& at);
      int_term pick_term(const values& at);
      std::string term_expression(const values& at, int target);
      std::string term_comparison(const std::string& lhs, int l,
                                  const int_term& t, int target, bool want);
      int term_clock(const values& at);
      void term_pair(int& a, int& b);
      std::string terms_atom(const values& at, exact_edge& e, values& now);
      std::string terms_diagonal_invariant(const values& at);
      bool terms_invariant(exact_location& lo, const values& at);
      std::string terms_pin(int bound, const values& at);
      std::string terms_property_atom(const values& at);
      std::string terms_part(exact_edge& e, values& now);
      void add_probe(exact_network& n);

      // ---- The references to slots (exact_refs.cc).
      std::vector<ref_slot> slots_;
      std::string refs_declarations_;
      // Per template, the arguments its instances bind.
      std::vector<std::vector<ref_binding>> ref_templates_;
      void draw_refs();
      void choose_bindings();
      std::string draw_slots(const std::string& name, const std::string& type,
                             int lo, int hi, int count, int outside);
      int slot_value(int lo, int hi, int outside);
      std::vector<ref_binding> bindings();
      int ref_wait();
      // A read of a binding by a factor: its text, value and declared
      // range, the read alone, the type of its slot and how it is
      // multiplied.
      struct ref_term
      {
        std::string text;
        int value, lo, hi;
        std::string read, type;
        int factor;
        bool before;
      };
      ref_term draw_ref_term(const ref_binding& b);
      ref_term sharp_ref_term(const ref_binding& b, int target);
      std::string ref_atom(const std::string& lhs, int value, const ref_term& t,
                           bool want);
      void add_refs(exact_network& n);
      void add_ref_template(exact_network& n, int k, int first, int d);
      void ref_copy(exact_network& n, exact_process& t,
                    const std::vector<ref_binding>& bound, int d, bool want,
                    int k);
      void reset_ref_clocks(exact_network& n, int d);

      // ---- The process variables (exact_vars.cc).
      std::string vars_locals_;
      int pv_lo_ = 0, pv_hi_ = 0, pw_lo_ = 0, pw_hi_ = 0;
      int pv_init_ = 0, pw_init_[2] = {};
      void draw_vars();
      void start_vars(values& now);
      std::string vars_part(exact_edge& e, values& now);
      std::string vars_property_atom(int p, const values& at, bool implied);
    };
  }
}

#endif
