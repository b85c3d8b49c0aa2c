// Timed properties evaluated on integer-time lassos, and the search for
// lassos in the reference's state graph.
#include "tests/oracle/lasso.hh"

#include <algorithm>
#include <regex>
#include <sstream>
#include <unordered_map>

namespace tmc_oracle
{
  std::string property::text() const
  {
    auto sub_text = [this](std::size_t i) { return sub[i]->text(); };
    std::string cmp
      = std::string(lower ? (strict ? ">" : ">=") : (strict ? "<" : "<="))
        + std::to_string(bound);
    static const char* ops[] = {" < ", " <= ", " >= ", " > ", " == ", " != "};
    switch (kind)
      {
      case loc_atom:
        return "\"" + proc_name(a) + "." + loc_name(b) + "\"";
      case var_atom:
        return "\"v" + std::to_string(a) + ops[static_cast<int>(op)]
               + std::to_string(b) + "\"";
      case clock_atom:
        return "\"x" + std::to_string(a) + ops[static_cast<int>(op)]
               + std::to_string(b) + "\"";
      case not_:
        return "!" + sub_text(0);
      case and_:
        return "(" + sub_text(0) + " && " + sub_text(1) + ")";
      case or_:
        return "(" + sub_text(0) + " || " + sub_text(1) + ")";
      case implies:
        return "(" + sub_text(0) + " -> " + sub_text(1) + ")";
      case next:
        return "X " + sub_text(0);
      case until:
        return "(" + sub_text(0) + " U " + sub_text(1) + ")";
      case release:
        return "(" + sub_text(0) + " R " + sub_text(1) + ")";
      case eventually:
        return "<> " + sub_text(0);
      case always:
        return "[] " + sub_text(0);
      case t_until:
        return "(" + sub_text(0) + (strong ? " SU[" : " U[") + cmp + "] "
               + sub_text(1) + ")";
      case t_release:
        return "(" + sub_text(0) + (strong ? " SR[" : " R[") + cmp + "] "
               + sub_text(1) + ")";
      case t_eventually:
        return (strong ? "<+>[" : "<>[") + cmp + "] " + sub_text(0);
      case t_always:
        return (strong ? "[+][" : "[][") + cmp + "] " + sub_text(0);
      }
    return "";
  }

  namespace
  {
    property_ptr make(property::kind_t k, std::vector<property_ptr> sub = {})
    {
      auto p = std::make_shared<property>();
      p->kind = k;
      p->sub = std::move(sub);
      return p;
    }

    property_ptr random_atom(rng& r, const network& n,
                             const property_options& opt)
    {
      if (opt.clock_atoms && r.chance(20))
        {
          static const int_op ops[]
            = {int_op::lt, int_op::le, int_op::ge, int_op::gt};
          auto p = make(property::clock_atom);
          p->a = r.range(0, n.clocks - 1);
          p->op = ops[r.range(0, 3)];
          // The reference caps clocks just above the largest constant.
          p->b = r.range(0, n.max_constant());
          return p;
        }
      if (!n.vars.empty() && r.chance(30))
        {
          auto p = make(property::var_atom);
          p->a = r.range(0, static_cast<int>(n.vars.size()) - 1);
          p->op = static_cast<int_op>(r.range(0, 5));
          p->b = r.range(0, n.vars[p->a].hi);
          return p;
        }
      auto p = make(property::loc_atom);
      p->a = r.range(0, static_cast<int>(n.procs.size()) - 1);
      p->b = r.range(0, static_cast<int>(n.procs[p->a].locs.size()) - 1);
      return p;
    }

    bool wide(const property_options& o)
    {
      return o.lower_bounds || o.strong || o.next || o.negative
             || o.clock_atoms;
    }

