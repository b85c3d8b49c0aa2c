// The seeded generator of small networks and the writers of their text and
// XML forms.
#include "tests/oracle/network.hh"

#include <algorithm>
#include <sstream>

namespace tmc_oracle
{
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
    clock_atom random_clock_atom(rng& r, int clocks)
    {
      static const clock_op ops[] = {clock_op::le, clock_op::ge, clock_op::le,
                                     clock_op::ge, clock_op::eq};
      return {r.range(0, clocks - 1), ops[r.range(0, 4)], r.range(0, 6)};
    }

    int_atom random_int_atom(rng& r, const std::vector<variable>& vars)
    {
      int v = r.range(0, static_cast<int>(vars.size()) - 1);
      return {v, static_cast<int_op>(r.range(0, 5)), r.range(0, vars[v].hi)};
    }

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
      if (!r.chance(40))
        return;
      std::vector<const sync_use*> others;
      for (const sync_use& u: used)
        if (u.proc != p)
          others.push_back(&u);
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
          e.index = r.range(0, n.chans[e.chan].size - 1);
          e.send = r.chance(50);
        }
      used.push_back({p, e.chan, e.index, e.send});
    }

    void random_guard(rng& r, const network& n, const gen_options& opt, edge& e)
    {
      bool urgent = e.chan >= 0 && n.chans[e.chan].urgent;
      bool bcast_recv = e.chan >= 0 && n.chans[e.chan].broadcast && !e.send;
      bool clocks_ok = !urgent && !bcast_recv;
      static const int atoms[] = {0, 1, 1, 2};
      if (clocks_ok)
        for (int k = atoms[r.range(0, 3)]; k > 0; --k)
          e.g.clocks.push_back(random_clock_atom(r, n.clocks));
      if (!n.vars.empty() && r.chance(35))
        e.g.ints.push_back(random_int_atom(r, n.vars));
      if (clocks_ok && opt.or_guards && !n.vars.empty() && r.chance(20))
        {
          e.g.has_or = true;
          e.g.or_int = random_int_atom(r, n.vars);
          e.g.or_clock = random_clock_atom(r, n.clocks);
        }
    }

    void random_updates(rng& r, const network& n, edge& e)
    {
      for (int c = 0; c < n.clocks; ++c)
        if (r.chance(30))
          e.resets.push_back(c);
      if (n.vars.empty() || !r.chance(40))
        return;
      int v = r.range(0, static_cast<int>(n.vars.size()) - 1);
      bool receives = e.chan >= 0 && !e.send;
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
        c.size = r.chance(50) ? r.range(2, 3) : 1;
        if (!opt.special_arrays && (c.broadcast || c.urgent))
          c.size = 1;
        n.chans.push_back(c);
      }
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
                lo.inv_bound = r.chance(10) ? 0 : r.range(1, 6);
              }
            // The initial location lets time pass, so that most networks
            // get going.
            if (l > 0 && r.chance(10))
              lo.urgent = true;
            else if (l > 0 && r.chance(8))
              lo.committed = true;
            pr.locs.push_back(lo);
            edge self;
            self.src = self.dst = l;
            pr.edges.push_back(self);
          }
        // A cycle through every location, so that the process can move,
        // then a few edges between random locations.
        int extra = r.range(0, 3);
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

    std::string var_name(int v, const form& f)
    {
      return (f.record ? "r.f" : "v") + std::to_string(v);
    }

    // A channel as process p names it (p < 0: in a declaration).
    std::string chan_ref(const network& n, int g, int i, const form& f,
                         int p = -1)
    {
      std::string s = "c" + std::to_string(g);
      if (n.chans[g].size == 1)
        return s;
      if (f.scalar_channels)
        return s + "_" + std::to_string(i);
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

    std::string sync_text(const network& n, const edge& e, const form& f, int p)
    {
      if (e.chan < 0)
        return "";
      return chan_ref(n, e.chan, e.index, f, p) + (e.send ? "!" : "?");
    }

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
      os << "clock ";
      for (int c = 0; c < n.clocks; ++c)
        os << (c ? ", " : "") << clock_name(c);
      os << ";\n";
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
            os << (l + 1 < pr.locs.size() ? ",\n" : ";\n");
            if (lo.urgent)
              urgent.push_back(loc_name(static_cast<int>(l)));
            if (lo.committed)
              committed.push_back(loc_name(static_cast<int>(l)));
          }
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
