// One-run models: tmc's existential verdicts on a property and on its
// negation against the evaluation of the property on the model's run.
#include "tests/oracle/one_run.hh"

#include "tests/oracle/tmc_run.hh"

#include <fstream>
#include <map>

namespace tmc_oracle
{
  // Draws the step count first (1 to 6), then the loop index in 0..steps-1, then per step two 0/1
  // values and a delay. A step belongs to the cycle when its index is at least `loop`. For
  // example, with steps = 3 and loop = 1, steps 1 and 2 repeat forever.
  timed_word random_word(rng& r, bool timeless_loop)
  {
    timed_word w;
    int steps = r.range(1, 6);
    w.loop = static_cast<std::size_t>(r.range(0, steps - 1));
    for (int i = 0; i < steps; ++i)
      {
        w.props.push_back({r.range(0, 1), r.range(0, 1)});
        bool cycle = static_cast<std::size_t>(i) >= w.loop;
        w.delay.push_back(cycle && timeless_loop ? 0 : r.range(0, 3));
      }
    if (!timeless_loop)
      {
        // Time must go on: some step of the cycle takes time.
        int total = 0;
        // Sums only the cycle's delays. For example, delays {2, 0, 0} with loop = 1 give total 0,
        // so step 1 or 2 gets a delay of 1 to 3 and each pass through the cycle takes time.
        for (std::size_t i = w.loop; i < w.delay.size(); ++i)
          total += w.delay[i];
        if (total == 0)
          w.delay[r.range(static_cast<int>(w.loop), steps - 1)] = r.range(1, 3);
      }
    return w;
  }

  rng one_run_rng(std::uint64_t seed)
  {
    // The seed is mixed with a fixed constant, so the same seed always gives the same stream, and
    // with it the same word and properties.
    return rng(seed ^ 0x27d4eb2fu);
  }

  timed_word seed_word(rng& r)
  {
    // The timeless choice is drawn before the word, so it is part of the seed's reproducible
    // draws.
    bool timeless = r.chance(50);
    return random_word(r, timeless);
  }

  // Location i holds the values props[i]. The variables start at props[0], and the edge out of
  // location i writes props[dst]. The last step's edge goes back to location `loop`. For example,
  // steps = 3 and loop = 1 give the edges 0->1, 1->2 and 2->1. Clock 1 gets no guard, invariant or
  // reset here.
  network one_run_network(const timed_word& w)
  {
    network n;
    n.clocks = 2;
    int steps = static_cast<int>(w.delay.size());
    for (int v = 0; v < 2; ++v)
      n.vars.push_back({1, w.props[0][v]});
    process p;
    for (int i = 0; i < steps; ++i)
      {
        location l;
        l.inv_clock = 0;
        // Together with the guard x0 == delay[i], this invariant leaves one moment for the move:
        // the run must wait exactly delay[i] in location i.
        l.inv_bound = w.delay[i];
        p.locs.push_back(l);
        edge e;
        e.src = i;
        e.dst = i + 1 < steps ? i + 1 : static_cast<int>(w.loop);
        e.g.clocks.push_back({0, clock_op::eq, w.delay[i]});
        e.resets.push_back(0);
        for (int v = 0; v < 2; ++v)
          e.updates.push_back({v, update_kind::set, w.props[e.dst][v]});
        p.edges.push_back(e);
      }
    n.procs.push_back(p);
    return n;
  }

  // Walks from the initial state. Each time step adds one unit to `now`. Each discrete move
  // records its source state and time in the lasso. The walk stops at the first state seen before,
  // or after 100000 moves with false.
  bool the_run(const explorer& ref, lasso& out)
  {
    // The walk: every state has one move, so the states repeat once the
    // capped clocks repeat.
    std::map<rstate, std::size_t> seen; // state -> steps taken before it
    std::map<rstate, long> seen_time;
    rstate s = ref.initial();
    lasso l;
    long now = 0;
    for (int guard = 0; guard < 100000; ++guard)
      {
        auto it = seen.find(s);
        if (it != seen.end())
          {
            // No discrete move has been recorded since this state was first seen, so only time
            // steps lead back to it and the lasso would have an empty cycle.
            if (it->second == l.obs.size())
              return false; // a cycle of delays alone
            l.loop = it->second;
            // The time spent going once round the cycle, measured from the first visit of the
            // repeated state.
            l.cycle_time = now - seen_time[s];
            out = std::move(l);
            return true;
          }
        seen[s] = l.obs.size();
        seen_time[s] = now;
        std::vector<explorer::step> steps = ref.steps(s);
        rstate t;
        bool ticks = ref.tick(s, t);
        // A state with no move, or with a choice between moves or between a move and a time step,
        // means the model does not have exactly one run.
        if (steps.size() + (ticks ? 1 : 0) != 1)
          return false;
        if (ticks)
          {
            ++now;
            s = t;
            continue;
          }
        l.obs.push_back(s);
        l.time.push_back(now);
        s = steps[0].target;
      }
    return false;
  }

