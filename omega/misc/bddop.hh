// Conversions between the two forms of an automaton's acceptance
// conditions: the conjunction of all negated acceptance variables ("neg")
// and the disjunction of one minterm per condition ("all"), where a
// minterm has its condition's variable positive and the others negated.
#ifndef OMEGA_MISC_BDDOP_HH
#define OMEGA_MISC_BDDOP_HH

#include <bdd.h>

namespace omega
{
  // The disjunction of the minterms of the variables of `neg`, in
  // ascending variable order; false when `neg` is true.
  bdd compute_all_acceptance_conditions(bdd neg);

  // The conjunction of the negated variables occurring in `all`; true when
  // `all` is false.
  bdd compute_neg_acceptance_conditions(bdd all);
}

#endif
