// The integer terms of the exact-search networks: clocks and clock
// differences compared with array elements (of a constant or of a variable
// subscript), record fields, fields and array elements of the records of a
// record array, products, quotients and remainders, negations and sums of
// these, in guards, invariants and property atoms; the chains' edges move
// the values.  Every number drawn here comes from the family's own stream
// (exact_drawer.hh).
//
// A bound that misses the top of a term's range shows only where a clock
// compared with the term has a value above that bound and nothing else
// bounds it as high.  So the terms mostly compare clocks that nothing else
// compares: xt in the chains' guards and invariants, xd in their
// diagonals, and xp in the probe, a process that sets the integers a term
// reads to the ends of their ranges, waits on xp for a constant and then,
// in a committed location, compares xp with the term at the top of its
// range so that the comparison fails.  The second property mostly asks
// whether the probe passes: the exact search says no, an extrapolation on
// a bound below the term's value says yes.  A chain clock would not do: it
// is mostly compared again further on with a literal near its larger value
// there, which hides the term's bound.  Neither would a diagonal on xt:
// the constants of diagonals bound their clocks in every location.
//
// What keeps the models valid: every store is of a constant or of a select
// value within the range of the integer written, subscripts are variables
// of the arrays' index ranges, and the divisor q has a range without 0, so
// no edge reaches an error state however the processes interleave.  xt, xd
// and xp are set to constants only, here and by every back edge of a
// chain, and the probe has no back edge, so the search without
// extrapolation still ends.
#include "tests/oracle/exact_drawer.hh"

#include <algorithm>
#include <climits>

namespace tmc_oracle
{
  namespace exact_detail
  {
    namespace
    {
      // The ranges of the arrays and fields; each holds 0, the value of an
      // integer declared without an initialiser.  Some lie mostly or only
      // below 0, so that a negation or a product by a negative factor has
      // the largest values.
      const int ranges[][2]
        = {{-3, 4}, {0, 6}, {-5, 2}, {-2, 5}, {0, 4}, {-4, 0}};
      // The ranges of the divisor: none holds 0.
      const int divisors[][2] = {{1, 3}, {2, 4}, {-3, -1}, {1, 2}};

      // The smallest and the largest value of f on [lo, hi]; the ranges
      // are a few numbers wide.
      template <class F>
      void span(int lo, int hi, F f, int& out_lo, int& out_hi)
      {
        out_lo = INT_MAX;
        out_hi = INT_MIN;
        for (int v = lo; v <= hi; ++v)
          {
            out_lo = std::min(out_lo, f(v));
            out_hi = std::max(out_hi, f(v));
          }
      }

      // A factor or a constant as an operand of * or /.
      std::string operand(int k)
      {
        return k < 0 ? "(" + std::to_string(k) + ")" : std::to_string(k);
      }

      // The second operand of + or -, bracketed when it opens with a
      // minus.
      std::string right_operand(const std::string& t)
      {
        return t[0] == '-' ? "(" + t + ")" : t;
      }
    }

    // ---------------------------------------------------------------------
    // The declarations: two integer arrays (the first initialised, the
    // second maybe not), their index variables ia and ib, the divisor q, a
    // record r and an array rs of two records (maybe not initialised),
    // each record a field f, a field g and an array field a of two
    // elements.

