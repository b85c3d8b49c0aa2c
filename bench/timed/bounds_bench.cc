// Reading a model and computing its clock bounds (TAGen::read: the parse,
// the declarations, the bounds of every location and their closure under
// the network's copies), on families whose bound analysis can grow faster
// than the model; for models with more clocks than a stored state holds,
// the parse and the declarations alone, which compute the bounds too; for
// chains of calls with value parameters, the declarations and the
// compilation of the edges with the bodies they call.  bench/bounds.sh
// writes the same families and times whole runs of tmc on them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "nta/modelreader.hh"
#include "timed/evaluator.hh"
#include "timed/ta_gen.hh"

namespace
{
  std::string num(long v)
  {
    return std::to_string(v);
  }

  // Functions f0 .. f`depth` over two clock reference parameters: f0
  // copies one into the other, f(k) calls f(k-1) `calls` times with the
  // arguments alternately swapped, and one edge calls f`depth`: calls^depth
  // copies on one call path, from a model linear in calls · depth.
  std::string callTree(long calls, long depth)
  {
    std::string t = "clock x, y;\nvoid f0(clock &a, clock &b) { a = b; }\n";
    for (long k = 1; k <= depth; ++k)
      {
        t += "void f" + num(k) + "(clock &a, clock &b) {";
        for (long c = 0; c < calls; ++c)
          t += " f" + num(k - 1) + (c % 2 == 0 ? "(a, b);" : "(b, a);");
        t += " }\n";
      }
    return t
           + "process P() {\nstate l0 { x <= 5 }, l1;\ninit l0;\ntrans\n"
             "  l0 -> l1 { guard y > 3; assign f"
           + num(depth)
           + "(x, y); },\n"
             "  l1 -> l0 { guard x < 7; assign x = 0; };\n}\nsystem P;\n";
  }

  // `procs` processes of one template with an index parameter, each a
  // ring of `locs` locations whose every edge copies the next process's
  // clock into its own: x[i] = x[(i + 1) % N] + 1.
  std::string copyRing(long procs, long locs)
  {
    std::string t = "const int N = " + num(procs)
                    + ";\nclock x[N];\n"
                      "process P(const int[0, N - 1] i) {\nstate";
    for (long k = 0; k < locs; ++k)
      t += std::string(k ? "," : "") + " l" + num(k)
           + " { x[i] <= " + num(k + 10) + " }";
    t += ";\ninit l0;\ntrans";
    for (long k = 0; k < locs; ++k)
      t += std::string(k ? "," : "") + "\n  l" + num(k) + " -> l"
           + num((k + 1) % locs) + " { guard x[i] > " + num(k)
           + "; assign x[i] = x[(i + 1) % N] + 1; }";
    return t + ";\n}\nsystem P;\n";
  }

  // One process, a ring of `edges` locations over the clocks x[100], each
  // edge copying x[i] = x[j] with i and j variables that the edges move.
  std::string indexedCopies(long edges)
  {
    std::string t = "clock x[100];\nint[0, 99] i, j;\nprocess P() {\nstate";
    for (long k = 0; k < edges; ++k)
      t += std::string(k ? "," : "") + " l" + num(k)
           + " { x[i] <= " + num(k % 50 + 10) + " }";
    t += ";\ninit l0;\ntrans";
    for (long k = 0; k < edges; ++k)
      t += std::string(k ? "," : "") + "\n  l" + num(k) + " -> l"
           + num((k + 1) % edges) + " { guard x[j] > " + num(k % 50)
           + "; assign x[i] = x[j], i = (i + " + num(k % 7 + 1)
           + ") % 100, j = (j + " + num(k % 11 + 1) + ") % 100; }";
    return t + ";\n}\nsystem P;\n";
  }

  // Functions f0 .. f`depth` over two clock references, f0 copying one
  // into the other and f(k) calling f(k-1); one edge calls f`depth`:
  // calls nested depth + 1 deep.
  std::string callChain(long depth)
  {
    std::string t = "clock x, y;\nvoid f0(clock &a, clock &b) { a = b; }\n";
    for (long k = 1; k <= depth; ++k)
      t += "void f" + num(k) + "(clock &a, clock &b) { f" + num(k - 1)
           + "(a, b); }\n";
    return t
           + "process P() {\nstate l0 { x <= 5 };\ninit l0;\ntrans\n"
             "  l0 -> l0 { guard y > 3; assign f"
           + num(depth)
           + "(x, y); },\n"
             "  l0 -> l0 { guard x < 7; assign x = 0; };\n}\nsystem P;\n";
  }

