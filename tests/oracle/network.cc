// The seeded generator of small networks and the writers of their text and
// XML forms.
#include "tests/oracle/network.hh"
#include "tests/oracle/exact_drawer.hh"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace tmc_oracle
{
  // Starts at 0, so a network with no clock constraint gives 0. An invariant bound counts only
  // where inv_clock marks an invariant, and the or-part's clock bound counts only on edges with
  // has_or set, since scaled multiplies those fields even when unused.
  int network::max_constant() const
  {
    int m = 0;
    for (const process& p: procs)
      {
        for (const location& l: p.locs)
          if (l.inv_clock >= 0)
            m = std::max(m, l.inv_bound);
        for (const edge& e: p.edges)
          {
            for (const clock_atom& a: e.g.clocks)
              m = std::max(m, a.bound);
            if (e.g.has_or)
              m = std::max(m, e.g.or_clock.bound);
          }
      }
    return m;
  }

  // A group of size 1 is written as a plain channel, so only a group of two or more channels makes
  // the network use channel arrays.
  bool network::has_array() const
  {
    for (const channel_group& c: chans)
      if (c.size > 1)
        return true;
    return false;
  }

  bool network::has_or_guard() const
  {
    for (const process& p: procs)
      for (const edge& e: p.edges)
        if (e.g.has_or)
          return true;
    return false;
  }

  // Both writers and the property strings ("P0.l2") build names through these two helpers, so they
  // have to stay in step.
  std::string proc_name(int p)
  {
    return "P" + std::to_string(p);
  }

  std::string loc_name(int l)
  {
    return "l" + std::to_string(l);
  }

  namespace
  {
    // le and ge each appear twice in ops, so they are drawn twice as often as eq. The clock index
    // is drawn from 0..clocks-1, which needs at least one clock; generate draws 1 to 3. Bounds run
    // from 0 to 6.
    clock_atom random_clock_atom(rng& r, int clocks)
    {
      static const clock_op ops[] = {clock_op::le, clock_op::ge, clock_op::le,
                                     clock_op::ge, clock_op::eq};
      return {r.range(0, clocks - 1), ops[r.range(0, 4)], r.range(0, 6)};
    }

    // The operator comes from casting a draw in 0..5 to int_op, so int_op needs six enumerators in
    // the order int_op_text lists them. The value stays within 0..hi of the chosen variable. vars
    // must be non-empty; both callers check this first.
    int_atom random_int_atom(rng& r, const std::vector<variable>& vars)
    {
      int v = r.range(0, static_cast<int>(vars.size()) - 1);
      return {v, static_cast<int_op>(r.range(0, 5)), r.range(0, vars[v].hi)};
    }

    // Records each synchronisation already drawn, across all processes, so that a later edge can
    // take its counterpart.
    struct sync_use
    {
      int proc, chan, index;
      bool send;
    };

    // Chooses the synchronisation of an edge of process p: often the
    // counterpart of one already used by another process, so that
    // synchronisations can happen.
    void choose_sync(rng& r, const network& n, int p,
                     std::vector<sync_use>& used, edge& e)
    {
      // Edges that skip this keep the channel they were built with, and the writers print no sync
      // for them.
      if (!r.chance(40))
        return;
      // Uses by process p itself are left out, since an edge cannot synchronise with another edge
      // of its own process.
      std::vector<const sync_use*> others;
      for (const sync_use& u: used)
        if (u.proc != p)
          others.push_back(&u);
      // The counterpart keeps the channel and index and flips the direction. For example, an
      // earlier c1[2]! in P0 gives this edge c1[2]?.
      if (!others.empty() && r.chance(75))
        {
          const sync_use& u
            = *others[r.range(0, static_cast<int>(others.size()) - 1)];
          e.chan = u.chan;
          e.index = u.index;
          e.send = !u.send;
        }
      else
        {
          e.chan = r.range(0, static_cast<int>(n.chans.size()) - 1);
          // The index is drawn within the group's size, so a group of size 1 always gets index 0.
          e.index = r.range(0, n.chans[e.chan].size - 1);
          e.send = r.chance(50);
        }
      // Matched uses are recorded too, so a later process can pair with this edge as well.
      used.push_back({p, e.chan, e.index, e.send});
    }

    void random_guard(rng& r, const network& n, const gen_options& opt, edge& e)
    {
      // Edges on urgent channels and broadcast receivers get no clock atoms and no or-guard,
      // because the or-guard holds a clock atom. They can still get an integer atom.
      bool urgent = e.chan >= 0 && n.chans[e.chan].urgent;
      bool bcast_recv = e.chan >= 0 && n.chans[e.chan].broadcast && !e.send;
      bool clocks_ok = !urgent && !bcast_recv;
      // Number of clock atoms: none one time in four, one half the time, two one time in four.
      static const int atoms[] = {0, 1, 1, 2};
      if (clocks_ok)
        for (int k = atoms[r.range(0, 3)]; k > 0; --k)
          e.g.clocks.push_back(random_clock_atom(r, n.clocks));
      if (!n.vars.empty() && r.chance(35))
        e.g.ints.push_back(random_int_atom(r, n.vars));
      // The or-part joins an integer atom and a clock atom, so it needs at least one variable and
      // is allowed only where clock atoms are.
      if (clocks_ok && opt.or_guards && !n.vars.empty() && r.chance(20))
        {
          e.g.has_or = true;
          e.g.or_int = random_int_atom(r, n.vars);
          e.g.or_clock = random_clock_atom(r, n.clocks);
        }
    }

    // Each clock is reset on its own draw. After that, at most one integer update is added to the
    // edge.
    void random_updates(rng& r, const network& n, edge& e)
    {
      for (int c = 0; c < n.clocks; ++c)
        if (r.chance(30))
          e.resets.push_back(c);
      if (n.vars.empty() || !r.chance(40))
        return;
      int v = r.range(0, static_cast<int>(n.vars.size()) - 1);
      bool receives = e.chan >= 0 && !e.send;
      // Receiving edges only set a value. Increments and decrements also add a guard that keeps
      // the variable in 0..hi. For example, with hi = 3 an increment gets "v < 3", so the result
      // is at most 3.
      int k = receives ? 0 : r.range(0, 2);
      if (k == 0)
        e.updates.push_back({v, update_kind::set, r.range(0, n.vars[v].hi)});
      else if (k == 1)
        {
          e.updates.push_back({v, update_kind::inc, 0});
          e.g.ints.push_back({v, int_op::lt, n.vars[v].hi});
        }
      else
        {
          e.updates.push_back({v, update_kind::dec, 0});
          e.g.ints.push_back({v, int_op::gt, 0});
        }
    }
  }

  // Every choice below is taken from r in a fixed order, so reordering or adding draws changes the
  // network a seed yields. Sizes: 1 to 3 clocks, 0 to 2 variables with hi 1..3, 1 to 3 channel
  // groups, 2 to 4 processes of 2 to 5 locations each.
  network generate(std::uint64_t seed, const gen_options& opt)
  {
    rng r(seed);
    network n;
    n.clocks = r.range(1, 3);
    for (int k = r.range(0, 2); k > 0; --k)
      {
        variable v;
        v.hi = r.range(1, 3);
        v.init = r.range(0, v.hi);
        n.vars.push_back(v);
      }
    for (int k = r.range(1, 3); k > 0; --k)
      {
        channel_group c;
        c.broadcast = r.chance(35);
        c.urgent = r.chance(30);
        // The size is drawn before the override on the next line, so turning special_arrays off
        // does not shift any later draw for the same seed.
        c.size = r.chance(50) ? r.range(2, 3) : 1;
        if (!opt.special_arrays && (c.broadcast || c.urgent))
          c.size = 1;
        n.chans.push_back(c);
      }
    // Shared across all processes, so that later processes can synchronise with the edges of
    // earlier ones.
    std::vector<sync_use> used;
    int procs = r.range(2, 4);
    for (int p = 0; p < procs; ++p)
      {
        process pr;
        int locs = r.range(2, 5);
        for (int l = 0; l < locs; ++l)
          {
            location lo;
            if (r.chance(40))
              {
                lo.inv_clock = r.range(0, n.clocks - 1);
                // Ten percent of invariants get bound 0, which pins the clock to 0 in that
                // location.
                lo.inv_bound = r.chance(10) ? 0 : r.range(1, 6);
              }
            // The initial location lets time pass, so that most networks
            // get going.
            if (l > 0 && r.chance(10))
              lo.urgent = true;
            else if (l > 0 && r.chance(8))
              lo.committed = true;
            pr.locs.push_back(lo);
            // Every location gets an unsynchronised self-loop with no guard or update, and these
            // come first in the process's edge list.
            edge self;
            self.src = self.dst = l;
            pr.edges.push_back(self);
          }
        // A cycle through every location, so that the process can move,
        // then a few edges between random locations.
        int extra = r.range(0, 3);
        // The first locs iterations give the cycle; with locs = 3 these are 0->1, 1->2 and 2->0.
        // The extra edges then take random ends, which may coincide. choose_sync has to run before
        // random_guard and random_updates, because both read e.chan and e.send.
        for (int k = 0; k < locs + extra; ++k)
          {
            edge e;
            e.src = k < locs ? k : r.range(0, locs - 1);
            e.dst = k < locs ? (k + 1) % locs : r.range(0, locs - 1);
            choose_sync(r, n, p, used, e);
            random_guard(r, n, opt, e);
            random_updates(r, n, e);
            pr.edges.push_back(e);
          }
        n.procs.push_back(pr);
      }
    return n;
  }

  // Multiplies every clock bound by k and leaves integer atoms alone. For k >= 0, max_constant of
  // the result is k times the original: a bound of 4 with k = 3 becomes 12. The or-part's bound is
  // multiplied even where has_or is false, which does no harm because nothing reads it then.
  network scaled(const network& n, int k)
  {
    network out = n;
    for (process& p: out.procs)
      {
        for (location& l: p.locs)
          l.inv_bound *= k;
        for (edge& e: p.edges)
          {
            for (clock_atom& a: e.g.clocks)
              a.bound *= k;
            e.g.or_clock.bound *= k;
          }
      }
    return out;
  }

  // ---------------------------------------------------------------------
  // Writers.

  namespace
  {
    // The return after the switch covers values outside the three enumerators.
    const char* clock_op_text(clock_op op)
    {
      switch (op)
        {
        case clock_op::le:
          return " <= ";
        case clock_op::ge:
          return " >= ";
        case clock_op::eq:
          return " == ";
        }
      return "";
    }

    // Indexes the table by the enumerator's value, so the table's order must follow int_op's
    // declaration order.
    const char* int_op_text(int_op op)
    {
      static const char* texts[]
        = {" < ", " <= ", " >= ", " > ", " == ", " != "};
      return texts[static_cast<int>(op)];
    }

    std::string clock_name(int c)
    {
      return "x" + std::to_string(c);
    }

    // In record form the variables are the fields f0, f1, ... of the struct r that
    // global_declarations writes, so the names read r.f0 and so on.
    std::string var_name(int v, const form& f)
    {
      return (f.record ? "r.f" : "v") + std::to_string(v);
    }

    // A channel as process p names it (p < 0: in a declaration).
    std::string chan_ref(const network& n, int g, int i, const form& f,
                         int p = -1)
    {
      // Examples for group 1 of size 3 and index 2: scalar form gives "c1_2", template form in
      // process 1 gives "c1[k - 1 + 2]", and otherwise "c1[2]". write_xta instantiates T1 with k =
      // 1, so the template index also comes to 2. A group of size 1 is always plain "c1", whatever
      // the form.
      std::string s = "c" + std::to_string(g);
      if (n.chans[g].size == 1)
        return s;
      if (f.scalar_channels)
        return s + "_" + std::to_string(i);
      // Declarations pass p = -1, so they never take this branch.
      if (f.templates && p >= 0)
        return s + "[k - " + std::to_string(p) + " + " + std::to_string(i)
               + "]";
      return s + "[" + std::to_string(i) + "]";
    }

    std::string text(const clock_atom& a)
    {
      return clock_name(a.clock) + clock_op_text(a.op)
             + std::to_string(a.bound);
    }

    std::string text(const int_atom& a, const form& f)
    {
      return var_name(a.var, f) + int_op_text(a.op) + std::to_string(a.value);
    }

    // Order is clock atoms, then integer atoms, then the parenthesised or-part, all joined with "
    // && ". swap_or changes only the order of the disjuncts, not the meaning. With no atoms the
    // result is empty and the writers leave out the guard label.
    std::string guard_text(const guard& g, const form& f)
    {
      std::vector<std::string> parts;
      for (const clock_atom& a: g.clocks)
        parts.push_back(text(a));
      for (const int_atom& a: g.ints)
        parts.push_back(text(a, f));
      if (g.has_or)
        parts.push_back(
          f.swap_or
            ? "(" + text(g.or_clock) + " || " + text(g.or_int, f) + ")"
            : "(" + text(g.or_int, f) + " || " + text(g.or_clock) + ")");
      std::string s;
      for (const std::string& p: parts)
        s += (s.empty() ? "" : " && ") + p;
      return s;
    }

    // A negative chan means the edge has no synchronisation; the empty text makes the writers omit
    // the sync label.
    std::string sync_text(const network& n, const edge& e, const form& f, int p)
    {
      if (e.chan < 0)
        return "";
      return chan_ref(n, e.chan, e.index, f, p) + (e.send ? "!" : "?");
    }

    // Clock resets come first, then integer updates, all separated by commas. An edge with neither
    // gives an empty string and no assign label.
    std::string assign_text(const edge& e, const form& f)
    {
      std::string s;
      auto add
        = [&s](const std::string& t) { s += (s.empty() ? "" : ", ") + t; };
      for (int c: e.resets)
        add(clock_name(c) + " = 0");
      for (const update& u: e.updates)
        {
          std::string v = var_name(u.var, f);
          if (u.kind == update_kind::set)
            add(v + " = " + std::to_string(u.value));
          else
            add(v + " = " + v + (u.kind == update_kind::inc ? " + 1" : " - 1"));
        }
      return s;
    }

    std::string global_declarations(const network& n, const form& f)
    {
      std::ostringstream os;
      // Always written. generate draws at least one clock, so the list is never empty for its
      // networks.
      os << "clock ";
      for (int c = 0; c < n.clocks; ++c)
        os << (c ? ", " : "") << clock_name(c);
      os << ";\n";
      // Record form packs the variables into one struct with an initializer in field order. For
      // example, hi 2 and 3 with inits 1 and 0 give "struct { int[0,2] f0; int[0,3] f1; } r = { 1,
      // 0 };".
      if (f.record && !n.vars.empty())
        {
          os << "struct {";
          for (std::size_t v = 0; v < n.vars.size(); ++v)
            os << " int[0," << n.vars[v].hi << "] f" << v << ";";
          os << " } r = {";
          for (std::size_t v = 0; v < n.vars.size(); ++v)
            os << (v ? ", " : " ") << n.vars[v].init;
          os << " };\n";
        }
      else
        for (std::size_t v = 0; v < n.vars.size(); ++v)
          os << "int[0," << n.vars[v].hi << "] v" << v << " = "
             << n.vars[v].init << ";\n";
      for (std::size_t g = 0; g < n.chans.size(); ++g)
        {
          const channel_group& c = n.chans[g];
          // The keywords always come in the order "urgent broadcast chan" when both flags are set.
          std::string prefix = std::string(c.urgent ? "urgent " : "")
                               + (c.broadcast ? "broadcast " : "") + "chan ";
          int gi = static_cast<int>(g);
          if (c.size == 1)
            os << prefix << chan_ref(n, gi, 0, f) << ";\n";
          else if (f.scalar_channels)
            {
              os << prefix;
              for (int i = 0; i < c.size; ++i)
                os << (i ? ", " : "") << chan_ref(n, gi, i, f);
              os << ";\n";
            }
          else
            os << prefix << "c" << g << "[" << c.size << "];\n";
        }
      return os.str();
    }

    std::string system_line(const network& n)
    {
      std::string s = "system ";
      for (std::size_t p = 0; p < n.procs.size(); ++p)
        s += (p ? ", " : "") + proc_name(static_cast<int>(p));
      return s + ";";
    }

    // Replaces <, > and & with entities so that declarations, guards and assignments, which
    // contain comparison operators, can sit inside XML elements.
    std::string xml_escape(const std::string& s)
    {
      std::string o;
      for (char ch: s)
        if (ch == '<')
          o += "&lt;";
        else if (ch == '>')
          o += "&gt;";
        else if (ch == '&')
          o += "&amp;";
        else
          o += ch;
      return o;
    }
  }

  std::string write_xta(const network& n, const form& f)
  {
    std::ostringstream os;
    os << global_declarations(n, f) << "\n";
    for (std::size_t p = 0; p < n.procs.size(); ++p)
      {
        const process& pr = n.procs[p];
        // Template form writes one parameterised template per process. The instance lines after
        // the loop bind k to the process index, so chan_ref's "k - p + i" comes down to i.
        if (f.templates)
          os << "process T" << p << "(const int k) {\nstate\n";
        else
          os << "process " << proc_name(static_cast<int>(p)) << "() {\nstate\n";
        std::vector<std::string> urgent, committed;
        for (std::size_t l = 0; l < pr.locs.size(); ++l)
          {
            const location& lo = pr.locs[l];
            os << "    " << loc_name(static_cast<int>(l));
            if (lo.inv_clock >= 0)
              os << " { " << clock_name(lo.inv_clock) << " <= " << lo.inv_bound
                 << " }";
            // Locations are separated by commas, and the last one ends the state list with a
            // semicolon.
            os << (l + 1 < pr.locs.size() ? ",\n" : ";\n");
            if (lo.urgent)
              urgent.push_back(loc_name(static_cast<int>(l)));
            if (lo.committed)
              committed.push_back(loc_name(static_cast<int>(l)));
          }
        // The urgent and commit lines are written only when the process has such locations.
        auto list = [&os](const char* kw, const std::vector<std::string>& ls) {
          if (ls.empty())
            return;
          os << kw;
          for (std::size_t i = 0; i < ls.size(); ++i)
            os << (i ? ", " : " ") << ls[i];
          os << ";\n";
        };
        list("urgent", urgent);
        list("commit", committed);
        os << "init " << loc_name(pr.init) << ";\ntrans\n";
        for (std::size_t k = 0; k < pr.edges.size(); ++k)
          {
            const edge& e = pr.edges[k];
            os << "    " << loc_name(e.src) << " -> " << loc_name(e.dst)
               << " {";
            std::string g = guard_text(e.g, f),
                        s = sync_text(n, e, f, static_cast<int>(p)),
                        a = assign_text(e, f);
            // Each label is written only when its text is non-empty, so an edge with none becomes
            // "l0 -> l0 { }".
            if (!g.empty())
              os << " guard " << g << ";";
            if (!s.empty())
              os << " sync " << s << ";";
            if (!a.empty())
              os << " assign " << a << ";";
            os << " }" << (k + 1 < pr.edges.size() ? ",\n" : ";\n");
          }
        os << "}\n\n";
      }
    if (f.templates)
      for (std::size_t p = 0; p < n.procs.size(); ++p)
        os << proc_name(static_cast<int>(p)) << " = T" << p << "(" << p
           << ");\n";
    os << system_line(n) << "\n";
    return os.str();
  }

  // Writes the same network in XML: one template per process, with location ids of the form
  // P<p>_<l> that the init, source and target references point to.
  std::string write_xml(const network& n, const form& f)
  {
    std::ostringstream os;
    os << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<nta>\n  <declaration>"
       << xml_escape(global_declarations(n, f)) << "</declaration>\n";
    for (std::size_t p = 0; p < n.procs.size(); ++p)
      {
        const process& pr = n.procs[p];
        std::string pn = proc_name(static_cast<int>(p));
        os << "  <template>\n    <name>" << pn << "</name>\n";
        for (std::size_t l = 0; l < pr.locs.size(); ++l)
          {
            const location& lo = pr.locs[l];
            os << "    <location id=\"" << pn << "_" << l << "\">\n      <name>"
               << loc_name(static_cast<int>(l)) << "</name>\n";
            if (lo.inv_clock >= 0)
              os << "      <label kind=\"invariant\">"
                 << clock_name(lo.inv_clock) << " &lt;= " << lo.inv_bound
                 << "</label>\n";
            if (lo.urgent)
              os << "      <urgent/>\n";
            if (lo.committed)
              os << "      <committed/>\n";
            os << "    </location>\n";
          }
        os << "    <init ref=\"" << pn << "_" << pr.init << "\"/>\n";
        for (const edge& e: pr.edges)
          {
            os << "    <transition>\n      <source ref=\"" << pn << "_" << e.src
               << "\"/>\n      <target ref=\"" << pn << "_" << e.dst
               << "\"/>\n";
            std::string g = guard_text(e.g, f),
                        s = sync_text(n, e, f, static_cast<int>(p)),
                        a = assign_text(e, f);
            if (!g.empty())
              os << "      <label kind=\"guard\">" << xml_escape(g)
                 << "</label>\n";
            // The sync text is written without escaping; it is built only from channel names,
            // brackets, digits and ! or ?.
            if (!s.empty())
              os << "      <label kind=\"synchronisation\">" << s
                 << "</label>\n";
            if (!a.empty())
              os << "      <label kind=\"assignment\">" << xml_escape(a)
                 << "</label>\n";
            os << "    </transition>\n";
          }
        os << "  </template>\n";
      }
    os << "  <system>" << system_line(n) << "</system>\n</nta>\n";
    return os.str();
  }
}

