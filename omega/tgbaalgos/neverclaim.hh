// Büchi automata as Promela never claims for the Spin model checker.
#ifndef OMEGA_TGBAALGOS_NEVERCLAIM_HH
#define OMEGA_TGBAALGOS_NEVERCLAIM_HH

#include <iosfwd>

#include "omega/ltlast/formula.hh"
#include "omega/tgba/tgba.hh"

namespace omega
{
  // Writes the reachable part of `g` as a never claim; `f`, when given,
  // is quoted in a comment of the header, and with `comments` every state
  // block names its state.  A state is accepting when its first
  // transition carries every acceptance condition (or, on a state-based
  // automaton, when the automaton says so).  Throws std::invalid_argument
  // when `g` has more than one acceptance condition.
  std::ostream& never_claim_reachable(std::ostream& os, const tgba* g,
                                      const ltl::formula* f = nullptr,
                                      bool comments = false);
}

#endif
