// The reachable transition system of an automaton, without acceptance.
#ifndef OMEGA_TGBAALGOS_STRIPACC_HH
#define OMEGA_TGBAALGOS_STRIPACC_HH

#include "omega/tgba/tgbaexplicit.hh"

namespace omega
{
  // A new automaton, owned by the caller, over `aut`'s dictionary: every
  // reachable transition of `aut` with its condition and no acceptance
  // condition.  States are numbered in depth-first discovery order from 1
  // (the initial state); an initial state without transitions gives an
  // automaton without states.
  sba_explicit_number* strip_acceptance(const tgba* aut);
}

#endif
