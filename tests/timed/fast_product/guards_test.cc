// Property guards of the generator for fast products.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/timed/fast_product/fast_setup.hh"

namespace
{
  using fast_test::fast_setup;
  using Literals = rovozo::ftgba_Gen::Literals;

  // x is the model clock and i starts at 3, so comparisons with 2 or 3 have known truth at the
  // initial state.
  const char* model = "clock x;\nint i = 3;\nprocess P() { state A; init A;\n"
                      "  trans A -> A {}; }\nsystem P;\n";

  // Literals become one && conjunction. A negated value literal is wrapped as !(…), while a
  // negated clock comparison is flipped (x <= 3 becomes x > 3). A name found in the map, such as
  // big, is replaced by its text. No literals give empty text.
  TEST(PropertyGuards, LiteralsBecomeOneConjunction)
  {
    const struct
    {
      Literals literals;
      const char* text;
    } cases[] = {
      {{}, ""},
      {{{false, "i > 2"}}, "!(i > 2)"},
      {{{false, "x <= 3"}}, "x > 3"},
      {{{true, "big"}, {true, "x < 5"}}, "i > 2 && x < 5"},
    };
    for (const auto& c: cases)
      {
        fast_setup s(model);
        rovozo::ftgba_Gen& g = s.bind();
        const rovozo::ftgba_Gen::PropGuard guard
          = g.buildPropGuard(c.literals, {{"big", "i > 2"}});
        EXPECT_EQ(c.text, guard.guard.toString(false));
      }
  }

  // At the initial state i is 3 and x is 0 with no upper bound. So x > 7 is satisfiable and x < 0
  // is not. The guard is evaluated on a copy, so the buffer is unchanged afterwards.
  TEST(PropertyGuards, GuardsAreEvaluatedOnACopyOfTheState)
  {
    fast_setup s(model);
    rovozo::ftgba_Gen& g = s.bind();
    std::vector<char> buf(g.getStateSize());
    g.initial(buf.data());
    const std::vector<char> before = buf;
    const struct
    {
      Literals literals;
      bool holds;
    } cases[] = {
      {{}, true},
      {{{true, "i == 3"}}, true},
      {{{false, "i == 3"}}, false},
      {{{true, "x > 7"}}, true},
      {{{true, "x < 0"}}, false},
    };
    for (const auto& c: cases)
      EXPECT_EQ(c.holds,
                g.evalPropGuard(buf.data(), g.buildPropGuard(c.literals, {})));
    EXPECT_EQ(before, buf);
  }

  // A clock literal records its constant in clockLimits for x as both of its bounds, here 5 and 5.
  TEST(PropertyGuards, ClockLiteralsRegisterTheBoundsOfBothComparisons)
  {
    fast_setup s(model);
    rovozo::ftgba_Gen& g = s.bind();
    g.buildPropGuard({{true, "x < 5"}}, {});
    const rovozo::Evaluator::Bound b = g.evaluator().clockLimits[0];
    EXPECT_EQ(5, b.first);
    EXPECT_EQ(5, b.second);
  }

  // An integer expression that is no comparison is refused with its text quoted. A name the model
  // lacks is refused as well.
  TEST(PropertyGuards, BadLiteralsAreRefused)
  {
    fast_setup s(model);
    rovozo::ftgba_Gen& g = s.bind();
    try
      {
        g.buildPropGuard({{true, "i + 1"}}, {});
        ADD_FAILURE() << "an integer literal was accepted";
      }
    catch (const std::runtime_error& e)
      {
        EXPECT_EQ("Unsupported expression type: \"i + 1\"",
                  std::string(e.what()));
      }
    EXPECT_THROW(g.buildPropGuard({{true, "nothing > 1"}}, {}),
                 std::runtime_error);
  }

  // The split needs the auxiliary clock, so addAuxToGuard throws before addAuxClock. After it, the
  // guard is split into conjunctions with _aux < 1 and _aux >= 1. An empty guard yields the two
  // _aux parts alone.
  TEST(PropertyGuards, SplitByTheAuxiliaryClock)
  {
    fast_setup s(model);
    rovozo::ftgba_Gen& g = s.bind();
    const rovozo::ftgba_Gen::PropGuard guard
      = g.buildPropGuard({{true, "x > 2"}}, {});
    EXPECT_THROW(g.addAuxToGuard(guard), std::runtime_error);
    g.addAuxClock();
    auto parts = g.addAuxToGuard(guard);
    EXPECT_EQ("x > 2 && _aux < 1", parts.first.toString(false));
    EXPECT_EQ("x > 2 && _aux >= 1", parts.second.toString(false));
    parts = g.addAuxToGuard(rovozo::ftgba_Gen::PropGuard());
    EXPECT_EQ("_aux < 1", parts.first.toString(false));
    EXPECT_EQ("_aux >= 1", parts.second.toString(false));
  }
}
