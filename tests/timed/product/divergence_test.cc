// Tests of the search for accepting cycles that may let time diverge.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/product_setup.hh"
#include "timed/divergence.hh"

namespace
{
  using timed_test::product_setup;

  // The property accepts the runs that visit P.a infinitely often, with a
  // property clock `c` reset on every step when `reset_c` (else never
  // touched).
  bool may_diverge(const std::string& model, bool reset_c = false)
  {
    product_setup s(model, 1);
    const bdd acc = s.acceptance("acc");
    const bdd a = s.prop("P.a");
    const bdd keep = reset_c ? s.reset(0) : bddtrue;
    s.edge("s0", "s0", a & keep, acc);
    s.edge("s0", "s0", (!a) & keep);
    s.bind().mark_clocks(true);
    return XYZ::accepting_cycle_may_diverge(s.product());
  }

  TEST(Divergence, EveryClockMustBeAssignedOrGrowForEver)
  {
    const struct
    {
      const char* what;
      const char* model;
      bool may_diverge;
    } cases[] = {
      {"x bounded by the invariant, never reset",
       "clock x; process P() { state a { x <= 5 }; init a;"
       " trans a -> a { }; } system P;",
       false},
      {"x reset once a unit has passed",
       "clock x; process P() { state a { x <= 5 }; init a;"
       " trans a -> a { guard x >= 1; assign x = 0; }; } system P;",
       true},
      {"x free to grow",
       "clock x; process P() { state a; init a; trans a -> a { }; }"
       " system P;",
       true},
      // x is reset, y bounds the time and never is.
      {"y bounded and never reset",
       "clock x, y; process P() { state a { y <= 3 }; init a;"
       " trans a -> a { guard x >= 1; assign x = 0; }; } system P;",
       false},
      // Time may diverge in b, but the accepting cycles are in a.
      {"the accepting cycles are those where time is bounded",
       "clock x; process P() { state a { x <= 5 }, b; init a;"
       " trans a -> a { }, a -> b { }, b -> b { guard x >= 1;"
       " assign x = 0; }; } system P;",
       false},
      // A guard bounds x as an invariant does.
      {"x bounded by the guard, never reset",
       "clock x; process P() { state a; init a;"
       " trans a -> a { guard x <= 3; }; } system P;",
       false},
    };
    for (const auto& c: cases)
      {
        EXPECT_EQ(may_diverge(c.model), c.may_diverge) << c.what;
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
        const bdd acc = s.acceptance("acc");
        const bdd bounded = s.clock_constraint(0, "<=", 3);
        s.edge("s0", "s0", bounded & (reset ? s.reset(0) : bddtrue), acc);
        s.bind().mark_clocks(true);
        EXPECT_EQ(XYZ::accepting_cycle_may_diverge(s.product()), reset)
          << (reset ? "reset" : "never reset");
      }
  }
}
