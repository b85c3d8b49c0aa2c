// Timing a run that tmc reports: difference constraints over the times of
// its steps, solved per choice of edges and of property transitions.
#include "tests/oracle/trace_timing.hh"

#include "tests/oracle/reference.hh"

#include <algorithm>
#include <climits>
#include <map>
#include <regex>
#include <sstream>
#include <tuple>

namespace tmc_oracle
{
  namespace
  {
    // The parts of a label as tmc writes it, split at `sep` (" & " or
    // " | ") outside quotes and parentheses, each without the parentheses
    // around it.
    std::vector<std::string> split(const std::string& s, const char* sep)
    {
      std::vector<std::string> out;
      std::string cur;
      bool quoted = false;
      int depth = 0;
      auto flush = [&]() {
        if (cur.size() >= 2 && cur.front() == '(' && cur.back() == ')')
          cur = cur.substr(1, cur.size() - 2);
        if (!cur.empty())
          out.push_back(cur);
        cur.clear();
      };
      for (std::size_t i = 0; i < s.size(); ++i)
        {
          if (s[i] == '"')
            quoted = !quoted;
          if (!quoted)
            depth += s[i] == '(' ? 1 : s[i] == ')' ? -1 : 0;
          if (!quoted && depth == 0 && s.compare(i, 3, sep) == 0)
            {
              flush();
              i += 2;
              continue;
            }
          cur += s[i];
        }
      flush();
      return out;
    }

    std::vector<std::string> cube_items(const std::string& s)
    {
      return split(s, " & ");
    }

    bool read_op(const std::string& s, int_op& op)
    {
      static const std::map<std::string, int_op> ops
        = {{"<", int_op::lt}, {"<=", int_op::le}, {">=", int_op::ge},
           {">", int_op::gt}, {"==", int_op::eq}, {"!=", int_op::ne}};
      auto it = ops.find(s);
      if (it == ops.end())
        return false;
      op = it->second;
      return true;
    }

    int_op negate(int_op op)
    {
      switch (op)
        {
        case int_op::lt:
          return int_op::ge;
        case int_op::le:
          return int_op::gt;
        case int_op::ge:
          return int_op::lt;
        case int_op::gt:
          return int_op::le;
        case int_op::eq:
          return int_op::ne;
        case int_op::ne:
          return int_op::eq;
        }
      return op;
    }

    // A quoted proposition "text" or !"text"; false for anything else.
    bool read_proposition(const std::string& item, std::string& text,
                          bool& positive)
    {
      positive = item.empty() || item[0] != '!';
      std::size_t at = positive ? 0 : 1;
      if (item.size() < at + 2 || item[at] != '"' || item.back() != '"')
        return false;
      text = item.substr(at + 1, item.size() - at - 2);
      return true;
    }

    // The marks without their braces: "Acc[...], Acc[...]".
    std::string bare_marks(std::string m)
    {
      if (m.size() >= 2 && m.front() == '{' && m.back() == '}')
        m = m.substr(1, m.size() - 2);
      return m;
    }

    // Clocks are numbered network clocks first, then those of the
    // property.  One constraint on a clock's value at a step.
    struct clock_bound
    {
      int clock;
      int_op op;
      long bound;
    };

    // t_a - t_b <= c + m * P (or <), over the times of the steps (0 for
    // time 0, step i for the i-th step), P the period of the cycle.
    struct difference
    {
      int a, b;
      long c;
      bool strict;
      int m;
    };

    // The differences that say that t_i - t_r, plus P when `shifted`,
    // compares so with c; none for != (not convex: left to the replay).
    void differences(int i, int r, int_op op, long c, bool shifted,
                     std::vector<difference>& out)
    {
      int s = shifted ? 1 : 0;
      if (op == int_op::le || op == int_op::lt || op == int_op::eq)
        out.push_back({i, r, c, op == int_op::lt, -s});
      if (op == int_op::ge || op == int_op::gt || op == int_op::eq)
        out.push_back({r, i, -c, op == int_op::gt, s});
    }

    // A system of difference constraints kept closed (shortest paths),
    // so that adding one tells at once whether a solution is left.
    // Bounds are encoded as in a zone: 2c + 1 for <= c, 2c for < c.
    class difference_system
    {
    public:
      static constexpr long inf = LONG_MAX / 4;

      explicit difference_system(int v)
        : v_(v),
          d_(static_cast<std::size_t>(v) * v, inf)
      {
        for (int i = 0; i < v; ++i)
          at(i, i) = 1;
      }

      static long bound(long c, bool strict)
      {
        return 2 * c + (strict ? 0 : 1);
      }

