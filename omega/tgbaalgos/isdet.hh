// Determinism and completeness of the reachable part of an automaton.
#ifndef OMEGA_TGBAALGOS_ISDET_HH
#define OMEGA_TGBAALGOS_ISDET_HH

#include "omega/tgba/tgba.hh"

namespace omega
{
  // The number of reachable states with two outgoing transitions whose
  // conditions overlap.
  unsigned count_nondet_states(const tgba* a);

  // No reachable state has overlapping outgoing transitions.
  bool is_deterministic(const tgba* a);

  // The conditions of the transitions leaving each reachable state cover
  // every assignment.
  bool is_complete(const tgba* a);
}

#endif