  namespace
  {
    void write_file(const std::string& path, const std::string& text)
    {
      std::ofstream out(path, std::ios::binary);
      out << text;
    }

    // Writes each step as " <v0><v1>/<delay>", with " |" before the loop step. For example, props
    // {{1,0},{0,1}}, delays {2,1} and loop 1 give " 10/2 | 01/1".
    std::string word_text(const timed_word& w)
    {
      std::string s;
      for (std::size_t i = 0; i < w.delay.size(); ++i)
        s += std::string(i == w.loop ? " |" : "") + " "
             + std::to_string(w.props[i][0]) + std::to_string(w.props[i][1])
             + "/" + std::to_string(w.delay[i]);
      return s;
    }

    // Takes the word by value and multiplies every delay by k, so the loop and the values stay the
    // same.
    timed_word scaled_word(timed_word w, int k)
    {
      for (int& d: w.delay)
        d *= k;
      return w;
    }
  }

  void check_one_run_model(std::uint64_t seed, const oracle_config& cfg,
                           seed_report& report)
  {
    // Everything comes from the one stream r in a fixed order: the word, then k, then per property
    // the formula and the route. Changing that order changes what every later draw gives for a
    // seed.
    rng r = one_run_rng(seed);
    timed_word w = seed_word(r);
    network n = one_run_network(w);
    explorer ref(n);
    std::string where
      = "one-run seed " + std::to_string(seed) + " (word" + word_text(w) + ")";
    lasso run;
    if (!the_run(ref, run))
      {
        report.failures.push_back(where + ": the model has not one run");
        return;
      }
    std::string model = cfg.workdir + "/one.xta";
    write_file(model, write_xta(n));
    int k = r.range(2, 3);
    std::string twin = cfg.workdir + "/one-scaled.xta";
    write_file(twin, write_xta(one_run_network(scaled_word(w, k))));
    std::string prop = cfg.workdir + "/one.prop";
    property_options opt = property_options::wide();
    for (int q = 0; q < cfg.timed_properties; ++q)
      {
        property_ptr p = random_property(r, n, opt);
        // The expected answers come from evaluating the property directly on the lasso that the
        // walk found.
        bool value = evaluate(*p, false, run, ref);
        // Each property gets its own route, drawn from -a1 to -a5.
        std::string route = "-a" + std::to_string(r.range(1, 5));
        ++report.one_run_pairs;
        // Each case: the model, the formula, the options, what tmc must say.
        struct ask
        {
          const std::string* model;
          std::string formula;
          std::vector<std::string> extra;
          bool found;
        };
        std::string phi = p->text(), scaled_phi = scaled(*p, k)->text();
        // The plain model must find phi exactly when the run satisfies it and !phi exactly when it
        // does not. This is asked on the default route and on the drawn route. The model with
        // delays times k must answer scaled_phi like the plain model answers phi.
        const ask asks[] = {
          {&model, phi, {}, value},       {&model, "!" + phi, {}, !value},
          {&model, phi, {route}, value},  {&model, "!" + phi, {route}, !value},
          {&twin, scaled_phi, {}, value},
        };
        for (const ask& a: asks)
          {
            // The one property file is overwritten for each case before tmc runs on it.
            write_file(prop, "-Exists " + a.formula + "\n");
            verdict v = run_verdict(cfg, *a.model, prop, a.extra);
            std::string what
              = where + ", -Exists " + a.formula
                + (a.model == &twin ? " (times " + std::to_string(k) + ")" : "")
                + (a.extra.empty() ? "" : " " + a.extra[0]);
            // A failed run or a missing verdict is reported instead of compared. Status 124 is
            // reported as the 60 s time limit.
            if (v.status != 0 || !v.given)
              {
                report.failures.push_back(
                  what
                  + (v.status == 124
                       ? std::string(": no answer within 60 s")
                       : ": status " + std::to_string(v.status) + ", "
                           + v.err.substr(0, v.err.find('\n'))));
                continue;
              }
            if (v.found != a.found)
              report.failures.push_back(
                what + ": tmc says " + (v.found ? "TRUE" : "not TRUE")
                + ", the run says " + (a.found ? "TRUE" : "not TRUE"));
          }
      }
  }
}