    // The bound of a new timed operator.  The plain draw keeps the
    // sequence of numbers of the long-standing checks, so that their
    // seeds still name the same properties.
    void random_bound(rng& r, property& p, const property_options& opt)
    {
      if (!wide(opt))
        {
          p.strict = r.chance(30);
          p.bound = r.range(p.strict ? 1 : 0, opt.max_bound);
          return;
        }
      p.lower = opt.lower_bounds && r.chance(40);
      p.strong = opt.strong && r.chance(30);
      p.strict = r.chance(35);
      // Bound 0 often: it is where the starting step meets the bound.
      p.bound = r.chance(20) ? 0 : r.range(0, opt.max_bound);
      if (p.bound == 0 && p.strict && !p.lower && !opt.negative)
        p.strict = false;
    }

    // A subformula with at most `timed` nested timed operators and about
    // `size` operators in all.
    property_ptr random_sub(rng& r, const network& n, int timed, int size,
                            const property_options& opt)
    {
      int choice = size <= 0 ? 0 : r.range(0, opt.next ? 10 : 9);
      if (choice >= 6 && choice <= 9 && timed == 0)
        choice = r.range(0, 5);
      if (choice <= 2)
        return random_atom(r, n, opt);
      if (choice == 3)
        return make(property::not_, {random_sub(r, n, timed, size - 1, opt)});
      if (choice == 10)
        return make(property::next, {random_sub(r, n, timed, size - 1, opt)});
      if (choice <= 5)
        {
          static const property::kind_t k[]
            = {property::and_, property::or_, property::implies};
          return make(k[r.range(0, 2)],
                      {random_sub(r, n, timed, size / 2, opt),
                       random_sub(r, n, timed, size / 2, opt)});
        }
      static const property::kind_t tk[]
        = {property::t_until, property::t_release, property::t_eventually,
           property::t_always};
      property::kind_t k = tk[r.range(0, 3)];
      property_ptr p;
      if (k == property::t_until || k == property::t_release)
        p = make(k, {random_sub(r, n, timed - 1, size / 2, opt),
                     random_sub(r, n, timed - 1, size / 2, opt)});
      else
        p = make(k, {random_sub(r, n, timed - 1, size - 1, opt)});
      random_bound(r, *p, opt);
      return p;
    }
  }

  property_options property_options::wide()
  {
    property_options o;
    o.lower_bounds = o.strong = o.next = o.negative = o.clock_atoms = true;
    return o;
  }

  property_ptr random_property(rng& r, const network& n,
                               const property_options& opt)
  {
    switch (r.range(0, 3))
      {
      case 0:
        // A response: whenever p, then a timed obligation.
        return make(property::always,
                    {make(property::implies, {random_atom(r, n, opt),
                                              random_sub(r, n, 2, 3, opt)})});
      case 1:
        return make(property::always, {random_sub(r, n, 2, 3, opt)});
      case 2:
        return make(property::eventually, {random_sub(r, n, 2, 3, opt)});
      default:
        return random_sub(r, n, 2, 4, opt);
      }
  }

  property_ptr scaled(const property& p, int k)
  {
    auto q = std::make_shared<property>(p);
    if (p.kind >= property::t_until || p.kind == property::clock_atom)
      (p.kind == property::clock_atom ? q->b : q->bound) *= k;
    for (property_ptr& s: q->sub)
      s = scaled(*s, k);
    return q;
  }

  // ---------------------------------------------------------------------
  // Evaluation on a lasso.

  namespace
  {
    using values = std::vector<char>;

    struct evaluator
    {
      const lasso& l;
      const explorer& ref;
      long n, loop, cycle;

      evaluator(const lasso& l_, const explorer& r)
        : l(l_),
          ref(r),
          n(static_cast<long>(l_.obs.size())),
          loop(static_cast<long>(l_.loop)),
          cycle(n - loop)
      {
      }

      // Index in the lasso of step j of the infinite run, and its time.
      long at(long j) const { return j < n ? j : loop + (j - loop) % cycle; }

