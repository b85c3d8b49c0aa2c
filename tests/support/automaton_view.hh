// Reading property automata back in a form tests can compare: states by
// the printed form of their formula, transitions with their condition (a
// BDD) and the names of the acceptance conditions they belong to.
#ifndef TMC_TESTS_SUPPORT_AUTOMATON_VIEW_HH
#define TMC_TESTS_SUPPORT_AUTOMATON_VIEW_HH

#include <bdd.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "omega/ltlast/formula.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"

namespace translate_test
{
  // The formula of `text`; fails the current test on a syntax error.
  omega::ltl::formula* parse(const std::string& text);

  // The atomic proposition `name`, with one reference for the caller.
  omega::ltl::formula* ap(const std::string& name);

  struct transition_view
  {
    std::string src;
    std::string dst;
    bdd cond;
    std::set<std::string> acc;
  };

  struct automaton_view
  {
    std::string init;
    std::set<std::string> states;
    // Per state, its transitions in their order.
    std::map<std::string, std::vector<transition_view>> out;
    // Names of every acceptance condition of the automaton.
    std::set<std::string> acc;
  };

  automaton_view view(const omega::tgba_explicit_formula* a);

  // The BDD of a condition written over the printed names of the
  // dictionary's proposition-kind variables: "1", or cubes of literals
  // joined by " | ", each cube literals joined by " & ", a negative literal
  // preceded by "!".  Clock constraints are written without quotes
  // ("x0<=5"), resets as "reset(x0)".  An unknown name fails the test.
  bdd condition(const omega::bdd_dict& d, const std::string& text);

  // Every "{n}" of `text` replaced by the number n + base.
  std::string clocks_from(const std::string& text, int base);
}

#endif
