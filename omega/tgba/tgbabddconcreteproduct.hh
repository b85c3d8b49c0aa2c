// The synchronous product of two symbolic automata, itself symbolic.
#ifndef OMEGA_TGBA_TGBABDDCONCRETEPRODUCT_HH
#define OMEGA_TGBA_TGBABDDCONCRETEPRODUCT_HH

#include "omega/tgba/tgbabddconcrete.hh"

namespace omega
{
  // A new automaton owned by the caller.  Both operands must share one
  // dictionary and outlive the product, whose variables they own.
  tgba_bdd_concrete* product(const tgba_bdd_concrete* left,
                             const tgba_bdd_concrete* right);
}

#endif
