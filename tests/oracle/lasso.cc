// Timed properties evaluated on integer-time lassos, and the search for
// lassos in the reference's state graph.
#include "tests/oracle/lasso.hh"

#include <algorithm>
#include <unordered_map>

namespace tmc_oracle
{
  std::string property::text() const
  {
    auto sub_text = [this](std::size_t i) { return sub[i]->text(); };
    std::string cmp = std::string(strict ? "<" : "<=") + std::to_string(bound);
    static const char* ops[] = {" < ", " <= ", " >= ", " > ", " == ", " != "};
    switch (kind)
      {
      case loc_atom:
        return "\"" + proc_name(a) + "." + loc_name(b) + "\"";
      case var_atom:
        return "\"v" + std::to_string(a) + ops[static_cast<int>(op)]
               + std::to_string(b) + "\"";
      case not_:
        return "!" + sub_text(0);
      case and_:
        return "(" + sub_text(0) + " && " + sub_text(1) + ")";
      case or_:
        return "(" + sub_text(0) + " || " + sub_text(1) + ")";
      case implies:
        return "(" + sub_text(0) + " -> " + sub_text(1) + ")";
      case until:
        return "(" + sub_text(0) + " U " + sub_text(1) + ")";
      case release:
        return "(" + sub_text(0) + " R " + sub_text(1) + ")";
      case eventually:
        return "<> " + sub_text(0);
      case always:
        return "[] " + sub_text(0);
      case t_until:
        return "(" + sub_text(0) + " U[" + cmp + "] " + sub_text(1) + ")";
      case t_release:
        return "(" + sub_text(0) + " R[" + cmp + "] " + sub_text(1) + ")";
      case t_eventually:
        return "<>[" + cmp + "] " + sub_text(0);
      case t_always:
        return "[][" + cmp + "] " + sub_text(0);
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

    property_ptr random_atom(rng& r, const network& n)
    {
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

    // A subformula with at most `timed` nested timed operators and about
    // `size` operators in all.
    property_ptr random_sub(rng& r, const network& n, int timed, int size)
    {
      int choice = size <= 0 ? 0 : r.range(0, 9);
      if (choice >= 6 && timed == 0)
        choice = r.range(0, 5);
      if (choice <= 2)
        return random_atom(r, n);
      if (choice == 3)
        return make(property::not_, {random_sub(r, n, timed, size - 1)});
      if (choice <= 5)
        {
          static const property::kind_t k[]
            = {property::and_, property::or_, property::implies};
          return make(k[r.range(0, 2)], {random_sub(r, n, timed, size / 2),
                                         random_sub(r, n, timed, size / 2)});
        }
      static const property::kind_t tk[]
        = {property::t_until, property::t_release, property::t_eventually,
           property::t_always};
      property::kind_t k = tk[r.range(0, 3)];
      property_ptr p;
      if (k == property::t_until || k == property::t_release)
        p = make(k, {random_sub(r, n, timed - 1, size / 2),
                     random_sub(r, n, timed - 1, size / 2)});
      else
        p = make(k, {random_sub(r, n, timed - 1, size - 1)});
      p->strict = r.chance(30);
      p->bound = r.range(p->strict ? 1 : 0, 8);
      return p;
    }
  }

  property_ptr random_property(rng& r, const network& n)
  {
    switch (r.range(0, 3))
      {
      case 0:
        // A response: whenever p, then a timed obligation.
        return make(property::always,
                    {make(property::implies,
                          {random_atom(r, n), random_sub(r, n, 2, 3)})});
      case 1:
        return make(property::always, {random_sub(r, n, 2, 3)});
      case 2:
        return make(property::eventually, {random_sub(r, n, 2, 3)});
      default:
        {
          property_ptr p = random_sub(r, n, 2, 4);
          return p;
        }
      }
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

      // Whether "a U b" (bounded when timed) holds at every step of the
      // lasso: the first step from i on where b holds must come before a
      // fails and within the bound.  Steps from i on repeat after one
      // pass through the cycle, so one pass is enough.  With `pending`, a
      // timed until whose a holds for ever on a cycle that takes no time,
      // so that the bound is never passed, counts as fulfilled.
      values until(const values& a, const values& b, bool timed, bool strict,
                   long bound, bool pending = false) const
      {
        values out(n, 0);
        for (long i = 0; i < n; ++i)
          {
            long j = i, end = std::max(i, loop) + cycle;
            for (; j < end; ++j)
              {
                long dt = time(j) - time(i);
                if (timed && (strict ? dt >= bound : dt > bound))
                  break;
                if (b[at(j)])
                  {
                    out[i] = 1;
                    break;
                  }
                if (!a[at(j)])
                  break;
              }
            if (j == end && pending && timed && l.cycle_time == 0)
              out[i] = 1;
          }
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
            {
              int_atom atom{p.a, p.op, p.b};
              for (long i = 0; i < n; ++i)
                out[i] = holds(atom, ref.value(l.obs[i], p.a));
              return ret(out);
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
      // computed as "!(!a U !b)".  Only the untils that remain after the
      // push are read with `pending_`.
      values temporal(const property& p, bool neg) const
      {
        bool binary = p.kind == property::until || p.kind == property::release
                      || p.kind == property::t_until
                      || p.kind == property::t_release;
        bool release_form
          = p.kind == property::release || p.kind == property::always
            || p.kind == property::t_release || p.kind == property::t_always;
        bool timed = p.kind >= property::t_until;
        // Under a negation an until becomes a release and conversely; the
        // constant left operand of <> (true) and [] (false) swaps too.
        bool as_release = release_form != neg;
        values a
          = binary ? eval(*p.sub[0], neg) : values(n, as_release ? 0 : 1);
        values b = eval(*p.sub[binary ? 1 : 0], neg);
        if (!as_release)
          return until(a, b, timed, p.strict, p.bound, pending_);
        return negate(until(negate(a), negate(b), timed, p.strict, p.bound));
      }

      bool pending_ = false;

      static bool holds(const int_atom& a, int v)
      {
        switch (a.op)
          {
          case int_op::lt:
            return v < a.value;
          case int_op::le:
            return v <= a.value;
          case int_op::ge:
            return v >= a.value;
          case int_op::gt:
            return v > a.value;
          case int_op::eq:
            return v == a.value;
          case int_op::ne:
            return v != a.value;
          }
        return false;
      }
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
      bool step; // a discrete step; else one time unit
    };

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
        path_.assign(1, ref_.initial());
        via_step_.assign(1, false);
        on_path_.clear();
        on_path_[path_[0]] = 0;
        return dfs(max_edges);
      }

      // Random walks of at most `max_edges` moves, each closing every
      // cycle it can on the way.
      bool walks(int max_edges)
      {
        while (budget_ > 0)
          {
            path_.assign(1, ref_.initial());
            via_step_.assign(1, false);
            on_path_.clear();
            on_path_[path_[0]] = 0;
            for (int depth = 0; depth < max_edges && budget_ > 0; ++depth)
              {
                std::vector<const move*> open;
                for (const move& m: moves(path_.back()))
                  {
                    auto it = on_path_.find(m.to);
                    if (it == on_path_.end())
                      open.push_back(&m);
                    else if (close(it->second, m.step))
                      return true;
                  }
                if (open.empty())
                  break;
                const move* m
                  = open[rng_.range(0, static_cast<int>(open.size()) - 1)];
                push(*m);
              }
          }
        return false;
      }

      lasso found;

    private:
      const std::vector<move>& moves(const rstate& s)
      {
        auto it = cache_.find(s);
        if (it != cache_.end())
          return it->second;
        std::vector<move> ms;
        rstate t;
        if (ref_.tick(s, t))
          ms.push_back({t, false});
        for (explorer::step& st: ref_.steps(s))
          ms.push_back({std::move(st.target), true});
        return cache_.emplace(s, std::move(ms)).first->second;
      }

      void push(const move& m)
      {
        on_path_[m.to] = static_cast<int>(path_.size());
        path_.push_back(m.to);
        via_step_.push_back(m.step);
      }

      void pop()
      {
        on_path_.erase(path_.back());
        path_.pop_back();
        via_step_.pop_back();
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
                if (close(it->second, m.step))
                  return true;
                continue;
              }
            if (static_cast<int>(path_.size()) > max_edges)
              continue;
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
      bool close(int back, bool closing_step)
      {
        bool cycle_step = closing_step;
        for (std::size_t k = back + 1; k < path_.size(); ++k)
          cycle_step = cycle_step || via_step_[k];
        if (!cycle_step)
          return false;
        lasso l;
        long now = 0;
        for (std::size_t k = 1; k <= path_.size(); ++k)
          {
            bool step = k < path_.size() ? via_step_[k] : closing_step;
            if (static_cast<int>(k) == back + 1)
              {
                l.loop = l.obs.size();
                l.cycle_time = -now;
              }
            if (step)
              {
                l.obs.push_back(ref_.discrete(path_[k - 1]));
                l.time.push_back(now);
              }
            else
              ++now;
          }
        l.cycle_time += now;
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
      std::vector<bool> via_step_; // whether path_[k] was reached by a step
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
}