      long time(long j) const
      {
        return j < n ? l.time[j]
                     : l.time[at(j)] + l.cycle_time * ((j - loop) / cycle);
      }

      // The distances between the starting step and the fulfilling one
      // that an operator accepts.
      struct window
      {
        bool timed = false;
        bool lower = false, strict = false;
        long bound = 0;

        bool admits(long d) const
        {
          if (!timed)
            return true;
          if (lower)
            return strict ? d > bound : d >= bound;
          return strict ? d < bound : d <= bound;
        }
      };

      // Whether "a U b" (bounded when timed; the strong variant SU when
      // `strong`) holds at step i: some step j (after i for SU, from i on
      // for U) at an admitted distance from i has b, and a holds from i (SU:
      // after i) up to j, j excluded.  Times never decrease, so an upper
      // bound once passed stays passed; a lower bound once reached stays
      // reached.  From the step where the bound is in force (the first one
      // for an upper bound) on, the steps repeat after one pass through the
      // cycle, so one pass decides.  A lower bound that a cycle taking no
      // time never reaches is never met.  With `pending`, an upper-bounded
      // until whose a holds for ever on a cycle that takes no time counts as
      // fulfilled.
      bool until_at(long i, const values& a, const values& b, const window& w,
                    bool strong, bool pending) const
      {
        long first = strong ? i + 1 : i;
        bool reached = !w.lower;
        long end = std::max(first, loop) + cycle;
        for (long j = first;; ++j)
          {
            if (j >= end)
              {
                bool timeless = l.cycle_time < l.unit;
                if (reached)
                  return pending && w.timed && !w.lower && timeless;
                // A cycle that takes a moment less than a unit still
                // reaches "> 0" on its next pass, never a bound above 0.
                if (timeless && (l.cycle_time == 0 || w.bound > 0))
                  return false;
                end += cycle;
              }
            long dt = time(j) - time(i);
            bool in = w.admits(dt);
            if (!w.lower && !in)
              return false;
            if (w.lower && in && !reached)
              {
                reached = true;
                end = std::max(j, loop) + cycle;
              }
            if (in && b[at(j)])
              return true;
            if (!a[at(j)])
              return false;
          }
      }

      values until(const values& a, const values& b, const window& w,
                   bool strong, bool pending = false) const
      {
        values out(n, 0);
        for (long i = 0; i < n; ++i)
          out[i] = until_at(i, a, b, w, strong, pending);
        return out;
      }

      static values negate(values v)
      {
        for (char& c: v)
          c = !c;
        return v;
      }

      // The values of p (of its negation when `neg`).
      values eval(const property& p, bool neg) const
      {
        values out(n, 0);
        auto sub = [&](std::size_t k, bool ng) { return eval(*p.sub[k], ng); };
        auto ret = [neg](values v) { return neg ? negate(std::move(v)) : v; };
        switch (p.kind)
          {
          case property::loc_atom:
            for (long i = 0; i < n; ++i)
              out[i] = ref.location(l.obs[i], p.a) == p.b;
            return ret(out);
          case property::var_atom:
            for (long i = 0; i < n; ++i)
              out[i] = compare(ref.value(l.obs[i], p.a), p.op, p.b);
            return ret(out);
          case property::clock_atom:
            {
              for (long i = 0; i < n; ++i)
                out[i] = ref.clock_holds(l.obs[i], p.a, p.op, p.b);
              return ret(out);
            }
          case property::next:
            {
              // Runs are infinite: "!X a" is "X !a".
              values v = sub(0, neg);
              for (long i = 0; i < n; ++i)
                out[i] = v[at(i + 1)];
              return out;
            }
          case property::not_:
            return sub(0, !neg);
          case property::and_:
          case property::or_:
          case property::implies:
            {
              // De Morgan: under a negation "and" becomes "or" and the
              // operands are negated; "a -> b" is "!a || b".
              bool conj = (p.kind == property::and_) != neg;
              values a = sub(0, p.kind == property::implies ? !neg : neg);
              values b = sub(1, neg);
              for (long i = 0; i < n; ++i)
                out[i] = conj ? a[i] && b[i] : a[i] || b[i];
              return out;
            }
          case property::until:
          case property::release:
          case property::eventually:
          case property::always:
          case property::t_until:
          case property::t_release:
          case property::t_eventually:
          case property::t_always:
            return temporal(p, neg);
          }
        return out;
      }