      // t_a - t_b within the bound; false when no solution is left (the
      // system is then spoilt).
      bool add(int a, int b, long w)
      {
        if (at(b, a) <= w)
          return true;
        if (at(a, b) < inf && plus(at(a, b), w) < 1)
          return false;
        for (int i = 0; i < v_; ++i)
          {
            long ib = at(i, b);
            if (ib >= inf)
              continue;
            ib = plus(ib, w);
            long* row = &d_[static_cast<std::size_t>(i) * v_];
            const long* from_a = &d_[static_cast<std::size_t>(a) * v_];
            for (int j = 0; j < v_; ++j)
              if (from_a[j] < inf)
                row[j] = std::min(row[j], plus(ib, from_a[j]));
          }
        return true;
      }

      // In real time, the constraint as it stands (m = 0).
      bool add(const difference& d)
      {
        return add(d.a, d.b, bound(d.c, d.strict));
      }

      // In units of 1/k with the period `period` of them: integers only.
      bool add(const difference& d, long k, long period)
      {
        long c = d.c * k + d.m * period - (d.strict ? 1 : 0);
        return add(d.a, d.b, bound(c, false));
      }

      // The earliest solution of an integer system: every variable as
      // small as it may be.
      long earliest(int i) const
      {
        return -(d_[static_cast<std::size_t>(i) * v_] >> 1);
      }

    private:
      static long plus(long x, long y)
      {
        return ((x & ~1L) + (y & ~1L)) | (x & y & 1L);
      }

      long& at(int i, int j)
      {
        return d_[static_cast<std::size_t>(i) * v_ + j];
      }

      int v_;
      std::vector<long> d_;
    };

    bool is_upper(int_op op)
    {
      return op == int_op::le || op == int_op::lt || op == int_op::eq;
    }

    // The search for the choices of edges and transitions along the trace
    // whose constraints have a solution in real time, then for a unit and
    // a period that give one in whole units, replayed and evaluated.
    class timing_search
    {
    public:
      timing_search(const network& n, const discrete_trace& t,
                    const property_automaton& a, const property& p,
                    bool negated, int max_bound, long& budget)
        : n_(n),
          t_(t),
          a_(a),
          p_(p),
          negated_(negated),
          max_bound_(max_bound),
          budget_(budget),
          clocks_(n.clocks + a.clocks),
          steps_(t.steps.size()),
          loop_(t.loop)
      {
        explorer coarse(n);
        const int procs = static_cast<int>(n.procs.size());
        for (std::size_t i = 0; i < steps_; ++i)
          {
            step_data d;
            rstate s = t.steps[i] + std::string(n.clocks, '\0');
            d.urgent = coarse.urgent(s);
            for (int p = 0; p < procs; ++p)
              {
                const location& l = n.procs[p].locs[s[p]];
                if (l.inv_clock >= 0)
                  d.invariants.push_back(
                    {l.inv_clock, int_op::le, long(l.inv_bound)});
              }
            const std::string& next = t.steps[i + 1 < steps_ ? i + 1 : loop_];
            for (explorer::step& st: coarse.untimed_steps(s))
              {
                if (coarse.discrete(st.target) != next)
                  continue;
                // Edges with the same guards and resets (the self-loops of
                // several processes, say) make the same constraints.
                option o = edge_option(s, st.edges);
                bool again = false;
                for (const option& other: d.options)
                  again = again || other.same(o);
                if (!again)
                  d.options.push_back(std::move(o));
              }
            for (const std::string& item: cube_items(t.labels[i]))
              {
                std::string text;
                bool positive;
                if (read_proposition(item, text, positive))
                  d.label[text] = positive;
              }
            d.marks = bare_marks(t.marks[i]);
            steps_data_.push_back(std::move(d));
          }
      }

      bool run(lasso& found, int& unit)
      {
        if (a_.initial < 0 || steps_ == 0)
          return false;
        chosen_.assign(steps_, nullptr);
        q_at_.assign(steps_, 0);
        read_at_.assign(steps_, {});
        resets_at_.assign(steps_, {});
        differences_at_.assign(steps_, {});
        difference_system d(static_cast<int>(steps_) + 1);
        return search(0, a_.initial, std::vector<int>(clocks_, 0), d, found,
                      unit);
      }

    private:
      // One set of edges that takes a step: the bounds its guards put on
      // the clocks and the clocks it resets.
      struct option
      {
        std::vector<std::pair<int, int>> edges;
        std::vector<clock_bound> bounds;
        std::vector<int> resets;

