// Conversions between the "neg" and "all" forms of acceptance conditions.
#include "omega/misc/bddop.hh"

#include "omega/misc/invariant.hh"

namespace omega
{
  bdd compute_all_acceptance_conditions(bdd neg)
  {
    bdd all = bddfalse;
    if (neg == bddtrue)
      return all;
    bdd cur = neg;
    for (;;)
      {
        OMEGA_ASSERT(cur != bddfalse);
        bdd v = bdd_ithvar(bdd_var(cur));
        all |= v & bdd_exist(neg, v);
        OMEGA_ASSERT(bdd_high(cur) != bddtrue);
        cur = bdd_low(cur);
        if (cur == bddtrue)
          return all;
      }
  }

  bdd compute_neg_acceptance_conditions(bdd all)
  {
    // The support of a constant is given as false: nothing to walk.
    bdd support = bdd_support(all);
    bdd neg = bddtrue;
    while (support != bddtrue && support != bddfalse)
      {
        neg &= bdd_nithvar(bdd_var(support));
        OMEGA_ASSERT(bdd_low(support) != bddtrue);
        support = bdd_high(support);
      }
    return neg;
  }
}
