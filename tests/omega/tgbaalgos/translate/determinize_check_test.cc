// The determinisation check translates the negated property itself when no
// automaton for it is given.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "omega/tgbaalgos/determinize.hh"
#include "omega/tgbaalgos/ltl2tgba_fm.hh"
#include "tests/support/automaton_view.hh"

using namespace omega;
using namespace translate_test;

TEST(DeterminizeCheckFromFormula, VerdictOnTheTranslatedNegation)
{
  enum answer
  {
    new_automaton,
    the_input,
    nothing
  };
  struct
  {
    const char* formula;
    answer expected;
  } cases[] = {
    // Deterministic Büchi languages keep their determinised automaton.
    {"G F a", new_automaton},
    {"G(a -> F b)", new_automaton},
    {"a U b", new_automaton},
    // Not a deterministic Büchi language: the powerset accepts more, which
    // only the negation shows.
    {"F G a", the_input},
    // Two acceptance conditions: nothing is attempted.
    {"G F a & G F b", nothing},
  };
  for (auto& c: cases)
    {
      SCOPED_TRACE(c.formula);
      ltl::formula* f = parse(c.formula);
      bdd_dict d;
      std::unique_ptr<tgba_explicit_formula> a(
        ltl_to_tgba_fm(f, &d, false, true, true, false, nullptr, 0));
      const tgba* r = tba_determinize_check(a.get(), 0, 0, f, nullptr);
      switch (c.expected)
        {
        case new_automaton:
          EXPECT_NE(nullptr, r);
          EXPECT_NE(a.get(), r);
          break;
        case the_input:
          EXPECT_EQ(a.get(), r);
          break;
        case nothing:
          EXPECT_EQ(nullptr, r);
          break;
        }
      if (r != a.get())
        delete r;
      a.reset();
      f->destroy();
    }
}

TEST(DeterminizeCheckFromFormula, TimedFormulaIsRefused)
{
  ltl::formula* g = parse("G F a");
  ltl::formula* timed = parse("G F a & (a U[<=2] b)");
  bdd_dict d;
  std::unique_ptr<tgba_explicit_formula> a(ltl_to_tgba_fm(g, &d));
  EXPECT_THROW(tba_determinize_check(a.get(), 0, 0, timed, nullptr),
               std::invalid_argument);
  a.reset();
  g->destroy();
  timed->destroy();
}
