// The conversion of sets of acceptance conditions out of the minterm form.
#include "omega/misc/accconv.hh"

namespace omega
{
  acceptance_convertor::acceptance_convertor(const bdd& neg)
    : neg_acc_(neg)
  {
  }

  bdd acceptance_convertor::as_positive_product(bdd acc)
  {
    auto i = positive_memo_.find(acc);
    if (i != positive_memo_.end())
      return i->second;

    bdd res;
    bdd cur = acc;
    // Skip the negative literals.
    while (cur != bddfalse && cur != bddtrue && bdd_high(cur) == bddfalse)
      cur = bdd_low(cur);
    // A set whose path holds no positive literal has no members here, so it gives true.
    if (cur == bddfalse || cur == bddtrue)
      res = bddtrue;
    else
      {
        bdd var = bdd_ithvar(bdd_var(cur));
        bdd low = bdd_low(cur);
        if (low == bddfalse)
          res = var;
        else
          res = var & as_positive_product(low);
      }
    positive_memo_.emplace(acc, res);
    return res;
  }

  bdd acceptance_convertor::as_full_product(bdd acc)
  {
    auto i = full_memo_.find(acc);
    if (i != full_memo_.end())
      return i->second;

    bdd pos = as_positive_product(acc);
    // Quantifying the members out of neg_acc_ leaves the other variables negated. Example: neg =
    // !a&!b&!c and pos = a&b give a&b&!c.
    bdd res = pos & bdd_exist(neg_acc_, pos);
    full_memo_.emplace(acc, res);
    return res;
  }
}
