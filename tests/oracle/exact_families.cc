// The later families of the exact-search networks: priorities, clock
// arrays passed by reference, deep call chains, negative offsets, diagonal
// cuts, integers of wide range and copies into the clocks of diagonals
// (the integer terms, the references to slots and the process variables,
// the last of them, are in exact_terms.cc, exact_refs.cc and
// exact_vars.cc).  Every number they draw comes from s_
// (exact_drawer.hh).
#include "tests/oracle/exact_drawer.hh"

#include <algorithm>
#include <cstdlib>

namespace tmc_oracle
{
  namespace exact_detail
  {
    // ---------------------------------------------------------------------
    // Drawing helpers on the families' own stream.

    // As operator_for.
    std::string exact_drawer::s_operator(int a, int b, bool equality)
    {
      return operator_from(*s_, a, b, equality);
    }

    // "lhs op rhs" on their values l and r, or the other way round.
    std::string exact_drawer::s_comparison(const std::string& lhs, int l,
                                           const std::string& rhs, int r)
    {
      if (s_->chance(40))
        return rhs + s_operator(r, l, true) + lhs;
      return lhs + s_operator(l, r, true) + rhs;
    }

    // A number of [0, n) other than c.
    int exact_drawer::s_other(int c, int n)
    {
      int d = s_->range(0, n - 2);
      return d >= c ? d + 1 : d;
    }

    void exact_drawer::conjoin(std::string& guard, const std::string& atom)
    {
      guard = guard.empty() ? atom : guard + " && " + atom;
    }

    void exact_drawer::append(std::string& update, const std::string& part)
    {
      update = update.empty() ? part : update + ", " + part;
    }

    // ---------------------------------------------------------------------
    // What a network has: families, clock layout, integers, the template
    // and the kinds of priorities.

    void exact_drawer::draw_families(int procs)
    {
      const bool wanted[]
        = {opt_.priorities,       opt_.clock_arrays,  opt_.deep_calls,
           opt_.negative_offsets, opt_.diagonal_cuts, opt_.wide_ints,
           opt_.diagonal_copies,  opt_.int_terms,     opt_.slot_refs,
           opt_.process_vars};
      for (int f = 0; f < later_count; ++f)
        {
          stream(static_cast<later>(f));
          on_[f] = s_->chance(opt_.later_percent) && wanted[f];
        }
      draw_layout();
      draw_family_ints();
      if (on(later::int_terms))
        {
          term_clock_ = static_cast<int>(clock_names_.size());
          for (const char* c: {"xt", "xd", "xp"})
            clock_names_.push_back(c);
          draw_terms();
        }
      if (on(later::slot_refs))
        {
          ref_clock_ = static_cast<int>(clock_names_.size());
          clock_names_.push_back("xs");
          draw_refs();
          for (int i = 0; i < ref_instances_; ++i)
            clock_names_.push_back("xe" + std::to_string(i));
        }
      if (on(later::process_vars))
        {
          vars_clock_ = static_cast<int>(clock_names_.size());
          clock_names_.push_back("xv");
          draw_vars();
        }
      stream(later::cuts);
      if (on(later::cuts) && s_->chance(50))
        {
          int k = s_any(index_range_ >= 3 ? 3 : 2);
          helper_ = k == 0
                      ? helper_kind::local_clocks
                      : (k == 1 ? helper_kind::clock_refs : helper_kind::array);
          no_back_edges_ = helper_ == helper_kind::local_clocks;
        }
      if (!on(later::priorities))
        return;
      // One or two of the kinds that fit the network.
      stream(later::priorities);
      std::vector<int> kinds{0, 3};
      if (procs > 1)
        kinds.push_back(1);
      if (binary_ || broadcast_)
        kinds.push_back(2);
      for (int n = s_->chance(35) ? 2 : 1; n > 0; --n)
        {
          int i = s_any(static_cast<int>(kinds.size()));
          bool* const flags[] = {&blocker_, &chain_priority_,
                                 &channel_priority_, &blocker_channel_};
          *flags[kinds[i]] = true;
          kinds.erase(kinds.begin() + i);
        }
    }

    // The chains' clocks as scalars or as the elements of an array x; the
    // spare clock (z or the last element of x), then y0 and y1.  The spare
    // is what the copies of array functions and deep calls mostly read:
    // the chains' own constraints never name it, so its bounds come
    // through the copies.
    void exact_drawer::draw_layout()
    {
      const int n = clocks_;
      if (on(later::arrays) || on(later::deep))
        spare_ = n;
      int elements = n + (spare_ >= 0 ? 1 : 0);
      // Arrays choose the layout; without them diagonal cuts may, for
      // their subscripts.
      stream(on(later::arrays) ? later::arrays : later::cuts);
      bool array = on(later::arrays) || (on(later::cuts) && s_->chance(60));
      if (array)
        {
          int k = s_any(elements == 4 ? 4 : 3);
          rows_ = k == 0 ? 0 : (k == 1 ? 1 : (k == 2 ? elements : 2));
          cols_ = k == 2 ? 1 : (k == 3 ? 2 : elements);
          index_range_ = k == 3 ? 2 : elements;
          shape(rows_ == 0 ? "clocks as an array"
                           : "clocks as a two-dimensional array");
        }
      for (int c = 0; c < elements; ++c)
        {
          std::string i = std::to_string(c);
          if (!array)
            clock_names_.push_back(c == spare_ ? "z" : "x" + i);
          else if (rows_ == 0)
            clock_names_.push_back("x[" + i + "]");
          else
            clock_names_.push_back("x[" + std::to_string(c / cols_) + "]["
                                   + std::to_string(c % cols_) + "]");
        }
      if (!on(later::negative))
        return;
      stream(later::negative);
      floor_ = s_->range(2, 3);
      floor_clock_ = static_cast<int>(clock_names_.size());
      clock_names_.push_back("y0");
      lowered_clock_ = floor_clock_ + 1;
      clock_names_.push_back("y1");
    }

