// The sequential checks of fast automata over a whole state space: a
// random explicit automaton whose transitions carry only one of its two
// marks, so that every check explores all of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/fasttgbaalgos/ec/dijkstracheck.hh"
#include "omega/fasttgbaalgos/ec/opt_dijkstra_scc.hh"
#include "omega/fasttgbaalgos/ec/opt_tarjan_scc.hh"
#include "omega/fasttgbaalgos/ec/unioncheck.hh"

namespace
{
  // Builds a random automaton of n states and an instantiator over it, and the checks reach it
  // only through inst.
  struct space
  {
    explicit space(int n)
      : aut(nullptr)
    {
      accs.register_acc_for_aut("a", nullptr);
      accs.register_acc_for_aut("b", nullptr);
      aut.reset(new omega::fasttgbaexplicit(&aps, &accs));
      // A fixed seed makes every run build the same automaton.
      std::mt19937 gen(42);
      // Offsets run from -20 to 3, so the random edges from state i lead to states i - 20 through
      // i + 3, mostly backwards.
      std::uniform_int_distribution<int> near(-20, 3);
      omega::markset a = omega::markset(accs) | 1ul;
      omega::markset none(accs);
      // All n states exist before the loop below adds the transitions that name them.
      for (int i = 0; i < n; ++i)
        aut->add_state(i);
      for (int i = 0; i < n; ++i)
        {
          // The unmarked ring i -> i + 1, closed by n - 1 -> 0, joins all states into one strongly
          // connected component.
          aut->add_transition(i, (i + 1) % n, omega::cube(aps), none);
          for (int k = 0; k < 2; ++k)
            {
              int d = i + near(gen);
              // Targets are clamped into [0, n - 1]: for i = 5 with offset -20, d is 0, and for i
              // = n - 1 with offset 3, d is n - 1, a self-loop.
              d = d < 0 ? 0 : d >= n ? n - 1 : d;
              // Of each state's two random edges, the first carries the empty set none and the
              // second carries the one-bit set a.
              aut->add_transition(i, d, omega::cube(aps), k ? a : none);
            }
        }
      // The same automaton is passed to the instantiator twice.
      autos = {aut.get(), aut.get()};
      inst.reset(new omega::simple_instanciator(autos));
    }

    // Members are destroyed in reverse order, so inst and aut go before the dictionaries that aut
    // was built with.
    omega::ap_dict aps;
    omega::acc_dict accs;
    std::unique_ptr<omega::fasttgbaexplicit> aut;
    std::vector<const omega::fasttgba*> autos;
    std::unique_ptr<omega::simple_instanciator> inst;
  };

  template <class C> void BM_check(benchmark::State& state, std::string option)
  {
    space s(static_cast<int>(state.range(0)));
    for (auto _: state)
      {
        // A new checker is built each iteration, so nothing from an earlier check carries over,
        // and the option string is passed to it unchanged.
        C c(s.inst.get(), option);
        benchmark::DoNotOptimize(c.check());
      }
    // Items are states, n per check.
    state.SetItemsProcessed(state.iterations() * state.range(0));
  }

  // These wrappers fix the checker type, so BENCHMARK_CAPTURE can register plain functions that
  // take an option string.
  void BM_tarjan(benchmark::State& st, std::string o)
  {
    BM_check<omega::opt_tarjan_ec>(st, o);
  }
  void BM_opt_dijkstra(benchmark::State& st, std::string o)
  {
    BM_check<omega::opt_dijkstra_ec>(st, o);
  }
  void BM_uc13(benchmark::State& st, std::string o)
  {
    BM_check<omega::unioncheck>(st, o);
  }
  void BM_tuc13(benchmark::State& st, std::string o)
  {
    BM_check<omega::tarjanunioncheck>(st, o);
  }
  void BM_dijkstra(benchmark::State& st, std::string o)
  {
    BM_check<omega::dijkstracheck>(st, o);
  }

  // Only this run passes "-cs", the others pass an empty option, and all of them check 100000
  // states.
  BENCHMARK_CAPTURE(BM_tarjan, plain, std::string("-cs"))
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
  BENCHMARK_CAPTURE(BM_tarjan, compressed, std::string(""))
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
  BENCHMARK_CAPTURE(BM_opt_dijkstra, compressed, std::string(""))
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
  BENCHMARK_CAPTURE(BM_uc13, compressed, std::string(""))
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
  BENCHMARK_CAPTURE(BM_tuc13, compressed, std::string(""))
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
  BENCHMARK_CAPTURE(BM_dijkstra, compressed, std::string(""))
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
}
