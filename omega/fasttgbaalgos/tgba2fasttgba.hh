// Conversion of the property automaton into a fast automaton.
#ifndef OMEGA_FASTTGBAALGOS_TGBA2FASTTGBA_HH
#define OMEGA_FASTTGBAALGOS_TGBA2FASTTGBA_HH

#include "omega/fasttgba/acc_dict.hh"
#include "omega/fasttgba/ap_dict.hh"
#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/tgba/tgba.hh"

namespace omega
{
  // A new fast automaton, owned by the caller, with the states of `a`
  // numbered from 1 in breadth-first order (the initial state is 1).
  //
  // Every proposition of a's dictionary is numbered in `aps` (in the
  // order of the dictionary's proposition map) and every acceptance
  // condition of `a` becomes a mark of `accs` named by the dump of its
  // formula, after the marks already there.  Each transition becomes one
  // fast transition per path of its condition BDD, all with the mark set
  // of its acceptance conditions.  Each state records its component in the
  // SCC map of `a`, whether that component is accepting, a strength (0
  // accepting, 3 not) and the formula labelling the source state, which
  // stays valid as long as `a` lives.
  //
  // `a` is meant to be a formula-labelled explicit automaton; the states
  // of other automata get no formula.
  fasttgbaexplicit* tgba_2_fasttgba(const tgba* a, ap_dict& aps,
                                    acc_dict& accs);
}

#endif
