// Completion: every state gets a transition for every valuation.
#ifndef OMEGA_TGBAALGOS_COMPLETE_HH
#define OMEGA_TGBAALGOS_COMPLETE_HH

#include "omega/tgba/tgbaexplicit.hh"

namespace omega
{
  // A new automaton with the language of `aut`, owned by the caller, on
  // `aut`'s dictionary, in which every state has a transition for every
  // valuation of the propositions.  The valuations a state of `aut` does
  // not handle lead to a sink labelled 0 that loops on everything and
  // never accepts; the other states are numbered in depth-first order from
  // 1.  When `aut` has no acceptance condition, the result has one, for the
  // constant true, carried by every transition but the sink's loop.
  tgba_explicit_number* tgba_complete(const tgba* aut);
}

#endif