    void exact_drawer::draw_terms()
    {
      stream(later::int_terms);
      std::string d;
      const int* va = ranges[s_any(6)];
      d += draw_cells("va", 3, va[0], va[1], true, "ia");
      const int* vb = ranges[s_any(6)];
      d += draw_cells("vb", 2, vb[0], vb[1], s_->chance(50), "ib");
      cells_.push_back({"ia", 0, 2, s_->range(0, 2), "", "", 0});
      cells_.push_back({"ib", 0, 1, s_->range(0, 1), "", "", 0});
      const int* q = divisors[s_any(4)];
      q_lo_ = q[0];
      q_hi_ = q[1];
      cells_.push_back({"q", q_lo_, q_hi_, s_->range(q_lo_, q_hi_), "", "", 0});
      for (const char* name: {"ia", "ib", "q"})
        d += "int[" + std::to_string(cell(name).lo) + ","
             + std::to_string(cell(name).hi) + "] " + name + " = "
             + std::to_string(cell(name).init) + ";\n";
      static const char* fields[] = {"f", "g", "a"};
      d += "typedef struct {";
      for (int k = 0; k < 3; ++k)
        {
          const int* f = ranges[s_any(6)];
          field_lo_[k] = f[0];
          field_hi_[k] = f[1];
          d += " int[" + std::to_string(f[0]) + "," + std::to_string(f[1])
               + "] " + fields[k] + (k == 2 ? "[2];" : ";");
        }
      d += " } rec_t;\nrec_t r = " + draw_record("r", "ib", "", 0) + ";\n";
      bool init = s_->chance(50);
      std::string list;
      for (int k = 0; k < 2; ++k)
        {
          std::string elements
            = draw_record("rs[" + std::to_string(k) + "]", "", "ib", k);
          list += (k ? ", " : "") + elements;
        }
      d += "rec_t rs[2]" + (init ? " = {" + list + "}" : std::string()) + ";\n";
      if (!init)
        for (term_cell& c: cells_)
          if (c.name.compare(0, 3, "rs[") == 0)
            c.init = 0;
      terms_declarations_ = d;
    }

    // The cells name[0] .. name[count - 1], named through `index` too, and
    // their declaration.
    std::string exact_drawer::draw_cells(const std::string& name, int count,
                                         int lo, int hi, bool initialised,
                                         const std::string& index)
    {
      std::string list;
      for (int k = 0; k < count; ++k)
        {
          term_cell c{name + "[" + std::to_string(k) + "]",
                      lo,
                      hi,
                      0,
                      name + "[" + index + "]",
                      index,
                      k};
          if (initialised)
            c.init = cell_value(c);
          list += (k ? ", " : "") + std::to_string(c.init);
          cells_.push_back(c);
        }
      return "int[" + std::to_string(lo) + "," + std::to_string(hi) + "] "
             + name + "[" + std::to_string(count) + "]"
             + (initialised ? " = {" + list + "}" : std::string()) + ";\n";
    }

    // The cells of the record `name` and its initialiser.  The elements of
    // its array field are named through `sub` too; with `index`, the
    // record is element `at` of an array, and all its cells are named
    // through `index` in place of its subscript.
    std::string exact_drawer::draw_record(const std::string& name,
                                          const std::string& sub,
                                          const std::string& index, int at)
    {
      std::string via = index.empty() ? "" : "rs[" + index + "]";
      auto add = [&](const std::string& field, int k) {
        term_cell c{name + field,
                    field_lo_[k],
                    field_hi_[k],
                    0,
                    via.empty() ? "" : via + field,
                    index,
                    at};
        c.init = cell_value(c);
        cells_.push_back(c);
        return std::to_string(c.init);
      };
      // One by one: the operands of + are not sequenced.
      std::string list = "{" + add(".f", 0);
      list += ", " + add(".g", 1) + ", {";
      for (int j = 0; j < 2; ++j)
        {
          std::string e = ".a[" + std::to_string(j) + "]";
          list += (j ? ", " : "") + add(e, 2);
          if (!sub.empty())
            {
              cells_.back().via = name + ".a[" + sub + "]";
              cells_.back().index = sub;
              cells_.back().at = j;
            }
        }
      return list + "}}";
    }

    // Mostly an end of the cell's range, where a term reaches the end of
    // its own range: an interval that misses a value misses it there.
    int exact_drawer::cell_value(const term_cell& c)
    {
      if (s_->chance(50))
        return s_->chance(50) ? c.lo : c.hi;
      return s_->range(c.lo, c.hi);
    }