      // A temporal operator, with the negation pushed to its operands:
      // "!(a U b)" is "!a R !b", "!<> a" is "[] !a", and so on; "a R b" is
      // computed as "!(!a U !b)", "a SR b" as "!(!a SU !b)", with the same
      // bound.  Only the untils that remain after the push are read with
      // `pending_`.
      values temporal(const property& p, bool neg) const
      {
        bool binary = p.kind == property::until || p.kind == property::release
                      || p.kind == property::t_until
                      || p.kind == property::t_release;
        bool release_form
          = p.kind == property::release || p.kind == property::always
            || p.kind == property::t_release || p.kind == property::t_always;
        window w;
        w.timed = p.kind >= property::t_until;
        w.lower = p.lower;
        w.strict = p.strict;
        w.bound = p.bound * l.unit;
        // Under a negation an until becomes a release and conversely; the
        // constant left operand of <> (true) and [] (false) swaps too.
        bool as_release = release_form != neg;
        values a
          = binary ? eval(*p.sub[0], neg) : values(n, as_release ? 0 : 1);
        values b = eval(*p.sub[binary ? 1 : 0], neg);
        if (!as_release)
          return until(a, b, w, p.strong, pending_);
        return negate(until(negate(a), negate(b), w, p.strong));
      }

      bool pending_ = false;

    };
  }

  bool evaluate(const property& p, bool negated, const lasso& l,
                const explorer& ref, bool pending)
  {
    evaluator ev(l, ref);
    ev.pending_ = pending;
    return ev.eval(p, negated)[0];
  }

  // ---------------------------------------------------------------------
  // The search.

  namespace
  {
    struct move
    {
      rstate to;
      bool step;          // a discrete step; else a delay:
      bool nudge = false; // a moment, or one time unit
    };

    // A state of the reference, followed, when a trace is followed, by two
    // bytes of the position in the trace of the next step.
    std::size_t position(const rstate& s)
    {
      std::size_t k = s.size();
      return static_cast<unsigned char>(s[k - 2]) * 256u
             + static_cast<unsigned char>(s[k - 1]);
    }

    rstate with_position(rstate s, std::size_t pos)
    {
      s += static_cast<char>(pos / 256);
      s += static_cast<char>(pos % 256);
      return s;
    }

    // Along a trace or with nudges, a byte after the reference's state
    // counts the delays since the last step (up to one more than the
    // clocks' cap), so that a cycle may hold a step and delays even where
    // they change no clock (all capped, or all past their values already),
    // and as many of them as the property's bounds ask for.
    rstate start(const explorer& ref, const discrete_trace* t,
                 bool nudges = false)
    {
      rstate s = ref.initial();
      if (nudges || t)
        s += '\0';
      return t ? with_position(s, 0) : s;
    }

    // Whether the clocks of s lie within the bounds of a zone of the
    // network scaled by `scale`; a clock past the reference's cap may have
    // any value above it.
    bool fits(const explorer& ref, const rstate& s,
              const std::vector<discrete_trace::bound>& zone, int scale)
    {
      for (const discrete_trace::bound& z: zone)
        {
          long a = z.a < 0 ? 0 : ref.clock(s, z.a);
          long b = z.b < 0 ? 0 : ref.clock(s, z.b);
          if (a >= ref.cap() || b >= ref.cap())
            continue;
          long c = z.c * scale;
          if (z.strict ? a - b >= c : a - b > c)
            return false;
        }
      return true;
    }

