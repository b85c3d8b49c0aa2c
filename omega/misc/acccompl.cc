// The complement of sets of acceptance conditions.
#include "omega/misc/acccompl.hh"

namespace omega
{
  acc_compl::acc_compl(const bdd& all)
    : all_acc_(all)
  {
  }

  bdd acc_compl::complement(const bdd& acc)
  {
    auto i = memo_.find(acc);
    if (i != memo_.end())
      return i->second;

    // The empty product; when acc holds every condition, n is false at once and true comes back.
    bdd res = bddtrue;
    bdd n = all_acc_ & !acc;
    while (n != bddfalse)
      {
        // Each satisfying cube of the missing conditions is taken and then removed from n, so the
        // loop ends once all of them have been seen.
        bdd cube = bdd_satone(n);
        n &= !cube;
        // The first positive literal of the minterm names its condition.
        while (cube != bddtrue && bdd_high(cube) == bddfalse)
          cube = bdd_low(cube);
        // A cube with no positive literal adds nothing to the product.
        if (cube != bddtrue)
          res &= bdd_ithvar(bdd_var(cube));
      }
    memo_.emplace(acc, res);
    return res;
  }

  bdd acc_compl::reverse_complement(const bdd& acc)
  {
    if (acc == bddtrue)
      return all_acc_;
    auto i = reverse_memo_.find(acc);
    if (i != reverse_memo_.end())
      return i->second;

    bdd res = all_acc_;
    // Example: all = a&!b | !a&b and acc = a gives all & !a = !a&b, the set holding only b.
    for (bdd cur = acc; cur != bddtrue && cur != bddfalse; cur = bdd_high(cur))
      res &= bdd_nithvar(bdd_var(cur));
    reverse_memo_.emplace(acc, res);
    return res;
  }
}