    const term_cell& exact_drawer::cell(const std::string& name) const
    {
      return *std::find_if(cells_.begin(), cells_.end(),
                           [&](const term_cell& c) { return c.name == name; });
    }

    // The cell that `c`'s name through its index variable names on `at`.
    const term_cell& exact_drawer::indexed_cell(const term_cell& c,
                                                const values& at) const
    {
      int i = at.named.at(c.index);
      return *std::find_if(
        cells_.begin(), cells_.end(),
        [&](const term_cell& o) { return o.via == c.via && o.at == i; });
    }

    // ---------------------------------------------------------------------
    // Terms.

    // An array element or a field, named by constant subscripts or
    // through an index variable.
    int_term exact_drawer::leaf(const values& at)
    {
      std::vector<const term_cell*> stored;
      for (const term_cell& c: cells_)
        if (c.name.find_first_of("[.") != std::string::npos)
          stored.push_back(&c);
      const term_cell* c = stored[s_any(static_cast<int>(stored.size()))];
      bool through = !c->via.empty() && s_->chance(50);
      int_term t{c->name, 0, c->lo, c->hi, {}, {}};
      if (through)
        {
          t.reads.push_back(c->index);
          c = &indexed_cell(*c, at);
          t.text = c->via;
        }
      t.value = at.named.at(c->name);
      t.reads.push_back(c->name);
      if (t.text[0] == 'v')
        t.shapes.push_back(through ? "array element of a variable subscript"
                                   : "array element of a constant subscript");
      else if (t.text.find(".a[") != std::string::npos)
        t.shapes.push_back(through ? "element of an array field, through a "
                                     "variable subscript"
                                   : "element of an array field");
      else if (t.text[1] == 's')
        t.shapes.push_back(through ? "field of a record array's element of a "
                                     "variable subscript"
                                   : "field of a record array's element");
      else
        t.shapes.push_back("record field");
      return t;
    }

    // A leaf alone, a product, a quotient, a remainder or a negation.
    int_term exact_drawer::factor(const values& at)
    {
      int q = at.named.at("q");
      int kind = s_any(9);
      if (kind == 4 || (kind == 6 && s_->chance(40)))
        {
          // A constant by q; drawn one by one, since the operands of * are
          // not sequenced.
          int k = s_->range(4, 12);
          if (s_->chance(25))
            k = -k;
          bool quotient = kind == 4;
          int_term t{std::to_string(k) + (quotient ? " / q" : " % q"),
                     quotient ? k / q : k % q,
                     0,
                     0,
                     {"q"},
                     {quotient ? "quotient of a constant by a variable"
                               : "remainder of a constant by a variable"}};
          auto f = [&](int v) { return quotient ? k / v : k % v; };
          span(q_lo_, q_hi_, f, t.lo, t.hi);
          return t;
        }
      int_term t = leaf(at);
      const int lo = t.lo, hi = t.hi, v = t.value;
      // The term f(t), written `text`.
      auto apply = [&](const char* shape, const std::string& text, auto f) {
        t.text = text;
        t.value = f(v);
        span(lo, hi, f, t.lo, t.hi);
        t.shapes.push_back(shape);
      };
      static const int factors[] = {2, 3, -2};
      switch (kind)
        {
        case 1:
        case 2:
          {
            int k = factors[s_any(3)];
            std::string text = s_->chance(50) ? t.text + " * " + operand(k)
                                              : operand(k) + " * " + t.text;
            auto f = [k](int x) { return x * k; };
            apply("product with a constant", text, f);
          }
          break;
        case 3:
          {
            int corners[] = {lo * q_lo_, lo * q_hi_, hi * q_lo_, hi * q_hi_};
            t.text = s_->chance(50) ? t.text + " * q" : "q * " + t.text;
            t.value = v * q;
            t.lo = *std::min_element(corners, corners + 4);
            t.hi = *std::max_element(corners, corners + 4);
            t.reads.push_back("q");
            t.shapes.push_back("product with a variable");
          }
          break;
        case 5:
          {
            int k = factors[s_any(3)];
            auto f = [k](int x) { return x / k; };
            apply("quotient of a variable by a constant",
                  t.text + " / " + operand(k), f);
          }
          break;
        case 6:
          {
            int k = s_->range(2, 3);
            auto f = [k](int x) { return x % k; };
            apply("remainder by a constant", t.text + " % " + std::to_string(k),
                  f);
          }
          break;
        case 7:
        case 8:
          {
            auto f = [](int x) { return -x; };
            apply("negation", "-" + t.text, f);
          }
          break;
        default:
          break;
        }
      return t;
    }

