// The length of a formula.
#ifndef OMEGA_LTLVISIT_LENGTH_HH
#define OMEGA_LTLVISIT_LENGTH_HH

#include "omega/ltlast/formula.hh"

namespace omega
{
  namespace ltl
  {
    /// The number of nodes of `f` written as a tree, an n-ary operator
    /// counting as a chain of n - 1 binary ones.
    int length(const formula* f);
  }
}

#endif
