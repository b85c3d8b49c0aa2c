// The references to slots of the exact-search networks: templates whose
// reference parameter is bound to an element or a field (of a bool array,
// of a meta int array, of a meta bool array, of a meta record or of an
// element of a record array), or to a whole array or record, where the
// initialisers of the arrays and records hold values outside the ranges
// their elements declare: such a declaration is taken as it is written,
// so a slot may hold 5 in a bool or 6 in an int[0,3], and every name of
// the slot (a reference of a process, or of a function it is handed on to)
// ranges over that value too.  Every number drawn here comes from the
// family's own stream (exact_drawer.hh).
//
// Each instance waits on xs, the family's clock, sets its own clock d
// (xe0, xe1, ...) on the way and then, in a committed or urgent location,
// either compares xs or a difference of xs and d with a term of what its
// reference reads, or copies xs into d with the term as a negative offset
// (in the update, or in a function of reference parameters) and compares
// d with a constant.  Mostly the comparison fails on the slot's value, at
// an instant when xs lies above what the term's declared range allows: an
// extrapolation that bounds xs by that range alone lets the instance
// pass, or copies a value below 0.  The last property asks whether an
// instance passes.
//
// What keeps the models valid: nothing writes the slots, so meta slots
// hold their initial values and every copy's offset is known; the chains'
// back edges set xs to at least the instant D at which the instances
// copy from it, so that a copy is never negative, and set the instances'
// clocks to constants, so the search without extrapolation still ends.
#include "tests/oracle/exact_drawer.hh"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace tmc_oracle
{
  namespace exact_detail
  {
    namespace
    {
      // The ranges of the int slots.
      const int ranges[][2] = {{0, 3}, {-2, 2}, {1, 4}, {-3, 0}, {0, 1}};

      std::string range_type(int lo, int hi)
      {
        return "int[" + std::to_string(lo) + "," + std::to_string(hi) + "]";
      }

      // The read r by the factor k, as a term's text.
      std::string factor_text(const std::string& r, int k, bool before)
      {
        if (k == 1)
          return r;
        if (k == -1)
          return "-" + r;
        return before ? std::to_string(k) + " * " + r
                      : r + " * " + std::to_string(k);
      }

      // c + (o - t), the copy of c with the offset o minus a term; a bool
      // is no offset of a clock, so a term of one stays an int inside the
      // brackets.
      std::string minus_term(const std::string& c, int o, const std::string& t,
                             bool plain)
      {
        if (t[0] == '-')
          return o == 0 && plain
                   ? c + " + " + t.substr(1)
                   : c + " + (" + std::to_string(o) + " + " + t.substr(1) + ")";
        return o == 0 && plain
                 ? c + " - " + t
                 : c + " + (" + std::to_string(o) + " - " + t + ")";
      }

      std::string list(const std::vector<int>& v)
      {
        std::string s;
        for (std::size_t k = 0; k < v.size(); ++k)
          s += (k ? ", " : "") + std::to_string(v[k]);
        return s;
      }

      const char* mirrored(const char* op)
      {
        static const char* ops[] = {" < ", " <= ", " == ", " >= ", " > "};
        for (int k = 0; k < 5; ++k)
          if (op == ops[k])
            return ops[4 - k];
        return op;
      }
    }

    // ---------------------------------------------------------------------
    // The slots: bool sb[3], meta int[L,H] sm[3], meta bool sn[2], the
    // record type sr_t { int f; bool g; int a[2]; } of drawn ranges, a meta
    // record sq and a record array sr[2].

    // A value of [lo, hi], or in `outside` percent of the slots one a few
    // past either end.
    int exact_drawer::slot_value(int lo, int hi, int outside)
    {
      if (s_->chance(outside))
        return s_->chance(70) ? hi + s_->range(1, 4) : lo - s_->range(1, 3);
      return s_->chance(60) ? (s_->chance(50) ? lo : hi) : s_->range(lo, hi);
    }

    // The slots name[0] .. name[count - 1] of `type` on [lo, hi], and
    // their initialiser.
    std::string exact_drawer::draw_slots(const std::string& name,
                                         const std::string& type, int lo,
                                         int hi, int count, int outside)
    {
      std::vector<int> v;
      for (int k = 0; k < count; ++k)
        {
          v.push_back(slot_value(lo, hi, outside));
          slots_.push_back(
            {name + "[" + std::to_string(k) + "]", type, lo, hi, v.back()});
        }
      return list(v);
    }

    void exact_drawer::draw_refs()
    {
      stream(later::slot_refs);
      const int* m = ranges[s_any(5)];
      const int* f = ranges[s_any(5)];
      const int* a = ranges[s_any(5)];
      std::string d;
      d += "bool sb[3] = {" + draw_slots("sb", "bool", 0, 1, 3, 60) + "};\n";
      std::string mt = range_type(m[0], m[1]);
      d += "meta " + mt + " sm[3] = {" + draw_slots("sm", mt, m[0], m[1], 3, 60)
           + "};\n";
      d += "meta bool sn[2] = {" + draw_slots("sn", "bool", 0, 1, 2, 50)
           + "};\n";
      std::string ft = range_type(f[0], f[1]), at = range_type(a[0], a[1]);
      d += "typedef struct { " + ft + " f; bool g; " + at + " a[2]; } sr_t;\n";
      // A record's initialiser, its fields drawn one by one.
      auto record = [&](const std::string& name) {
        std::vector<int> v;
        auto add = [&](const std::string& field, const std::string& type,
                       int lo, int hi) {
          v.push_back(slot_value(lo, hi, 50));
          slots_.push_back({name + field, type, lo, hi, v.back()});
        };
        add(".f", ft, f[0], f[1]);
        add(".g", "bool", 0, 1);
        add(".a[0]", at, a[0], a[1]);
        add(".a[1]", at, a[0], a[1]);
        return "{" + std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", {"
               + std::to_string(v[2]) + ", " + std::to_string(v[3]) + "}}";
      };
      d += "meta sr_t sq = " + record("sq") + ";\n";
      std::string r0 = record("sr[0]");
      d += "sr_t sr[2] = {" + r0 + ", " + record("sr[1]") + "};\n";
      refs_declarations_ = d;
      choose_bindings();
    }

    // One or two templates, each bound mostly to an argument that reads a
    // slot outside its range, and maybe, by a second instance, to another
    // argument of the same type.  Drawn with the declarations, since each
    // instance has a clock of its own.
    void exact_drawer::choose_bindings()
    {
      std::vector<ref_binding> all = bindings();
      std::vector<int> outside;
      for (std::size_t i = 0; i < all.size(); ++i)
        for (const ref_read& r: all[i].reads)
          if (slots_[r.slot].value < slots_[r.slot].lo
              || slots_[r.slot].value > slots_[r.slot].hi)
            {
              outside.push_back(static_cast<int>(i));
              break;
            }
      for (int k = s_->chance(40) ? 2 : 1; k > 0; --k)
        {
          int i = !outside.empty() && s_->chance(85)
                    ? outside[s_any(static_cast<int>(outside.size()))]
                    : s_any(static_cast<int>(all.size()));
          std::vector<ref_binding> bound{all[i]};
          std::vector<const ref_binding*> others;
          for (const ref_binding& b: all)
            if (b.param == all[i].param && b.arg != all[i].arg)
              others.push_back(&b);
          if (!others.empty() && s_->chance(40))
            bound.push_back(*others[s_any(static_cast<int>(others.size()))]);
          ref_instances_ += static_cast<int>(bound.size());
          ref_templates_.push_back(bound);
        }
    }

    // Every way a template's reference parameter r may be bound: to each
    // slot, to each array, to the records and to the record array.
    std::vector<ref_binding> exact_drawer::bindings()
    {
      std::vector<ref_binding> all;
      auto index = [&](const std::string& name) {
        for (std::size_t k = 0; k < slots_.size(); ++k)
          if (slots_[k].name == name)
            return static_cast<int>(k);
        return -1;
      };
      for (std::size_t k = 0; k < slots_.size(); ++k)
        all.push_back({slots_[k].type + " &r",
                       slots_[k].name,
                       {{"r", static_cast<int>(k)}}});
      const std::pair<const char*, int> arrays[]
        = {{"sb", 3}, {"sm", 3}, {"sn", 2}};
      for (const auto& a: arrays)
        {
          std::string n = a.first;
          ref_binding b{slots_[index(n + "[0]")].type + " &r["
                          + std::to_string(a.second) + "]",
                        n,
                        {}};
          for (int k = 0; k < a.second; ++k)
            {
              std::string e = "[" + std::to_string(k) + "]";
              b.reads.push_back({"r" + e, index(n + e)});
            }
          all.push_back(b);
        }
      static const char* fields[] = {".f", ".g", ".a[0]", ".a[1]"};
      ref_binding whole{"sr_t &r[2]", "sr", {}};
      for (const char* rec: {"sq", "sr[0]", "sr[1]"})
        {
          ref_binding b{"sr_t &r", rec, {}};
          for (const char* field: fields)
            {
              int k = index(std::string(rec) + field);
              b.reads.push_back({std::string("r") + field, k});
              if (rec[1] == 'r')
                whole.reads.push_back(
                  {std::string("r") + (rec + 2) + field, k});
            }
          all.push_back(b);
        }
      all.push_back(whole);
      return all;
    }

    // The instant D at which the instances compare: the earliest at which
    // a chain leaves its first location as the drawing follows it, as for
    // the integer terms' probe (add_probe).
    int exact_drawer::ref_wait()
    {
      int d = helper_ == helper_kind::none ? INT_MAX : 3;
      for (const std::vector<values>& entry: entries_)
        d = std::min(d, entry[1].clocks[ref_clock_]);
      return std::max(d, 1);
    }

    // ---------------------------------------------------------------------
    // Terms and atoms.

    // One read of the binding, alone, by a factor or negated: its text,
    // its value and the range its declared type gives it.
    exact_drawer::ref_term exact_drawer::draw_ref_term(const ref_binding& b)
    {
      const ref_read& r = b.reads[s_any(static_cast<int>(b.reads.size()))];
      const ref_slot& s = slots_[r.slot];
      static const int factors[] = {1, 1, 1, 2, -1, -1};
      int k = factors[s_any(6)];
      bool before = s_->chance(50);
      return {factor_text(r.text, k, before),
              s.value * k,
              std::min(s.lo * k, s.hi * k),
              std::max(s.lo * k, s.hi * k),
              r.text,
              s.type,
              k,
              before};
    }

    // Mostly a term whose value lies above its declared range and whose
    // declared range, moved to bring the value to `target`, lies within
    // (-target, target): a clock of that value then lies above every
    // constant the declared range gives the comparison.
    exact_drawer::ref_term exact_drawer::sharp_ref_term(const ref_binding& b,
                                                        int target)
    {
      std::vector<ref_term> all, sharp;
      for (int k = 0; k < 8; ++k)
        {
          all.push_back(draw_ref_term(b));
          const ref_term& t = all.back();
          int c = target - t.value;
          if (t.value > t.hi && std::abs(t.lo + c) < target
              && std::abs(t.hi + c) < target)
            sharp.push_back(t);
        }
      if (!sharp.empty() && s_->chance(85))
        {
          shape("reference compared at a value outside its declared range");
          return sharp[s_any(static_cast<int>(sharp.size()))];
        }
      return all[0];
    }

    // "lhs op term + c" or the other way round, with the term brought near
    // `value` (lhs's value) by the constant; true on the values when
    // `want` says so.  A failing comparison is mostly > or >= against the
    // term brought to value or just above, which a clock above the term's
    // declared range passes when it is extrapolated.
    std::string exact_drawer::ref_atom(const std::string& lhs, int value,
                                       const ref_term& t, bool want)
    {
      static const char* ops[] = {" < ", " <= ", " == ", " >= ", " > "};
      int target = value + s_->range(-1, 1);
      const char* op = nullptr;
      if (!want && s_->chance(60))
        {
          bool strict = s_->chance(50);
          target = strict ? value : value + 1;
          op = strict ? " > " : " >= ";
        }
      else
        {
          std::vector<const char*> fit;
          for (const char* o: ops)
            if (holds(value, o, target) == want)
              fit.push_back(o);
          op = fit[s_any(static_cast<int>(fit.size()))];
        }
      std::string rhs = t.text + plus(target - t.value);
      // A bool alone is no bound of a clock.
      if (rhs == t.read && t.type == "bool")
        rhs += " + 0";
      if (s_->chance(40))
        return rhs + mirrored(op) + lhs;
      return lhs + op + rhs;
    }

    // ---------------------------------------------------------------------
    // The templates.

    // One or two templates, each with one or two instances; the last
    // property asks whether the first instance of either passes.  Added
    // after the chains, whose first locations give the instant D, and
    // whose back edges then set the family's clocks.
    void exact_drawer::add_refs(exact_network& n)
    {
      if (!on(later::slot_refs))
        return;
      stream(later::slot_refs);
      int d = ref_wait();
      std::vector<std::string> asked;
      int first = 0;
      for (std::size_t k = 0; k < ref_templates_.size(); ++k)
        {
          asked.push_back("\"R" + std::to_string(first) + ".l3\"");
          add_ref_template(n, static_cast<int>(k), first, d);
          first += static_cast<int>(ref_templates_[k].size());
        }
      reset_ref_clocks(n, d);
      std::string at = asked[0];
      if (asked.size() == 2)
        at = "(" + asked[0] + " || " + asked[1] + ")";
      n.properties.push_back(s_->chance(60) ? "-Exists <> " + at
                                            : "-Forall [] !" + at);
    }

    // The template Ra or Rb (number `k`), (clock &d, <its parameter>): l0
    // waits on xs to D1 and sets d, l1 waits to D (and maybe sets d again),
    // l2 (committed or urgent) goes to l4 freely and to l3 by a comparison
    // of xs or of a difference with a term of r, or by a copy into d with
    // such a term as its offset (through l5) and a comparison of d.  Its
    // instances, R<first>, ..., bind its arguments; the terms are drawn on the
    // first one's values.
    void exact_drawer::add_ref_template(exact_network& n, int k, int first,
                                        int d)
    {
      const std::vector<ref_binding>& bound = ref_templates_[k];
      const ref_binding& b = bound[0];
      exact_process t;
      t.name = std::string("R") + static_cast<char>('a' + k);
      t.params = "clock &d, " + b.param;
      int d1 = s_->range(0, d - 1);
      std::string D = std::to_string(d), D1 = std::to_string(d1);
      t.locs.resize(5);
      t.locs[0].invariant = "xs <= " + D1;
      t.locs[1].invariant = "xs <= " + D;
      bool committed = s_->chance(60);
      t.locs[2].committed = committed;
      t.locs[2].urgent = !committed;
      t.edges.push_back({0, 1, "", "xs == " + D1, "", "d = 0"});
      t.edges.push_back({1, 2, "", "xs == " + D, "", ""});
      bool want = s_->chance(15);
      int form = s_any(10);
      if (form < 4)
        {
          ref_term term = sharp_ref_term(b, d);
          t.edges.push_back({2, 3, "", ref_atom("xs", d, term, want), "", ""});
          shape("clock compared with a reference to a slot");
        }
      else if (form < 6)
        {
          // A difference set where it is read carries the cut back over
          // the set, one set before it is decided on the difference alone.
          int value = d1;
          if (s_->chance(50))
            {
              t.edges[1].assign = "d = 0";
              value = d;
              shape("diagonal on a clock set on the way in");
            }
          bool turned = s_->chance(30);
          if (turned)
            value = -value;
          ref_term term = sharp_ref_term(b, value);
          t.edges.push_back(
            {2, 3, "",
             ref_atom(turned ? "d - xs" : "xs - d", value, term, want), "",
             ""});
          shape("diagonal compared with a reference to a slot");
        }
      else
        {
          t.locs.resize(6);
          t.locs[5].committed = committed;
          t.locs[5].urgent = !committed;
          ref_copy(n, t, bound, d, want, k);
        }
      t.edges.push_back({2, 4, "", "", "", ""});
      for (int l = 0; l < static_cast<int>(t.locs.size()); ++l)
        t.edges.push_back({l, l, "", "", "", ""});
      for (std::size_t j = 0; j < bound.size(); ++j)
        {
          std::string i = std::to_string(first + static_cast<int>(j));
          n.instances += "R" + i + " = " + t.name + "(xe" + i + ", "
                         + bound[j].arg + ");\n";
          t.members.push_back("R" + i);
        }
      if (bound.size() == 2)
        shape("template of references bound to two slots");
      if (b.param.find("&r[") != std::string::npos
          || b.param.find("sr_t") != std::string::npos)
        shape("reference to a whole array or record");
      else
        shape(b.param[0] == 'b' ? "bool reference to an element or field"
                                : "int reference to an element or field");
      n.procs.push_back(t);
    }
  }
}

