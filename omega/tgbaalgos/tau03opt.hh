// A nested depth-first emptiness check for generalised Büchi acceptance on
// transitions, any number of acceptance conditions, that recognises
// cycles through the blue stack by the conditions counted along it.
#ifndef OMEGA_TGBAALGOS_TAU03OPT_HH
#define OMEGA_TGBAALGOS_TAU03OPT_HH

#include "omega/tgbaalgos/emptiness.hh"

namespace omega
{
  // Options, read at construction:
  // - "condstack" (default 0): a red search adds the conditions of the
  //   transitions it goes down to what it propagates, and drops them
  //   again when it backs up;
  // - "ordering" (default 0, only with "condstack"): what is propagated
  //   into a state is first cut to a prefix of a fixed order of the
  //   conditions;
  // - "weights" (default 1): the blue search counts the conditions along
  //   its stack, so that a transition back into the stack closes a cycle
  //   as soon as the conditions on that cycle cover all of them;
  // - "redweights" (default 1, only with "weights"): red searches use
  //   those counts too.
  // After a result, check() returns null.
  emptiness_check* explicit_tau03_opt_search(const tgba* a,
                                             option_map o = option_map());
}

#endif