        bool same(const option& o) const
        {
          auto key = [](const option& x) {
            std::vector<std::tuple<int, int, long>> b;
            for (const clock_bound& c: x.bounds)
              b.emplace_back(c.clock, static_cast<int>(c.op), c.bound);
            std::sort(b.begin(), b.end());
            std::vector<int> r = x.resets;
            std::sort(r.begin(), r.end());
            return std::make_pair(b, r);
          };
          return key(*this) == key(o);
        }
      };

      struct step_data
      {
        bool urgent = false;
        std::vector<clock_bound> invariants;
        std::vector<option> options;
        std::map<std::string, bool> label;
        std::string marks;
      };

      option edge_option(const rstate& s,
                         const std::vector<std::pair<int, int>>& edges) const
      {
        const int procs = static_cast<int>(n_.procs.size());
        option o;
        o.edges = edges;
        for (const auto& pe: edges)
          {
            const edge& e = n_.procs[pe.first].edges[pe.second];
            for (const clock_atom& c: e.g.clocks)
              o.bounds.push_back({c.clock, as_int_op(c.op), long(c.bound)});
            if (e.g.has_or
                && !compare(s[procs + e.g.or_int.var], e.g.or_int.op,
                            e.g.or_int.value))
              o.bounds.push_back({e.g.or_clock.clock,
                                  as_int_op(e.g.or_clock.op),
                                  long(e.g.or_clock.bound)});
            o.resets.insert(o.resets.end(), e.resets.begin(), e.resets.end());
          }
        return o;
      }

      // Whether a transition of the automaton may be the one that the
      // trace shows at a step: the same marks, no proposition against
      // the label.
      static bool agrees(const property_automaton::transition& tr,
                         const step_data& d)
      {
        if (bare_marks(tr.marks) != d.marks)
          return false;
        for (const property_automaton::literal& l: tr.cube)
          if (l.kind == 0)
            {
              auto it = d.label.find(l.text);
              if (it != d.label.end() && it->second != l.positive)
                return false;
            }
        return true;
      }

      static int var(std::size_t step) { return static_cast<int>(step) + 1; }

      // Charges the budget for a copy of the system and `adds` constraints
      // added to it, each O(steps^2); false once it is spent.
      bool spend(std::size_t adds)
      {
        const long v = static_cast<long>(steps_) + 1;
        budget_ -= 1 + static_cast<long>(adds + 1) * v * v / 4096;
        return budget_ > 0;
      }

      bool search(std::size_t i, int q, const std::vector<int>& last,
                  const difference_system& d, lasso& found, int& unit)
      {
        if (budget_ <= 0)
          return false;
        if (i == steps_)
          return q == q_at_[loop_] && close(found, unit);
        if (q < 0 || q >= static_cast<int>(a_.out.size()))
          return false;
        const step_data& sd = steps_data_[i];
        q_at_[i] = q;
        // After the last step (or time 0), and at once where time may not
        // pass.
        const int prev = i == 0 ? 0 : var(i - 1);
        std::vector<difference> base{{prev, var(i), 0, false, 0}};
        if (sd.urgent)
          base.push_back({var(i), prev, 0, false, 0});
        for (const option& o: sd.options)
          for (const property_automaton::transition& tr: a_.out[q])
            {
              if (!agrees(tr, sd))
                continue;
              std::vector<clock_bound> read = sd.invariants;
              read.insert(read.end(), o.bounds.begin(), o.bounds.end());
              for (const property_automaton::literal& l: tr.cube)
                if (l.kind != 0)
                  read.push_back({l.kind == 1 ? l.clock : n_.clocks + l.clock,
                                  l.positive ? l.op : negate(l.op), l.bound});
              std::vector<difference> diffs = base;
              for (const clock_bound& b: read)
                differences(var(i), last[b.clock], b.op, b.bound, false, diffs);
              if (!spend(diffs.size()))
                return false;
              difference_system next = d;
              bool ok = true;
              for (const difference& x: diffs)
                ok = ok && next.add(x);
              if (!ok)
                continue;
              std::vector<int> resets = o.resets;
              for (int c: tr.resets)
                resets.push_back(n_.clocks + c);
              std::vector<int> after = last;
              for (int c: resets)
                after[c] = var(i);
              chosen_[i] = &o;
              read_at_[i] = std::move(read);
              resets_at_[i] = std::move(resets);
              differences_at_[i] = std::move(diffs);
              if (search(i + 1, tr.dst, after, next, found, unit))
                return true;
            }
        return false;
      }

