// Infinite words: the labels of an accepting run, without its states.
#include "omega/tgbaalgos/word.hh"

#include <ostream>

#include "omega/misc/invariant.hh"
#include "omega/tgba/bddprint.hh"

namespace omega
{
  tgba_word::tgba_word(const tgba_run* run)
  {
    for (const tgba_run::step& st: run->prefix)
      prefix.push_back(st.label);
    for (const tgba_run::step& st: run->cycle)
      cycle.push_back(st.label);
  }

  void tgba_word::simplify()
  {
    // If the cycle's letters share a valuation, repeating that single letter yields a word that
    // every cycle letter accepts. For example, cycle [a, a&b] becomes [a&b].
    bdd all = bddtrue;
    for (const bdd& b: cycle)
      all &= b;
    if (all != bddfalse)
      {
        cycle.clear();
        cycle.push_back(all);
      }

    // A prefix ending in letter p, followed by the cycle, equals the cycle rotated once when p and
    // the last cycle letter are compatible. For example, prefix [x, q] with cycle [r] becomes
    // prefix [x] with cycle [q&r].
    while (!prefix.empty() && !cycle.empty())
      {
        bdd a = prefix.back() & cycle.back();
        if (a == bddfalse)
          break;
        prefix.pop_back();
        cycle.pop_back();
        cycle.push_front(a);
      }

    // Each letter is reduced to one satisfying conjunction of literals.
    for (bdd& b: prefix)
      b = bdd_satone(b);
    for (bdd& b: cycle)
      b = bdd_satone(b);
  }

  std::ostream& tgba_word::print(std::ostream& os, bdd_dict* d) const
  {
    for (const bdd& b: prefix)
      {
        bdd_print_formula(os, d, b);
        os << "; ";
      }
    OMEGA_ASSERT(!cycle.empty());
    const char* sep = "";
    os << "cycle{";
    for (const bdd& b: cycle)
      {
        os << sep;
        bdd_print_formula(os, d, b);
        sep = "; ";
      }
    return os << '}';
  }
}
