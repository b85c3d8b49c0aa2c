// Exploration of the fast product of Fischer's protocol (N processes) with
// a one-state property automaton, in plain and shuffled successor order,
// and of the model alone: states per second of the successor generation,
// the cube matching, the state pool and the hashing.
#include <benchmark/benchmark.h>

#include "tests/timed/fast_product/fast_setup.hh"

namespace
{
  template <class Automaton>
  void run(benchmark::State& st, fast_test::fast_setup& s, int swarm)
  {
    size_t states = 0;
    for (auto _: st)
      {
        Automaton a(s.gen());
        states = fast_test::explore(a, swarm).states;
        benchmark::DoNotOptimize(states);
      }
    st.counters["states"] = double(states);
    st.counters["states/s"] = benchmark::Counter(
      double(states) * double(st.iterations()), benchmark::Counter::kIsRate);
  }

  // One proposition, so that every successor evaluates the valuation and
  // matches a property transition.
  void with_property(fast_test::fast_setup& s)
  {
    const int p = s.prop("id == 0");
    s.edge(1, 1, {{p, true}});
    s.edge(1, 1, {{p, false}});
    s.bind();
  }

  void explore_product(benchmark::State& st)
  {
    fast_test::fast_setup s(timed_test::fischer(int(st.range(0))));
    with_property(s);
    run<XYZ::fastta_Product>(st, s, -1);
  }

  void explore_product_shuffled(benchmark::State& st)
  {
    fast_test::fast_setup s(timed_test::fischer(int(st.range(0))));
    with_property(s);
    run<XYZ::fastta_Product>(st, s, 1);
  }

  void explore_model(benchmark::State& st)
  {
    fast_test::fast_setup s(timed_test::fischer(int(st.range(0))));
    s.bind();
    run<XYZ::ftgba_nta>(st, s, -1);
  }
}

BENCHMARK(explore_product)->DenseRange(3, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(explore_product_shuffled)
  ->DenseRange(5, 6)
  ->Unit(benchmark::kMillisecond);
BENCHMARK(explore_model)->DenseRange(3, 6)->Unit(benchmark::kMillisecond);