  // Functions f0 .. f`depth` over ten clock references: f0 copies a1 into
  // a0, f(k) calls f(k-1) twice, the references swapped and then rotated,
  // and one edge calls f`depth` on x[10]: 2^depth call paths, each
  // binding the references its own way.
  std::string swapTree(long depth)
  {
    std::string params = "clock &a0", swapped = "a1, a0", rotated,
                args = "x[0]";
    for (long i = 1; i < 10; ++i)
      {
        params += ", clock &a" + num(i);
        if (i >= 2)
          swapped += ", a" + num(i);
        rotated += "a" + num(i) + ", ";
        args += ", x[" + num(i) + "]";
      }
    rotated += "a0";
    std::string t = "clock x[10];\nvoid f0(" + params + ") { a0 = a1; }\n";
    for (long k = 1; k <= depth; ++k)
      t += "void f" + num(k) + "(" + params + ") { f" + num(k - 1) + "("
           + swapped + "); f" + num(k - 1) + "(" + rotated + "); }\n";
    return t
           + "process P() {\nstate l0 { x[0] <= 5 }, l1;\ninit l0;\ntrans\n"
             "  l0 -> l1 { guard x[1] > 3; assign f"
           + num(depth) + "(" + args
           + "); },\n"
             "  l1 -> l0 { guard x[0] < 7; assign x[0] = 0; };\n}\n"
             "system P;\n";
  }

  // One location with `edges` edges back to itself over the clocks
  // x[`clocks`], each guarding one clock and resetting another.
  std::string edgeResets(long edges, long clocks)
  {
    std::string t = "clock x[" + num(clocks)
                    + "];\nprocess P() {\nstate l0;\ninit l0;\ntrans";
    for (long k = 0; k < edges; ++k)
      t += std::string(k ? "," : "") + "\n  l0 -> l0 { guard x["
           + num((2 * k + 1) % clocks) + "] > " + num(k % 50) + "; assign x["
           + num(2 * k % clocks) + "] = 0; }";
    return t + ";\n}\nsystem P;\n";
  }

  // One location with `edges` edges back to itself over the clocks
  // x[100][60], each calling a function that resets the element of a row
  // (by reference) at an integer argument.
  std::string rowResets(long edges)
  {
    std::string t = "clock x[100][60];\n"
                    "void reset(clock &r[60], int j) { r[j] = 0; }\n"
                    "process P() {\nstate l0;\ninit l0;\ntrans";
    for (long k = 0; k < edges; ++k)
      t += std::string(k ? "," : "") + "\n  l0 -> l0 { guard x["
           + num(k * 7 % 100) + "][" + num(k % 60) + "] > " + num(k % 50)
           + "; assign reset(x[" + num(k % 100) + "], " + num(k * 13 % 60)
           + "); }";
    return t + ";\n}\nsystem P;\n";
  }

  // Functions f0 .. f`depth` and g1 .. g`depth` of one value parameter n:
  // g(k) returns n and f(k) returns f(k-1)(n) + g(k)(n) - n; one edge sets
  // v from a call of f`depth`.  Declaring each parameter while the bodies
  // are compiled evaluates its range.
  std::string valueChain(long depth)
  {
    std::string t = "clock x;\nint v = 0;\nint f0(int n) { return n; }\n";
    for (long k = 1; k <= depth; ++k)
      t += "int g" + num(k) + "(int n) { return n; }\nint f" + num(k)
           + "(int n) { return f" + num(k - 1) + "(n) + g" + num(k)
           + "(n) - n; }\n";
    return t
           + "process P() {\nstate l0 { x <= 5 };\ninit l0;\ntrans\n"
             "  l0 -> l0 { guard x >= 1; assign v = f"
           + num(depth) + "(1), x = 0; };\n}\nsystem P;\n";
  }

  // The model in a temporary .xta file (the reader picks the form by the
  // name), removed when it goes out of scope.
  class ModelFile
  {
  public:
    explicit ModelFile(const std::string& text)
    {
      char name[] = "/tmp/tmc-bounds-XXXXXX.xta";
      const int fd = mkstemps(name, 4);
      if (fd < 0)
        return;
      name_ = name;
      ok_ = write(fd, text.data(), text.size()) == ssize_t(text.size());
      ok_ = close(fd) == 0 && ok_;
    }
    ~ModelFile()
    {
      if (!name_.empty())
        std::remove(name_.c_str());
    }
    ModelFile(const ModelFile&) = delete;
    ModelFile& operator=(const ModelFile&) = delete;
    bool ok() const { return ok_; }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    bool ok_ = false;
  };