    void exact_drawer::draw_family_ints()
    {
      auto add
        = [&](later f, const char* name, int lo, int hi, int from, int to) {
            stream(f);
            ints_.push_back({f, name, lo, hi, from, to, s_->range(from, to)});
          };
      if (on(later::negative))
        add(later::negative, "w", -2, 0, -2, 0);
      if (on(later::cuts))
        {
          add(later::cuts, "dv", -1, 3, -1, 3);
          if (index_range_ > 0)
            add(later::cuts, "di", 0, index_range_ - 1, 0, index_range_ - 1);
        }
      if (!on(later::wide))
        return;
      const later w = later::wide;
      add(w, "b0", 0, 100, 1, 2);
      add(w, "b1", 0, 2147483647, 0, 6);
      add(w, "ki", 0, 2, 0, 2);
      add(w, "kj", 0, 2, 0, 2);
      for (int k = 0; k < 3; ++k)
        k_elements_.push_back(s_->range(0, 6));
      fw_factor_ = s_->range(2, 5);
    }

    std::string exact_drawer::clock_declaration() const
    {
      std::string d = "clock ";
      if (index_range_ == 0)
        for (int c = 0; c < clocks_ + (spare_ >= 0 ? 1 : 0); ++c)
          d += (c ? ", " : "") + clock(c);
      else
        {
          d += "x";
          if (rows_ > 0)
            d += "[" + std::to_string(rows_) + "]";
          d += "[" + std::to_string(cols_) + "]";
        }
      if (floor_clock_ >= 0)
        d += ", y0, y1";
      if (term_clock_ >= 0)
        d += ", xt, xd, xp";
      for (int c = ref_clock_; c >= 0 && c <= ref_clock_ + ref_instances_; ++c)
        d += ", " + clock(c);
      if (vars_clock_ >= 0)
        d += ", xv";
      return d + ";\n";
    }

    // The element of x that the subscript t picks among the clocks
    // 0 .. index_range_ - 1.
    std::string exact_drawer::indexed(const std::string& t) const
    {
      if (rows_ == 0)
        return "x[" + t + "]";
      if (cols_ == 1)
        return "x[" + t + "][0]";
      return "x[0][" + t + "]";
    }

    // ---------------------------------------------------------------------
    // Declarations.

    void exact_drawer::family_declarations(std::ostringstream& os)
    {
      if (blocker_channel_)
        os << "broadcast chan c2;\n";
      for (const family_int& v: ints_)
        os << "int[" << v.lo << "," << v.hi << "] " << v.name << " = " << v.init
           << ";\n";
      if (on(later::wide))
        os << "int[0,9] K[3] = {" << k_elements_[0] << ", " << k_elements_[1]
           << ", " << k_elements_[2] << "};\n"
           << "int fw(int a) { return a * " << fw_factor_ << "; }\n";
      os << terms_declarations_ << refs_declarations_;
      stream(later::arrays);
      if (on(later::arrays))
        for (int k = s_->range(1, 2); k > 0; --k)
          declare_array_function(os);
      stream(later::deep);
      if (on(later::deep))
        declare_deep_calls(os);
      stream(later::negative);
      if (on(later::negative))
        {
          int o = s_->range(1, floor_);
          os << "void n0(clock &a, clock &b) { a = b - " << o << "; }\n";
          calls_.push_back({later::negative, "n0", call_kind::floor_refs, 0,
                            floor_clock_, o, ""});
        }
    }

    // A function that copies within the clock array, passed whole or by
    // rows, maybe handing the clocks on to a function of scalar references
    // or of rows (declared first, as its name + "s").  Its source is
    // mostly the spare clock.
    void exact_drawer::declare_array_function(std::ostringstream& os)
    {
      int n = clocks_ + (spare_ >= 0 ? 1 : 0);
      family_function f;
      f.owner = later::arrays;
      f.name = "a" + std::to_string(calls_.size());
      f.kind = call_kind::fixed;
      f.source = s_->chance(60) ? spare_ : s_any(n);
      f.target = s_other(f.source, n);
      f.offset = s_->chance(30) ? 1 : 0;
      f.args = "x";
      static const int one_dim[] = {0, 1, 2}, two_dim[] = {0, 1, 3, 4};
      int k = rows_ == 0 ? one_dim[s_any(3)] : two_dim[s_any(4)];
      os << (k < 3 ? whole_array_function(f, k) : row_function(f, k == 4));
      shape(k >= 3 ? "rows of a clock array passed by reference"
                   : "clock array passed whole by reference");
      if (k == 1 || k == 4)
        shape("clock array handed on to another function");
      calls_.push_back(f);
    }

