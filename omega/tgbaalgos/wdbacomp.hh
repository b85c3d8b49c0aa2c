// Complementation of weak deterministic Büchi automata, as a view.
#ifndef OMEGA_TGBAALGOS_WDBACOMP_HH
#define OMEGA_TGBAALGOS_WDBACOMP_HH

#include "omega/tgba/tgba.hh"

namespace omega
{
  // A new view, owned by the caller, that completes every state of `aut`
  // with transitions to an accepting sink and makes a transition
  // accepting exactly when it is not accepting in `aut`.  For a
  // deterministic `aut` with at most one acceptance condition in which
  // every SCC is entirely accepting or entirely rejecting, it accepts the
  // complement of `aut`'s language.  `aut` must outlive the view.
  tgba* wdba_complement(const tgba* aut);
}

#endif
