// Clock bounds per location, their propagation, cuts and the bounds
// installed before extrapolation.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/timed/evaluator/model.hh"

namespace
{
  const int32_t NB = -1073741823; // no bound

  // (upper, lower) of a clock in a location of process 0.
  std::pair<int32_t, int32_t> at(Model& m, int loc, int clock)
  {
    return m.ev.locClockLimits.at(0).at(loc).at(clock);
  }

  const char* chain = "clock x, y, z; int[0,20] v; int arr[3];\n"
                      "process P() {\n"
                      "  state a { x <= 10 }, b, c, d;\n"
                      "  init a;\n"
                      "  trans a -> b { guard x > 5; },\n"
                      "        b -> c { guard y < v; },\n"
                      "        c -> d { guard z > -3; assign x = 0; },\n"
                      "        d -> a { guard x < arr[1]; };\n"
                      "}\nsystem P;";
}

TEST(Bounds, LocationsCollectAndPropagateConstants)
{
  Model m(chain);
  ASSERT_EQ("", m.errors);
  typedef std::pair<int32_t, int32_t> B;
  struct Case
  {
    int loc;
    B x, y, z;
  } cases[] = {
    {0, B(10, 5), B(20, NB), B(NB, 3)},
    {1, B(NB, NB), B(20, NB), B(NB, 3)},
    {2, B(NB, NB), B(20, NB), B(NB, 3)}, // the reset of x stops x
    {3, B(2147483647, 5), B(20, NB), B(NB, 3)},
  };
  for (const Case& c: cases)
    {
      EXPECT_EQ(c.x, at(m, c.loc, 0)) << c.loc;
      EXPECT_EQ(c.y, at(m, c.loc, 1)) << c.loc;
      EXPECT_EQ(c.z, at(m, c.loc, 2)) << c.loc;
    }
  EXPECT_TRUE(m.ev.cuts.empty());
}

TEST(Bounds, InstalledBoundsFollowTheLocationsAndTheMode)
{
  Model m(chain);
  ASSERT_EQ("", m.errors);
  rovozo::Clocks& c = m.ev.clocks;
  m.ev.computeLocalBounds();
  EXPECT_EQ(10, c.getUpperBound(0));
  EXPECT_EQ(5, c.getLowerBound(0));
  m.ev.local_bounds = false;
  m.ev.computeLocalBounds();
  EXPECT_EQ(10, c.getUpperBound(0));
  EXPECT_EQ(10, c.getLowerBound(0));
  EXPECT_EQ(3, c.getUpperBound(2));
  // Constants beyond what zones hold are installed as the largest one.
  m.loc(0) = 3;
  m.ev.local_bounds = true;
  m.ev.computeLocalBounds();
  EXPECT_EQ(rovozo::max_clock_constant, c.getUpperBound(0));
  std::ostringstream out;
  m.ev.print_LU_bundeds(out);
  EXPECT_EQ("\nLU-Bounds:\nx:   5,  1073741822\ny:   -1073741823,  20\n"
            "z:   3,  -1073741823",
            out.str());
}

TEST(Bounds, PropertyStatesAddTheirRows)
{
  Model m(chain);
  ASSERT_EQ("", m.errors);
  m.ev.propClockLimits.assign(2, m.ev.noBounds());
  m.ev.propClockLimits[1][1] = std::make_pair(40, 30);
  m.ev.computeLocalBounds();
  EXPECT_EQ(20, m.ev.clocks.getUpperBound(1));
  m.loc(1) = 1; // the property state slot follows the locations
  m.ev.computeLocalBounds();
  EXPECT_EQ(40, m.ev.clocks.getUpperBound(1));
  EXPECT_EQ(30, m.ev.clocks.getLowerBound(1));
}

// The largest bound of the tables, and the extrapolation that tells the
// zone view once the bounds are cached: a model whose constants are
// small bounds its zones, one that compares a clock with an array
// element (any int) does not.
TEST(Bounds, TheLargestBoundIsVouchedForOnceTheBoundsAreFinal)
{
  const char* small = "clock x, y;\n"
                      "process P() { state a { x <= 10 }, b; init a;\n"
                      "trans a -> b { guard y > 25; }; }\nsystem P;";
  const char* diagonal = "clock x, y;\n"
                         "process P() { state a, b; init a;\n"
                         "trans a -> b { guard x - y < 4; }; }\nsystem P;";
  const struct
  {
    const char* model;
    int32_t largest, property;
    bool bounded;
  } cases[] = {
    {small, 25, NB, true},
    {small, 40, 40, true},
    {chain, rovozo::max_clock_constant, NB, false},
    {diagonal, 4, NB, false}, // its cuts constrain extrapolated zones
  };
  for (const auto& c: cases)
    {
      Model m(c.model);
      ASSERT_EQ("", m.errors);
      m.ev.propClockLimits.assign(1, m.ev.noBounds());
      m.ev.propClockLimits[0][0] = std::make_pair(NB, c.property);
      EXPECT_EQ(c.largest, m.ev.largestBound()) << c.model;
      m.ev.clocks.up();
      m.ev.extrapolate();
      EXPECT_FALSE(m.ev.clocks.boundsVouched());
      m.ev.cacheLocalBounds(true);
      m.ev.extrapolate();
      EXPECT_TRUE(m.ev.clocks.boundsVouched());
      EXPECT_EQ(c.bounded, m.ev.clocks.bounded()) << c.model;
    }
}