// -------------------------------------------------------------------------
// Networks for the comparison with the exact search.

namespace tmc_oracle
{
  // Splits text on commas and calls pick with the index of every name that equals an item. It
  // returns false at the first item that matches no name, after pick has already run for the items
  // before it. An empty text yields no item and returns true; an empty item, as in "a,,b", matches
  // no name unless a name is empty.
  bool for_each_listed(const std::string& text,
                       const std::vector<const char*>& names,
                       const std::function<void(std::size_t)>& pick)
  {
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ','))
      {
        bool known = false;
        for (std::size_t i = 0; i < names.size(); ++i)
          if (item == names[i])
            {
              pick(i);
              known = true;
            }
        if (!known)
          return false;
      }
    return true;
  }

  // flags and the name list have the same order, so the name at index i clears the flag at index
  // i; each listed family is turned off. For example, "sets,syncs" clears opt.sets and opt.syncs.
  // On an unknown name the result is false, but flags named before it have already been cleared.
  bool parse_exact_families(const std::string& text, exact_options& opt)
  {
    bool* const flags[] = {&opt.clock_right,      &opt.sets,
                           &opt.diagonals,        &opt.copies,
                           &opt.functions,        &opt.syncs,
                           &opt.property_clocks,  &opt.priorities,
                           &opt.clock_arrays,     &opt.deep_calls,
                           &opt.negative_offsets, &opt.diagonal_cuts,
                           &opt.wide_ints,        &opt.diagonal_copies,
                           &opt.int_terms,        &opt.slot_refs,
                           &opt.process_vars};
    return for_each_listed(
      text,
      {"clock-right", "sets", "diagonals", "copies", "functions", "syncs",
       "property-clocks", "priorities", "clock-arrays", "deep-calls",
       "negative-offsets", "diagonal-cuts", "wide-ints", "diagonal-copies",
       "int-terms", "slot-refs", "process-vars"},
      [&](std::size_t i) { *flags[i] = false; });
  }

  namespace exact_detail
  {
    // Returns -1 when no variable has a non-negative low end. Callers use such variables where a
    // clock takes the variable's value.
    int exact_drawer::nonnegative_var()
    {
      std::vector<int> ok;
      for (std::size_t v = 0; v < vars_.size(); ++v)
        if (vars_[v].lo >= 0)
          ok.push_back(static_cast<int>(v));
      return ok.empty() ? -1 : ok[any(static_cast<int>(ok.size()))];
    }

    // An operator for "a op b" that holds on these values mostly, so that
    // runs go on, and fails often enough that many runs stop on a
    // constraint that a missed constant would let them pass.  Equality,
    // when allowed, is drawn more often, since it keeps values exact.
    std::string exact_drawer::operator_for(int a, int b, bool equality)
    {
      return operator_from(r_, a, b, equality);
    }

    // want decides whether the drawn operator holds on (a, b), and fit keeps the operators whose
    // truth matches. Without equality, " == " is dropped through its second character '='. For a =
    // 2, b = 5: want true gives < or <=, want false gives ==, >= or >. If fit is empty the result
    // is " >= ".
    std::string exact_drawer::operator_from(rng& r, int a, int b,
                                            bool equality)
    {
      static const char* ops[] = {" < ", " <= ", " == ", " == ", " >= ", " > "};
      bool want = r.chance(55);
      std::vector<const char*> fit;
      for (const char* op: ops)
        if (holds(a, op, b) == want && (equality || op[1] != '='))
          fit.push_back(op);
      if (fit.empty())
        return " >= ";
      return fit[r.range(0, static_cast<int>(fit.size()) - 1)];
    }

    // Whether "a op b" holds; op as operator_for writes it.
    bool exact_drawer::holds(int a, const std::string& op, int b)
    {
      bool lt = a < b, eq = a == b;
      if (op[1] == '<')
        return op[2] == '=' ? lt || eq : lt;
      if (op[1] == '>')
        return op[2] == '=' ? !lt : !lt && !eq;
      return eq;
    }

    // "clk op other" or "other op clk" on their values c and o.
    std::string exact_drawer::comparison(const std::string& clk, int c,
                                         const std::string& other, int o,
                                         bool clock_right)
    {
      // The operator is drawn on the operands in written order, so its chosen truth applies to the
      // text as printed.
      if (clock_right)
        return other + operator_for(o, c, true) + clk;
      return clk + operator_for(c, o, true) + other;
    }

    // A clock compared with a literal, a variable with an offset or the
    // edge's select variable (drawn here when the edge has none yet), each
    // near the clock's value.
    std::string exact_drawer::clock_constraint(const values& now,
                                               exact_select& sel)
    {
      int x = any(clocks_);
      std::string clk = clock(x);
      bool right = opt_.clock_right && r_.chance(70);
      int k = any(20);
      std::string other;
      int value = now.clocks[x];
      // k below 5 gives a literal, 5 to 14 a variable, and the rest the select variable.
      if (k < 5)
        {
          value = near(now.clocks[x]);
          other = std::to_string(value);
          if (right)
            shape("literal on the left of a clock");
        }
      else if (k < 15)
        {
          // Mostly the variable alone: an offset near the clock's value
          // would lift every end of the expression's range to it.
          int v = any(static_cast<int>(vars_.size()));
          // The offset is clamped to -2..3. For example, clock 5 and variable 1 with jitter 0 give
          // 4, which is clamped to 3. value holds the expression's value, and the operator is
          // chosen on it.
          int o = r_.chance(75)
                    ? 0
                    : std::min(3, std::max(-2, now.clocks[x] - now.ints[v]
                                                 + r_.range(-1, 1)));
          other = var(v) + plus(o);
          value = now.ints[v] + o;
          if (vars_[v].lo < 0)
            shape("clock compared with a variable of negative low end");
          shape(right ? "variable on the left of a clock"
                      : "variable on the right of a clock");
        }
      else
        {
          shape(right ? "select variable on the left of a clock"
                      : "select variable on the right of a clock");
          int c = now.clocks[x];
          // An edge has one select variable, so a second constraint reuses its range and decides
          // its operator on a value drawn from it.
          if (sel.on)
            return comparison(clk, c, "i", r_.range(sel.lo, sel.hi), right);
          // A range around a value t on which the comparison has the
          // truth it has on t, so that the choice of i does not change it;
          // it reaches far down when it can, since a bound taken from a
          // range has to reach the clock's value.
          int t = near(c, -2);
          std::string op
            = right ? operator_for(t, c, true) : operator_for(c, t, true);
          auto truth
            = [&](int i) { return right ? holds(i, op, c) : holds(c, op, i); };
          bool want = truth(t);
          sel.on = true;
          sel.lo = sel.hi = t;
          // Example with c = 3, clock on the left: t = 1 and op " > " give truth(i) = 3 > i. lo
          // can step down from 1 to as low as -3, and hi can reach 2. A further step to 3 would be
          // refused because 3 > 3 fails.
          for (int k = r_.range(0, 4); k > 0 && truth(sel.lo - 1) == want; --k)
            --sel.lo;
          for (int k = r_.range(0, 1); k > 0 && truth(sel.hi + 1) == want; --k)
            ++sel.hi;
          return right ? "i" + op + clk : clk + op + "i";
        }
      return comparison(clk, now.clocks[x], other, value, right);
    }

    // A clock difference compared with a constant near its value; in an
    // invariant an upper bound, which for the initial location holds at
    // time 0.
    std::string exact_drawer::diagonal(const values& now, bool invariant,
                                       bool initial)
    {
      int a = any(clocks_), b = other_clock(a);
      // Both clocks are recorded as used in a difference.
      diagonal_clocks_.insert(a);
      diagonal_clocks_.insert(b);
      std::string d = clock(a) + " - " + clock(b);
      int k = near(now.clocks[a] - now.clocks[b], -10);
      bool right = opt_.clock_right && r_.chance(40);
      if (right)
        shape("diagonal with the difference on the right");
      if (invariant)
        {
          shape("diagonal in an invariant");
          // An initial location gets a bound of 1 to 4. Any other invariant takes k near the
          // current difference, strict or not.
          std::string c = std::to_string(initial ? r_.range(1, 4) : k);
          bool strict = r_.chance(40);
          if (right)
            return c + (strict ? " > " : " >= ") + d;
          return d + (strict ? " < " : " <= ") + c;
        }
      shape("diagonal in a guard");
      return comparison(d, now.clocks[a] - now.clocks[b], std::to_string(k), k,
                        right);
    }

    std::string exact_drawer::int_atom(const values& now)
    {
      int v = any(static_cast<int>(vars_.size()));
      // The constant is clamped into the variable's declared range. For example, lo 0, hi 3 and a
      // near value of 5 give 3.
      int k
        = std::min(vars_[v].hi, std::max(vars_[v].lo, near(now.ints[v], -9)));
      return var(v) + operator_for(now.ints[v], k, true) + std::to_string(k);
    }

    // An upper bound near a clock's value or on a clock difference, for a
    // location where time does not pass.
    std::string exact_drawer::urgent_invariant(const values& now)
    {
      // Either a diagonal bound or a bound on one clock, against a literal near its value or a
      // variable plus an offset clamped to -2..3.
      if (opt_.diagonals && r_.chance(30))
        return diagonal(now, true, false);
      int x = any(clocks_);
      bool right = opt_.clock_right && r_.chance(50);
      std::string bound;
      if (r_.chance(50))
        bound = std::to_string(near(now.clocks[x]));
      else
        {
          int v = any(static_cast<int>(vars_.size()));
          bound
            = var(v)
              + plus(std::min(3, std::max(-2, now.clocks[x] - now.ints[v])));
          shape(right ? "invariant with a variable on the left"
                      : "invariant with a variable on the right");
        }
      bool strict = r_.chance(30);
      if (right)
        {
          shape("invariant with the clock on the right");
          return bound + (strict ? " > " : " >= ") + clock(x);
        }
      return clock(x) + (strict ? " < " : " <= ") + bound;
    }

    std::string exact_drawer::guard(const values& now, exact_select& sel,
                                    bool clocks)
    {
      // Picked from the ten counts: no atom three times in ten, one atom five times, two atoms
      // twice. With no atom the joined guard is empty.
      static const int counts[] = {0, 0, 0, 1, 1, 1, 1, 1, 2, 2};
      std::vector<std::string> atoms;
      for (int k = counts[any(10)]; k > 0; --k)
        atoms.push_back(deciding_atom(now, sel, clocks));
      return join(atoms, " && ");
    }

    // A constraint near the values: it may decide whether the run goes on.
    std::string exact_drawer::deciding_atom(const values& now,
                                            exact_select& sel, bool clocks)
    {
      int kind = any(20);
      // Without clocks, for example on a broadcast receiver, every atom is an integer atom. With
      // clocks, integer atoms come only from the top draw, diagonals from 13 to 18 when enabled,
      // and single-clock constraints otherwise.
      if (!clocks || kind >= 19)
        return int_atom(now);
      if (kind >= 13 && opt_.diagonals)
        return diagonal(now, false, false);
      return clock_constraint(now, sel);
    }

    // The guard of a chain edge: often one constraint that may decide, or
    // a lower bound on a clock that holds with room to spare.  Such a
    // bound does not make the clock's constant reach its value, so that
    // the value is extrapolated wherever no later constraint needs it
    // exact, and a later constraint whose constant the bounds miss is
    // decided on the extrapolated value.
    std::string exact_drawer::chain_guard(const values& now, exact_select& sel,
                                          bool clocks, bool& decides)
    {
      int k = any(10);
      decides = false;
      // Draws 0 and 1 give no guard, 2 to 4 the slack bound when clocks are allowed, and 5 and up
      // a deciding atom. decides tells the caller to record the next location as decided.
      if (k < 2)
        return "";
      decides = k >= 5 || !clocks;
      if (decides)
        return deciding_atom(now, sel, clocks);
      std::vector<int> above;
      for (int c = 0; c < clocks_; ++c)
        if (now.clocks[c] >= 2)
          above.push_back(c);
      if (above.empty())
        return "";
      int x = above[any(static_cast<int>(above.size()))];
      int v = now.clocks[x];
      // Drawn one by one: the operands of + are not sequenced.
      int bound = r_.range(std::max(0, v - 4), v - 2);
      const char* op = r_.chance(50) ? " > " : " >= ";
      return clock(x) + op + std::to_string(bound);
    }

    // A clock set to 0 or, as the options allow, to a constant, a variable
    // or the edge's select variable.
    void exact_drawer::clock_assignment(values& now, const exact_select& sel,
                                        std::vector<std::string>& parts)
    {
      int x = any(clocks_);
      std::string target = clock(x) + " = ";
      // Drawn even when unused, so the sequence of draws does not depend on the branch taken.
      int v = nonnegative_var();
      int k = opt_.sets && r_.chance(70) ? any(3) : -1;
      // A clock can only take a variable or select value that is not negative, hence the v >= 0
      // and sel.lo >= 0 tests. When these fail, k 1 or 2 falls through to a constant. The tracked
      // value of i is sel.lo.
      if (k == 1 && v >= 0)
        {
          shape("clock set to a variable");
          parts.push_back(target + var(v));
          now.clocks[x] = now.ints[v];
        }
      else if (k == 2 && sel.on && sel.lo >= 0)
        {
          shape("clock set to a select variable");
          parts.push_back(target + "i");
          now.clocks[x] = sel.lo;
        }
      else if (k >= 0)
        {
          shape("clock set to a constant");
          int c = r_.range(1, 4);
          parts.push_back(target + std::to_string(c));
          now.clocks[x] = c;
        }
      else
        {
          parts.push_back(target + "0");
          now.clocks[x] = 0;
        }
    }

    // One copy, or two assignments in a row where the second reads what
    // the first wrote.
    void exact_drawer::copy(values& now, std::vector<std::string>& parts)
    {
      int x = any(clocks_), y = other_clock(x);
      std::string cx = clock(x), cy = clock(y);
      std::vector<int>& c = now.clocks;
      int v = nonnegative_var();
      last_copied_ = x;
      copy_targets_.insert(x);
      // Cases 0 and 1 both give the plain copy, so it is drawn twice as often. The default case
      // needs a third clock, so it is drawable only when there are three clocks.
      int k = any(clocks_ >= 3 ? 7 : 6);
      // The variable offset needs a non-negative variable, otherwise this becomes a plain copy.
      if (k == 3 && v < 0)
        k = 0;
      switch (k)
        {
        case 0:
        case 1:
          shape("copy");
          parts.push_back(cx + " = " + cy);
          c[x] = c[y];
          break;
        case 2:
          {
            int o = r_.range(1, 2);
            shape("copy with an offset");
            parts.push_back(cx + " = " + cy + plus(o));
            c[x] = c[y] + o;
          }
          break;
        case 3:
          shape("copy with a variable offset");
          parts.push_back(cx + " = " + cy + " + " + var(v));
          c[x] = c[y] + now.ints[v];
          break;
        case 4:
          shape("copy, then a copy back");
          // y = x reads the new x, which equals y's old value, so only x changes.
          parts.push_back(cx + " = " + cy + ", " + cy + " = " + cx);
          c[x] = c[y];
          break;
        case 5:
          shape("copy with an offset, then a copy back");
          parts.push_back(cx + " = " + cy + " + 1, " + cy + " = " + cx);
          // Both clocks end at y + 1, since the second assignment reads the first one's result.
          c[x] = c[y] + 1;
          c[y] = c[x];
          break;
        default:
          {
            // For example, x = 0 and y = 2 give z = 1.
            int z = 3 - x - y; // the third of x0, x1, x2
            shape("copy of a copy in one update");
            parts.push_back(cx + " = " + cy + ", " + clock(z) + " = " + cx);
            c[x] = c[y];
            c[z] = c[x];
          }
          break;
        }
    }

    // Tracks the clocks as the declared body leaves them. A set function writes offset to both
    // clocks. A copy gives target = source + offset: the loop with "+ j" ends at j = 1, hence
    // offset 1 from declare_functions.
    void exact_drawer::call(values& now, std::vector<std::string>& parts)
    {
      const exact_function& f
        = functions_[any(static_cast<int>(functions_.size()))];
      int t = f.target, s = f.source;
      if (f.refs)
        {
          // Reference functions take their clocks at the call, so target and source are drawn here
          // rather than fixed at declaration.
          t = any(clocks_);
          s = other_clock(t);
          parts.push_back(f.name + "(" + clock(t) + ", " + clock(s) + ")");
        }
      else
        parts.push_back(f.name + "()");
      std::vector<int>& c = now.clocks;
      if (f.set)
        c[s] = c[t] = f.offset;
      else
        {
          c[t] = c[s] + f.offset;
          last_copied_ = t;
          copy_targets_.insert(t);
        }
    }

    // Increments and decrements only where no sender's update runs before,
    // guarded by the bound they must not pass.
    void exact_drawer::int_update(values& now, exact_edge& e, bool receives,
                                  std::vector<std::string>& parts)
    {
      int v = any(static_cast<int>(vars_.size()));
      const exact_variable& x = vars_[v];
      // The added guard keeps the result inside lo..hi, and the tracked value is clamped the same
      // way. For example, with hi 4, an increment gets "v < 4", so the result is at most 4.
      int k = receives ? 0 : any(3);
      if (k == 0)
        {
          int c = r_.range(x.lo, x.hi);
          parts.push_back(var(v) + " = " + std::to_string(c));
          now.ints[v] = c;
          return;
        }
      bool inc = k == 1;
      parts.push_back(var(v) + " = " + var(v) + (inc ? " + 1" : " - 1"));
      std::string g
        = var(v) + (inc ? " < " : " > ") + std::to_string(inc ? x.hi : x.lo);
      e.guard = e.guard.empty() ? g : e.guard + " && " + g;
      now.ints[v]
        = std::min(x.hi, std::max(x.lo, now.ints[v] + (inc ? 1 : -1)));
    }

    // The update of a forward edge: its kinds of parts in a random order,
    // each applied to `now` as it is drawn.
    std::string exact_drawer::assignments(values& now, exact_edge& e,
                                          const exact_select& sel,
                                          bool receives)
    {
      std::vector<std::string> parts;
      bool ints = false; // one integer update at most, tested on the source
      // One part, or two one time in four. Each part updates now, so a later part is drawn on the
      // values left by the one before.
      for (int n = r_.chance(25) ? 2 : 1; n > 0; --n)
        {
          int k = any(20);
          if (k < 7 && opt_.copies)
            copy(now, parts);
          else if (k < 11 && !functions_.empty())
            call(now, parts);
          else if (k < 17 || ints)
            clock_assignment(now, sel, parts);
          else
            {
              int_update(now, e, receives, parts);
              ints = true;
            }
        }
      return join(parts, ", ");
    }

    // The update of a back edge: every clock gets a value that does not
    // depend on the clocks.
    std::string exact_drawer::back_edge_assignments()
    {
      std::vector<std::string> parts;
      for (int c = 0; c < clocks_; ++c)
        {
          std::string t = clock(c) + " = ";
          int v = nonnegative_var();
          // Each clock gets 0, a non-negative variable or a constant from 1 to 3. None of these
          // reads a clock, so the new values do not depend on the order of the parts.
          if (!opt_.sets || r_.chance(50))
            parts.push_back(t + "0");
          else if (v >= 0 && r_.chance(40))
            parts.push_back(t + var(v));
          else
            parts.push_back(t + std::to_string(r_.range(1, 3)));
        }
      // A Fisher-Yates shuffle of the parts.
      for (int i = static_cast<int>(parts.size()) - 1; i > 0; --i)
        std::swap(parts[i], parts[r_.range(0, i)]);
      shape("back edge setting every clock");
      return join(parts, ", ");
    }

    std::string exact_drawer::join(const std::vector<std::string>& parts,
                                   const char* sep)
    {
      std::string s;
      for (const std::string& p: parts)
        s += (s.empty() ? "" : sep) + p;
      return s;
    }

    // For example, lo -3 and hi 2 give "i : int[-3,2]".
    std::string exact_drawer::select_text(const exact_select& sel)
    {
      if (!sel.on)
        return "";
      return "i : int[" + std::to_string(sel.lo) + "," + std::to_string(sel.hi)
             + "]";
    }

    // Makes e receive from a chain edge of an earlier process, which sends
    // from then on: `now` becomes the values the sender's update leaves.
    // The guard of e is drawn here, on the values before the updates.
    bool exact_drawer::receive(int p, exact_edge& e, values& now,
                               bool& broadcast)
    {
      // Only edges of processes with a smaller index are candidates. draw pushes each process into
      // procs_ before drawing the next one, so procs_[u.proc] exists.
      std::vector<const exact_partner*> earlier;
      for (const exact_partner& u: partners_)
        if (u.proc < p)
          earlier.push_back(&u);
      // Returns false and leaves e unchanged when no channel is declared or no earlier edge can
      // send.
      if (!(binary_ || broadcast_) || earlier.empty())
        return false;
      const exact_partner& u = *earlier[any(static_cast<int>(earlier.size()))];
      exact_edge& s = procs_[u.proc].edges[u.edge];
      // The sender's channel is fixed by the first receiver, and later receivers of the same edge
      // reuse it.
      if (s.sync.empty())
        s.sync
          = std::string(broadcast_ && (!binary_ || r_.chance(50)) ? "c1" : "c0")
            + "!";
      broadcast = s.sync == "c1!";
      e.sync = broadcast ? "c1?" : "c0?";
      shape(broadcast ? "broadcast synchronisation" : "binary synchronisation");
      shape("values passed on by a synchronisation");
      exact_select sel;
      // The guard is drawn on the sender's values before its update, the values at the moment the
      // two edges fire together. A broadcast receiver gets no clock constraint.
      e.guard = guard(u.before, sel, !broadcast);
      e.select = select_text(sel);
      now = u.after;
      return true;
    }

    void exact_drawer::declare_functions(std::ostringstream& os)
    {
      if (!opt_.functions)
        return;
      for (int k = r_.range(0, 2); k > 0; --k)
        {
          // Names follow functions_.size(), so they run f0, f1, ... in declaration order, and call
          // picks among them.
          std::string name = "f" + std::to_string(functions_.size());
          int x = any(clocks_), y = other_clock(x);
          std::string cx = clock(x), cy = clock(y);
          exact_function f{name, false, false, x, y, 0};
          switch (any(6))
            {
            case 0:
              os << "void " << name << "() { " << cx << " = " << cy << "; }\n";
              shape("copy inside a function");
              break;
            case 1:
              os << "void " << name << "(clock &a, clock &b) { a = b; }\n";
              shape("copy through reference parameters");
              f.refs = true;
              break;
            case 2:
              os << "void " << name << "(clock &a, clock &b) { a = b + 1; }\n";
              shape("copy through reference parameters");
              f.refs = true;
              f.offset = 1;
              break;
            case 3:
              os << "void " << name << "() { for (j : int[0,1]) { " << cx
                 << " = " << cy << "; } }\n";
              shape("copy inside a for loop");
              break;
            case 4:
              os << "void " << name << "() { int j; for (j = 0; j < 2; j++) { "
                 << cx << " = " << cy << " + j; } }\n";
              shape("copy inside a for loop");
              f.offset = 1;
              break;
            default:
              f.set = true;
              f.offset = r_.range(1, 3);
              os << "void " << name << "() { " << cx << " = " << f.offset
                 << "; " << cy << " = " << cx << "; }\n";
              shape("clock set inside a function");
              break;
            }
          functions_.push_back(f);
        }
    }

    // A chain l0 -> l1 -> ... whose timed locations end with a guard that
    // makes the clocks exact and whose other locations are urgent or
    // committed, a few forward edges and perhaps one back edge.
    exact_process exact_drawer::draw_process(int p)
    {
      // entry[l] holds the tracked values on entering location l; forward and back edges and
      // properties are drawn on them. decided lists the locations entered right after a constraint
      // that may decide whether the run goes on.
      exact_process pr;
      int locs = r_.range(4, 6);
      values now;
      now.clocks.assign(clock_names_.size(), 0);
      for (const exact_variable& v: vars_)
        now.ints.push_back(v.init);
      start_process(now);
      std::vector<values> entry;
      std::vector<int> decided;
      for (int l = 0; l < locs; ++l)
        {
          entry.push_back(now);
          exact_location lo;
          exact_edge e;
          e.src = l;
          e.dst = l + 1;
          bool last = l + 1 == locs;
          bool broadcast = false;
          // Only p > 0 can receive, the last location never does, and receiving is likelier from
          // l0.
          bool receives = !last && p > 0 && r_.chance(l == 0 ? 60 : 25)
                          && receive(p, e, now, broadcast);
          exact_select sel;
          if (receives)
            ; // The location waits for the sender.
          else if (l > 0 && r_.chance(60))
            lo.urgent = true;
          else if (l > 0 && r_.chance(60))
            lo.committed = true;
          else if (!last)
            {
              // Time passes up to a bound that the exit reaches exactly or
              // at least.
              int x = any(clocks_),
                  d = l == 0 ? r_.range(3, 6) : r_.range(1, 3);
              std::string b = pin(now.clocks[x] + d, now);
              bool right = opt_.clock_right && r_.chance(40);
              if (right)
                shape("invariant with the clock on the right");
              // The invariant makes the run leave by b, and the exit guard demands b or more, so
              // the tracked clocks all advance by d.
              lo.invariant
                = right ? b + " >= " + clock(x) : clock(x) + " <= " + b;
              bool eq = r_.chance(70);
              e.guard = right ? b + (eq ? " == " : " <= ") + clock(x)
                              : clock(x) + (eq ? " == " : " >= ") + b;
              for (int& c: now.clocks)
                c += d;
            }
          if ((lo.urgent || lo.committed) && r_.chance(12))
            {
              lo.invariant = urgent_invariant(now);
              decided.push_back(l);
            }
          else if ((lo.urgent || lo.committed) && terms_invariant(lo, now))
            decided.push_back(l);
          if (l == 0 && lo.invariant.empty() && opt_.diagonals && r_.chance(15))
            lo.invariant = diagonal(now, true, true);
          pr.locs.push_back(lo);
          if (last)
            break;
          // A step of the chain tests the values, changes them, or both.
          int step = any(10);
          bool timed = !receives && !e.guard.empty();
          if (receives && !e.guard.empty())
            decided.push_back(l + 1);
          // A timed exit gets an extra chain guard for steps 0 to 2, an untimed one for 0 to 3 and
          // 8 to 9. Receiving edges already have their guard from receive.
          if (!receives && (timed ? step < 3 : step < 4 || step >= 8))
            {
              bool decides = false;
              std::string g = chain_guard(now, sel, true, decides);
              if (decides)
                decided.push_back(l + 1);
              e.guard = e.guard.empty() || g.empty() ? e.guard + g
                                                     : e.guard + " && " + g;
              e.select = select_text(sel);
            }
          values before = now;
          // Updates come with steps 4 to 9. before keeps the values from before them, for the
          // partner record and for extend_chain_edge.
          if (step >= 4)
            e.assign = assignments(now, e, sel, receives);
          if (extend_chain_edge(p, l, e, before, now, receives, broadcast))
            decided.push_back(l + 1);
          // Each non-receiving chain edge becomes a possible sender. Its index is taken before the
          // push, so it points at this edge, and chain edges come first in the list.
          if (!receives)
            partners_.push_back(
              {p, static_cast<int>(pr.edges.size()), before, now});
          pr.edges.push_back(e);
        }
      // Forward edges between locations of the chain and perhaps a back
      // edge.
      for (int k = r_.range(0, 1); k > 0; --k)
        {
          exact_edge e;
          // A forward edge skips ahead along the chain. Its guard and update are drawn on the
          // values at entry to its source.
          e.src = r_.range(0, locs - 2);
          e.dst = r_.range(e.src + 1, locs - 1);
          values now2 = entry[e.src];
          exact_select sel;
          e.guard = guard(now2, sel, true);
          e.select = select_text(sel);
          e.assign = assignments(now2, e, sel, false);
          extend_edge(p, e.src, e, entry[e.src], now2, true);
          pr.edges.push_back(e);
        }
      if (r_.chance(30))
        {
          exact_edge e;
          // A back edge goes from a location past l0 to an earlier one and sets every clock.
          e.src = r_.range(1, locs - 1);
          e.dst = r_.range(0, e.src - 1);
          exact_select sel;
          e.guard = guard(entry[e.src], sel, true);
          e.select = select_text(sel);
          e.assign = back_edge_assignments();
          pr.edges.push_back(e);
        }
      // The self-loops are appended last, so the chain edges keep the indices stored in partners_.
      for (int l = 0; l < locs; ++l)
        {
          exact_edge self;
          self.src = self.dst = l;
          pr.edges.push_back(self);
        }
      finish_process(p, pr, locs - 1);
      entries_.push_back(entry);
      decided_.push_back(decided);
      return pr;
    }

    // An atom on the values at the location the property names.
    std::string exact_drawer::plain_property_atom(const values& at)
    {
      // Without property clocks the atom is an integer atom.
      if (!opt_.property_clocks)
        return int_atom(at);
      int x = any(clocks_);
      std::string clk = clock(x);
      int c = at.clocks[x], k = near(c);
      // A clock atom compares with <, <=, >= or >.
      int form = any(4);
      if (form < 2 || !opt_.clock_right)
        {
          shape("clock atom in a property");
          return clk + operator_for(c, k, false) + std::to_string(k);
        }
      shape("clock atom with the clock on the right");
      if (form == 2)
        return std::to_string(k) + operator_for(k, c, false) + clk;
      int v = any(static_cast<int>(vars_.size()));
      // The variable's offset is clamped to -2..3 near k, and the operator is chosen on the
      // expression's value against the clock.
      int o = std::min(3, std::max(-2, k - at.ints[v]));
      return var(v) + plus(o) + operator_for(at.ints[v] + o, c, false) + clk;
    }

    std::string exact_drawer::property(const exact_network& n)
    {
      int p = any(static_cast<int>(n.procs.size()));
      int locs = static_cast<int>(n.procs[p].locs.size());
      // Mostly a location entered right after a constraint that may
      // decide, else a late one: it is reached after most decisions.
      const std::vector<int>& d = decided_[p];
      // The late choice takes the larger of two draws. For example, draws 2 and 4 give l4.
      int l = !d.empty() && r_.chance(70)
                ? d[any(static_cast<int>(d.size()))]
                : std::max(r_.range(1, locs - 1), r_.range(1, locs - 1));
      std::string at = "\"" + proc_name(p) + "." + loc_name(l) + "\"";
      // 0 to 5 give reachability, 4 to 6 first add an atom on the entry values, 6 and 7 give an
      // invariance negation, 8 an implication, and 9 either a pair of locations or, when q equals
      // p, a persistence formula.
      int form = any(10);
      if (form >= 4 && form < 7)
        at = "(" + at + " && \"" + property_atom(p, entries_[p][l], false)
             + "\")";
      if (form < 6)
        return "-Exists <> " + at;
      if (form < 8)
        return "-Forall [] !" + at;
      if (form == 8)
        return "-Forall [] (" + at + " -> \""
               + property_atom(p, entries_[p][l], true) + "\")";
      int q = any(static_cast<int>(n.procs.size()));
      if (q == p)
        return "-Exists <> [] " + at;
      int m = r_.range(1, static_cast<int>(n.procs[q].locs.size()) - 1);
      return "-Exists <> (" + at + " && \"" + proc_name(q) + "." + loc_name(m)
             + "\")";
    }

    exact_network exact_drawer::draw()
    {
      exact_network n;
      // Three clocks four times in five, otherwise two.
      clocks_ = r_.chance(80) ? 3 : 2;
      static const int ranges[][2]
        = {{0, 5}, {-2, 5}, {-3, 5}, {0, 3},  {-1, 2},
           {1, 4}, {-4, 1}, {0, 7},  {-2, 7}, {0, 6}};
      for (int k = r_.range(1, 3); k > 0; --k)
        {
          const int* rg = ranges[any(10)];
          // Each variable takes lo and hi from one row of ranges, and its initial value is drawn
          // from max(lo, 0)..hi, so it starts non-negative. For example, row {-2, 5} gives an init
          // in 0..5.
          vars_.push_back({rg[0], rg[1], r_.range(std::max(rg[0], 0), rg[1])});
        }
      int procs = r_.range(1, 3);
      if (opt_.syncs && procs > 1)
        {
          binary_ = r_.chance(75);
          // When binary_ is false, broadcast_ is forced on, so at least one channel is declared
          // whenever syncs apply.
          broadcast_ = !binary_ || r_.chance(50);
        }
      draw_families(procs);
      std::ostringstream os;
      os << clock_declaration();
      for (std::size_t v = 0; v < vars_.size(); ++v)
        os << "int[" << vars_[v].lo << "," << vars_[v].hi << "] "
           << var(static_cast<int>(v)) << " = " << vars_[v].init << ";\n";
      if (binary_)
        os << "chan c0;\n";
      if (broadcast_)
        os << "broadcast chan c1;\n";
      declare_functions(os);
      family_declarations(os);
      n.declarations = os.str();
      // Processes are drawn in index order, and each is stored before the next, which receive
      // needs for its earlier senders.
      for (int p = 0; p < procs; ++p)
        procs_.push_back(draw_process(p));
      n.procs = procs_;
      for (int k = 0; k < 3; ++k)
        n.properties.push_back(property(n));
      add_helper(n);
      add_probe(n);
      add_refs(n);
      add_priorities(n);
      // This shape is dropped from the report when no_back_edges_ is set.
      if (no_back_edges_)
        shapes_.erase("back edge setting every clock");
      n.shapes.assign(shapes_.begin(), shapes_.end());
      return n;
    }
  }

  // Each call builds a fresh drawer, so the result depends only on seed and opt.
  exact_network generate_exact(std::uint64_t seed, const exact_options& opt)
  {
    return exact_detail::exact_drawer(seed, opt).draw();
  }

  namespace
  {
    // The processes by priority, lowest first: "P0, P1 < P2".
    std::string system_line(const exact_network& n)
    {
      // std::map orders levels by ascending priority, and processes of equal priority share a
      // level. A process with members lists them instead of its own name. For example, P0 at
      // priority 0 and a process with members A and B at priority 2 give "P0 < A, B".
      std::map<int, std::string> levels;
      for (std::size_t p = 0; p < n.procs.size(); ++p)
        {
          const exact_process& pr = n.procs[p];
          std::vector<std::string> names = pr.members;
          if (names.empty())
            names.push_back(pr.name.empty() ? proc_name(static_cast<int>(p))
                                            : pr.name);
          std::string& level = levels[pr.priority];
          for (const std::string& m: names)
            level += (level.empty() ? "" : ", ") + m;
        }
      std::string line;
      for (const auto& level: levels)
        line += (line.empty() ? "" : " < ") + level.second;
      return line;
    }
  }

  // params, locals, the declarations and the instances are written verbatim. Every process starts
  // in l0, and the properties follow the system line as comment lines.
  std::string write_xta(const exact_network& n)
  {
    std::ostringstream os;
    os << n.declarations << "\n";
    for (std::size_t p = 0; p < n.procs.size(); ++p)
      {
        const exact_process& pr = n.procs[p];
        os << "process "
           << (pr.name.empty() ? proc_name(static_cast<int>(p)) : pr.name)
           << "(" << pr.params << ") {\n"
           << pr.locals << "state\n";
        std::string urgent, committed;
        for (std::size_t l = 0; l < pr.locs.size(); ++l)
          {
            const exact_location& lo = pr.locs[l];
            std::string name = loc_name(static_cast<int>(l));
            os << "    " << name;
            if (!lo.invariant.empty())
              os << " { " << lo.invariant << " }";
            os << (l + 1 < pr.locs.size() ? ",\n" : ";\n");
            if (lo.urgent)
              urgent += (urgent.empty() ? " " : ", ") + name;
            if (lo.committed)
              committed += (committed.empty() ? " " : ", ") + name;
          }
        // urgent and committed each start with a space, so these lines read "urgent l1, l2;".
        if (!urgent.empty())
          os << "urgent" << urgent << ";\n";
        if (!committed.empty())
          os << "commit" << committed << ";\n";
        os << "init " << loc_name(0) << ";\ntrans\n";
        for (std::size_t k = 0; k < pr.edges.size(); ++k)
          {
            const exact_edge& e = pr.edges[k];
            os << "    " << loc_name(e.src) << " -> " << loc_name(e.dst)
               << " {";
            if (!e.select.empty())
              os << " select " << e.select << ";";
            if (!e.guard.empty())
              os << " guard " << e.guard << ";";
            if (!e.sync.empty())
              os << " sync " << e.sync << ";";
            if (!e.assign.empty())
              os << " assign " << e.assign << ";";
            os << " }" << (k + 1 < pr.edges.size() ? ",\n" : ";\n");
          }
        os << "}\n\n";
      }
    os << n.instances << "system " << system_line(n) << ";\n";
    for (const std::string& q: n.properties)
      os << "// " << q << "\n";
    return os.str();
  }
}
