// Small random networks of timed automata for the oracle tests: the data
// model, the seeded generator and the writers of the text and XML forms.
//
// Every generated network is closed (clock constraints only with <=, >=
// and ==), so the locations it reaches with integer clock values are the
// locations it reaches in dense time.  Every location has an unguarded
// self-loop, so every reachable state is the source of a step.  Integer
// updates are kept in range by the guards of their edges: an increment or
// a decrement only on internal and sending edges, guarded by the bound it
// must not pass; receivers only assign constants.
#ifndef TMC_TESTS_ORACLE_NETWORK_HH
#define TMC_TESTS_ORACLE_NETWORK_HH

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tmc_oracle
{
  // A linear congruential generator of our own, so that a seed gives the
  // same model on every platform.
  class rng
  {
  public:
    explicit rng(std::uint64_t seed)
      : s_(seed * 6364136223846793005ULL + 1442695040888963407ULL)
    {
    }

    // A number in [lo, hi].
    int range(int lo, int hi)
    {
      s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
      std::uint64_t v = s_ >> 33;
      return lo + static_cast<int>(v % static_cast<std::uint64_t>(hi - lo + 1));
    }

    // True with probability percent/100.
    bool chance(int percent) { return range(0, 99) < percent; }

  private:
    std::uint64_t s_;
  };

  enum class clock_op
  {
    le,
    ge,
    eq
  };
  enum class int_op
  {
    lt,
    le,
    ge,
    gt,
    eq,
    ne
  };

  struct clock_atom
  {
    int clock;
    clock_op op;
    int bound;
  };

  struct int_atom
  {
    int var;
    int_op op;
    int value;
  };

  struct guard
  {
    std::vector<clock_atom> clocks; // conjunction
    std::vector<int_atom> ints;     // conjunction
    // An optional disjunct "or_int || or_clock", conjoined with the rest.
    bool has_or = false;
    int_atom or_int{0, int_op::eq, 0};
    clock_atom or_clock{0, clock_op::le, 0};
  };

  enum class update_kind
  {
    set,
    inc,
    dec
  };

  struct update
  {
    int var;
    update_kind kind;
    int value; // for set
  };

  struct edge
  {
    int src = 0;
    int dst = 0;
    guard g;
    int chan = -1; // channel group, -1 for an internal edge
    int index = 0; // element of an array group
    bool send = false;
    std::vector<int> resets;
    std::vector<update> updates;
  };

  struct location
  {
    int inv_clock = -1; // -1: no invariant; else "x <= inv_bound"
    int inv_bound = 0;
    bool urgent = false;
    bool committed = false;
  };

  struct process
  {
    std::vector<location> locs;
    int init = 0;
    std::vector<edge> edges;
  };

  struct channel_group
  {
    bool broadcast = false;
    bool urgent = false;
    int size = 1; // 1: a scalar channel; more: an array
  };

  struct variable
  {
    int hi = 1; // range [0, hi]
    int init = 0;
  };

  struct network
  {
    int clocks = 1;
    std::vector<variable> vars;
    std::vector<channel_group> chans;
    std::vector<process> procs;

    // The largest constant of a clock constraint.
    int max_constant() const;
    bool has_array() const;
    bool has_or_guard() const;
  };

  struct gen_options
  {
    // Arrays of broadcast or urgent channels; without them such channels
    // are scalar.
    bool special_arrays = true;
    // Guards with a disjunction of an integer and a clock constraint.
    bool or_guards = true;
  };

  network generate(std::uint64_t seed, const gen_options& opt = {});

  // The same network with every clock constant multiplied by k: its runs
  // are those of n with every time multiplied by k.
  network scaled(const network& n, int k);

  // The variants in which a network can be written: every variant has the
  // same behaviour as the plain form.
  struct form
  {
    bool scalar_channels = false; // c0[1] becomes c0_1
    bool record = false;          // v0, v1 become fields of one record r
    bool swap_or = false;         // "a || x" becomes "x || a"
    // Every process is an instance of a template with a constant parameter
    // k set to its number; channel indexes are written with k.
    bool templates = false;
  };

  std::string write_xta(const network& n, const form& f = {});
  std::string write_xml(const network& n, const form& f = {});

  // Names as the model and tmc's output use them.
  std::string proc_name(int p);
  std::string loc_name(int l);

  // ---------------------------------------------------------------------
  // Networks whose search without extrapolation ends, for comparing the
  // extrapolating searches with the exact one (-e4).  They are drawn apart
  // from the networks above and written as text directly, since they use
  // what the data model above has no room for: comparisons written both
  // ways round, variables with negative low ends, select variables, clock
  // sets and copies, diagonals, functions and clock atoms in properties.
  //
  // Why -e4 ends: the edges of a process go forward (to a location of a
  // larger number) except unguarded self-loops without update, which
  // change no state, and back edges whose update gives every clock a value
  // that does not depend on the clocks (0, a constant or an integer).  A
  // stretch of a run without back edges is therefore shorter than the sum
  // of the processes' location counts, and a back edge leaves a zone of
  // one point, so there are finitely many zones.
  //
  // Clocks that the later families add keep this: every back edge of a
  // chain also sets the spare element of a clock array and the clocks y0,
  // y1, xt, xd, xp, xs, xe0, xe1, ... and xv to constants; the clocks
  // declared in a template are never set again after its own chain, so a
  // network that has them has no back edge at all.  Priorities only remove
  // steps (the variables ph0 and ph1 that say where a chain is are 0 or
  // 1); a process above the others has no self-loop, since an unguarded
  // one would block them everywhere.
  //
  // What keeps the models valid: clocks get only values that cannot be
  // negative (constants, variables and select ranges without negative
  // values, copies with offsets that cannot be negative); increments and
  // decrements are guarded by the bound they must not pass and happen only
  // on internal and sending edges, receivers only assign constants (a
  // sender's update runs first and could otherwise move a guarded value);
  // broadcast receivers have no clock guard; the initial location's
  // invariant holds at time 0.  Negative offsets read only the floor clock
  // y0: the processes that read it leave their first location by guards
  // y0 >= F and read it only beyond it, and nothing lowers y0 (back edges
  // set it to at least F), so y0 - o with o <= F is never negative there.
  // The one clock that is lowered, y1 = y1 - o, is lowered by one edge of
  // one process, which sets y1 = y0 when it leaves its first location;
  // another pass over that edge needs a back edge, which sets y1 to at
  // least F again.

  // The families of shapes that the drawing may use; each can be turned
  // off to see which of them a fault needs.
  struct exact_options
  {
    // Clocks compared with the clock on the right ("3 >= x", "v + 1 > x",
    // "i > x" with a select variable i, diagonals "2 <= x - z").
    bool clock_right = true;
    // Clocks set to constants and integers other than 0 on forward edges.
    bool sets = true;
    // Clock differences in guards and invariants.
    bool diagonals = true;
    // Copies in updates: x = y, x = y + 1, x = y + v, x = y, y = x and
    // x = y, z = x.
    bool copies = true;
    // Copies and sets inside functions: plain, with reference parameters,
    // inside for loops.
    bool functions = true;
    // Binary and broadcast channels between processes.
    bool syncs = true;
    // Clock atoms in the properties ("P0.l2" && "x1 >= 5").
    bool property_clocks = true;

    // The later families, each drawn from a random stream of its own (so
    // that without them a seed draws what it drew before them, and that
    // turning one off leaves the others' shapes).
    // Process and channel priorities: a process above the others with
    // self-loops guarded by upper and lower bounds ("x0 <= 3", "x1 > 5"),
    // mostly only while some chain is in one location, plain or on a
    // channel above the others; a chain above the others; the chains'
    // channels above the internal steps.
    bool priorities = true;
    // The chains' clocks as an array x[N], x[1][N], x[N][1] or x[2][2],
    // passed whole or by rows to functions by reference, there copied or
    // handed on to functions of rows or of scalar references.
    bool clock_arrays = true;
    // Chains of more than 64 calls to a copy through reference parameters.
    bool deep_calls = true;
    // Copies with negative offsets: x = y0 - 2, inside a function through
    // references, x = y0 + w with w in [-2, 0], and y1 = y1 - 2.
    bool negative_offsets = true;
    // Diagonals compared with a variable, with a variable or select
    // subscript, with a select variable, and in a template of several
    // instances (clocks of its own, clocks as parameters, process arrays).
    bool diagonal_cuts = true;
    // Integer expressions of wide range in clock constraints, property
    // clock atoms and copy offsets: b0 * 5 + b0 * 5 with b0 in [0, 100],
    // b1 + b1 with b1 in [0, 2147483647], K[ki] + K[kj], fw(b0) + fw(b0),
    // <?, >?, ?: and differences.
    bool wide_ints = true;
    // Copies with offsets into clocks that diagonals read, and diagonals
    // on clocks copied into earlier.
    bool diagonal_copies = true;
    // Clocks and clock differences compared, in guards, invariants and
    // property atoms, with integer terms: array elements of constant and
    // of variable subscripts (va[1], va[ia]), record fields (r.g), fields
    // and array fields of a record array's elements (rs[ib].f,
    // rs[0].a[1]), products with a constant or a variable (va[0] * 3,
    // q * r.f), quotients (8 / q, va[ia] / 2), remainders (r.a[ib] % 3,
    // 7 % q), negations (-rs[1].g) and sums of these; edges set the
    // integers to constants or select values of their ranges.
    bool int_terms = true;
    // Templates whose reference parameter is bound to an array element, a
    // record field, an element of an array field or a whole array or
    // record, bool and meta among them, whose initialisers hold values
    // outside the elements' declared ranges (bool sb[3] = {5, 0, 1},
    // meta int[0,3] sm[3] = {0, 1, 6}): clocks compared with what the
    // reference reads, alone and in differences, and clocks copied with it
    // in a negative offset, in the template's updates and through
    // functions of reference parameters ("void rc0(clock &a, clock &c,
    // bool &v) { a = c + (2 - v); }").
    bool slot_refs = true;
    // Clock atoms in properties over a chain's own variables read through
    // the process ("x1 >= P0.pv - 6", "P1.pw[1] * 2 > x0"), which its
    // edges move within their ranges; the array's initialiser may hold
    // values outside its elements' range.
    bool process_vars = true;
    // How often, in percent, a network draws each later family that is on.
    int later_percent = 35;
  };

  // Parses "clock-right,sets,diagonals,copies,functions,syncs,
  // property-clocks,priorities,clock-arrays,deep-calls,negative-offsets,
  // diagonal-cuts,wide-ints,diagonal-copies,int-terms,slot-refs,
  // process-vars" (any subset) and turns those families off; false on an
  // unknown name.
  bool parse_exact_families(const std::string& text, exact_options& opt);

  // Calls pick(i) for every item of the comma-separated `text` that is
  // names[i]; false on an item that is none of the names.
  bool for_each_listed(const std::string& text,
                       const std::vector<const char*>& names,
                       const std::function<void(std::size_t)>& pick);

  struct exact_location
  {
    std::string invariant; // empty: none
    bool urgent = false;
    bool committed = false;
  };

  struct exact_edge
  {
    int src = 0;
    int dst = 0;
    std::string select, guard, sync, assign; // texts, empty when absent
  };

  struct exact_process
  {
    std::vector<exact_location> locs; // the initial location is l0
    std::vector<exact_edge> edges;
    // The template's name, parameters and declarations; the system line
    // lists `members` (the template itself when empty), at `priority`.
    std::string name, params, locals;
    std::vector<std::string> members;
    int priority = 0;
  };

  struct exact_network
  {
    std::string declarations; // clocks, variables, channels, functions
    std::string instances;    // "H0 = H(2);" lines before the system line
    std::vector<exact_process> procs;
    // Lines of a property file, each "-Exists ..." or "-Forall ...".
    std::vector<std::string> properties;
    // The shapes the drawing used, by name ("copy inside a function"),
    // for the reports of failures.
    std::vector<std::string> shapes;
  };

  exact_network generate_exact(std::uint64_t seed,
                               const exact_options& opt = {});

  // The text form, with the properties after it as comments.
  std::string write_xta(const exact_network& n);
}

#endif
