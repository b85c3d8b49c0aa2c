// The start the timed fuzz targets share: a model read from text and its
// declarations laid out by an evaluator, as the generators do before a
// search, which computes the clock bounds too.
#ifndef TMC_FUZZ_TIMED_DECLARED_MODEL_HH
#define TMC_FUZZ_TIMED_DECLARED_MODEL_HH

#include <string>
#include <vector>

#include "nta/modelreader.hh"
#include "timed/evaluator.hh"

namespace tmc_fuzz
{
  // False when the text is no model, or the evaluator refuses its
  // declarations with a model or evaluation error (the message the user
  // would get); any other exception passes, as a fault of the evaluator.
  inline bool declareModel(const std::string& text,
                           NTA::TimedAutomataSystem& sys, rovozo::Evaluator& ev,
                           std::vector<NTA::instance_t>& procs)
  {
    if (!parseXTA(text.c_str(), &sys, true))
      return false;
    procs.assign(sys.getProcesses().begin(), sys.getProcesses().end());
    try
      {
        ev.processDeclGlobals(sys);
        ev.processDecl(procs);
      }
    catch (const rovozo::ModelError&)
      {
        return false;
      }
    catch (const rovozo::EvalError&)
      {
        return false;
      }
    return true;
  }
}

#endif