    // A factor, or the sum or difference of two.
    int_term exact_drawer::draw_term(const values& at)
    {
      int_term t = factor(at);
      if (!s_->chance(35))
        return t;
      int_term u = factor(at);
      bool minus = s_->chance(40);
      t.text += (minus ? " - " : " + ") + right_operand(u.text);
      t.value += minus ? -u.value : u.value;
      t.lo += minus ? -u.hi : u.lo;
      t.hi += minus ? -u.lo : u.hi;
      t.reads.insert(t.reads.end(), u.reads.begin(), u.reads.end());
      t.shapes.insert(t.shapes.end(), u.shapes.begin(), u.shapes.end());
      t.shapes.push_back(minus ? "difference of integer terms"
                               : "sum of integer terms");
      return t;
    }

    // One of a few terms, mostly one whose value is the largest it can
    // take: the bound a comparison gives its clock is the largest end of
    // its term's interval, so a bound that misses the term's range is
    // below the value compared with there.  Its shapes are recorded.
    int_term exact_drawer::pick_term(const values& at)
    {
      std::vector<int_term> terms;
      for (int k = 0; k < 8; ++k)
        terms.push_back(draw_term(at));
      std::vector<int> top;
      for (std::size_t k = 0; k < terms.size(); ++k)
        if (terms[k].value == terms[k].hi)
          top.push_back(static_cast<int>(k));
      const int_term& t = !top.empty() && s_->chance(80)
                            ? terms[top[s_any(static_cast<int>(top.size()))]]
                            : terms[0];
      for (const char* s: t.shapes)
        shape(s);
      if (t.value == t.hi)
        shape("integer term at the top of its range");
      return t;
    }

    // A term plus the constant that brings it to `target` on `at`.
    std::string exact_drawer::term_expression(const values& at, int target)
    {
      int_term t = pick_term(at);
      return t.text + plus(target - t.value);
    }

    // "lhs op rhs" or "rhs op lhs", rhs the term brought to `target` by a
    // constant, true on the value l of lhs when `want` says so.
    std::string exact_drawer::term_comparison(const std::string& lhs, int l,
                                              const int_term& t, int target,
                                              bool want)
    {
      static const char* ops[] = {" < ", " <= ", " == ", " >= ", " > "};
      std::string rhs = t.text + plus(target - t.value);
      bool swap = s_->chance(40);
      int a = swap ? target : l, b = swap ? l : target;
      std::vector<const char*> fit;
      for (const char* op: ops)
        if (holds(a, op, b) == want)
          fit.push_back(op);
      std::string op = fit[s_any(static_cast<int>(fit.size()))];
      return swap ? rhs + op + lhs : lhs + op + rhs;
    }

    // ---------------------------------------------------------------------
    // The chains.

    // Mostly xt, else mostly the chain clock of the largest value.
    int exact_drawer::term_clock(const values& at)
    {
      return s_->chance(75) ? term_clock_ : largest_clock(at);
    }

    // Mostly xd and a chain clock, else two chain clocks, in either order.
    void exact_drawer::term_pair(int& a, int& b)
    {
      a = s_any(clocks_);
      b = s_other(a, clocks_);
      if (!s_->chance(60))
        return;
      a = term_clock_ + 1;
      b = s_any(clocks_);
      if (s_->chance(50))
        std::swap(a, b);
    }