    // The moves of a state; along a trace, only the steps that leave the
    // trace's discrete part at the position and reach the next one (and,
    // with `guide`, keep to the trace's zones).
    std::vector<move> successors(const explorer& ref, const discrete_trace* t,
                                 const rstate& s, bool nudges = false,
                                 int guide = 0)
    {
      std::vector<move> ms;
      rstate plain = t ? s.substr(0, s.size() - 2) : s, to;
      std::size_t pos = t ? position(s) : 0;
      // Nudges before ticks: the shorter delay first.
      std::size_t waited = ref.initial().size();
      bool marked = nudges || t;
      char delays_after = 0;
      if (marked)
        delays_after = static_cast<char>(std::min(
          static_cast<unsigned char>(plain[waited]) + 1, ref.cap() + 1));
      if (nudges && ref.nudge(plain, to)
          && (to[waited] = delays_after, to != plain))
        ms.push_back({t ? with_position(to, pos) : to, false, true});
      if (ref.tick(plain, to))
        {
          if (marked)
            to[waited] = delays_after;
          ms.push_back({t ? with_position(to, pos) : to, false});
        }
      std::size_t delays = ms.size();
      for (explorer::step& st: ref.steps(plain))
        {
          if (marked)
            st.target[waited] = 0;
          rstate to;
          if (!t)
            to = std::move(st.target);
          else
            {
              std::size_t next
                = pos + 1 < t->steps.size() ? pos + 1 : t->loop;
              if (ref.discrete(plain) != t->steps[pos]
                  || ref.discrete(st.target) != t->steps[next])
                continue;
              if (guide > 0 && t->zones.size() == t->steps.size()
                  && (!fits(ref, plain, t->zones[pos], guide)
                      || !fits(ref, st.target, t->zones[next], guide)))
                continue;
              to = with_position(st.target, next);
            }
          // Steps of other edges to the same state (self-loops of several
          // processes, say) make the same runs: a search that tried each
          // would multiply its paths by their number at every level.
          bool again = std::any_of(
            ms.begin() + delays, ms.end(),
            [&to](const move& m) { return m.to == to; });
          if (!again)
            ms.push_back({std::move(to), true});
        }
      // Along a trace the steps come first: most runs take them soon, and
      // a depth-first search would otherwise spend itself on delays.
      if (t)
        std::rotate(ms.begin(), ms.begin() + delays, ms.end());
      return ms;
    }

    class searcher
    {
    public:
      searcher(const explorer& ref, const property& p, bool negated,
               bool pending, long budget, std::uint64_t seed)
        : ref_(ref),
          p_(p),
          negated_(negated),
          pending_(pending),
          budget_(budget),
          rng_(seed)
      {
      }

      // Every path of at most `max_edges` moves, depth first.
      bool exhaustive(int max_edges)
      {
        path_.assign(1, start(ref_, trace_, unit_ > 1));
        via_step_.assign(1, false);
        via_nudge_.assign(1, false);
        on_path_.clear();
        on_path_[path_[0]] = 0;
        return dfs(max_edges);
      }

