// Models read from arbitrary text, loops, quantifiers and function calls
// included, have their clock bounds computed and closed as the generators
// do before a search; nothing of the model runs.  A model the evaluator
// refuses must say so with a model or evaluation error, and the analysis
// must stay fast whatever the constants, loops and copies of the model:
// the brief runs give every input a time limit, so a slow analysis is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/timed/declared_model.hh"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::string text(reinterpret_cast<const char*>(data), size);
  NTA::TimedAutomataSystem sys;
  rovozo::Evaluator ev;
  std::vector<NTA::instance_t> procs;
  if (!tmc_fuzz::declareModel(text, sys, ev, procs))
    return 0;
  ev.fitCuts(rovozo::clock_constant_limit(ev.clocks.dim));
  ev.closeBounds();
  // Every cut splits on two distinct clocks of the model.
  const int32_t clocks = ev.clockCount();
  for (const rovozo::Evaluator::Cut& c: ev.cuts)
    if (c.i < 0 || c.j < 0 || c.i >= clocks || c.j >= clocks || c.i == c.j)
      {
        std::fprintf(stderr, "cut over clocks %d and %d of %d\n", c.i, c.j,
                     clocks);
        std::abort();
      }
  (void)ev.largestBound();
  return 0;
}