    // The whole array as the parameter c: the copy in the body (kind 0),
    // handed on to scalar references (1), or with the subscripts as
    // arguments (2, x[N] only).
    std::string exact_drawer::whole_array_function(family_function& f, int kind)
    {
      bool plain = rows_ == 0;
      int n = clocks_ + (spare_ >= 0 ? 1 : 0);
      std::string whole = "clock &c[" + std::to_string(plain ? n : rows_) + "]"
                          + (plain ? "" : "[" + std::to_string(cols_) + "]");
      auto element = [&](int i) {
        return "c[" + std::to_string(plain ? i : i / cols_) + "]"
               + (plain ? "" : "[" + std::to_string(i % cols_) + "]");
      };
      std::string end = plus(f.offset) + "; }\n";
      std::string head = "void " + f.name + "(" + whole;
      if (kind == 0)
        return head + ") { " + element(f.target) + " = " + element(f.source)
               + end;
      if (kind == 2)
        {
          f.kind = call_kind::arguments;
          return head + ", int t, int s) { c[t] = c[s]" + end;
        }
      std::string sub = f.name + "s";
      return "void " + sub + "(clock &p, clock &q) { p = q" + end + head
             + ") { " + sub + "(" + element(f.target) + ", " + element(f.source)
             + "); }\n";
    }

    // Rows: of x[N][1] two rows of one clock each, or the whole array
    // handing its rows on; of x[1][N] its one row, of x[2][2] either row,
    // the copy then staying within the row, maybe handed on to scalar
    // references.
    std::string exact_drawer::row_function(family_function& f, bool hand_on)
    {
      std::string end = plus(f.offset) + "; }\n";
      std::string sub = f.name + "s";
      if (cols_ == 1)
        {
          std::string rows = "(clock &p[1], clock &q[1]) { p[0] = q[0]" + end;
          if (!hand_on)
            {
              f.kind = call_kind::two_rows;
              return "void " + f.name + rows;
            }
          return "void " + sub + rows + "void " + f.name + "(clock &c["
                 + std::to_string(rows_) + "][1]) { " + sub + "(c["
                 + std::to_string(f.target) + "], c[" + std::to_string(f.source)
                 + "]); }\n";
        }
      if (rows_ == 2)
        {
          // x[2][2]: the spare is the second clock of row 1.
          f.source = s_->chance(60) ? 1 : s_any(2);
          f.target = 1 - f.source;
          f.kind = call_kind::row;
        }
      f.args = "x[0]";
      std::string t = "r[" + std::to_string(f.target) + "]",
                  s = "r[" + std::to_string(f.source) + "]";
      std::string head
        = "void " + f.name + "(clock &r[" + std::to_string(cols_) + "]) { ";
      if (!hand_on)
        return head + t + " = " + s + end;
      return "void " + sub + "(clock &p, clock &q) { p = q" + end + head + sub
             + "(" + t + ", " + s + "); }\n";
    }

    // d0 copies; each d_k calls d_(k-1) with its own reference parameters.
    void exact_drawer::declare_deep_calls(std::ostringstream& os)
    {
      int depth = s_->range(65, 70);
      int o = s_->chance(30) ? 1 : 0;
      os << "void d0(clock &a, clock &b) { a = b" << plus(o) << "; }\n";
      for (int k = 1; k <= depth; ++k)
        os << "void d" << k << "(clock &a, clock &b) { d" << k - 1
           << "(a, b); }\n";
      calls_.push_back({later::deep, "d" + std::to_string(depth),
                        call_kind::refs, 0, 0, o, ""});
      shape("call chain of more than 64 calls");
    }

    // ---------------------------------------------------------------------
    // Parts of the chains' edges.

    void exact_drawer::start_process(values& now)
    {
      for (const family_int& v: ints_)
        now.named[v.name] = v.init;
      for (const term_cell& c: cells_)
        now.named[c.name] = c.init;
      if (on(later::process_vars))
        start_vars(now);
      last_copied_ = family_copied_ = pending_cut_ = -1;
    }

    // A chain edge: the parts of extend_edge; leaving l0, the floor guard
    // of a process that reads y0; later, the one lowering of y1.  True
    // when the guard has an atom that may decide.
    bool exact_drawer::extend_chain_edge(int p, int l, exact_edge& e,
                                         const values& before, values& now,
                                         bool receives, bool broadcast)
    {
      bool decides
        = extend_edge(p, l, e, before, now, !(receives && broadcast));
      if (!on(later::negative))
        return decides;
      stream(later::negative);
      std::vector<int>& c = now.clocks;
      // A process whose first location is timed reaches the floor there.
      if (l == 0 && !receives)
        {
          floor_procs_.insert(p);
          if (lowering_proc_ < 0 && s_->chance(70))
            lowering_proc_ = p;
          conjoin(e.guard, "y0 >= " + std::to_string(floor_));
          shape("floor of a clock read with a negative offset");
          if (p == lowering_proc_)
            {
              append(e.assign, "y1 = y0");
              c[lowered_clock_] = c[floor_clock_];
            }
        }
      else if (p == lowering_proc_ && !lowered_ && l >= 1 && s_->chance(50))
        {
          int o = s_->range(1, floor_);
          append(e.assign, "y1 = y1 - " + std::to_string(o));
          c[lowered_clock_] = std::max(0, c[lowered_clock_] - o);
          lowered_ = true;
          shape("clock copied into itself with a negative offset");
        }
      return decides;
    }

