// The discrete-time interpreter of generated networks.
#include "tests/oracle/reference.hh"

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace tmc_oracle
{
  // For example, a largest constant of 5 and least_cap 0 give a cap of 6. Clock values 0 to 6 then
  // tell "exactly 5" apart from "above 5".
  explorer::explorer(const network& n, int least_cap)
    : n_(n),
      procs_(static_cast<int>(n.procs.size())),
      vars_(static_cast<int>(n.vars.size())),
      cap_(std::max(n.max_constant() + 1, least_cap))
  {
  }

  // Every clock starts at zero, with the past bit clear, through the '\0' fill.
  rstate explorer::initial() const
  {
    rstate s(procs_ + vars_ + n_.clocks, '\0');
    for (int p = 0; p < procs_; ++p)
      s[p] = static_cast<char>(n_.procs[p].init);
    for (int v = 0; v < vars_; ++v)
      s[procs_ + v] = static_cast<char>(n_.vars[v].init);
    return s;
  }

  // The prefix before the clock bytes: process locations, then variable values.
  std::string explorer::discrete(const rstate& s) const
  {
    return s.substr(0, procs_ + vars_);
  }

  bool compare(int a, int_op op, int b)
  {
    switch (op)
      {
      case int_op::lt:
        return a < b;
      case int_op::le:
        return a <= b;
      case int_op::ge:
        return a >= b;
      case int_op::gt:
        return a > b;
      case int_op::eq:
        return a == b;
      case int_op::ne:
        return a != b;
      }
    return false;
  }

  // A clock a moment past its integer value k (after a nudge) meets
  // "x <= c" only when k < c, "x == c" never, "x >= c" when k >= c.
  bool explorer::clock_holds(const rstate& s, int c, int_op op, int bound) const
  {
    // Strict bounds do not depend on the past bit: k plus a fraction is below an integer c exactly
    // when k < c. For example, k = 3 with the past bit set meets "x > 3" and "x >= 3", but not "x
    // <= 3".
    int k = clock(s, c);
    bool past = s[procs_ + vars_ + c] & past_bit;
    switch (op)
      {
      case int_op::lt:
        return k < bound;
      case int_op::le:
        return past ? k < bound : k <= bound;
      case int_op::ge:
        return k >= bound;
      case int_op::gt:
        return past ? k >= bound : k > bound;
      case int_op::eq:
        return !past && k == bound;
      case int_op::ne:
        return past || k != bound;
      }
    return false;
  }

  int_op as_int_op(clock_op op)
  {
    // Indexed by the enumerator's position, so the order of clock_op must be le, ge, eq.
    static const int_op as_int[] = {int_op::le, int_op::ge, int_op::eq};
    return as_int[static_cast<int>(op)];
  }

  // Every clock atom and every integer atom must hold, and with has_or at least one of or_int and
  // or_clock must hold too. Untimed, or_clock counts as true, so the disjunction always holds.
  bool explorer::holds(const rstate& s, const guard& g, bool timed) const
  {
    auto clock_ok = [&](const clock_atom& a) {
      return !timed || clock_holds(s, a.clock, as_int_op(a.op), a.bound);
    };
    auto int_ok = [&](const int_atom& a) {
      return compare(s[procs_ + a.var], a.op, a.value);
    };
    for (const clock_atom& a: g.clocks)
      if (!clock_ok(a))
        return false;
    for (const int_atom& a: g.ints)
      if (!int_ok(a))
        return false;
    return !g.has_or || int_ok(g.or_int) || clock_ok(g.or_clock);
  }

  bool explorer::invariants_hold(const rstate& s, bool timed) const
  {
    if (!timed)
      return true;
    for (int p = 0; p < procs_; ++p)
      {
        const tmc_oracle::location& l = n_.procs[p].locs[s[p]];
        // A negative inv_clock means the location has no invariant. Otherwise the invariant is
        // "clock <= inv_bound".
        if (l.inv_clock >= 0
            && !clock_holds(s, l.inv_clock, int_op::le, l.inv_bound))
          return false;
      }
    return true;
  }

  bool explorer::apply(const rstate& s,
                       const std::vector<std::pair<int, int>>& edges,
                       rstate& out, bool timed) const
  {
    // Edges are applied in the order given, sender first and then receivers. A receiver's update
    // therefore overwrites the sender's on a shared variable. Within one edge, resets come before
    // updates.
    out = s;
    int clocks0 = procs_ + vars_;
    for (const auto& pe: edges)
      {
        const edge& e = n_.procs[pe.first].edges[pe.second];
        out[pe.first] = static_cast<char>(e.dst);
        for (int c: e.resets)
          out[clocks0 + c] = 0;
        for (const update& u: e.updates)
          {
            char& v = out[procs_ + u.var];
            if (u.kind == update_kind::set)
              v = static_cast<char>(u.value);
            else
              v = static_cast<char>(v + (u.kind == update_kind::inc ? 1 : -1));
          }
      }
    // A step whose target breaks an invariant is dropped by steps().
    return invariants_hold(out, timed);
  }

  std::vector<std::vector<std::pair<int, int>>>
  explorer::enabled(const rstate& s, bool& urgent_sync, bool timed) const
  {
    // While any process is committed, a move is allowed only if a committed process takes part in
    // it.
    urgent_sync = false;
    std::vector<bool> committed(procs_);
    bool any_committed = false;
    for (int p = 0; p < procs_; ++p)
      {
        committed[p] = n_.procs[p].locs[s[p]].committed;
        any_committed = any_committed || committed[p];
      }
    // Enabled receiving edges per (channel group, index), in process order.
    auto receivers = [&](int chan, int index, int except) {
      // Scans processes in index order, skipping the sender. A process may contribute several
      // receiving edges, and they come out next to each other; the broadcast grouping below relies
      // on that.
      std::vector<std::pair<int, int>> r;
      for (int p = 0; p < procs_; ++p)
        {
          if (p == except)
            continue;
          const process& pr = n_.procs[p];
          for (std::size_t k = 0; k < pr.edges.size(); ++k)
            {
              const edge& e = pr.edges[k];
              if (e.src == s[p] && e.chan == chan && e.index == index && !e.send
                  && holds(s, e.g, timed))
                r.push_back({p, static_cast<int>(k)});
            }
        }
      return r;
    };
    std::vector<std::vector<std::pair<int, int>>> out;
    for (int p = 0; p < procs_; ++p)
      {
        const process& pr = n_.procs[p];
        for (std::size_t k = 0; k < pr.edges.size(); ++k)
          {
            const edge& e = pr.edges[k];
            // Receiving edges never start a step; they join the step of a sender.
            if (e.src != s[p] || (e.chan >= 0 && !e.send)
                || !holds(s, e.g, timed))
              continue;
            std::pair<int, int> me{p, static_cast<int>(k)};
            if (e.chan < 0)
              {
                if (!any_committed || committed[p])
                  out.push_back({me});
                continue;
              }
            const channel_group& c = n_.chans[e.chan];
            auto rs = receivers(e.chan, e.index, p);
            // Binary channel: one step per enabled receiving edge in another process. With no
            // receiver, the sending edge gives no step.
            if (!c.broadcast)
              {
                for (const auto& r: rs)
                  if (!any_committed || committed[p] || committed[r.first])
                    {
                      out.push_back({me, r});
                      urgent_sync = urgent_sync || c.urgent;
                    }
                continue;
              }
            // Broadcast: one enabled receiving edge from every process that
            // has one; every combination.
            std::vector<std::vector<std::pair<int, int>>> groups;
            // A broadcast may go with no receiver at all. Then groups stays empty, the single step
            // {me} is emitted, and the loop stops because g equals size 0.
            bool may = !any_committed || committed[p];
            for (const auto& r: rs)
              {
                if (groups.empty() || groups.back().front().first != r.first)
                  {
                    groups.push_back({});
                    may = may || committed[r.first];
                  }
                groups.back().push_back(r);
              }
            if (!may)
              continue;
            // Odometer over one choice per receiving process. For example, group sizes 2 and 1
            // give the picks (0,0) and then (1,0); then both digits wrap and the loop ends after 2
            // steps.
            std::vector<std::size_t> pick(groups.size(), 0);
            for (;;)
              {
                std::vector<std::pair<int, int>> t{me};
                for (std::size_t g = 0; g < groups.size(); ++g)
                  t.push_back(groups[g][pick[g]]);
                out.push_back(t);
                urgent_sync = urgent_sync || c.urgent;
                std::size_t g = 0;
                while (g < groups.size() && ++pick[g] == groups[g].size())
                  pick[g++] = 0;
                if (g == groups.size())
                  break;
              }
          }
      }
    return out;
  }

  // Time is blocked by an urgent or committed location, or by any enabled sync on an urgent
  // channel, judged with clock guards.
  bool explorer::urgent(const rstate& s) const
  {
    for (int p = 0; p < procs_; ++p)
      {
        const tmc_oracle::location& l = n_.procs[p].locs[s[p]];
        if (l.urgent || l.committed)
          return true;
      }
    bool urgent_sync;
    enabled(s, urgent_sync);
    return urgent_sync;
  }

  std::vector<explorer::step> explorer::steps(const rstate& s) const
  {
    return steps(s, true);
  }

  std::vector<explorer::step> explorer::untimed_steps(const rstate& s) const
  {
    return steps(s, false);
  }

  std::vector<explorer::step> explorer::steps(const rstate& s,
                                              bool timed) const
  {
    bool urgent_sync;
    std::vector<step> out;
    for (auto& edges: enabled(s, urgent_sync, timed))
      {
        step st;
        if (apply(s, edges, st.target, timed))
          {
            st.edges = std::move(edges);
            out.push_back(std::move(st));
          }
      }
    return out;
  }

  bool explorer::tick(const rstate& s, rstate& out) const
  {
    if (urgent(s))
      return false;
    // Clocks below the cap advance by one. The past bit rides along in the same byte, so the
    // offset left by a nudge is kept. A clock that reaches the cap is stored as the cap itself,
    // with the past bit clear. For example, with cap 6, 5-past becomes 6.
    out = s;
    for (int c = 0; c < n_.clocks; ++c)
      {
        char& v = out[procs_ + vars_ + c];
        if (clock(out, c) < cap_)
          ++v;
        if (clock(out, c) >= cap_)
          v = static_cast<char>(cap_);
      }
    // A delay that would break an invariant is refused.
    return invariants_hold(out);
  }

  bool explorer::nudge(const rstate& s, rstate& out) const
  {
    if (urgent(s))
      return false;
    // Capped clocks keep their past bit clear, so they still read exactly as the cap.
    out = s;
    for (int c = 0; c < n_.clocks; ++c)
      if (clock(out, c) < cap_)
        out[procs_ + vars_ + c] |= past_bit;
    return invariants_hold(out);
  }

  bool explorer::reachable(std::set<std::string>& discrete_parts,
                           std::size_t limit) const
  {
    // Breadth-first search over full states: each state yields its one-unit delay successor and
    // its discrete steps. Nudges are never taken here, so every explored clock is an integer.
    std::unordered_set<rstate> seen;
    std::deque<rstate> todo;
    rstate init = initial();
    seen.insert(init);
    todo.push_back(init);
    while (!todo.empty())
      {
        rstate s = todo.front();
        todo.pop_front();
        discrete_parts.insert(discrete(s));
        std::vector<rstate> next;
        rstate t;
        if (tick(s, t))
          next.push_back(t);
        for (step& st: steps(s))
          next.push_back(std::move(st.target));
        for (rstate& n: next)
          if (seen.insert(n).second)
            {
              // When the limit is passed, the search stops with discrete_parts holding only the
              // states dequeued so far.
              if (seen.size() > limit)
                return false;
              todo.push_back(std::move(n));
            }
      }
    return true;
  }
}
