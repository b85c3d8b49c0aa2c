// Simplifications of an automaton through its strongly connected
// components.
#ifndef OMEGA_TGBAALGOS_SCCFILTER_HH
#define OMEGA_TGBAALGOS_SCCFILTER_HH

#include <bdd.h>

#include "omega/tgbaalgos/scc.hh"

namespace omega
{
  // A new explicit automaton, owned by the caller, with the states of
  // `aut` from which an accepting component is reachable.  Inside each
  // accepting component the acceptance conditions that others imply are
  // dropped and the remaining ones are mapped onto one compact set shared
  // by all components.  With `remove_all`, only transitions inside an
  // accepting component keep acceptance conditions; otherwise every
  // transition entering one does.
  //
  // Automata with formula or string labels keep their labels; others are
  // numbered in depth-first order from 1.  For formula and number results,
  // the variables of `susp_vars` (a conjunction, bddtrue for none) are
  // removed from the conditions of the transitions that do not stay in or
  // (with `keep_susp_on_entry`) enter an accepting component, and those
  // of `ignored_vars` from every condition.
  //
  // `given_map`, when not null, is a built map of `aut`.
  tgba* scc_filter(const tgba* aut, bool remove_all = false,
                   scc_map* given_map = nullptr, bdd susp_vars = bddtrue,
                   bool keep_susp_on_entry = false, bdd ignored_vars = bddtrue);

  // The states of `aut` from which an accepting component is reachable,
  // with their transitions unchanged.
  tgba* scc_filter_states(const tgba* aut, scc_map* given_map = nullptr);
}

#endif