      // Random walks of at most `max_edges` moves, each closing every
      // cycle it can on the way.  Along a trace, every other walk draws
      // how many delays to take before each step (up to the clocks' cap)
      // instead of drawing each move: a run whose steps must all come long
      // after each other is then as likely as one whose steps come at
      // once.
      bool walks(int max_edges)
      {
        for (bool by_delays = false; budget_ > 0; by_delays = !by_delays)
          {
            // Walks along a trace may all end before they close.
            if (trace_)
              --budget_;
            by_delays = by_delays && trace_;
            int limit = max_edges;
            if (by_delays)
              limit = std::max(limit, static_cast<int>(trace_->steps.size())
                                          * (ref_.cap() + 3)
                                        + 16);
            int delays = by_delays ? rng_.range(0, ref_.cap() + 1) : 0;
            path_.assign(1, start(ref_, trace_, unit_ > 1));
            via_step_.assign(1, false);
            via_nudge_.assign(1, false);
            on_path_.clear();
            on_path_[path_[0]] = 0;
            for (int depth = 0; depth < limit && budget_ > 0; ++depth)
              {
                std::vector<const move*> open, open_delays;
                for (const move& m: moves(path_.back()))
                  {
                    auto it = on_path_.find(m.to);
                    if (it == on_path_.end())
                      (m.step ? open : open_delays).push_back(&m);
                    else if (close(it->second, m))
                      return true;
                  }
                // Drawing the delays: the delays while some are left to
                // take, then the steps.
                if (by_delays && delays > 0 && !open_delays.empty())
                  open.swap(open_delays);
                else if (!by_delays || open.empty())
                  open.insert(open.end(), open_delays.begin(),
                              open_delays.end());
                if (open.empty())
                  break;
                const move* m
                  = open[rng_.range(0, static_cast<int>(open.size()) - 1)];
                push(*m);
                if (m->step)
                  delays = by_delays ? rng_.range(0, ref_.cap() + 1) : 0;
                else if (delays > 0)
                  --delays;
              }
          }
        return false;
      }

      lasso found;
      // When set, the states carry a position in the trace and the steps
      // follow it.
      const discrete_trace* trace_ = nullptr;
      // Above 1: nudges are moves too, and a time unit counts as unit_.
      long unit_ = 1;
      // Above 0: steps along the trace keep to its zones, scaled by it.
      int guide_ = 0;

    private:
      const std::vector<move>& moves(const rstate& s)
      {
        auto it = cache_.find(s);
        if (it != cache_.end())
          return it->second;
        return cache_
          .emplace(s, successors(ref_, trace_, s, unit_ > 1, guide_))
          .first->second;
      }

      void push(const move& m)
      {
        on_path_[m.to] = static_cast<int>(path_.size());
        path_.push_back(m.to);
        via_step_.push_back(m.step);
        via_nudge_.push_back(m.nudge);
      }

      void pop()
      {
        on_path_.erase(path_.back());
        path_.pop_back();
        via_step_.pop_back();
        via_nudge_.pop_back();
      }

      bool dfs(int max_edges)
      {
        const std::vector<move> ms = moves(path_.back());
        for (const move& m: ms)
          {
            if (budget_ <= 0)
              return false;
            auto it = on_path_.find(m.to);
            if (it != on_path_.end())
              {
                if (close(it->second, m))
                  return true;
                continue;
              }
            if (static_cast<int>(path_.size()) > max_edges)
              continue;
            // Along a trace most paths end before they close: every
            // state they visit counts.
            if (trace_ && --budget_ <= 0)
              return false;
            push(m);
            bool done = dfs(max_edges);
            pop();
            if (done)
              return true;
          }
        return false;
      }

      // The path closed by a move from its last state back to state `back`
      // of the path; evaluates the lasso when its cycle holds a step.
      bool close(int back, const move& closing)
      {
        bool cycle_step = closing.step;
        for (std::size_t k = back + 1; k < path_.size(); ++k)
          cycle_step = cycle_step || via_step_[k];
        if (!cycle_step)
          return false;
        lasso l;
        long now = 0;
        for (std::size_t k = 1; k <= path_.size(); ++k)
          {
            bool last = k == path_.size();
            bool step = last ? closing.step : via_step_[k];
            bool nudge = last ? closing.nudge : via_nudge_[k];
            if (static_cast<int>(k) == back + 1)
              {
                l.loop = l.obs.size();
                l.cycle_time = -now;
              }
            if (step)
              {
                l.obs.push_back(path_[k - 1]);
                l.time.push_back(now);
              }
            else
              now += nudge ? 1 : unit_;
          }
        l.cycle_time += now;
        l.unit = unit_;
        --budget_;
        if (!evaluate(p_, negated_, l, ref_, pending_))
          return false;
        found = std::move(l);
        return true;
      }

