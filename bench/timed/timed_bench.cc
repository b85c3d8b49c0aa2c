// Guard, update and function evaluation on a bound state, and the
// extrapolation of its zone, as the successor computation runs them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "nta/systembuilder.hh"
#include "nta/xtaparser.hh"
#include "timed/evaluator.hh"

namespace
{
  // The model has two edges: a -> b, whose guard indexes arrays by i and compares clocks, and b ->
  // a, whose guard calls total on arr by reference.
  const char* model
    = "clock x, y, z[4]; int[0,20] v = 12; int i; int arr[3] = {3, 1, 2};\n"
      "int total(int &a[3]) { int s = 0; for (k : int[0,2]) { s += a[k]; } "
      "return s; }\n"
      "process P() {\n"
      "  state a { x <= 30 }, b;\n"
      "  init a;\n"
      "  trans a -> b { guard x > 5 && y < v && arr[i] == 3 && z[i] - x <= 4;\n"
      "                 assign arr[i] = arr[i] % 7 + 1, i = (i + 1) % 3, x = "
      "0; },\n"
      "        b -> a { guard total(arr) > 4 && z[2] >= 3; assign z[i] = 1; "
      "};\n"
      "}\nsystem P;";

  // Holds a parsed system with its evaluator bound to a state buffer, and start keeps the first
  // state so that reset() can restore it.
  struct Loaded
  {
    NTA::TimedAutomataSystem sys;
    rovozo::Evaluator ev;
    rovozo::layout_t layout;
    std::vector<char> state, start;
    // These point into sys, so they are valid only as long as this Loaded.
    NTA::edge_t* edges[2];

    Loaded()
    {
      {
        // The builder lives in its own block, so it is destroyed before the declarations are
        // processed.
        NTA::SystemBuilder b(&sys);
        parseXTA(model, &b, true);
      }
      ev.processDeclGlobals(sys);
      std::vector<NTA::instance_t> procs(sys.getProcesses().begin(),
                                         sys.getProcesses().end());
      ev.processDecl(procs);
      // The state size comes from the evaluator's slot count and clock dimension, so the layout
      // needs the declarations processed above.
      layout = rovozo::layout_t::make(1, ev.slotCount(), ev.clocks.dim);
      state.assign(layout.stateSize, 0);
      // ev works on this buffer from here on, so state is never resized afterwards, and reset()
      // copies into the same storage.
      ev.bind(state.data(), layout);
      // Variables start at their declared initial values, written as int32 words at the layout's
      // variable offset.
      std::copy(ev.initialValues.begin(), ev.initialValues.end(),
                reinterpret_cast<int32_t*>(state.data() + layout.offVar));
      ev.clocks.initial();
      ev.clocks.up();
      ev.clocks.set(1, 0);
      ev.clocks.up();
      // start is taken after the clock steps, so it holds both the starting zone and the
      // variables.
      start = state;
      // These are the first two edges of the first template, in the order the model lists them.
      auto it = sys.getTemplates().front().edges.begin();
      edges[0] = &*it++;
      edges[1] = &*it;
    }
    void reset() { std::copy(start.begin(), start.end(), state.begin()); }
  };

  void BM_guard(benchmark::State& s)
  {
    Loaded m;
    // The guard is compiled once, outside the loop, and the state is reset before each run so that
    // every run sees the same values.
    rovozo::Evaluator::code_t g = m.ev.compile(0, m.edges[0]->guard);
    for (auto _: s)
      {
        m.reset();
        benchmark::DoNotOptimize(m.ev.run(g).get());
      }
  }

  void BM_update(benchmark::State& s)
  {
    Loaded m;
    rovozo::Evaluator::code_t u = m.ev.compile(0, m.edges[0]->assign);
    for (auto _: s)
      {
        // There is no reset here: i cycles through 0, 1 and 2, and arr[i] % 7 + 1 keeps every
        // element in 1..7 (3 becomes 4, 7 becomes 1), so repeated updates stay in range.
        m.ev.runCmd(u);
        benchmark::DoNotOptimize(m.state.data());
      }
  }

  void BM_functionGuard(benchmark::State& s)
  {
    Loaded m;
    // This is the b -> a guard, which runs total's loop over three elements.
    rovozo::Evaluator::code_t g = m.ev.compile(0, m.edges[1]->guard);
    for (auto _: s)
      {
        m.reset();
        benchmark::DoNotOptimize(m.ev.run(g).get());
      }
  }

  // The uncompiled path: the compiled form is looked up per call.
  void BM_guardByExpression(benchmark::State& s)
  {
    Loaded m;
    for (auto _: s)
      {
        m.reset();
        benchmark::DoNotOptimize(m.ev.eval(0, m.edges[0]->guard).get());
      }
  }

  void BM_extrapolate(benchmark::State& s)
  {
    Loaded m;
    const int mode = static_cast<int>(s.range(0));
    // The argument runs through modes 0 to 4, and modes 2 to 4 also switch on local bounds.
    m.ev.clocks.extrapolation_mode = mode;
    m.ev.local_bounds = mode > 1;
    for (auto _: s)
      {
        // Extrapolation changes the bound zone, so the zone is restored each iteration.
        m.reset();
        m.ev.extrapolate();
        benchmark::DoNotOptimize(m.state.data());
      }
  }

  // The per-location clock bounds of a ring of 20 locations whose last
  // edge copies x := y + offset and y := x: the bounds grow without limit,
  // and the time to find them must not grow with the offset.
  void BM_boundsOfClockCopies(benchmark::State& s)
  {
    std::string text = "clock x, y;\nprocess P() {\nstate";
    const int L = 20;
    for (int l = 0; l < L; ++l)
      text += (l ? ", l" : " l") + std::to_string(l);
    text += ";\ninit l0;\ntrans";
    for (int l = 0; l < L; ++l)
      {
        text += (l ? ",\n l" : " l") + std::to_string(l) + " -> l"
                + std::to_string((l + 1) % L) + " { guard x > "
                + std::to_string(l) + " && y < " + std::to_string(l);
        if (l + 1 == L)
          text += "; assign x = y + " + std::to_string(s.range(0)) + ", y = x";
        text += "; }";
      }
    text += ";\n}\nsystem P;";
    NTA::TimedAutomataSystem sys;
    {
      NTA::SystemBuilder b(&sys);
      // Parsing and the declarations run once, outside the loop, so only the bound computation is
      // timed.
      parseXTA(text.c_str(), &b, true);
    }
    rovozo::Evaluator ev;
    ev.processDeclGlobals(sys);
    std::vector<NTA::instance_t> procs(sys.getProcesses().begin(),
                                       sys.getProcesses().end());
    ev.processDecl(procs);
    for (auto _: s)
      {
        ev.computeLocClockLimits();
        benchmark::DoNotOptimize(ev.locClockLimits.data());
      }
  }
}

BENCHMARK(BM_guard);
BENCHMARK(BM_update);
BENCHMARK(BM_functionGuard);
BENCHMARK(BM_guardByExpression);
BENCHMARK(BM_extrapolate)->DenseRange(0, 4);
// The offsets 1, 1000 and 1000000 span six orders of magnitude, so any time that depends on the
// offset would show.
BENCHMARK(BM_boundsOfClockCopies)->Arg(1)->Arg(1000)->Arg(1000000);
