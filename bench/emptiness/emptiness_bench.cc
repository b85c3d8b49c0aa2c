// Emptiness checks over a whole state space: states per second of
// Couvreur's plain and shy searches and of the further checks on an automaton
// of n states with one acceptance condition that no transition carries (so the
// search visits everything).
#include <benchmark/benchmark.h>

#include <memory>

#include "omega/misc/bddalloc.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "tests/support/graph_automaton.hh"

namespace
{
  // State i goes back to its parent (i-1)/3, then to its children 3i+1,
  // 3i+2 and 3i+3 while they exist: one SCC of n states.
  test::graph tree(unsigned n)
  {
    test::graph g(n);
    for (unsigned i = 0; i < n; ++i)
      {
        g[i].push_back({static_cast<int>(i ? (i - 1) / 3 : 0)});
        for (unsigned k = 1; k <= 3 && 3 * i + k < n; ++k)
          g[i].push_back({static_cast<int>(3 * i + k)});
      }
    return g;
  }

  void run_check(benchmark::State& state, const char* spec)
  {
    omega::bdd_allocator alloc;
    int v = alloc.allocate_variables(1);
    unsigned n = static_cast<unsigned>(state.range(0));
    {
      test::graph_automaton a(tree(n));
      a.all_ = bdd_ithvar(v);
      a.neg_ = bdd_nithvar(v);
      const char* err;
      std::unique_ptr<omega::emptiness_check_instantiator> inst(
        omega::emptiness_check_instantiator::construct(spec, &err));
      for (auto _: state)
        {
          std::unique_ptr<omega::emptiness_check> ec(inst->instantiate(&a));
          std::unique_ptr<omega::emptiness_check_result> res(ec->check());
          benchmark::DoNotOptimize(res.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    alloc.release_variables(v, 1);
  }

  void BM_cou99(benchmark::State& state)
  {
    run_check(state, "Cou99");
  }

  void BM_cou99_shy(benchmark::State& state)
  {
    run_check(state, "Cou99(shy)");
  }

  void BM_cou99_nopoprem(benchmark::State& state)
  {
    run_check(state, "Cou99(!poprem)");
  }
}

BENCHMARK(BM_cou99)->Arg(1000)->Arg(100000);
BENCHMARK(BM_cou99_shy)->Arg(1000)->Arg(100000);
BENCHMARK(BM_cou99_nopoprem)->Arg(1000)->Arg(100000);
BENCHMARK_CAPTURE(run_check, magic, "CVWY90")->Arg(100000);
BENCHMARK_CAPTURE(run_check, magic_bsh, "CVWY90(bsh=1M)")->Arg(100000);
BENCHMARK_CAPTURE(run_check, se05, "SE05")->Arg(100000);
BENCHMARK_CAPTURE(run_check, gv04, "GV04")->Arg(100000);
BENCHMARK_CAPTURE(run_check, tau03, "Tau03")->Arg(100000);
BENCHMARK_CAPTURE(run_check, tau03_opt, "Tau03_opt")->Arg(100000);
