// The zone view: constraints, resets, delay, printing, extrapolation modes.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dbm/dbm.hh"
#include "timed/clocks.hh"

using rovozo::Clocks;

namespace
{
  // Two clocks named x and y on an own zone.
  struct TwoClocks
  {
    Clocks c;
    std::vector<raw_t> zone;
    explicit TwoClocks(uint32_t n = 2)
    {
      c.resize(n);
      if (n >= 1)
        c.setName(0, "x");
      if (n >= 2)
        c.setName(1, "y");
      zone.assign(c.dim * c.dim, 0);
      c.dbm = zone.data();
      c.initial();
    }
    std::string text()
    {
      std::ostringstream out;
      c.print(out);
      return out.str();
    }
  };
}

TEST(Clocks, ResizeResetsBoundsAndKeepsNames)
{
  Clocks c;
  c.setName(2, "z");
  c.resize(0);
  EXPECT_EQ(1u, c.dim);
  ASSERT_EQ(2u, c.lu.size());
  EXPECT_EQ(0, c.lu[0]);
  EXPECT_EQ(0, c.lu[1]);
  std::vector<raw_t> zone(1, 1);
  c.dbm = zone.data();
  std::ostringstream out;
  c.print(out);
  EXPECT_EQ("\n", out.str());
  c.resize(2);
  EXPECT_EQ((std::vector<int32_t>{0, dbm_MINUS_INFINITY, dbm_MINUS_INFINITY, 0,
                                  dbm_MINUS_INFINITY, dbm_MINUS_INFINITY}),
            c.lu);
  ASSERT_EQ(3u, c.names.size());
  EXPECT_EQ("z", c.names[2]);
  EXPECT_TRUE(c.updateUpperBound(1, 4));
  EXPECT_FALSE(c.updateUpperBound(1, 3));
  EXPECT_EQ(4, c.getUpperBound(1));
}

TEST(Clocks, PrintsZonesTwoItemsPerLine)
{
  TwoClocks z;
  EXPECT_EQ("x <= 0\ty <= 0\n0 <= x-y <= 0\t\n", z.text());
  z.c.up();
  EXPECT_EQ("0 <= x-y <= 0\t\n", z.text());
  // x in [2, 5), y unnamed beyond the name list
  TwoClocks w;
  w.c.names.resize(1);
  w.c.up();
  ASSERT_TRUE(w.c.constrainAbove(0, 2, false));
  ASSERT_TRUE(w.c.constrainBelow(0, 5, true));
  EXPECT_EQ("2 <= x < 5\t2 <= x2 < 5\n0 <= x-x2 <= 0\t\n", w.text());
  std::ostringstream name;
  w.c.print_name(name, 2);
  EXPECT_EQ("x2", name.str());
}

TEST(Clocks, EmptyZoneIsPrintedAsSuch)
{
  TwoClocks z;
  EXPECT_FALSE(z.c.constrainAbove(0, 1, false));
  EXPECT_TRUE(z.c.isEmpty());
  EXPECT_EQ("empty\n", z.text());
}

TEST(Clocks, ConstraintsResetsAndDifferences)
{
  TwoClocks z;
  z.c.up();
  EXPECT_TRUE(z.c.isUnbounded());
  z.c.set(1, 3); // y := 3, x still free above 0
  EXPECT_FALSE(z.c.isUnbounded());
  EXPECT_TRUE(z.c.constrainClocks(0, 1, -1, false)); // x - y <= -1
  EXPECT_EQ("x <= 2\t3 <= y <= 3\n-3 <= x-y <= -1\t\n", z.text());
  EXPECT_FALSE(z.c.constrainBelow(1, 3, true));
  z.c.initial();
  z.c.up();
  z.c.copy(1, 0, 2); // y := x + 2
  EXPECT_EQ("2 <= y\t-2 <= x-y <= -2\n\n", z.text());
}

