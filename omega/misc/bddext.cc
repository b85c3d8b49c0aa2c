// Operations on BDDs that the BDD package itself does not offer.
#include "omega/misc/bddext.hh"

#include <utility>
#include <vector>

bdd bdd_support_set(const bdd& f)
{
  // The package gives false for a constant, which as a set would mean
  // something else.
  bdd s = bdd_support(f);
  return s == bddfalse ? bddtrue : s;
}

namespace
{
  // The variables of `support` (a conjunction of positive literals) that
  // are not in `vars`.
  bdd support_minus(const bdd& support, const bdd& vars)
  {
    return bdd_exist(support, vars);
  }
}

bdd bdd_existcomp(const bdd& f, const bdd& vars)
{
  return bdd_exist(f, support_minus(bdd_support_set(f), vars));
}

bdd bdd_appexcomp(const bdd& l, const bdd& r, int op, const bdd& vars)
{
  // The support of the combination lies within the union of the operands'
  // supports; quantifying a variable it does not depend on changes nothing.
  return bdd_appex(
    l, r, op, support_minus(bdd_support_set(l) & bdd_support_set(r), vars));
}

bdd bdd_satprefix(bdd& f)
{
  // (variable, value) of each forced literal, from the root down.
  std::vector<std::pair<int, bool>> lits;
  while (f != bddtrue && f != bddfalse)
    {
      bdd low = bdd_low(f);
      bdd high = bdd_high(f);
      if (low == bddfalse)
        {
          lits.emplace_back(bdd_var(f), true);
          f = high;
        }
      else if (high == bddfalse)
        {
          lits.emplace_back(bdd_var(f), false);
          f = low;
        }
      else
        break;
    }
  // Build the cube from its bottom so that each step adds one node.
  bdd res = bddtrue;
  for (auto i = lits.rbegin(); i != lits.rend(); ++i)
    res &= i->second ? bdd_ithvar(i->first) : bdd_nithvar(i->first);
  return res;
}

bool bdd_implies(const bdd& a, const bdd& b)
{
  return bdd_apply(a, b, bddop_diff) == bddfalse;
}
