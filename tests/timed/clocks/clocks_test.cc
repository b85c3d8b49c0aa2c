// The zone view: constraints, resets, delay, printing, extrapolation modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// The limit of the constants of bounded zones falls with the number of
// clocks too, and stays below the limit of any constant.
TEST(Clocks, TheBoundedLimitLeavesRoomForTheSumsOfBoundedZones)
{
  const struct
  {
    uint32_t dim;
    int32_t limit;
  } cases[] = {{1, 119304646}, {2, 97612892}, {3, 82595524}, {9, 42949672}};
  for (const auto& c: cases)
    {
      EXPECT_EQ(c.limit, rovozo::bounded_constant_limit(c.dim)) << c.dim;
      // 2 (D + 3) W + W, the largest sum of a constraint, is in range.
      EXPECT_LE(int64_t(2 * c.dim + 7) * c.limit, dbm_MAX_CONSTANT);
      EXPECT_LT(c.limit, rovozo::clock_constant_limit(c.dim)) << c.dim;
    }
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

namespace
{
  // A deterministic stream of numbers.
  struct Draw
  {
    uint64_t state;
    uint32_t below(uint32_t n)
    {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return uint32_t(state >> 33) % n;
    }
    int32_t within(int32_t lo, int32_t hi) // [lo, hi], often an end
    {
      switch (below(4))
        {
        case 0:
          return lo;
        case 1:
          return hi;
        default:
          return lo + int32_t(below(uint32_t(int64_t(hi) - lo + 1)));
        }
    }
  };

  // The largest magnitude of a finite constant of the zone, in 64 bits.
  int64_t widest(const Clocks& c)
  {
    int64_t m = 0;
    for (uint32_t k = 0; k < c.dim * c.dim; ++k)
      if (c.dbm[k] < dbm_LS_INFINITY)
        m = std::max<int64_t>(m, std::abs(int64_t(dbm_raw2bound(c.dbm[k]))));
    return m;
  }
}

// A search over random steps of n clocks with every constant, and the
// largest extrapolation bound, at W, from small to the limit: each step
// starts from a stored zone, takes constraints of clocks against
// constants, resets and copies, one delay, more constraints, and is
// extrapolated and stored (a step whose zone is empty before the delay is
// dropped).  The zones stay bounded, within (D - 1) W + 4 W
// (D = n + 1), and closed: no operation formed a sum out of range.
TEST(Clocks, BoundedZonesStayWithinTheirBound)
{
  Draw draw{7};
  for (uint32_t n = 1; n <= 6; ++n)
    for (bool atLimit: {false, true})
      {
        TwoClocks z(n);
        Clocks& c = z.c;
        const int32_t W = atLimit ? rovozo::bounded_constant_limit(c.dim) : 12;
        const int64_t bound = int64_t(c.dim + 3) * W;
        c.extrapolation_mode = int(draw.below(4));
        c.vouchBounds(W, false);
        ASSERT_TRUE(c.bounded());
        std::vector<std::vector<raw_t>> stored{z.zone};
        const auto check = [&](const char* after, int step) {
          ASSERT_TRUE(c.bounded()) << after << " " << step;
          if (c.isEmpty())
            return;
          EXPECT_LE(widest(c), bound) << after << " " << step;
          EXPECT_TRUE(dbm_isClosed(c.dbm, c.dim)) << after << " " << step;
        };
        const auto constrain = [&](int step) {
          const int32_t k = draw.within(0, int32_t(n) - 1);
          const int32_t v = draw.within(-W, W);
          if (draw.below(2) == 0)
            c.constrainBelow(k, v, draw.below(2) == 0);
          else
            c.constrainAbove(k, v, draw.below(2) == 0);
          check("constraint", step);
        };
        for (int step = 0; step < 2000 && !HasFatalFailure(); ++step)
          {
            z.zone = stored[draw.below(uint32_t(stored.size()))];
            c.dbm = z.zone.data();
            for (uint32_t k = draw.below(4); k > 0 && !c.isEmpty(); --k)
              {
                switch (draw.below(3))
                  {
                  case 0:
                    constrain(step);
                    break;
                  case 1:
                    c.set(draw.within(0, int32_t(n) - 1), draw.within(0, W));
                    check("reset", step);
                    break;
                  default:
                    c.copy(draw.within(0, int32_t(n) - 1),
                           draw.within(0, int32_t(n) - 1), 0);
                    check("copy", step);
                  }
              }
            if (c.isEmpty())
              continue;
            // After the delay, constraints that leave the zone non-empty,
            // as invariants that held before it do.
            c.up();
            const std::vector<raw_t> delayed = z.zone;
            for (uint32_t k = draw.below(3); k > 0 && !c.isEmpty(); --k)
              constrain(step);
            if (c.isEmpty())
              z.zone = delayed;
            for (int32_t k = 0; k < int32_t(n); ++k)
              {
                const auto b = [&]() {
                  return draw.below(4) == 0 ? dbm_MINUS_INFINITY
                                            : draw.within(0, W);
                };
                c.setLowerBound(k, b());
                c.setUpperBound(k, b());
              }
            c.extrapolate();
            check("extrapolation", step);
            if (stored.size() < 64)
              stored.push_back(z.zone);
            else
              stored[draw.below(64)] = z.zone;
          }
      }
}

// Clocks reset one after the other, W apart, in steps extrapolated over
// bounds W: the differences stay, and the re-closing puts the lower bound
// of the clock never reset at (n - 1) W, far beyond W.  Bounded zones
// take that and a constraint more, at the limit, exactly.
TEST(Clocks, ExtrapolatedZonesKeepChainsOfDifferences)
{
  for (uint32_t n = 2; n <= 6; ++n)
    {
      TwoClocks z(n);
      Clocks& c = z.c;
      const int32_t W = rovozo::bounded_constant_limit(c.dim);
      c.vouchBounds(W, false);
      for (int32_t k = 0; k < int32_t(n); ++k)
        {
          c.setLowerBound(k, W);
          c.setUpperBound(k, W);
        }
      for (int32_t k = 1; k < int32_t(n); ++k)
        {
          c.up();
          ASSERT_TRUE(c.constrainAbove(k - 1, W, false));
          c.set(k, 0);
          c.extrapolate();
        }
      EXPECT_EQ(dbm_bound2raw(-int32_t(n - 1) * W, false), c.dbm[1]) << n;
      c.up();
      ASSERT_TRUE(c.constrainAbove(int32_t(n) - 1, W, false));
      EXPECT_EQ(dbm_bound2raw(-int32_t(n) * W, false), c.dbm[1]) << n;
      EXPECT_TRUE(dbm_isClosed(c.dbm, c.dim));
      EXPECT_TRUE(c.bounded());
    }
}

// What the bound does not cover ends it for the rest of the search, and
// the operations check their sums again: a diagonal constraint, an
// increment, a constant beyond the bounded limit, a second delay, no
// extrapolation, the federations.  Vouching bounds nothing when the
// model's bounds pass the limit, cuts split extrapolated zones or the
// mode keeps zones exact.
TEST(Clocks, WhatTheBoundDoesNotCoverEndsIt)
{
  const int32_t limit = rovozo::bounded_constant_limit(3);
  const struct
  {
    const char* name;
    std::function<void(Clocks&)> op;
    bool bounded;
  } ops[] = {
    {"x <= c", [&](Clocks& c) { c.constrainBelow(0, limit, false); }, true},
    {"x >= c", [&](Clocks& c) { c.constrainAbove(0, limit, false); }, true},
    {"x := c", [&](Clocks& c) { c.set(0, limit); }, true},
    {"x := y", [](Clocks& c) { c.copy(0, 1, 0); }, true},
    {"x - y < 3", [](Clocks& c) { c.constrainClocks(0, 1, 3, true); }, false},
    {"x := y + 1", [](Clocks& c) { c.copy(0, 1, 1); }, false},
    {"x := x + 1", [](Clocks& c) { c.copy(0, 0, 1); }, false},
    {"x <= c + 1",
     [&](Clocks& c) { c.constrainBelow(0, limit + 1, false); }, false},
    {"x := c + 1", [&](Clocks& c) { c.set(0, limit + 1); }, false},
    {"two delays", [](Clocks& c) { c.up(); }, false},
    {"-e4",
     [](Clocks& c) {
       c.extrapolation_mode = 4;
       c.extrapolate();
     },
     false},
    {"federations", [](Clocks& c) { c.barBound(); }, false},
  };
  for (const auto& op: ops)
    {
      TwoClocks z;
      z.c.vouchBounds(limit, false);
      z.c.up();
      op.op(z.c);
      EXPECT_EQ(op.bounded, z.c.bounded()) << op.name;
      if (op.bounded)
        continue;
      // The next extrapolation does not bring the bound back.
      z.c.extrapolation_mode = 3;
      z.c.extrapolate();
      EXPECT_FALSE(z.c.bounded()) << op.name;
    }

  const struct
  {
    int32_t largest;
    bool cuts, barred;
    int mode;
    bool bounded;
  } vouches[] = {
    {limit, false, false, 3, true}, {0, false, false, 0, true},
    {limit + 1, false, false, 3, false}, {10, true, false, 3, false},
    {10, false, true, 3, false},     {10, false, false, 4, false},
  };
  for (const auto& v: vouches)
    {
      TwoClocks z;
      EXPECT_FALSE(z.c.boundsVouched());
      z.c.extrapolation_mode = v.mode;
      if (v.barred)
        z.c.barBound();
      z.c.vouchBounds(v.largest, v.cuts);
      EXPECT_TRUE(z.c.boundsVouched());
      EXPECT_EQ(v.bounded, z.c.bounded()) << v.largest << " " << v.mode;
      z.c.resize(2);
      EXPECT_FALSE(z.c.boundsVouched());
      EXPECT_FALSE(z.c.bounded());
    }
}

// The rounds of ZonesThatWouldLeaveTheRangeAreRefused on bounded zones,
// with constants the bound takes: x's lower bound grows by W a round, as
// it never does between two extrapolations of a search, since the second
// delay ends the bound; the round whose sums leave the range is refused
// as before, with the zone unchanged.
TEST(Clocks, BoundedZonesThatWouldLeaveTheRangeAreRefused)
{
  TwoClocks z;
  const int32_t W = rovozo::bounded_constant_limit(z.c.dim);
  z.c.vouchBounds(0, false);
  z.c.up();
  int64_t round = 1;
  for (;; ++round)
    {
      ASSERT_LT(round, 20);
      z.c.set(1, 0);
      z.c.up();
      const std::string before = z.text();
      try
        {
          ASSERT_TRUE(z.c.constrainAbove(1, W, false)) << round;
        }
      catch (const rovozo::ModelError&)
        {
          EXPECT_EQ(before, z.text());
          break;
        }
      EXPECT_FALSE(z.c.bounded());
      EXPECT_EQ(dbm_bound2raw(int32_t(-round * W), false), z.c.dbm[1])
        << round; // x >= round W
    }
  EXPECT_GT(round * W, int64_t(dbm_MAX_CONSTANT) / 4);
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
