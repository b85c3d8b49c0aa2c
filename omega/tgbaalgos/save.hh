// Automata in a line-oriented text format.
#ifndef OMEGA_TGBAALGOS_SAVE_HH
#define OMEGA_TGBAALGOS_SAVE_HH

#include <iosfwd>

#include "omega/tgba/tgba.hh"

namespace omega
{
  // Writes the reachable part of `g`: "acc =" and the quoted names of its
  // acceptance conditions, then one line per transition: the quoted
  // texts of its source, its destination and its condition, and the
  // quoted names of its acceptance conditions.
  std::ostream& tgba_save_reachable(std::ostream& os, const tgba* g);
}

#endif
