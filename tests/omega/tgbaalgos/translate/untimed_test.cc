// The untimed translation: its automata, the formulas it refuses, and the
// meaning of its automata on random words under every switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/randomltl.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/tgbaalgos/ltl2tgba_fm.hh"
#include "tests/support/automaton_view.hh"
#include "tests/support/lasso.hh"
#include "tests/support/expect.hh"

using namespace omega;
using namespace translate_test;

namespace
{
  // One expected automaton: the formula, whether successors are split per complete assignment of
  // the propositions, the initial state's formula, the promised formulas of the acceptance
  // conditions, and the expected transitions.
  struct shape_case
  {
    const char* formula;
    bool split_assignments;
    const char* init;
    std::set<std::string> acc;
    std::vector<expected_transition> transitions;
  };
}

TEST(UntimedTranslation, Shapes)
{
  // The false formula "0" gives an initial state with no transition and no acceptance condition.
  const shape_case cases[] = {
    {"1", false, "1", {}, {{"1", "1", "1", {}}}},
    {"0", false, "0", {}, {}},
    {"a U b",
     false,
     "a U b",
     {"b"},
     {{"a U b", "1", "b", {"b"}},
      {"a U b", "a U b", "a & !b", {}},
      {"1", "1", "1", {"b"}}}},
    // One batch of successors per complete assignment of a and b.
    {"(a | X c) & (b | X d)",
     true,
     "(a | Xc) & (b | Xd)",
     {},
     {{"(a | Xc) & (b | Xd)", "1", "a & b", {}},
      {"(a | Xc) & (b | Xd)", "c", "!a & b", {}},
      {"(a | Xc) & (b | Xd)", "d", "a & !b", {}},
      {"(a | Xc) & (b | Xd)", "c & d", "!a & !b", {}},
      {"c", "1", "c", {}},
      {"d", "1", "d", {}},
      {"c & d", "1", "c & d", {}},
      {"1", "1", "1", {}}}},
  };
  for (const shape_case& c: cases)
    {
      SCOPED_TRACE(c.formula);
      ltl::formula* f = parse(c.formula);
      bdd_dict d;
      // Beyond the splitting switch, the shapes are drawn with merge and join on, fair-loop
      // approximation off, no extra argument and reduction 0.
      std::unique_ptr<tgba_explicit_formula> a(ltl_to_tgba_fm(
        f, &d, c.split_assignments, true, true, false, nullptr, 0));
      automaton_view v = view(a.get());
      EXPECT_EQ(c.init, v.init);
      EXPECT_EQ(c.acc, v.acc);
      expect_transitions(v, d, c.transitions);
      // Nothing is recorded for the timed product generator.
      EXPECT_EQ(bddtrue, d.var_set);
      EXPECT_EQ(bddtrue, d.cc_var_set);
      EXPECT_TRUE(d.set_of_clocks.empty());
      // The automaton is released while the formula it was built from still exists.
      a.reset();
      f->destroy();
    }
}

TEST(UntimedTranslation, RefusesWhatIsNotUntimed)
{
  // One timed operator sits under G and X, so refusal does not depend on it being at the top.
  const char* const timed[] = {
    "a U[<=2] b",
    "G(a -> X(b SR[>1] c))",
  };
  for (const char* text: timed)
    {
      ltl::formula* f = parse(text);
      bdd_dict d;
      EXPECT_THROW(ltl_to_tgba_fm(f, &d), std::invalid_argument) << text;
      // A refused formula registers nothing in the dictionary.
      EXPECT_TRUE(d.var_map.empty()) << text;
      f->destroy();
    }
  bdd_dict d;
  ltl::formula* f = parse("a");
  // A null formula or a null dictionary is refused too.
  EXPECT_THROW(ltl_to_tgba_fm(nullptr, &d), std::invalid_argument);
  EXPECT_THROW(ltl_to_tgba_fm(f, nullptr), std::invalid_argument);
  f->destroy();
}

namespace
{
  // The fields after the name go to ltl_to_tgba_fm in this order, with reduce last after the null
  // argument.
  struct switches
  {
    const char* name;
    bool split_assignments, merge, join, fair_loop_approx;
    int reduce;
  };
}

class UntimedMeaning : public testing::TestWithParam<switches>
{
};

// The automaton accepts a random lasso word exactly when the formula holds
// on it, under each combination of switches its callers use and a few
// more.
TEST_P(UntimedMeaning, RandomFormulas)
{
  const switches& s = GetParam();
  // Seeding std::srand fixes the std::rand sequence, so each parameter set starts from the same
  // draws.
  std::srand(4242);
  const std::vector<std::string> names{"a", "b", "c"};
  proposition_set aps(names);
  ltl::random_ltl rl(&aps.set);
  int failures = 0;
  // Up to 250 formulas of sizes cycling 1 to 15, stopping once 5 failures are counted.
  for (int k = 0; k < 250 && failures < 5; ++k)
    {
      ltl::formula* f = rl.generate(1 + k % 15);
      bdd_dict d;
      std::unique_ptr<tgba_explicit_formula> a(
        ltl_to_tgba_fm(f, &d, s.split_assignments, s.merge, s.join,
                       s.fair_loop_approx, nullptr, s.reduce));
      // Each formula is checked on 20 random lasso words over a, b and c.
      failures += compare_on_words(
        f, a.get(), 20, [&names]() { return random_lasso(names, 3, 4, 0); });
      a.reset();
      f->destroy();
    }
}

// The lambda makes each switch set's name the test's suffix.
INSTANTIATE_TEST_SUITE_P(
  Switches, UntimedMeaning,
  testing::Values(switches{"defaults", false, true, true, false, 1},
                  switches{"containment", false, true, true, false, 0},
                  switches{"reduction", true, true, false, false, 0},
                  switches{"determinisation", false, true, false, false, 0},
                  switches{"plain", false, false, false, false, 0},
                  switches{"fair_loops", true, false, true, true, 1}),
  [](const testing::TestParamInfo<switches>& i) { return i.param.name; });
