// The nested depth-first emptiness check of Schwoon and Esparza, for
// automata with at most one acceptance condition, carried by transitions.
#ifndef OMEGA_TGBAALGOS_SE05_HH
#define OMEGA_TGBAALGOS_SE05_HH

#include <cstddef>

#include "omega/tgbaalgos/emptiness.hh"

namespace omega
{
  // With the option "bsh" set to a positive byte count, the search keeps
  // the colours of the states it has left in a bit-state table of that
  // size (it may miss cycles and is not safe); without it, in a table of
  // the visited states.  With the option "ar:from_stack", a result reads
  // its run off the search's stacks instead of computing a short one.
  // After a result, check() looks for a further cycle.
  //
  // Throws std::invalid_argument when `a` has more than one acceptance
  // condition or "bsh" is negative.
  emptiness_check* se05(const tgba* a, option_map o = option_map());

  emptiness_check* explicit_se05_search(const tgba* a,
                                        option_map o = option_map());

  emptiness_check* bit_state_hashing_se05_search(const tgba* a, size_t size,
                                                 option_map o = option_map());
}

#endif
