// Counts of how many times each acceptance condition occurs along a path.
#include "omega/tgbaalgos/weight.hh"

#include <ostream>

#include "omega/misc/invariant.hh"

namespace omega
{
  // Set by += and -= just before bdd_allsat, which calls the static handlers.
  std::map<int, int>* weight::pm = nullptr;

  namespace
  {
    // The lowest positive variable of a cube, or -1.
    int condition_of(const char* varset, int size)
    {
      // bdd_allsat marks a positive literal with 1, a negative one with 0 and an absent one with
      // -1. A cube with no positive literal counts for nothing.
      for (int v = 0; v < size; ++v)
        if (varset[v] > 0)
          return v;
      return -1;
    }
  }

  weight::weight(const bdd& neg)
    : neg_conds(neg)
  {
  }

  void weight::inc_weight_handler(char* varset, int size)
  {
    int v = condition_of(varset, size);
    if (v >= 0)
      ++(*pm)[v];
  }

  void weight::dec_weight_handler(char* varset, int size)
  {
    int v = condition_of(varset, size);
    if (v < 0)
      return;
    auto it = pm->find(v);
    OMEGA_ASSERT(it != pm->end() && it->second > 0);
    // Dropping the key at zero keeps every stored count at least 1, which operator- relies on when
    // it walks both maps key by key.
    if (it->second == 1)
      pm->erase(it);
    else
      --it->second;
  }

  weight& weight::operator+=(const bdd& acc)
  {
    pm = &m;
    bdd_allsat(acc, inc_weight_handler);
    return *this;
  }

  weight& weight::operator-=(const bdd& acc)
  {
    pm = &m;
    bdd_allsat(acc, dec_weight_handler);
    return *this;
  }

  // Walks both maps in key order at once. Example: this {(3,2),(5,1)} and w {(3,2)}: key 3 has
  // equal counts and adds nothing, then w ends, so key 5 adds its condition.
  bdd weight::operator-(const weight& w) const
  {
    bdd res = bddfalse;
    // Condition k as a full cube: variable k positive and every other acceptance variable
    // negative. For example, neg_conds !a&!b gives a&!b for a.
    auto condition = [this](int k) {
      return bdd_ithvar(k) & bdd_exist(neg_conds, bdd_ithvar(k));
    };
    auto itw1 = m.begin();
    auto itw2 = w.m.begin();
    while (itw1 != m.end())
      {
        if (itw2 == w.m.end())
          {
            for (; itw1 != m.end(); ++itw1)
              res |= condition(itw1->first);
            return res;
          }
        OMEGA_ASSERT(itw1->first <= itw2->first);
        if (itw1->first < itw2->first)
          {
            res |= condition(itw1->first);
            ++itw1;
            continue;
          }
        OMEGA_ASSERT(itw1->second >= itw2->second);
        if (itw1->second > itw2->second)
          res |= condition(itw1->first);
        ++itw1;
        ++itw2;
      }
    OMEGA_ASSERT(itw2 == w.m.end());
    return res;
  }

  // Prints, for example, (3,2)(5,1).
  std::ostream& operator<<(std::ostream& os, const weight& w)
  {
    for (const auto& p: w.m)
      os << '(' << p.first << ',' << p.second << ')';
    return os;
  }
}