namespace tmc_oracle
{
  namespace exact_detail
  {
    // The copy d = xs + (o - term) from l2 to l5, in the update or through
    // a function of reference parameters (maybe handing its reference on
    // to another), and the comparison of d from l5 to l3.  The offset o
    // brings d to 0, 1 or 2 in the instance whose term is largest: with xs
    // at least D in l2, no instance copies a negative value.
    void exact_drawer::ref_copy(exact_network& n, exact_process& t,
                                const std::vector<ref_binding>& bound, int d,
                                bool want, int k)
    {
      ref_term term = sharp_ref_term(bound[0], d);
      int largest = term.value;
      for (const ref_binding& b: bound)
        for (const ref_read& r: b.reads)
          if (r.text == term.read)
            largest = std::max(largest, slots_[r.slot].value * term.factor);
      int o = largest - d + s_->range(0, 2);
      int dv = d + o - term.value;
      bool plain = term.type != "bool";
      std::string copy;
      if (s_->chance(50))
        {
          copy = "d = " + minus_term("xs", o, term.text, plain);
          shape("clock copied with a reference to a slot as its offset");
        }
      else
        {
          std::string f = "rc" + std::to_string(k);
          std::string head = "(clock &a, clock &c, " + term.type + " &v) { ";
          n.declarations
            += "void " + f + head + "a = "
               + minus_term("c", o, factor_text("v", term.factor, term.before),
                            plain)
               + "; }\n";
          if (s_->chance(40))
            {
              std::string h = "rh" + std::to_string(k);
              n.declarations += "void " + h + head + f + "(a, c, v); }\n";
              f = h;
              shape("reference to a slot handed on to another function");
            }
          copy = f + "(d, xs, " + term.read + ")";
          shape("clock copied through a function of a reference to a slot");
        }
      t.edges.push_back({2, 5, "", "", "", copy});
      static const char* ops[] = {" < ", " <= ", " == ", " >= ", " > "};
      int c = std::max(0, dv + s_->range(-1, 1));
      std::vector<const char*> fit;
      for (const char* op: ops)
        if (holds(dv, op, c) == want)
          fit.push_back(op);
      std::string guard
        = "d" + std::string(fit[s_any(static_cast<int>(fit.size()))])
          + std::to_string(c);
      t.edges.push_back({5, 3, "", guard, "", ""});
    }

    // Every back edge of a chain sets xs to at least D, which keeps the
    // copies from it positive, and each instance's clock to a constant.
    void exact_drawer::reset_ref_clocks(exact_network& n, int d)
    {
      for (std::size_t p = 0; p < procs_.size(); ++p)
        for (exact_edge& e: n.procs[p].edges)
          if (e.dst < e.src)
            {
              append(e.assign, "xs = " + std::to_string(s_->range(d, d + 2)));
              for (int i = 0; i < ref_instances_; ++i)
                append(e.assign, "xe" + std::to_string(i) + " = "
                                   + std::to_string(s_->range(0, 3)));
            }
    }
  }
}
