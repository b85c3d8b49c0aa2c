// Structural classes of automata.
#ifndef OMEGA_TGBAALGOS_SAFETY_HH
#define OMEGA_TGBAALGOS_SAFETY_HH

#include "omega/tgbaalgos/scc.hh"

namespace omega
{
  // Whether every accepting component is a single state whose only
  // transition is a loop under the condition true: once such a state is
  // reached, acceptance is certain.  `sm`, when given, is a built map of
  // `aut`; otherwise one is built for the call.
  bool is_guarantee_automaton(const tgba* aut, const scc_map* sm = nullptr);

  // Whether every reachable transition carries all acceptance conditions,
  // so that only a missing transition can reject a word.
  bool is_safety_mwdba(const tgba* aut);
}

#endif
