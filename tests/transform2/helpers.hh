// Small automata over the propositions a and b for the tests of the
// complementations, and an acceptance check of ultimately periodic words
// that uses nothing but the automaton interface.
#ifndef TESTS_TRANSFORM2_HELPERS_HH
#define TESTS_TRANSFORM2_HELPERS_HH

#include <bdd.h>
#include <memory>
#include <random>
#include <vector>

#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"

namespace test2
{
  // The dictionary of the tests: it keeps the variables of a and b for
  // itself (see letters_bdd) and gives them back before it dies.
  class dict : public omega::bdd_dict
  {
  public:
    ~dict() override
    {
      unregister_all_my_variables(this);
    }
  };

  // A letter: bit 0 is a, bit 1 is b.
  typedef int letter;

  // One transition: the letters it reads (bit l set: letter l) and its
  // acceptance conditions (bit i: condition "c<i>").
  struct tr
  {
    int src;
    int dst;
    unsigned letters;
    unsigned acc;
  };

  struct desc
  {
    int states;
    int conds;
    std::vector<tr> edges;
  };

  // The automaton of `d`: states labelled 1 .. states (0 of the table is
  // label 1, the initial state), propositions a and b, conditions c0, ...
  std::unique_ptr<omega::tgba_explicit_number>
  build(omega::bdd_dict& dict, const desc& d);

  // The condition of a letter set over a and b, whose variables the
  // dictionary keeps for itself.
  bdd letters_bdd(omega::bdd_dict& dict, unsigned letters);

  // A random automaton: each state reads each letter towards at most one
  // destination when `deterministic`, else towards up to two.  With
  // `weak`, acceptance is decided per SCC: all the transitions inside an
  // SCC carry the only condition, or none does.
  desc random_desc(std::mt19937& gen, int max_states, int conds,
                   bool deterministic, bool weak = false);

  struct lasso
  {
    std::vector<letter> prefix;
    std::vector<letter> cycle;   // never empty
  };

  lasso random_lasso(std::mt19937& gen);

  // Whether some run of `aut` on `w` is accepting: the reachable part of
  // the product of `aut` with the word is explored, and an SCC of the
  // word's cycle whose transitions carry every acceptance condition is
  // looked for.
  bool accepts(const omega::tgba* aut, omega::bdd_dict& dict,
               const lasso& w);

  // Whether `aut` accepts some word (Couvreur's check).
  bool nonempty(const omega::tgba* aut);
}

#endif
