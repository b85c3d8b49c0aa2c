// Magic search: a nested depth-first emptiness check for automata with at
// most one acceptance condition, carried by transitions.
#ifndef OMEGA_TGBAALGOS_MAGIC_HH
#define OMEGA_TGBAALGOS_MAGIC_HH

#include <cstddef>

#include "omega/tgbaalgos/emptiness.hh"

namespace omega
{
  // With the option "bsh" set to a positive byte count, the search keeps
  // the colours of states in a bit-state table of that size (it may miss
  // cycles and is not safe); without it, in a table of the visited
  // states.  The options "ar:from_stack" of a result reads its run off the
  // search's stacks instead of computing a short one.
  //
  // Throws std::invalid_argument when `a` has more than one acceptance
  // condition or "bsh" is negative.
  emptiness_check* magic_search(const tgba* a, option_map o = option_map());

  emptiness_check* explicit_magic_search(const tgba* a,
                                         option_map o = option_map());

  emptiness_check* bit_state_hashing_magic_search(const tgba* a, size_t size,
                                                  option_map o = option_map());
}

#endif