    // Maybe an atom of each later family in the guard, on the values
    // before the update, and a part of each after the update's own.  A
    // clock that a later family copied into is mostly compared on the next
    // edge, near its value, so that a copy the bounds miss shows; so is a
    // variable that a diagonal's cut reads, set on the edge before (the
    // zone was cut with its old value).  True when an atom was added.
    bool exact_drawer::extend_edge(int p, int src, exact_edge& e,
                                   const values& before, values& now,
                                   bool clocks)
    {
      bool decides = false;
      if (family_copied_ >= 0)
        {
          stream(copier_);
          if (clocks && s_->chance(60))
            {
              int c = before.clocks[family_copied_], k = s_near(c);
              shape("clock compared after a copy of a later family");
              conjoin(e.guard, s_comparison(clock(family_copied_), c,
                                            std::to_string(k), k));
              decides = true;
            }
        }
      family_copied_ = -1;
      if (pending_cut_ >= 0)
        {
          stream(later::cuts);
          if (clocks && s_->chance(70))
            {
              conjoin(e.guard, cut_atom(before, e, pending_cut_));
              decides = true;
            }
        }
      pending_cut_ = -1;
      for (int f = 0; f < later_count; ++f)
        {
          if (!on_[f])
            continue;
          stream(static_cast<later>(f));
          // The integer terms have many shapes to show in the guards; the
          // process variables ask about values that have moved.
          int rate = static_cast<later>(f) == later::int_terms ? 50 : 30;
          std::string atom
            = clocks && s_->chance(rate) ? family_atom(p, before, e, now) : "";
          if (!atom.empty())
            conjoin(e.guard, atom);
          decides = decides || !atom.empty();
          int moves = static_cast<later>(f) == later::process_vars ? 55 : 35;
          std::string part
            = s_->chance(moves) ? family_part(p, src, e, now) : "";
          if (!part.empty())
            append(e.assign, part);
        }
      return decides;
    }

    // The edges beside the chain: back edges set the later clocks too (or
    // go, when a template has clocks of its own), edges leaving l0 take
    // the floor guard.
    void exact_drawer::finish_process(int p, exact_process& pr, int chain_edges)
    {
      std::vector<exact_edge> kept;
      for (std::size_t k = 0; k < pr.edges.size(); ++k)
        {
          exact_edge e = pr.edges[k];
          bool beside = static_cast<int>(k) >= chain_edges;
          if (beside && e.dst < e.src)
            {
              if (no_back_edges_)
                continue;
              stream(on(later::arrays) ? later::arrays : later::deep);
              if (spare_ >= 0)
                append(e.assign,
                       clock(spare_) + " = " + std::to_string(s_->range(0, 2)));
              stream(later::negative);
              for (int y: {floor_clock_, lowered_clock_})
                if (y >= 0)
                  append(e.assign,
                         clock(y) + " = "
                           + std::to_string(s_->range(floor_, floor_ + 2)));
              stream(later::int_terms);
              for (int t = term_clock_; t >= 0 && t < term_clock_ + 3; ++t)
                append(e.assign,
                       clock(t) + " = " + std::to_string(s_->range(0, 3)));
              stream(later::process_vars);
              if (vars_clock_ >= 0)
                append(e.assign, "xv = " + std::to_string(s_->range(0, 3)));
            }
          else if (beside && e.src == 0 && e.dst > 0 && floor_procs_.count(p))
            {
              conjoin(e.guard, "y0 >= " + std::to_string(floor_));
              if (p == lowering_proc_)
                append(e.assign, "y1 = y0");
            }
          kept.push_back(e);
        }
      pr.edges = kept;
      if (on(later::process_vars))
        pr.locals = vars_locals_;
    }

    // The atom of the family being drawn, if it has one here.
    std::string exact_drawer::family_atom(int p, const values& at,
                                          exact_edge& e, values& now)
    {
      if (current_ == later::cuts)
        return cut_atom(at, e, -1);
      if (current_ == later::wide)
        return wide_atom(at, false);
      if (current_ == later::int_terms)
        return terms_atom(at, e, now);
      if (current_ == later::diagonal_copies && last_copied_ >= 0)
        return copy_diagonal(at);
      if (current_ == later::negative && p == lowering_proc_ && lowered_)
        {
          int c = at.clocks[lowered_clock_], k = s_near(c);
          shape("clock compared after it was lowered");
          return s_comparison("y1", c, std::to_string(k), k);
        }
      return "";
    }

    // A diagonal whose constant is a variable (kind 0) or a select
    // variable (2), or whose subscript is a variable (1) or a select
    // variable (3); of the kind given unless it is negative.
    std::string exact_drawer::cut_atom(const values& at, exact_edge& e,
                                       int kind)
    {
      bool free = e.select.find("j :") == std::string::npos;
      std::vector<int> kinds{0};
      if (index_range_ > 0)
        kinds.push_back(1);
      if (free)
        kinds.push_back(2);
      if (free && index_range_ > 0)
        kinds.push_back(3);
      if (kind < 0)
        kind = kinds[s_any(static_cast<int>(kinds.size()))];
      const std::vector<int>& c = at.clocks;
      int a = s_any(clocks_), b = s_other(a, clocks_);
      std::string d = clock(a) + " - " + clock(b);
      int diff = c[a] - c[b];
      auto select = [&](int lo, int hi) {
        std::string j
          = "j : int[" + std::to_string(lo) + "," + std::to_string(hi) + "]";
        e.select = e.select.empty() ? j : e.select + ", " + j;
      };
      if (kind == 0)
        {
          int v = at.named.at("dv");
          int o = s_->chance(70)
                    ? 0
                    : std::min(3, std::max(-2, diff - v + s_->range(-1, 1)));
          shape("diagonal compared with a variable");
          return s_comparison(d, diff, "dv" + plus(o), v + o);
        }
      if (kind == 2)
        {
          int lo = diff - s_->range(0, 2), hi = diff + s_->range(0, 1);
          select(lo, hi);
          shape("diagonal compared with a select variable");
          return s_comparison(d, diff, "j", s_->range(lo, hi));
        }
      // A subscript i among the clocks 0 .. index_range_ - 1.
      int i = kind == 1 ? at.named.at("di") : s_any(index_range_);
      std::string x = indexed(kind == 1 ? "di" : "j");
      if (kind == 3)
        select(0, index_range_ - 1);
      shape(kind == 1 ? "diagonal with a variable subscript"
                      : "diagonal with a select subscript");
      int value = c[i] - c[b];
      std::string text = x + " - " + clock(b);
      if (s_->chance(50))
        {
          value = -value;
          text = clock(b) + " - " + x;
        }
      int k = s_near(value, -10);
      return s_comparison(text, value, std::to_string(k), k);
    }