      const explorer& ref_;
      const property& p_;
      bool negated_, pending_;
      long budget_;
      rng rng_;
      std::unordered_map<rstate, std::vector<move>> cache_;
      std::vector<rstate> path_;
      std::vector<bool> via_step_;  // whether path_[k] was reached by a step
      std::vector<bool> via_nudge_; // or by a nudge
      std::unordered_map<rstate, int> on_path_;
    };
  }

  bool find_lasso(const explorer& ref, const property& p, bool negated,
                  bool pending, int max_edges, long budget, std::uint64_t seed,
                  lasso* found)
  {
    searcher s(ref, p, negated, pending, budget / 2, seed);
    bool ok = s.exhaustive(std::min(max_edges, 8));
    if (!ok)
      {
        searcher w(ref, p, negated, pending, budget - budget / 2, seed);
        ok = w.walks(max_edges);
        if (ok && found)
          *found = std::move(w.found);
      }
    else if (found)
      *found = std::move(s.found);
    return ok;
  }

  // ---------------------------------------------------------------------
  // Runs that tmc reports.

  namespace
  {
    // A network clock's number in a name that write_xta gave it, -1 for
    // any other clock (those of the property).
    int clock_number(const std::string& name, const network& n)
    {
      if (name.size() < 2 || name[0] != 'x'
          || name.find_first_not_of("0123456789", 1) != std::string::npos)
        return -1;
      int c = std::stoi(name.substr(1));
      return c < n.clocks ? c : -1;
    }

    // One bound of a zone as tmc writes it: "x0 <= 6", "4 < x0 <= 5",
    // "-1 < x0-x1", ...; those that name a clock of the property are left
    // out.
    void read_bound(const std::string& text, const network& n,
                    std::vector<discrete_trace::bound>& out)
    {
      static const std::regex bound_re(
        " *(?:(-?\\d+) (<=|<) )?([A-Za-z_]\\w*)(?:-([A-Za-z_]\\w*))?"
        "(?: (<=|<) (-?\\d+))? *");
      std::smatch m;
      if (!std::regex_match(text, m, bound_re))
        return;
      int a = clock_number(m[3], n);
      int b = m[4].matched ? clock_number(m[4], n) : -1;
      if (a < 0 || (m[4].matched && b < 0))
        return;
      if (m[5].matched)
        out.push_back({a, b, std::stol(m[6]), m[5] == "<"});
      if (m[1].matched)
        out.push_back({b, a, -std::stol(m[1]), m[2] == "<"});
    }
  }