// The limit of a constant falls with the number of clocks; a constraint,
// a reset or an increment beyond it is refused with the constant and the
// limit named, and leaves the zone as it was.
TEST(Clocks, ConstantsBeyondTheLimitOfTheClocksAreModelErrors)
{
  for (uint32_t n: {1u, 2u, 4u})
    {
      const int32_t limit = rovozo::clock_constant_limit(n + 1);
      EXPECT_EQ(dbm_safeBound(n + 1), limit);
      const struct
      {
        const char* name;
        std::function<bool(Clocks&, int32_t)> op;
      } ops[] = {
        {"x <= c",
         [](Clocks& c, int32_t v) { return c.constrainBelow(0, v, false); }},
        {"x >= c",
         [](Clocks& c, int32_t v) { return c.constrainAbove(0, v, false); }},
        {"x := c",
         [](Clocks& c, int32_t v) {
           c.set(0, v);
           return true;
         }},
        {"x := x + c",
         [](Clocks& c, int32_t v) {
           c.copy(0, 0, v);
           return true;
         }},
      };
      for (const auto& op: ops)
        {
          TwoClocks z(n);
          z.c.up();
          EXPECT_NO_THROW(op.op(z.c, limit)) << n << " " << op.name;
          TwoClocks w(n);
          w.c.up();
          const std::string before = w.text();
          try
            {
              op.op(w.c, limit + 1);
              ADD_FAILURE() << n << " " << op.name << " took " << limit + 1;
            }
          catch (const rovozo::ModelError& e)
            {
              const std::string expect
                = std::to_string(limit + 1)
                  + " is out of the range of clock constants (-"
                  + std::to_string(limit) + " to " + std::to_string(limit)
                  + " with " + std::to_string(n)
                  + (n == 1 ? " clock)" : " clocks)");
              EXPECT_NE(std::string(e.what()).find(expect), std::string::npos)
                << e.what();
            }
          EXPECT_EQ(before, w.text()) << n << " " << op.name;
        }
    }
  TwoClocks z;
  EXPECT_THROW(z.c.constrainBelow(5, 1, false), rovozo::ModelError);
}

// Each round resets y, lets time pass and waits until y >= L: the lower
// bound of x grows by L, the largest constant two clocks take, and the
// re-closing adds it to the bound of x - y.  Four rounds reach 4L, the
// largest multiple a bound holds; the fifth would need 5L and is refused
// before the zone changes, where a wrapped sum would have made x bounded.
TEST(Clocks, ZonesThatWouldLeaveTheRangeAreRefused)
{
  TwoClocks z;
  const int32_t L = rovozo::clock_constant_limit(z.c.dim);
  z.c.up();
  for (int64_t round = 1; round <= 4; ++round)
    {
      z.c.set(1, 0);
      z.c.up();
      ASSERT_TRUE(z.c.constrainAbove(1, L, false)) << round;
      EXPECT_EQ(dbm_bound2raw(int32_t(-round * L), false), z.c.dbm[1])
        << round; // x >= round L
    }
  z.c.set(1, 0);
  z.c.up();
  const std::string before = z.text();
  EXPECT_THROW(z.c.constrainAbove(1, L, false), rovozo::ModelError);
  EXPECT_EQ(before, z.text());
  // An extrapolation over bounds within the limit re-closes the zone as
  // exactly as ever; over wider bounds, only a zone within the limit.
  z.c.extrapolation_mode = 3;
  z.c.setLowerBound(0, L + 1);
  z.c.setUpperBound(0, L + 1);
  EXPECT_THROW(z.c.extrapolate(), rovozo::ModelError);
  z.c.setLowerBound(0, L);
  z.c.setUpperBound(0, L);
  EXPECT_NO_THROW(z.c.extrapolate());
}

TEST(Clocks, PrintsBounds)
{
  TwoClocks z;
  z.c.setLowerBound(0, 5);
  z.c.setUpperBound(0, 10);
  std::ostringstream out;
  z.c.print_LU(out);
  EXPECT_EQ("\nLU-Bounds:\nx:   5,  10\ny:   -1073741823,  -1073741823",
            out.str());
}

// x in [7, 8] with lower constant 5 and upper constant 10.
TEST(Clocks, ExtrapolationByMode)
{
  struct Case
  {
    int mode;
    bool bothMax; // bounds installed as their maximum
    const char* zone;
  } cases[] = {
    {0, true, "7 <= x <= 8\t\n"},  {1, true, "7 <= x <= 8\t\n"},
    {2, false, "7 <= x\t\n"},      {3, false, "7 <= x\t\n"},
    {4, false, "7 <= x <= 8\t\n"},
  };
  for (const Case& k: cases)
    {
      TwoClocks z(1);
      z.c.up();
      z.c.constrainAbove(0, 7, false);
      z.c.constrainBelow(0, 8, false);
      z.c.setLowerBound(0, k.bothMax ? 10 : 5);
      z.c.setUpperBound(0, 10);
      z.c.extrapolation_mode = k.mode;
      z.c.extrapolate();
      EXPECT_EQ(k.zone, z.text()) << "mode " << k.mode;
    }
}
