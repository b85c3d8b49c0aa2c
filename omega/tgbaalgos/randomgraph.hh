// Random transition-based generalised Büchi automata.
#ifndef OMEGA_TGBAALGOS_RANDOMGRAPH_HH
#define OMEGA_TGBAALGOS_RANDOMGRAPH_HH

#include "omega/ltlenv/environment.hh"
#include "omega/ltlvisit/apcollect.hh"
#include "omega/tgba/tgbaexplicit.hh"

namespace omega
{
  // A new automaton, owned by the caller, on `dict`, with `state_count`
  // states named "S0" (initial), "S1", ..., every state reachable and
  // with at least one successor.  The number of successors of a state is
  // drawn around (state_count - 1) × `density`.  Each transition reads a
  // random complete conjunction over `propositions` (each literal positive
  // with `proposition_probability`) and carries each of the
  // `acceptance_count` conditions, named "a0", "a1", ... through `env`,
  // with `acceptance_probability`.  All draws come from the standard
  // generator: seeding it reproduces the automaton.
  //
  // Throws std::invalid_argument when `state_count` is below 1, `density`
  // or a probability lies outside [0, 1], `propositions` or `env` is null,
  // or `env` knows no formula for a condition's name.
  tgba_explicit_string*
  random_graph(int state_count, float density,
               const ltl::atomic_proposition_set* propositions, bdd_dict* dict,
               int acceptance_count, float acceptance_probability,
               float proposition_probability, ltl::environment* env);
}

#endif