  bool read_trace(const std::string& text, const network& n,
                  discrete_trace& out)
  {
    static const std::regex state_re("state \\d+ in (prefix|cycle).*");
    static const std::regex loc_re("l(\\d+)");
    static const std::regex var_re("v(\\d+)=(-?\\d+)");
    int procs = static_cast<int>(n.procs.size());
    int vars = static_cast<int>(n.vars.size());
    out = discrete_trace();
    bool cycle_seen = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
      {
        std::smatch m;
        if (!std::regex_match(line, m, state_re))
          {
            // "transition  with label = <cube> and acc = {<marks>}"
            static const std::string label = "transition  with label = ";
            static const std::string acc = " and acc = ";
            std::size_t at = line.rfind(acc);
            if (line.compare(0, label.size(), label) == 0
                && at != std::string::npos && !out.labels.empty())
              {
                out.labels.back()
                  = line.substr(label.size(), at - label.size());
                out.marks.back() = line.substr(at + acc.size());
              }
            continue;
          }
        if (m[1] == "cycle" && !cycle_seen)
          {
            cycle_seen = true;
            out.loop = out.steps.size();
          }
        // The next line: "[l0,l2,<property state>]; v0=1; v1=0; ".
        std::string st;
        if (!std::getline(in, st) || st.empty() || st[0] != '[')
          return false;
        std::size_t close = st.find(']');
        if (close == std::string::npos)
          return false;
        std::string key(procs + vars, '\0');
        std::istringstream locs(st.substr(1, close - 1));
        std::string item;
        for (int p = 0; p < procs; ++p)
          {
            if (!std::getline(locs, item, ',')
                || !std::regex_match(item, m, loc_re))
              return false;
            key[p] = static_cast<char>(std::stoi(m[1]));
          }
        std::string rest = st.substr(close + 1);
        for (std::sregex_iterator it(rest.begin(), rest.end(), var_re), end;
             it != end; ++it)
          {
            int v = std::stoi((*it)[1]);
            if (v >= vars)
              return false;
            key[procs + v] = static_cast<char>(std::stoi((*it)[2]));
          }
        out.steps.push_back(key);
        out.labels.emplace_back();
        out.marks.emplace_back();
        // Then the zone, a few bounds a line, up to the transition.
        out.zones.emplace_back();
        while (in.peek() != EOF && in.peek() != 's' && in.peek() != 't')
          {
            std::getline(in, line);
            std::istringstream items(line);
            while (std::getline(items, item, '\t'))
              read_bound(item, n, out.zones.back());
          }
      }
    return cycle_seen && out.loop < out.steps.size();
  }

  namespace
  {
    // Whether some infinite path of the reference takes the trace's steps:
    // a cycle reachable in the graph of the states along the trace.  Delays
    // alone loop only where every clock is capped, on the state itself, so
    // every other cycle holds a step.
    bool trace_is_a_run(const explorer& ref, const discrete_trace& t)
    {
      enum colour : char
      {
        on_stack = 1,
        done = 2
      };
      std::unordered_map<rstate, char> seen;
      struct frame
      {
        rstate s;
        std::vector<move> next;
        std::size_t k;
      };
      std::vector<frame> stack;
      rstate init = start(ref, &t);
      seen[init] = on_stack;
      stack.push_back({init, successors(ref, &t, init), 0});
      while (!stack.empty())
        {
          frame& f = stack.back();
          if (f.k == f.next.size())
            {
              seen[f.s] = done;
              stack.pop_back();
              continue;
            }
          const move& m = f.next[f.k++];
          if (m.to == f.s && !m.step)
            continue;
          rstate to = m.to;
          auto it = seen.find(to);
          if (it != seen.end())
            {
              if (it->second == on_stack)
                return true;
              continue;
            }
          seen[to] = on_stack;
          std::vector<move> ms = successors(ref, &t, to);
          stack.push_back({std::move(to), std::move(ms), 0});
        }
      return false;
    }
  }

  replay_result replay(const explorer& ref, const discrete_trace& t,
                       const property& p, bool negated, long budget,
                       std::uint64_t seed, bool converging, lasso* found,
                       int scale)
  {
    if (t.steps.empty() || t.steps.size() > 60000 || !trace_is_a_run(ref, t))
      return replay_result::not_a_run;
    // Long enough for the trace with a few delays before each step.
    int edges = static_cast<int>(t.steps.size()) * 4 + 16;
    long unit = converging ? 1L << 20 : 1;
    searcher s(ref, p, negated, false, budget / 2, seed);
    s.trace_ = &t;
    s.unit_ = unit;
    s.guide_ = scale;
    if (s.exhaustive(edges))
      {
        if (found)
          *found = std::move(s.found);
        return replay_result::confirmed;
      }
    searcher w(ref, p, negated, false, budget - budget / 2, seed);
    w.trace_ = &t;
    w.unit_ = unit;
    w.guide_ = scale;
    if (w.walks(edges * 2))
      {
        if (found)
          *found = std::move(w.found);
        return replay_result::confirmed;
      }
    return replay_result::property_fails;
  }
}