  void readModel(benchmark::State& s, const std::string& text)
  {
    ModelFile file(text);
    if (!file.ok())
      {
        s.SkipWithError("cannot write the model file");
        return;
      }
    for (auto _: s)
      {
        rovozo::TAGen g;
        g.read(file.name());
        benchmark::DoNotOptimize(&g);
      }
    s.counters["model_bytes"] = double(text.size());
  }

  // Reads the model and lays its declarations out, computing the bounds;
  // with `compileEdges`, then compiles every edge's guard and update, with
  // the function bodies they call (TAGen::read compiles none: the
  // generators compile the model once the property is read).
  void declareModel(benchmark::State& s, const std::string& text,
                    bool compileEdges = false)
  {
    for (auto _: s)
      {
        NTA::TimedAutomataSystem sys;
        if (!parseXTA(text.c_str(), &sys, true))
          {
            s.SkipWithError("the model has errors");
            return;
          }
        std::vector<NTA::instance_t> procs(sys.getProcesses().begin(),
                                           sys.getProcesses().end());
        rovozo::Evaluator ev;
        ev.processDeclGlobals(sys);
        ev.processDecl(procs);
        benchmark::DoNotOptimize(ev.clockLimits.data());
        for (size_t p = 0; compileEdges && p < procs.size(); ++p)
          for (const NTA::edge_t& e: procs[p].templ->edges)
            {
              benchmark::DoNotOptimize(ev.compile(int32_t(p), e.guard));
              benchmark::DoNotOptimize(ev.compile(int32_t(p), e.assign));
            }
      }
    s.counters["model_bytes"] = double(text.size());
  }

  void BM_boundsOfCallTree(benchmark::State& s)
  {
    readModel(s, callTree(s.range(0), s.range(1)));
  }

  void BM_boundsOfCopyRing(benchmark::State& s)
  {
    readModel(s, copyRing(s.range(0), s.range(1)));
  }

  void BM_boundsOfIndexedCopies(benchmark::State& s)
  {
    readModel(s, indexedCopies(s.range(0)));
  }

  void BM_boundsOfCallChain(benchmark::State& s)
  {
    readModel(s, callChain(s.range(0)));
  }

  void BM_boundsOfSwapTree(benchmark::State& s)
  {
    readModel(s, swapTree(s.range(0)));
  }

  // x[clocks] and x[100][60] are too many clocks for a stored state.
  void BM_boundsOfEdgeResets(benchmark::State& s)
  {
    declareModel(s, edgeResets(s.range(0), s.range(1)));
  }

  void BM_boundsOfRowResets(benchmark::State& s)
  {
    declareModel(s, rowResets(s.range(0)));
  }

  void BM_compileValueChain(benchmark::State& s)
  {
    declareModel(s, valueChain(s.range(0)), true);
  }
}

// Arguments: calls a level, depth.
BENCHMARK(BM_boundsOfCallTree)
  ->ArgsProduct({{10}, {3, 4, 5, 6, 7}})
  ->ArgsProduct({{2}, {12, 14, 16, 18, 20, 22}})
  ->Unit(benchmark::kMillisecond);
// Arguments: processes, locations.
BENCHMARK(BM_boundsOfCopyRing)
  ->ArgsProduct({{100}, {5, 10, 20, 40}})
  ->ArgsProduct({{25, 50}, {20}})
  ->Unit(benchmark::kMillisecond);
// Argument: edges.
BENCHMARK(BM_boundsOfIndexedCopies)
  ->Arg(30)
  ->Arg(100)
  ->Arg(300)
  ->Arg(1000)
  ->Unit(benchmark::kMillisecond);
// Argument: depth.
BENCHMARK(BM_boundsOfCallChain)
  ->Arg(100)
  ->Arg(300)
  ->Arg(1000)
  ->Unit(benchmark::kMillisecond);
// Argument: depth.
BENCHMARK(BM_boundsOfSwapTree)
  ->Arg(8)
  ->Arg(16)
  ->Arg(24)
  ->Unit(benchmark::kMillisecond);
// Arguments: edges, clocks.
BENCHMARK(BM_boundsOfEdgeResets)
  ->Args({300, 600})
  ->Args({3000, 6000})
  ->Unit(benchmark::kMillisecond);
// Argument: edges.
BENCHMARK(BM_boundsOfRowResets)
  ->Arg(300)
  ->Arg(3000)
  ->Unit(benchmark::kMillisecond);
// Argument: depth.
BENCHMARK(BM_compileValueChain)
  ->Arg(300)
  ->Arg(1000)
  ->Arg(3000)
  ->Arg(10000)
  ->Unit(benchmark::kMillisecond);
