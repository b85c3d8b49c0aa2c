// The label operations of the fast route (cube conjunction and validity,
// mark-set unions) and the walk of a fast explicit automaton, plain and
// shuffled.
#include <benchmark/benchmark.h>

#include <string>

#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlenv/defaultenv.hh"

namespace
{
  // Dictionaries of n propositions and n marks.
  struct dicts
  {
    // Each i registers the proposition p<i> and the mark m<i>, so n sets the width of both cubes
    // and mark sets.
    explicit dicts(int n)
    {
      for (int i = 0; i < n; ++i)
        {
          omega::ltl::formula* f = omega::ltl::atomic_prop::instance(
            "p" + std::to_string(i),
            omega::ltl::default_environment::instance());
          aps.register_ap_for_aut(f, nullptr);
          // The local formula is released only after it has been registered.
          f->destroy();
          accs.register_acc_for_aut("m" + std::to_string(i), nullptr);
        }
    }

    omega::ap_dict aps;
    omega::acc_dict accs;
  };

  void BM_cube_conjunction(benchmark::State& state)
  {
    const int n = static_cast<int>(state.range(0));
    dicts d(n);
    omega::cube model(d.aps), prop(d.aps);
    for (int i = 0; i < n; ++i)
      {
        // model fixes every variable, odd ones true and even ones false, while prop fixes only the
        // multiples of 3, all to false. Variable 3 is true in model and false in prop, so the
        // conjunction conflicts for every registered n.
        if (i % 2)
          model.set_true_var(i);
        else
          model.set_false_var(i);
        if (i % 3 == 0)
          prop.set_false_var(i);
      }
    for (auto _: state)
      benchmark::DoNotOptimize((model & prop).is_valid());
  }

  void BM_markset_union(benchmark::State& state)
  {
    const int n = static_cast<int>(state.range(0));
    dicts d(n);
    omega::markset acc(d.accs), m(d.accs);
    // Only the last mark is set, so after the first iteration the union adds nothing. all() stays
    // false because mark 0 is never set, for example with n = 2 only mark 1 is present.
    m.set_mark(n - 1);
    for (auto _: state)
      {
        acc |= m;
        benchmark::DoNotOptimize(acc.all());
      }
  }

  // Walks all successors of every state of a complete automaton of 64
  // states with `k` transitions each.
  void walk(benchmark::State& state, bool swarm)
  {
    const int k = static_cast<int>(state.range(0)), states = 64;
    dicts d(4);
    omega::fasttgbaexplicit a(&d.aps, &d.accs);
    // States are numbered 1 to 64, and state s goes to 1 + (7s + t) % 64; for s = 1 and k = 2 the
    // targets are 8 and 9.
    for (int s = 1; s <= states; ++s)
      for (int t = 0; t < k; ++t)
        a.add_transition(s, 1 + (s * 7 + t) % states, omega::cube(d.aps),
                         omega::markset(d.accs));
    for (auto _: state)
      for (int s = 1; s <= states; ++s)
        {
          const omega::fasttgba_state* st = a.get_state(s);
          omega::fasttgba_succ_iterator* it
            = swarm ? a.swarm_succ_iter(st, s) : a.succ_iter(st);
          for (it->first(); !it->done(); it->next())
            it->current_state()->destroy();
          delete it;
        }
    // Items are transitions: 64 states times k per walk.
    state.SetItemsProcessed(state.iterations() * states * k);
  }

  void BM_walk_plain(benchmark::State& state)
  {
    walk(state, false);
  }

  void BM_walk_swarm(benchmark::State& state)
  {
    walk(state, true);
  }
}

BENCHMARK(BM_cube_conjunction)->Arg(8)->Arg(64)->Arg(200);
BENCHMARK(BM_markset_union)->Arg(2)->Arg(64);
BENCHMARK(BM_walk_plain)->Arg(2)->Arg(16);
BENCHMARK(BM_walk_swarm)->Arg(2)->Arg(16);
