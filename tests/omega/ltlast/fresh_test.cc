// What a process sees before anything else has made a formula or numbered
// a clock.  Keep this executable to this one case.
#include <gtest/gtest.h>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/defaultenv.hh"

using namespace omega::ltl;

// Checks that a process in which nothing has yet built a formula or asked for a clock starts
// formula serials at 1 and clock numbers at 0. It also checks that local clock indices count
// separately for each clock name and that releasing every node empties the unique tables. The case
// depends on that untouched process-wide state, so it has to stay alone in its executable.
TEST(FreshProcess, SerialsAndClockNumbersStartAtTheBeginning)
{
  ASSERT_EQ(0u, formula::max_count);
  ASSERT_EQ(0, tbinop::numOfClocks());

  formula* a = default_environment::instance().require("a");
  EXPECT_EQ(1u, a->hash());
  constant* t = constant::true_instance();
  EXPECT_EQ(2u, t->hash());

  tbinop* x1 = tbinop::instance(tbinop::TU_LEQ, "<=5", a->clone(), t->clone());
  tbinop* x2 = tbinop::instance(tbinop::TR_GEQ, "x>=2", a->clone(), t->clone());
  tbinop* y = tbinop::instance(tbinop::TSR_GT, "y>1", a->clone(), t->clone());
  // a took serial 1 and the true constant took 2, so the first timed node gets 3.
  EXPECT_EQ(3u, x1->hash());

  EXPECT_EQ(0, x1->generateClock());
  EXPECT_EQ(1, x2->generateClock());
  EXPECT_EQ(2, y->generateClock());
  EXPECT_EQ(3, tbinop::numOfClocks());
  // "<=5" is read as clock x, so x1 and x2 share the name x and get local indices 0 and 1, while y
  // counts from 0 again; the labels x1 and y0 below come from these.
  EXPECT_EQ((std::vector<int>{0, 1, 0}), tbinop::clock_local);
  EXPECT_EQ((std::vector<int>{0, 3, 3}), tbinop::clocks);

  formula* cc = x1->cc();
  EXPECT_EQ("CC(x0<=5)", cc->dump());
  // The negated form prints the opposite comparison with the same bound.
  EXPECT_EQ("x0>5", static_cast<atomic_clock_constraint*>(cc)->str_for_negcc());
  EXPECT_EQ(1, static_cast<atomic_clock_constraint*>(cc)->op());
  formula* r = x2->reset();
  EXPECT_EQ("Reset(x1)", r->dump());
  formula* ry = y->reset();
  EXPECT_EQ("Reset(y0)", ry->dump());

  // t is left out because destroy does nothing to a constant.
  for (const formula* f:
       {cc, r, ry, static_cast<formula*>(x1), static_cast<formula*>(x2),
        static_cast<formula*>(y), a})
    f->destroy();
  EXPECT_EQ(0u, tbinop::instance_count());
  EXPECT_EQ(0u, atomic_prop::instance_count());
}
