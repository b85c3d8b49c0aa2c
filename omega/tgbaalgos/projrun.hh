// The part of an accepting run that belongs to one operand of a product.
#ifndef OMEGA_TGBAALGOS_PROJRUN_HH
#define OMEGA_TGBAALGOS_PROJRUN_HH

#include "omega/tgbaalgos/emptiness.hh"

namespace omega
{
  // A new run, owned by the caller, whose steps hold the states that
  // `a_run`'s project_state gives for the steps of `run` and `a_proj`;
  // labels and acceptance conditions are kept.  Steps whose state cannot
  // be projected hold null.
  tgba_run* project_tgba_run(const tgba* a_run, const tgba* a_proj,
                             const tgba_run* run);
}

#endif
