// Reading texts with one very long token: a model file whose first line is
// a long comment, and a property with a long run of blanks.  The time must
// grow linearly with the length of the token.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "nta/modelreader.hh"
#include "nta/system.hh"
#include "omega/ltlast/formula.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlparse/public.hh"

namespace
{
  void BM_ModelFileWithALongLine(benchmark::State& state)
  {
    const std::string text
      = "// " + std::string(state.range(0), 'x')
        + "\nint v;\nprocess P() { state a; init a; }\nsystem P;\n";
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
      {
        state.SkipWithError("no temporary file");
        return;
      }
    std::fwrite(text.data(), 1, text.size(), file);
    for (auto _: state)
      {
        std::rewind(file);
        NTA::TimedAutomataSystem system;
        benchmark::DoNotOptimize(parseXTA(file, &system, true));
      }
    std::fclose(file);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetComplexityN(state.range(0));
  }
  BENCHMARK(BM_ModelFileWithALongLine)
    ->RangeMultiplier(4)
    ->Range(1 << 16, 1 << 22)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

  void BM_PropertyWithLongBlanks(benchmark::State& state)
  {
    const std::string text
      = "[]<>" + std::string(state.range(0), ' ') + "\"P.a\"";
    for (auto _: state)
      {
        omega::ltl::formula_syntax_errors errors;
        omega::ltl::formula* f = omega::ltl::parse(
          text, errors, omega::ltl::default_environment::instance(), false);
        if (f)
          f->destroy();
      }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetComplexityN(state.range(0));
  }
  BENCHMARK(BM_PropertyWithLongBlanks)
    ->RangeMultiplier(4)
    ->Range(1 << 16, 1 << 22)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
}