      // What the steps of the cycle read on its second pass of a clock
      // reset later in the cycle (or not in it at all) are constraints
      // too: with the period P, t_j + P - t_r.  `zero_period` is set when
      // a clock reset nowhere in the cycle must stay below a bound: then
      // the cycle may take no time.
      std::vector<difference> second_pass(bool& zero_period) const
      {
        std::vector<difference> out;
        zero_period = false;
        // The wrap delay, and none where time may not pass.
        const int first = var(loop_), end = var(steps_ - 1);
        out.push_back({end, first, 0, false, 1});
        if (steps_data_[loop_].urgent)
          out.push_back({first, end, 0, false, -1});
        for (std::size_t j = loop_; j < steps_; ++j)
          for (const clock_bound& b: read_at_[j])
            {
              auto reset_in = [&](std::size_t from, std::size_t to) {
                long r = -1;
                for (std::size_t m = from; m < to; ++m)
                  if (std::count(resets_at_[m].begin(), resets_at_[m].end(),
                                 b.clock))
                    r = static_cast<long>(m);
                return r;
              };
              if (reset_in(loop_, j) >= 0)
                continue; // read as on the first pass
              long r = reset_in(j, steps_);
              if (r >= 0)
                differences(var(j), var(r), b.op, b.bound, true, out);
              else if (is_upper(b.op))
                zero_period = true; // the clock grows pass after pass
            }
        return out;
      }

      // A unit 1/k and a period in it under which the constraints have a
      // solution in whole units, the earliest one replayed.
      bool close(lasso& found, int& unit)
      {
        bool zero_period;
        const std::vector<difference> wrap = second_pass(zero_period);
        for (int k = 1; budget_ > 0 && k * (max_bound_ + 1) < 64
                        && k * (n_.max_constant() + 1) < 64;
             ++k)
          {
            std::size_t all = 0;
            for (const std::vector<difference>& x: differences_at_)
              all += x.size();
            if (!spend(all))
              return false;
            difference_system first(static_cast<int>(steps_) + 1);
            bool ok = true;
            for (std::size_t i = 0; ok && i < steps_; ++i)
              for (const difference& x: differences_at_[i])
                ok = ok && first.add(x, k, 0);
            if (!ok)
              continue;
            network fine_net = scaled(n_, k);
            explorer fine(fine_net, k * (max_bound_ + 1));
            property_ptr p = scaled(p_, k);
            const long periods = zero_period ? 0 : 2L * fine.cap();
            for (long period = 0; period <= periods; ++period)
              {
                if (!spend(wrap.size()))
                  return false;
                difference_system c = first;
                for (const difference& x: wrap)
                  ok = ok && c.add(x, k, period);
                if (!ok)
                  {
                    ok = true;
                    continue;
                  }
                std::vector<long> times(steps_);
                for (std::size_t i = 0; i < steps_; ++i)
                  times[i] = c.earliest(var(i));
                if (replay(fine, *p, times, period, found))
                  {
                    unit = k;
                    return true;
                  }
              }
          }
        return false;
      }

      // The timing replayed through the reference, the cycle passed until
      // a state at its start comes back, and the property evaluated on the
      // lasso.
      bool replay(const explorer& fine, const property& p,
                  const std::vector<long>& times, long period, lasso& found)
      {
        lasso l;
        rstate s = fine.initial();
        long now = 0;
        std::vector<std::pair<rstate, std::size_t>> starts;
        const long passes = 3 + fine.cap() / std::max(period, 1L);
        for (long pass = 0; pass <= passes; ++pass)
          for (std::size_t i = pass == 0 ? 0 : loop_; i < steps_; ++i)
            {
              long at = times[i] + pass * period;
              for (rstate next; now < at; ++now, s = next)
                if (!fine.tick(s, next))
                  return false;
              if (now != at || fine.discrete(s) != t_.steps[i])
                return false;
              if (i == loop_)
                {
                  for (const auto& st: starts)
                    if (st.first == s)
                      {
                        l.loop = st.second;
                        l.cycle_time = now - l.time[st.second];
                        if (!evaluate(p, negated_, l, fine))
                          return false;
                        found = std::move(l);
                        return true;
                      }
                  starts.emplace_back(s, l.obs.size());
                }
              l.obs.push_back(s);
              l.time.push_back(now);
              const std::string& next
                = t_.steps[i + 1 < steps_ ? i + 1 : loop_];
              std::vector<explorer::step> ss = fine.steps(s);
              const explorer::step* pick = nullptr;
              for (const explorer::step& st: ss)
                if (fine.discrete(st.target) == next
                    && (!pick || st.edges == chosen_[i]->edges))
                  pick = &st;
              if (!pick)
                return false;
              s = pick->target;
            }
        return false;
      }

