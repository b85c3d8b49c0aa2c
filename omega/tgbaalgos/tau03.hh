// A nested depth-first emptiness check for generalised Büchi acceptance on
// transitions, with at least one acceptance condition.
#ifndef OMEGA_TGBAALGOS_TAU03_HH
#define OMEGA_TGBAALGOS_TAU03_HH

#include "omega/tgbaalgos/emptiness.hh"

namespace omega
{
  // The blue search visits every reachable state; when it has explored a
  // state, red searches push the acceptance conditions of its outgoing
  // transitions forward through known states, and the state closes an
  // accepting cycle when all conditions have come back to it.  Reads no
  // option; after a result, check() returns null.  Throws
  // std::invalid_argument when `a` has no acceptance condition.
  emptiness_check* explicit_tau03_search(const tgba* a,
                                         option_map o = option_map());
}

#endif
