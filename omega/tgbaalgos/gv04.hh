// The Tarjan-based emptiness check of Geldenhuys and Valmari, for automata
// with at most one acceptance condition, carried by transitions.
#ifndef OMEGA_TGBAALGOS_GV04_HH
#define OMEGA_TGBAALGOS_GV04_HH

#include "omega/tgbaalgos/emptiness.hh"

namespace omega
{
  // One depth-first search that stops at the first accepting cycle.  The
  // check reads no option; check() runs the search once, later calls
  // return null.  Throws std::invalid_argument when `a` has more than one
  // acceptance condition.
  emptiness_check* explicit_gv04_check(const tgba* a,
                                       option_map o = option_map());
}

#endif