    // A guard atom: a clock or a difference of two compared with a term
    // near its value, mostly true on the values the drawing follows, so
    // that the chain goes on.  An atom on xt or xd is mostly followed by a
    // set of that clock in the edge's update, so that the location the
    // edge leaves is the only one where the atom bounds it: no later atom
    // then lifts its bound there over a term's bound that is too small.
    std::string exact_drawer::terms_atom(const values& at, exact_edge& e,
                                         values& now)
    {
      int x = -1, y = -1;
      if (s_->chance(30))
        {
          term_pair(x, y);
          shape("diagonal compared with an integer term");
        }
      else
        {
          x = term_clock(at);
          shape("clock compared with an integer term");
        }
      std::string lhs = clock(x);
      int value = at.clocks[x];
      if (y >= 0)
        {
          lhs += " - " + clock(y);
          value -= at.clocks[y];
        }
      int_term t = pick_term(at);
      bool want = s_->chance(80);
      int target = s_near(value, y >= 0 ? -10 : -2);
      std::string atom = term_comparison(lhs, value, t, target, want);
      int own = std::max(x, y);
      if (own >= term_clock_ && s_->chance(70))
        {
          int k = s_->range(0, 3);
          now.clocks[own] = k;
          append(e.assign, clock(own) + " = " + std::to_string(k));
          shape("integer terms' clock set to a constant");
        }
      return atom;
    }

    // An upper bound on the difference of two clocks (as term_pair) with a
    // term, for an invariant: it mostly holds on `at`.
    std::string exact_drawer::terms_diagonal_invariant(const values& at)
    {
      int a = 0, b = 0;
      term_pair(a, b);
      std::string d = clock(a) + " - " + clock(b);
      int diff = at.clocks[a] - at.clocks[b];
      bool strict = s_->chance(40), right = s_->chance(40);
      int t = diff + (strict ? 1 : 0) - (s_->chance(20) ? 1 : 0);
      std::string e = term_expression(at, t);
      shape("diagonal invariant with an integer term");
      if (right)
        return e + (strict ? " > " : " >= ") + d;
      return d + (strict ? " < " : " <= ") + e;
    }

    // Maybe an invariant of a location where time does not pass, entered
    // with the values `at`: an upper bound on a clock or on a difference
    // with a term.  True when it was drawn.
    bool exact_drawer::terms_invariant(exact_location& lo, const values& at)
    {
      if (!on(later::int_terms))
        return false;
      stream(later::int_terms);
      if (!s_->chance(35))
        return false;
      if (s_->chance(35))
        {
          lo.invariant = terms_diagonal_invariant(at);
          return true;
        }
      int x = term_clock(at);
      bool strict = s_->chance(30), right = s_->chance(40);
      int t = at.clocks[x] + (strict ? 1 : 0) - (s_->chance(20) ? 1 : 0);
      std::string e = term_expression(at, t);
      shape("invariant with an integer term");
      lo.invariant = right ? e + (strict ? " > " : " >= ") + clock(x)
                           : clock(x) + (strict ? " < " : " <= ") + e;
      return true;
    }

    // The bound that a timed location waits for (see pin), maybe as a
    // term.
    std::string exact_drawer::terms_pin(int bound, const values& at)
    {
      if (!on(later::int_terms))
        return std::to_string(bound);
      stream(later::int_terms);
      if (!s_->chance(35))
        return std::to_string(bound);
      shape("timed location bounded by an integer term");
      return term_expression(at, bound);
    }

    // Maybe a property's clock atom with a term; empty when not drawn.
    std::string exact_drawer::terms_property_atom(const values& at)
    {
      if (!on(later::int_terms))
        return "";
      stream(later::int_terms);
      if (!s_->chance(30))
        return "";
      // A chain clock: the property's constants bound a clock in every
      // location, and would hide the bounds the terms give xt.
      int x = largest_clock(at);
      int c = at.clocks[x], t = s_near(c, -2);
      std::string e = term_expression(at, t);
      shape("property clock atom of an integer term");
      if (s_->chance(50))
        return clock(x) + s_operator(c, t, false) + e;
      return e + s_operator(t, c, false) + clock(x);
    }