      const network& n_;
      const discrete_trace& t_;
      const property_automaton& a_;
      const property& p_;
      bool negated_;
      int max_bound_;
      long& budget_;
      int clocks_;
      std::size_t steps_, loop_;
      std::vector<step_data> steps_data_;
      // Along the search: per step, the edges and what the step reads,
      // resets and asks of the times.
      std::vector<const option*> chosen_;
      std::vector<int> q_at_;
      std::vector<std::vector<clock_bound>> read_at_;
      std::vector<std::vector<int>> resets_at_;
      std::vector<std::vector<difference>> differences_at_;
    };
  }

  namespace
  {
    // The literals and resets of one cube of a label of -b's graph into
    // `tr`; the property's clocks are numbered by name in `clocks` as they
    // come.  False on an item that is neither.
    bool read_cube(const std::string& cube, const network& n,
                   std::map<std::string, int>& clocks,
                   property_automaton::transition& tr)
    {
      auto clock_number = [&clocks](const std::string& name) {
        return clocks.emplace(name, static_cast<int>(clocks.size()))
          .first->second;
      };
      static const std::regex network_clock_re(
        "x(\\d+) (<|<=|>=|>|==|!=) (-?\\d+)");
      static const std::regex property_clock_re(
        "([A-Za-z_][A-Za-z_0-9]*)(<|<=|>=|>|==)(-?\\d+)");
      for (const std::string& item: cube_items(cube))
        {
          if (item == "1")
            continue;
          if (item.compare(0, 6, "reset(") == 0 && item.back() == ')')
            {
              tr.resets.push_back(
                clock_number(item.substr(6, item.size() - 7)));
              continue;
            }
          property_automaton::literal l;
          if (!read_proposition(item, l.text, l.positive))
            return false;
          std::smatch c;
          if (std::regex_match(l.text, c, network_clock_re)
              && std::stoi(c[1]) < n.clocks && read_op(c[2], l.op))
            {
              l.kind = 1;
              l.clock = std::stoi(c[1]);
              l.bound = std::stol(c[3]);
            }
          else if (std::regex_match(l.text, c, property_clock_re)
                   && read_op(c[2], l.op))
            {
              l.kind = 2;
              l.clock = clock_number(c[1]);
              l.bound = std::stol(c[3]);
            }
          tr.cube.push_back(std::move(l));
        }
      return true;
    }
  }

  bool read_automaton(const std::string& dot, const network& n,
                      property_automaton& out)
  {
    static const std::regex edge_re(
      " *(\\d+) -> (\\d+)(?: \\[label=\"(.*)\"\\])? *");
    out = property_automaton();
    std::map<std::string, int> clock_numbers;
    std::istringstream in(dot);
    std::string line;
    while (std::getline(in, line))
      {
        std::smatch m;
        if (!std::regex_match(line, m, edge_re))
          continue;
        int src = std::stoi(m[1]), dst = std::stoi(m[2]);
        if (!m[3].matched)
          {
            out.initial = dst;
            continue;
          }
        // Unescaped: the cube, a line break, the marks.
        std::string label, raw = m[3];
        for (std::size_t i = 0; i < raw.size(); ++i)
          if (raw[i] == '\\' && i + 1 < raw.size())
            label += raw[++i] == 'n' ? '\n' : raw[i];
          else
            label += raw[i];
        std::size_t brk = label.find('\n');
        if (out.out.size() <= static_cast<std::size_t>(std::max(src, dst)))
          out.out.resize(std::max(src, dst) + 1);
        // One transition per cube of the label.
        for (const std::string& cube: split(label.substr(0, brk), " | "))
          {
            property_automaton::transition tr;
            tr.dst = dst;
            tr.marks = brk == std::string::npos ? "" : label.substr(brk + 1);
            if (!read_cube(cube, n, clock_numbers, tr))
              return false;
            out.out[src].push_back(std::move(tr));
          }
      }
    out.clocks = static_cast<int>(clock_numbers.size());
    return out.initial >= 0;
  }

  bool time_trace(const network& n, const discrete_trace& t,
                  const property_automaton& a, const property& p, bool negated,
                  int max_bound, long budget, lasso* found, int* unit)
  {
    if (t.steps.empty() || t.steps.size() > 400
        || t.labels.size() != t.steps.size())
      return false;
    timing_search s(n, t, a, p, negated, max_bound, budget);
    lasso l;
    int k = 0;
    if (!s.run(l, k))
      return false;
    if (found)
      *found = std::move(l);
    if (unit)
      *unit = k;
    return true;
  }
}