    // A sum or difference of two parts of wide range (or whose ranges
    // overflow when added), alone or inside <?, >? or ?:, and its value on
    // `at`, mostly within 2 of `target`: the constant added to it is then
    // small, and a bound that missed the parts' ranges would miss the
    // clock's value.  Without calls in a property, and never negative for
    // a copy offset.
    std::string exact_drawer::wide_expression(const values& at, int target,
                                              int& value, bool property,
                                              bool nonnegative)
    {
      int t = std::max(0, target);
      std::vector<wide_sum> sums = wide_sums(at, t, property, nonnegative);
      std::vector<int> close;
      for (std::size_t k = 0; k < sums.size(); ++k)
        if (std::abs(sums[k].value - t) <= 2)
          close.push_back(static_cast<int>(k));
      const wide_sum& p
        = close.empty() || s_->chance(25)
            ? sums[s_any(static_cast<int>(sums.size()))]
            : sums[close[s_any(static_cast<int>(close.size()))]];
      shape(p.shape);
      value = p.value;
      // Inside <? with t, or inside >? and ?: with a small constant, so
      // that the range of the whole is that of the sum.
      int low = s_->range(0, 2);
      std::string L = std::to_string(low);
      switch (s_any(5))
        {
        case 0:
          value = std::min(value, t);
          shape("minimum of a wide range");
          return "(" + p.text + " <? " + std::to_string(t) + ")";
        case 1:
          value = std::max(value, low);
          shape("maximum of a wide range");
          return "(" + p.text + " >? " + L + ")";
        case 2:
          shape("conditional of a wide range");
          return "(b0 > 0 ? " + p.text + " : " + L + ")";
        default:
          return p.text;
        }
    }

    // The sums wide_expression draws from, on the values at `at`; the
    // factors bring b0's products near t (b0 is at least 1).
    std::vector<exact_drawer::wide_sum>
    exact_drawer::wide_sums(const values& at, int t, bool property,
                            bool nonnegative)
    {
      int b0 = at.named.at("b0"), b1 = at.named.at("b1");
      int h = std::max(1, (t + b0) / (2 * b0)), m = s_->range(0, 3);
      std::string H = std::to_string(h);
      std::vector<wide_sum> sums{
        {"b0 * " + H + " + b0 * " + H, 2 * h * b0,
         "sum of products of a wide range"},
        {"b1 + b1", 2 * b1, "sum of an integer of 32-bit range with itself"},
        {"K[ki] + K[kj]",
         k_elements_[at.named.at("ki")] + k_elements_[at.named.at("kj")],
         "sum of array elements of variable subscripts"},
        {"b0 * " + std::to_string(2 * h + m) + " - b0 * " + std::to_string(m),
         2 * h * b0, "difference of parts of a wide range"}};
      if (!property)
        sums.push_back({"fw(b0) + fw(b0)", 2 * fw_factor_ * b0,
                        "sum of calls of a wide range"});
      if (!nonnegative)
        sums.push_back({"b1 - b0 * " + std::to_string(2 * h), b1 - 2 * h * b0,
                        "difference of parts of a wide range"});
      return sums;
    }

    // A chain clock compared with a wide expression plus a constant that
    // brings its value near the clock's.
    std::string exact_drawer::wide_atom(const values& at, bool property)
    {
      int x = largest_clock(at);
      int c = at.clocks[x];
      int t = s_near(c, -2), v = 0;
      std::string e = wide_expression(at, t, v, property, false);
      std::string rhs = e + plus(t - v);
      if (!property)
        return s_comparison(clock(x), c, rhs, t);
      shape("property clock atom of a wide range");
      if (s_->chance(50))
        return clock(x) + s_operator(c, t, false) + rhs;
      return rhs + s_operator(t, c, false) + clock(x);
    }

    // The bound that a timed location waits for: the constant, or an
    // expression of a wide range or an integer term of that value, so
    // that the bounds of the clocks it makes exact rest on the
    // expression's range.
    std::string exact_drawer::pin(int bound, const values& at)
    {
      if (!on(later::wide))
        return terms_pin(bound, at);
      stream(later::wide);
      if (!s_->chance(35))
        return terms_pin(bound, at);
      int v = 0;
      std::string e = wide_expression(at, bound, v, false, true);
      shape("timed location bounded by an expression of a wide range");
      return e + plus(bound - v);
    }

