// Tests of the search for accepting cycles that may let time diverge.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/product_setup.hh"
#include "timed/divergence.hh"

namespace
{
  using timed_test::product_setup;

  using outcome = XYZ::divergence_check::outcome;

  // Declares the property's acceptance conditions "acc" and "waived", and
  // answers the latter; each is a minterm over both once both exist.
  bdd conditions(product_setup& s)
  {
    s.acceptance("acc");
    return s.acceptance("waived");
  }

  // The property has two acceptance conditions: "acc", carried by the
  // steps from P.a, and "waived", which no step carries and the check
  // waives; a property clock is reset on every step when `reset_c`.
  outcome check(const std::string& model, bool reset_c = false)
  {
    product_setup s(model, 1);
    const bdd waived = conditions(s);
    const bdd acc = s.acceptance("acc");
    const bdd a = s.prop("P.a");
    const bdd keep = reset_c ? s.reset(0) : bddtrue;
    s.edge("s0", "s0", a & keep, acc);
    s.edge("s0", "s0", (!a) & keep);
    s.bind().mark_clocks(true);
    XYZ::divergence_check c(s.product(),
                            s.product().property_conditions(waived));
    return c.run();
  }

  TEST(Divergence, EveryClockMustBeAssignedOrGrowForEver)
  {
    const struct
    {
      const char* what;
      const char* model;
      outcome expected;
    } cases[] = {
      {"x bounded by the invariant, never reset",
       "clock x; process P() { state a { x <= 5 }; init a;"
       " trans a -> a { }; } system P;",
       outcome::none},
      {"x reset once a unit has passed",
       "clock x; process P() { state a { x <= 5 }; init a;"
       " trans a -> a { guard x >= 1; assign x = 0; }; } system P;",
       outcome::may_diverge},
      {"x free to grow",
       "clock x; process P() { state a; init a; trans a -> a { }; }"
       " system P;",
       outcome::may_diverge},
      // x is reset, y bounds the time and never is.
      {"y bounded and never reset",
       "clock x, y; process P() { state a { y <= 3 }; init a;"
       " trans a -> a { guard x >= 1; assign x = 0; }; } system P;",
       outcome::none},
      // Time may diverge in b, but the accepting cycles are in a.
      {"the accepting cycles are those where time is bounded",
       "clock x; process P() { state a { x <= 5 }, b; init a;"
       " trans a -> a { }, a -> b { }, b -> b { guard x >= 1;"
       " assign x = 0; }; } system P;",
       outcome::none},
      // A guard bounds x as an invariant does.
      {"x bounded by the guard, never reset",
       "clock x; process P() { state a; init a;"
       " trans a -> a { guard x <= 3; }; } system P;",
       outcome::none},
    };
    for (const auto& c: cases)
      {
        EXPECT_EQ(check(c.model), c.expected) << c.what;
      }
  }

  // The property's clocks count as the model's: one that its clock atoms
  // bound must be reset by the property.
  TEST(Divergence, PropertyClocksCount)
  {
    const char* const free_loop
      = "clock x; process P() { state a; init a;"
        " trans a -> a { guard x >= 1; assign x = 0; }; } system P;";
    for (bool reset: {false, true})
      {
        product_setup s(free_loop, 1);
        const bdd waived = conditions(s);
        const bdd acc = s.acceptance("acc");
        const bdd bounded = s.clock_constraint(0, "<=", 3);
        s.edge("s0", "s0", bounded & (reset ? s.reset(0) : bddtrue), acc);
        s.bind().mark_clocks(true);
        XYZ::divergence_check c(s.product(),
                                s.product().property_conditions(waived));
        EXPECT_EQ(c.run(), reset ? outcome::may_diverge : outcome::none)
          << (reset ? "reset" : "never reset");
      }
  }

  // The property of `check_past`: steps from P.b carry every condition,
  // the others every one but "waived".
  outcome check_past(const std::string& model, size_t* states)
  {
    product_setup s(model, 1);
    const bdd waived = conditions(s);
    const bdd acc = s.acceptance("acc");
    const bdd b = s.prop("P.b");
    s.edge("s0", "s0", b, acc | waived);
    s.edge("s0", "s0", !b, acc);
    s.bind().mark_clocks(true);
    XYZ::divergence_check c(s.product(),
                            s.product().property_conditions(waived));
    const outcome o = c.run();
    std::ostringstream stats;
    c.print_stats(stats);
    *states = std::stoul(stats.str());
    return o;
  }

  // The first cycle met (a -> a, x free) may diverge; the search goes on
  // past it, to the accepting cycle a step further or, when that lies
  // beyond as many states again and the fewest extra ones, gives up.
  TEST(Divergence, GoesOnPastAComponentThatMayDiverge)
  {
    const size_t extra = XYZ::divergence_check::extra_states;
    const struct
    {
      const char* what;
      int steps;
      outcome expected;
    } cases[] = {
      {"accepting a step further", 0, outcome::accepting},
      {"accepting within the extra states", int(extra) / 2,
       outcome::accepting},
      {"accepting beyond them", int(extra) * 3, outcome::may_diverge},
    };
    for (const auto& c: cases)
      {
        // c counts i up to `steps` before b is reached.
        const std::string n = std::to_string(c.steps);
        const std::string model
          = "clock x; int[0," + n + "] i; process P() { state a, c, b;"
            " init a; trans a -> a { }, a -> c { }, c -> c { guard i < "
            + n + "; assign i = i + 1; }, c -> b { guard i == " + n
            + "; }, b -> b { }; } system P;";
        size_t states = 0;
        EXPECT_EQ(check_past(model, &states), c.expected) << c.what;
        EXPECT_LE(states, 2 + extra) << c.what;
      }
  }

  // A component that carries every condition is an accepting run, whether
  // time may diverge on it or not; its statistics are Couvreur's.
  TEST(Divergence, EveryConditionMakesAnAcceptingRun)
  {
    const char* const bounded
      = "clock x; process P() { state a { x <= 5 }; init a;"
        " trans a -> a { }; } system P;";
    product_setup s(bounded, 1);
    const bdd waived = conditions(s);
    const bdd acc = s.acceptance("acc");
    s.edge("s0", "s0", s.prop("P.a"), acc | waived);
    s.bind().mark_clocks(true);
    XYZ::divergence_check c(s.product(),
                            s.product().property_conditions(waived));
    EXPECT_EQ(c.run(), outcome::accepting);
    std::ostringstream stats;
    c.print_stats(stats);
    EXPECT_NE(stats.str().find(" unique states visited\n"), std::string::npos)
      << stats.str();
  }
}
