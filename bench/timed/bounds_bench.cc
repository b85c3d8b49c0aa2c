// Reading a model and computing its clock bounds (TAGen::read: the parse,
// the declarations, the bounds of every location and their closure under
// the network's copies), on families whose bound analysis can grow faster
// than the model.  bench/bounds.sh writes the same families and times
// whole runs of tmc on them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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