    // Mostly the chain clock of the largest value: constants elsewhere are
    // least likely to keep it exact, so a constraint or a copy that the
    // bounds miss shows most there.
    int exact_drawer::largest_clock(const values& at)
    {
      int x = s_any(clocks_);
      if (s_->chance(60))
        for (int y = 0; y < clocks_; ++y)
          if (at.clocks[y] > at.clocks[x])
            x = y;
      return x;
    }

    // A diagonal on the clock copied into last in this process.
    std::string exact_drawer::copy_diagonal(const values& at)
    {
      int t = last_copied_;
      int z = s_any(clocks_);
      if (z == t)
        z = (z + 1) % clocks_;
      int value = at.clocks[t] - at.clocks[z];
      std::string text = clock(t) + " - " + clock(z);
      if (s_->chance(40))
        {
          value = -value;
          text = clock(z) + " - " + clock(t);
        }
      int k = s_near(value, -10);
      shape("diagonal on a clock copied into before");
      return s_comparison(text, value, std::to_string(k), k);
    }

    // The update part of the family being drawn, if it has one here.
    std::string exact_drawer::family_part(int p, int src, exact_edge& e,
                                          values& now)
    {
      switch (current_)
        {
        case later::arrays:
        case later::deep:
          return family_call(now);
        case later::negative:
          if (src >= 1 && floor_procs_.count(p) && s_->chance(75))
            return negative_copy(now);
          return int_assignment(now);
        case later::cuts:
          return int_assignment(now);
        case later::wide:
          return s_->chance(50) ? int_assignment(now) : offset_copy(now);
        case later::diagonal_copies:
          return offset_copy(now);
        case later::int_terms:
          return terms_part(e, now);
        case later::process_vars:
          return vars_part(e, now);
        default:
          return "";
        }
    }

    // A call of an array function or of the deep chain.
    std::string exact_drawer::family_call(values& now)
    {
      const family_function& f = s_owned(calls_);
      int t = f.target, s = f.source;
      if (f.kind != call_kind::fixed && f.kind != call_kind::row)
        {
          s = s_->chance(50) ? spare_ : largest_clock(now);
          t = s == spare_ ? s_any(clocks_) : s_other(s, clocks_);
        }
      std::string args = f.args;
      switch (f.kind)
        {
        case call_kind::arguments:
          args = "x, " + std::to_string(t) + ", " + std::to_string(s);
          break;
        case call_kind::two_rows:
          args = "x[" + std::to_string(t) + "], x[" + std::to_string(s) + "]";
          break;
        case call_kind::row:
          {
            int r = s_any(2);
            args = "x[" + std::to_string(r) + "]";
            t += 2 * r;
            s += 2 * r;
          }
          break;
        case call_kind::refs:
          args = clock(t) + ", " + clock(s);
          break;
        default:
          break;
        }
      copied(now, t, now.clocks[s] + f.offset);
      return f.name + "(" + args + ")";
    }

    // x = y0 - o, through n0, or x = y0 + w; only where y0 >= floor_.
    std::string exact_drawer::negative_copy(values& now)
    {
      int t = s_any(clocks_);
      int y = now.clocks[floor_clock_];
      const family_function& n0 = *std::find_if(
        calls_.begin(), calls_.end(), [](const family_function& f) {
          return f.kind == call_kind::floor_refs;
        });
      switch (s_any(3))
        {
        case 0:
          {
            int o = s_->range(1, floor_);
            shape("copy with a negative offset");
            copied(now, t, y - o);
            return clock(t) + " = y0 - " + std::to_string(o);
          }
        case 1:
          shape("copy with a negative offset through references");
          copied(now, t, y - n0.offset);
          return "n0(" + clock(t) + ", y0)";
        default:
          shape("copy with a negative integer offset");
          copied(now, t, y + now.named.at("w"));
          return clock(t) + " = y0 + w";
        }
    }

    // One of the family's integers set to a constant.
    std::string exact_drawer::int_assignment(values& now)
    {
      const family_int& v = s_owned(ints_);
      int k = s_->range(v.from, v.to);
      now.named[v.name] = k;
      if (v.name == "dv" || v.name == "di")
        pending_cut_ = v.name == "dv" ? 0 : 1;
      return v.name + " = " + std::to_string(k);
    }

    // x = y + (a wide expression), or x = y + o into a clock that a
    // diagonal reads, maybe followed by a set of y.
    std::string exact_drawer::offset_copy(values& now)
    {
      bool wide = current_ == later::wide;
      int t = s_any(clocks_);
      if (!wide && !diagonal_clocks_.empty())
        {
          auto it = diagonal_clocks_.begin();
          std::advance(it, s_any(static_cast<int>(diagonal_clocks_.size())));
          t = *it;
        }
      int s = s_other(t, clocks_);
      int ys = now.clocks[s];
      if (wide)
        {
          int v = 0;
          std::string e = wide_expression(now, s_->range(0, 4), v, false, true);
          shape("copy with an offset of a wide range");
          copied(now, t, ys + v);
          return clock(t) + " = " + clock(s) + " + (" + e + ")";
        }
      int o = s_->range(0, 2);
      copied(now, t, ys + o);
      shape("copy into a clock of a diagonal");
      std::string text = clock(t) + " = " + clock(s) + plus(o);
      if (s_->chance(40))
        {
          int k = s_->range(0, 2);
          now.clocks[s] = k;
          text += ", " + clock(s) + " = " + std::to_string(k);
        }
      return text;
    }