    // An integer of the terms set to a constant or to a select value of
    // its range; an element or a field maybe named through its index
    // variable, which then picks what the drawing follows.
    std::string exact_drawer::terms_part(exact_edge& e, values& now)
    {
      const term_cell* c = &cells_[s_any(static_cast<int>(cells_.size()))];
      if (s_->chance(30))
        c = &cell(s_->chance(60) ? "q" : (s_->chance(50) ? "ia" : "ib"));
      std::string name = c->name;
      if (!c->via.empty() && s_->chance(40))
        {
          c = &indexed_cell(*c, now);
          name = c->via;
          shape("integer set through a variable subscript");
        }
      int k = cell_value(*c);
      now.named[c->name] = k;
      if (e.select.find("u :") == std::string::npos && s_->chance(25))
        {
          std::string u = "u : int[" + std::to_string(c->lo) + ","
                          + std::to_string(c->hi) + "]";
          e.select = e.select.empty() ? u : e.select + ", " + u;
          shape("integer set to a select value");
          return name + " = u";
        }
      return name + " = " + std::to_string(k);
    }

    // ---------------------------------------------------------------------
    // The probe.

    // The process Probe: it sets the integers its term reads, waits on xp
    // for D, and in the committed location l1 either compares xp with the
    // term, false on xp == D, to reach l2, or goes on to l3.  The second
    // property mostly asks about l2.  D is the earliest time at which a
    // chain leaves its first location as the drawing follows it: until
    // then every chain may wait there, while a chain in an urgent or
    // committed location later may stop time for good.  The helper of the
    // diagonal cuts may stop it from time 3 on.
    void exact_drawer::add_probe(exact_network& n)
    {
      if (!on(later::int_terms))
        return;
      stream(later::int_terms);
      values at;
      for (const term_cell& c: cells_)
        if (c.name.find_first_of("[.") == std::string::npos)
          at.named[c.name] = s_->range(c.lo, c.hi); // ia, ib, q
        else
          at.named[c.name] = s_->chance(50) ? c.lo : c.hi;
      // A term at the top of its range where one is drawn soon.
      int_term t = draw_term(at);
      for (int k = 0; k < 20 && t.value != t.hi; ++k)
        t = draw_term(at);
      for (const char* s: t.shapes)
        shape(s);
      if (t.value == t.hi)
        shape("integer term at the top of its range");
      std::string sets;
      std::sort(t.reads.begin(), t.reads.end());
      t.reads.erase(std::unique(t.reads.begin(), t.reads.end()), t.reads.end());
      for (const std::string& r: t.reads)
        append(sets, r + " = " + std::to_string(at.named.at(r)));
      int d = helper_ == helper_kind::none ? INT_MAX : 3;
      for (const std::vector<values>& entry: entries_)
        d = std::min(d, entry[1].clocks[term_clock_ + 2]);
      d = std::max(d, 1);
      std::string D = std::to_string(d);
      exact_process pr;
      pr.name = "Probe";
      pr.locs.resize(4);
      pr.locs[0].invariant = "xp <= " + D;
      pr.locs[1].committed = true;
      pr.edges.push_back({0, 1, "", "xp == " + D, "", sets});
      pr.edges.push_back(
        {1, 2, "", term_comparison("xp", d, t, s_near(d), false), "", ""});
      pr.edges.push_back({1, 3, "", "", "", ""});
      for (int l = 0; l < 4; ++l)
        pr.edges.push_back({l, l, "", "", "", ""});
      n.procs.push_back(pr);
      shape("probe comparing a clock with an integer term");
      if (!s_->chance(80))
        return;
      n.properties[1] = s_->chance(60) ? "-Exists <> \"Probe.l2\""
                                       : "-Forall [] !\"Probe.l2\"";
    }
  }
}
