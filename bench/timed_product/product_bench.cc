// Exploration of the timed product of Fischer's protocol (N processes)
// with a one-state property automaton, and of the model alone: states per
// second of the successor generation, the state pool and the hashing.
#include <benchmark/benchmark.h>

#include "tests/support/product_setup.hh"

namespace
{
  template <class Automaton>
  void run(benchmark::State& st, timed_test::product_setup& s)
  {
    size_t states = 0;
    for (auto _: st)
      {
        Automaton a(s.gen());
        states = timed_test::explore(a).states;
        benchmark::DoNotOptimize(states);
      }
    st.counters["states"] = double(states);
    st.counters["states/s"] = benchmark::Counter(
      double(states) * double(st.iterations()), benchmark::Counter::kIsRate);
  }

  void explore_product(benchmark::State& st)
  {
    timed_test::product_setup s(timed_test::fischer(int(st.range(0))));
    // One proposition, so that every successor evaluates the valuation
    // and matches a property edge.
    bdd p = s.prop("id == 0");
    s.edge("s0", "s0", p);
    s.edge("s0", "s0", !p);
    s.bind();
    run<XYZ::tgba_prod_Tgba>(st, s);
  }

  void explore_model(benchmark::State& st)
  {
    timed_test::product_setup s(timed_test::fischer(int(st.range(0))));
    s.bind();
    run<XYZ::tgba_nta>(st, s);
  }
}

BENCHMARK(explore_product)->DenseRange(3, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(explore_model)->DenseRange(3, 6)->Unit(benchmark::kMillisecond);