    void exact_drawer::copied(values& now, int target, int value)
    {
      now.clocks[target] = std::max(0, value);
      last_copied_ = family_copied_ = target;
      copier_ = current_;
      copy_targets_.insert(target);
    }

    // The clock atom of a property that asks about process p, on the
    // values where it asks, in a conjunction or `implied` by a location.
    // The process variables draw theirs first,
    // from their own stream, and it takes the place of the others', which
    // are drawn as they would be without it.
    std::string exact_drawer::property_atom(int p, const values& at,
                                            bool implied)
    {
      std::string a = plain_property_atom(at);
      if (!opt_.property_clocks)
        return a;
      std::string v = vars_property_atom(p, at, implied);
      if (on(later::wide))
        {
          stream(later::wide);
          if (s_->chance(40))
            {
              std::string w = wide_atom(at, true);
              return v.empty() ? w : v;
            }
        }
      std::string t = terms_property_atom(at);
      if (!v.empty())
        return v;
      return t.empty() ? a : t;
    }

    // ---------------------------------------------------------------------
    // The template of several instances.

    namespace
    {
      // The operator that says of (b, a) what op says of (a, b).
      std::string mirrored(const std::string& op)
      {
        if (op == " == ")
          return op;
        std::string m = op;
        m[1] = op[1] == '<' ? '>' : '<';
        return m;
      }
    }

    // A constant near `diff` on which "diff op k" is false when `falsify`
    // (where there is one), else any near one.
    int exact_drawer::helper_constant(int diff, const std::string& op,
                                      bool falsify)
    {
      std::vector<int> fit;
      for (int k = diff - 1; k <= diff + 1; ++k)
        if (!falsify || !holds(diff, op, k))
          fit.push_back(k);
      if (fit.empty())
        return diff + s_->range(-1, 1);
      return fit[s_any(static_cast<int>(fit.size()))];
    }

    // A template whose instances wait with a clock a to d0, set b, wait
    // to d0 + d1 (b then past the diagonal's constants) and then pass a
    // diagonal a - b ~ k, with k a parameter or a constant: extrapolation
    // decides it only where each instance's own cut splits the zone.  The
    // third property mostly asks whether an instance other than the first
    // passes, which its diagonal mostly forbids.
    void exact_drawer::add_helper(exact_network& n)
    {
      if (helper_ == helper_kind::none)
        return;
      stream(later::cuts);
      exact_process h;
      h.name = "H";
      // Short waits, since a chain stuck in an urgent or committed
      // location stops time.
      int d0 = s_->range(1, 3), set = s_->range(0, 1);
      int diff = d0 - set, d1 = diff + s_->range(2, 4);
      int count = helper_ == helper_kind::array ? index_range_ - 1
                                                : (s_->chance(25) ? 3 : 2);
      int asked = s_->chance(80) ? s_->range(1, count - 1) : 0;
      static const char* ops[] = {" >= ", " > ", " <= ", " < ", " == "};
      std::string op = ops[s_any(5)];
      bool falsify = s_->chance(70);
      std::string a = "a", b = "b", k = "k";
      if (helper_ == helper_kind::array)
        {
          int base = helper_constant(diff, op, falsify) - asked;
          h.params = "const int[0," + std::to_string(count - 1) + "] k";
          a = indexed("k");
          b = indexed("k + 1");
          k = std::to_string(base) + " + k";
          h.members.push_back("H");
          shape("diagonal in a process array");
        }
      else
        k = helper_instances(n, h, count, asked, diff, op, falsify);
      std::string D0 = std::to_string(d0), D1 = std::to_string(d0 + d1);
      h.locs.resize(4);
      h.locs[0].invariant = a + " <= " + D0;
      h.locs[1].invariant = a + " <= " + D1;
      h.locs[2].urgent = true;
      std::string cut = s_->chance(70) ? a + " - " + b + op + k
                                       : k + mirrored(op) + a + " - " + b;
      h.edges.push_back(
        {0, 1, "", a + " == " + D0, "", b + " = " + std::to_string(set)});
      h.edges.push_back({1, 2, "", a + " == " + D1, "", ""});
      h.edges.push_back({2, 3, "", cut, "", ""});
      for (int l = 0; l < 4; ++l)
        h.edges.push_back({l, l, "", "", "", ""});
      n.procs.push_back(h);
      std::string at = helper_ == helper_kind::array
                         ? "H(" + std::to_string(asked) + ")"
                         : h.members[asked];
      at = "\"" + at + ".l3\"";
      n.properties[2]
        = s_->chance(50) ? "-Exists <> " + at : "-Forall [] !" + at;
    }

    // The instances H0, H1, ... of a template with clocks of its own or
    // with clocks as parameters, and what its diagonal compares with: the
    // parameter k or one constant for all.
    std::string exact_drawer::helper_instances(exact_network& n,
                                               exact_process& h, int count,
                                               int asked, int diff,
                                               const std::string& op,
                                               bool falsify)
    {
      bool refs = helper_ == helper_kind::clock_refs;
      bool params = refs || s_->chance(70);
      if (!refs)
        h.locals = "clock a, b;\n";
      h.params = refs ? "clock &a, clock &b, const int k"
                      : (params ? "const int k" : "");
      shape(refs ? "diagonal in a template of several instances with clock "
                   "parameters"
                 : "diagonal in a template of several instances with clocks "
                   "of its own");
      for (int i = 0; i < count; ++i)
        {
          std::string args;
          if (refs)
            {
              int x = s_any(clocks_);
              args = clock(x) + ", " + clock(s_other(x, clocks_)) + ", ";
            }
          if (params)
            args += std::to_string(
              helper_constant(diff, op, falsify && i == asked));
          h.members.push_back("H" + std::to_string(i));
          n.instances += h.members.back() + " = H(" + args + ");\n";
        }
      return params ? "k" : std::to_string(helper_constant(diff, op, falsify));
    }