TEST(Bounds, ConstraintForms)
{
  struct Case
  {
    const char* guard;
    int clock;
    std::pair<int32_t, int32_t> bound;
  } cases[] = {
    {"x > -3", 0, {NB, 3}},
    {"x + 1 < 5", 0, {4, NB}},
    {"7 >= y", 1, {7, NB}},
    {"x == 6", 0, {6, 6}},
    {"y - 2 > 1 && x < 4", 1, {NB, 3}},
    {"c[1] > 2", 3, {NB, 2}},
    {"c[1] > 2", 2, {NB, NB}},
    {"c[i] < 3", 2, {3, NB}}, // state subscript: every element
    {"c[i] < 3", 4, {3, NB}},
    {"x < (v > 2 ? 9 : 11)", 0, {11, NB}},
  };
  for (const Case& c: cases)
    {
      std::string text = std::string("clock x, y, c[3]; int i; int[0,20] v;\n"
                                     "process P() { state a, b; init a;\n"
                                     "trans a -> b { guard ")
                         + c.guard + "; }; }\nsystem P;";
      Model m(text);
      ASSERT_EQ("", m.errors) << c.guard;
      EXPECT_EQ(c.bound, at(m, 0, c.clock)) << c.guard;
    }
}

TEST(Bounds, DiagonalConstraintsBecomeCuts)
{
  struct Case
  {
    const char* guards[2];
    size_t cuts;
  } cases[] = {
    {{"x - y < 4", "x - y < 4"}, 1},
    {{"x - y == 4", "1"}, 2},
    {{"x - y < 4", "x - y >= 4"}, 1},
    {{"x < y", "y - x > 2"}, 2},
  };
  for (const Case& c: cases)
    {
      std::string text
        = std::string("clock x, y;\nprocess P() { state a, b; init a;\n"
                      "trans a -> b { guard ")
          + c.guards[0] + "; }, b -> a { guard " + c.guards[1]
          + "; }; }\nsystem P;";
      Model m(text);
      ASSERT_EQ("", m.errors) << c.guards[0];
      EXPECT_EQ(c.cuts, m.ev.cuts.size()) << c.guards[0];
      if (c.cuts > 0)
        {
          EXPECT_EQ(0, m.ev.cuts[0].process);
          EXPECT_EQ(
            rovozo::Evaluator::negIneq(m.ev.cuts[0].inequality).getKind(),
            m.ev.cuts[0].negation.getKind());
        }
    }
  Model m("clock x, y;\nprocess P() { state a, b; init a;\n"
          "trans a -> b { guard x - y < 4; }; }\nsystem P;");
  ASSERT_EQ("", m.errors);
  EXPECT_EQ("x - y < 4", m.ev.cuts.at(0).inequality.toString());
  EXPECT_EQ("x - y >= 4", m.ev.cuts.at(0).negation.toString());
  EXPECT_EQ(std::make_pair(4, 4), m.ev.clockLimits.at(0));
  EXPECT_EQ(std::make_pair(4, 4), m.ev.clockLimits.at(1));
  EXPECT_EQ(std::make_pair(NB, NB), at(m, 0, 0));
}

TEST(Bounds, ClockCopiesCarryConstantsBack)
{
  Model m("clock x, y;\nprocess P() { state a, b; init a;\n"
          "trans a -> b { assign y = x + 1; }, b -> a { guard y > 7; }; }\n"
          "system P;");
  ASSERT_EQ("", m.errors);
  // y > 7 after y := x + 1 compares x with about 7 before it.
  EXPECT_EQ(std::make_pair(NB, 8), at(m, 0, 0));
  EXPECT_EQ(std::make_pair(NB, NB), at(m, 0, 1));
}

TEST(Bounds, ModelWithoutClocks)
{
  Model m("int i;\nprocess P() { state a, b; init a; trans a -> b { guard i < "
          "3; }; }\n"
          "system P;");
  ASSERT_EQ("", m.errors);
  EXPECT_TRUE(m.ev.clockLimits.empty());
  EXPECT_EQ(1u, m.ev.clocks.dim);
  m.ev.extrapolate();
  EXPECT_EQ(8u + 4 * 1 + 4, m.layout.stateSize);
}
