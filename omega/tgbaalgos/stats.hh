// Counts of the reachable part of an automaton.
#ifndef OMEGA_TGBAALGOS_STATS_HH
#define OMEGA_TGBAALGOS_STATS_HH

#include <iosfwd>

namespace omega
{
  class tgba;

  struct tgba_statistics
  {
    unsigned transitions = 0;
    unsigned states = 0;

    // "transitions: N" and "states: N", each on a line of its own.
    std::ostream& dump(std::ostream& os) const;
  };

  // Explores `g` breadth first and counts its states and transitions.
  tgba_statistics stats_reachable(const tgba* g);

  // The number of reachable states.  Explicit automata with number labels
  // answer from their own count, without being explored.
  unsigned count_states(const tgba* a);
}

#endif