    // ---------------------------------------------------------------------
    // Priorities.

    // Added last: the blocking process, the chain above the others and
    // the channel priorities.
    void exact_drawer::add_priorities(exact_network& n)
    {
      stream(later::priorities);
      if (chain_priority_)
        {
          exact_process& q = n.procs[s_any(static_cast<int>(procs_.size()))];
          q.priority = 1;
          std::vector<exact_edge> kept;
          for (const exact_edge& e: q.edges)
            if (e.src != e.dst)
              kept.push_back(e);
          q.edges = kept;
          shape("process priority among the chains");
        }
      if (blocker_ || blocker_channel_)
        {
          exact_process b;
          b.locs.resize(1);
          b.priority = blocker_ ? 1 : 0;
          for (int k = s_->range(1, 2); k > 0; --k)
            {
              exact_edge e;
              e.guard = blocker_guard(n, k);
              if (blocker_channel_ && (!blocker_ || s_->chance(50)))
                e.sync = "c2!";
              b.edges.push_back(e);
            }
          shape(blocker_ ? "process of a higher priority"
                         : "channel of a higher priority without receivers");
          n.procs.push_back(b);
        }
      if (!channel_priority_ && !blocker_channel_)
        return;
      std::vector<std::string> chans;
      if (channel_priority_ && binary_)
        chans.push_back("c0");
      if (channel_priority_ && broadcast_)
        chans.push_back("c1");
      if (chans.size() == 2 && s_->chance(50))
        std::swap(chans[0], chans[1]);
      if (blocker_channel_)
        chans.push_back("c2");
      std::string line = "default";
      for (std::size_t i = 0; i < chans.size(); ++i)
        line += (i == 0 || s_->chance(60) ? " < " : ", ") + chans[i];
      if (channel_priority_)
        shape("channel priorities over the chains' channels");
      n.declarations += "chan priority " + line + ";\n";
    }

    // A bound on a clock near its value where some chain enters some
    // location l, upper or lower.  Mostly the guard holds only while that
    // chain is in l (a variable ph<k> is 1 there, set by the chain edge
    // into l and cleared by the edges out of it): an upper bound then
    // blocks the chain in l, as an invariant, rather than every process
    // from time 0 on.  Else maybe with an integer condition.
    std::string exact_drawer::blocker_guard(exact_network& n, int number)
    {
      int p = s_any(static_cast<int>(entries_.size()));
      int l = s_->range(1, static_cast<int>(entries_[p].size()) - 1);
      // Mostly an urgent location, where the zone is a point that
      // extrapolation widens.
      std::vector<int> urgent;
      for (std::size_t u = 1; u < entries_[p].size(); ++u)
        if (n.procs[p].locs[u].urgent)
          urgent.push_back(static_cast<int>(u));
      if (!urgent.empty() && s_->chance(70))
        l = urgent[s_any(static_cast<int>(urgent.size()))];
      const values& at = entries_[p][l];
      int x = s_any(clocks_);
      if (!copy_targets_.empty() && s_->chance(50))
        {
          auto it = copy_targets_.begin();
          std::advance(it, s_any(static_cast<int>(copy_targets_.size())));
          x = *it;
          shape("priority guard on a clock copied into");
        }
      // Mostly a bound that holds on the value where the chain enters l.
      bool upper = s_->chance(50), strict = s_->chance(50);
      int c = at.clocks[x], k = s_near(c);
      if (s_->chance(70))
        k = upper ? c + (strict ? 1 : 0) + s_->range(0, 1)
                  : std::max(0, c - (strict ? 1 : 0) - s_->range(0, 1));
      bool right = s_->chance(40);
      std::string op = upper != right ? (strict ? " < " : " <= ")
                                      : (strict ? " > " : " >= ");
      std::string atom = right ? std::to_string(k) + op + clock(x)
                               : clock(x) + op + std::to_string(k);
      shape(upper ? "priority guard with an upper bound"
                  : "priority guard with a lower bound");
      if (s_->chance(60))
        {
          std::string ph = "ph" + std::to_string(number);
          n.declarations += "int[0,1] " + ph + " = 0;\n";
          std::vector<exact_edge>& edges = n.procs[p].edges;
          append(edges[l - 1].assign, ph + " = 1");
          for (exact_edge& e: edges)
            if (e.src == l && e.dst != l)
              append(e.assign, ph + " = 0");
          shape("priority guard while a chain is in one location");
          return ph + " == 1 && " + atom;
        }
      if (!vars_.empty() && s_->chance(35))
        {
          int v = s_any(static_cast<int>(vars_.size()));
          int c = std::min(vars_[v].hi,
                           std::max(vars_[v].lo, s_near(at.ints[v], -9)));
          atom += " && " + var(v) + s_operator(at.ints[v], c, true)
                  + std::to_string(c);
        }
      return atom;
    }
  }
}
