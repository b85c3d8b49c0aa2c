// Timed predecessors, splitting extrapolation, bound facets, and the
// point and delay queries of federations.
#include <gtest/gtest.h>

#include <cmath>

#include "dbm/dbm.hh"
#include "dbm/fed.hh"
#include "tests/dbm/brute.hh"

using brute::grid_t;
using brute::inFed;
using brute::point_t;
using dbm::dbm_t;
using dbm::fdbm_t;
using dbm::fed_t;
typedef std::vector<raw_t> matrix_t;

namespace
{

  // Unions into an empty federation of the grid's dimension a count of generated zones drawn by
  // gen.uniform(lo, hi); with lo = 0 the result can be empty, which the bad sets below rely on.
  fed_t randomFed(brute::zone_gen_t& gen, const grid_t& g, int lo, int hi)
  {
    fed_t f(g.dim);
    for (int k = gen.uniform(lo, hi); k > 0; --k)
      {
        matrix_t z = gen.zone(g);
        f |= z.data();
      }
    return f;
  }

  // Builds a one-clock zone: entry (0,1) holds the lower bound as 0 - x <= -lo, entry (1,0) the
  // upper bound x <= hi; a negative hi drops the upper bound, so interval(0, false, -1, false) is
  // x >= 0 unbounded.
  dbm_t interval(int lo, bool loStrict, int hi, bool hiStrict)
  {
    raw_t m[4]
      = {dbm_LE_ZERO, dbm_bound2raw(-lo, loStrict),
         hi < 0 ? dbm_LS_INFINITY : dbm_bound2raw(hi, hiStrict), dbm_LE_ZERO};
    return dbm_t(m, 2);
  }

  // Appends each zone as its own node with no reduction, so overlapping zones stay separate; the
  // list must be non-empty because the dimension is read from its first zone.
  fed_t fedOf(std::initializer_list<dbm_t> zones)
  {
    fed_t f(zones.begin()->getDimension());
    for (const dbm_t& d: zones)
      {
        fdbm_t* node = fdbm_t::create();
        node->dbm = d;
        f.append(node);
      }
    return f;
  }

} // namespace

// The point model says p is a timed predecessor when delaying it reaches good before, or at the
// same step as, it reaches bad fails; bad is checked first at each delay, so a point in both at
// the same delay counts as lost.
TEST(FedPredt, MatchesDelaysOnThePointModel)
{
  for (cindex_t dim = 2; dim <= 4; ++dim)
    {
      grid_t g(dim);
      brute::zone_gen_t gen(900 + dim);
      for (int it = 0; it < (dim <= 3 ? 60 : 12); ++it)
        {
          fed_t good = randomFed(gen, g, 1, 3), bad = randomFed(gen, g, 0, 3);
          // Every third iteration also restricts the result to zone r, so points outside r are
          // expected to be absent.
          const bool restricted = it % 3 == 0;
          matrix_t r = gen.zone(g);
          const raw_t* restrict = restricted ? r.data() : nullptr;
          fed_t result = good;
          // A single-zone bad on odd iterations takes the zone overload of predt, the others the
          // federation overload, so both paths meet the same model.
          if (bad.size() == 1 && it % 2)
            result.predt(*bad.begin(), restrict);
          else
            result.predt(bad, restrict);
          g.forEach([&](const point_t& p) {
            bool expect = false;
            // Delays are tried in whole grid steps on every clock at once, up to 2 * g.top.
            if (!restricted || brute::member(r.data(), dim, p, g.S))
              for (int64_t d = 0; d <= 2 * g.top; ++d)
                {
                  point_t q = p;
                  for (cindex_t i = 1; i < dim; ++i)
                    q[i] += d;
                  if (inFed(bad, q, g.S))
                    break;
                  if (inFed(good, q, g.S))
                    {
                      expect = true;
                      break;
                    }
                }
            ASSERT_EQ(expect, inFed(result, p, g.S))
              << "dim " << dim << " it " << it;
          });
          // The inclusion test agrees with the predecessor it avoids building.
          fed_t probe = randomFed(gen, g, 0, 2);
          // isIncludedInPredt takes no restriction, so it is only compared against the
          // unrestricted predecessor.
          if (!restricted)
            {
              fed_t pre = good;
              pre.predt(bad);
              // probe lies in pre exactly when probe minus pre is empty.
              ASSERT_EQ(probe.isSubtractionEmpty(pre),
                        probe.isIncludedInPredt(good, bad))
                << it;
              // pre must be included in its own predecessor set unless it is empty.
              ASSERT_TRUE(pre.isIncludedInPredt(good, bad) || pre.isEmpty());
            }
        }
    }
}

TEST(FedPredt, Examples)
{
  // Good [5,6] behind bad [2,3]: only points above 3 reach good without crossing bad, so the
  // result is (3,6].
  fed_t good(interval(5, false, 6, false));
  good.predt(interval(2, false, 3, false));
  ASSERT_EQ(1u, good.size());
  EXPECT_TRUE(*good.begin() == interval(3, true, 6, false));
  fed_t self(interval(1, false, 4, false));
  // Each point of good is in bad at delay 0 and bad wins ties, so nothing remains.
  self.predt(self);
  EXPECT_TRUE(self.isEmpty());
  fed_t down(interval(2, false, 3, false)), same = down;
  // With dbm_t(2) as the bad zone, predt must equal a plain down of good.
  down.predt(dbm_t(2));
  same.down();
  EXPECT_TRUE(down.eq(same));
  // The empty federation is included in any predecessor set, and a non-empty one never in the
  // predecessor of an empty good.
  EXPECT_TRUE(fed_t(2).isIncludedInPredt(same, same));
  EXPECT_FALSE(same.isIncludedInPredt(fed_t(2), fed_t(2)));
}

TEST(FedSplitExtrapolate, KeepsConstraintsExactAndWidens)
{
  for (cindex_t dim = 2; dim <= 4; ++dim)
    {
      grid_t g(dim);
      brute::zone_gen_t gen(321 + dim);
      for (int it = 0; it < 60; ++it)
        {
          fed_t f = randomFed(gen, g, 1, 3);
          // Every clock gets the bound 1 for extrapolation; the reference clock gets 0.
          std::vector<int32_t> max(dim, 1);
          max[0] = 0;
          std::vector<constraint_t> cs;
          for (int n = gen.uniform(0, 2); n > 0; --n)
            {
              // Constraints join two distinct clocks, drawn with gen.raw for that pair.
              cindex_t i = static_cast<cindex_t>(gen.uniform(0, dim - 1)), j;
              do
                j = static_cast<cindex_t>(gen.uniform(0, dim - 1));
              while (j == i);
              cs.emplace_back(i, j, gen.raw(g, i, j));
            }
          fed_t e = f;
          e.splitExtrapolate(cs.data(), cs.data() + cs.size(), max.data());
          // f minus e empty means e contains f: extrapolation only widens.
          ASSERT_TRUE(f.isSubtractionEmpty(e)) << it; // only widens
          // A constraint that the federation meets on one side only still
          // holds afterwards.
          for (const constraint_t& c: cs)
            {
              fed_t side = f;
              // If f cannot meet the negation of c, every point of f satisfies c, so e must
              // satisfy it too: constraining e by c leaves e unchanged, hence e is included in
              // widened.
              if (!side.constrain(c.j, c.i, dbm_negRaw(c.value)))
                {
                  fed_t widened = e;
                  ASSERT_TRUE(widened.constrain(c.i, c.j, c.value));
                  ASSERT_TRUE(e.isSubtractionEmpty(widened)) << it;
                }
            }
        }
    }
}

TEST(FedFacets, LowerAndUpperBounds)
{
  // [2, 5] has the facets x = 2 and x = 5; strict bounds have none.
  fed_t f(interval(2, false, 5, false));
  fed_t low = f.toLowerBounds(), up = f.toUpperBounds();
  ASSERT_EQ(1u, low.size());
  EXPECT_TRUE(*low.begin() == interval(2, false, 2, false));
  ASSERT_EQ(1u, up.size());
  EXPECT_TRUE(*up.begin() == interval(5, false, 5, false));
  EXPECT_TRUE(fed_t(interval(2, true, 5, true)).toLowerBounds().isEmpty());
  // With two zones, a facet inside the other zone is dropped.
  fed_t two
    = fedOf({interval(0, false, 3, false), interval(2, false, 5, false)});
  // The lower facet x = 2 of [2,5] lies inside [0,3], so only x = 0 is left.
  fed_t lows = two.toLowerBounds();
  EXPECT_TRUE(lows.eq(fed_t(interval(0, false, 0, false))));
  // maxOnZero and makeUnboundedFrom.
  EXPECT_EQ(0, fed_t(3).maxOnZero(1));
  fed_t m = two;
  EXPECT_EQ(5, m.maxOnZero(1));
  int32_t low1[2] = {0, dbm_MINUS_INFINITY};
  // low1 leaves clock 1 unset; the result has no upper bound on clock 1 and keeps a lower bound
  // read from the zones.
  dbm_t u = two.makeUnboundedFrom(low1);
  EXPECT_EQ(-3, u(0, 1)); // the tightest lower bound of the zones
  EXPECT_EQ(dbm_LS_INFINITY, u(1, 0));
}

TEST(FedPoints, DelaysAndValuations)
{
  dbm::Valuation<double> v(2);
  try
    {
      // An empty federation has no point, so getValuation throws out_of_range with this message.
      fed_t(2).getValuation(v);
      FAIL() << "no exception";
    }
  catch (const std::out_of_range& e)
    {
      EXPECT_STREQ("No clock valuation for empty federations", e.what());
    }
  double t = 0, lo = 0, hi = 0;
  double p[2] = {0, 1};
  // With no zone to reach, getMinDelay fails and reports an infinite delay.
  EXPECT_FALSE(fed_t(2).getMinDelay(p, 2, &t, nullptr, nullptr, nullptr));
  EXPECT_TRUE(std::isinf(t));
  fed_t f = fedOf({interval(0, false, 2, false), interval(2, false, 5, false)});
  double minVal, maxVal;
  bool minStrict, maxStrict;
  // From x = 1 delay runs through [0,2] and on through the touching [2,5] to 5, so the delays
  // range over 0 to 4.
  ASSERT_TRUE(f.getDelay(p, 2, &lo, &hi, &minVal, &minStrict, &maxVal,
                         &maxStrict, nullptr));
  EXPECT_EQ(0, lo);
  EXPECT_EQ(4, hi);
  fed_t open(interval(0, false, -1, false));
  ASSERT_TRUE(
    open.getDelay(p, 2, &lo, &hi, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(std::isinf(hi));
  double far[2] = {0, 7};
  // x = 7 lies in no zone, so getDelay fails, hi comes back 0 and no backward delay is possible.
  EXPECT_FALSE(f.getDelay(far, 2, &lo, &hi, nullptr, nullptr, &maxVal,
                          &maxStrict, nullptr));
  EXPECT_EQ(0, hi);
  EXPECT_EQ(0, f.possibleBackDelay(far, 2));
  raw_t one[1] = {dbm_LE_ZERO};
  // A federation over the reference clock alone also allows no backward delay.
  EXPECT_EQ(0, fed_t(one, 1).possibleBackDelay(far, 1));
  // Backwards from x = 4 through [2,5] into [0,2]: all the way to 0.
  double four[2] = {0, 4};
  EXPECT_EQ(4, f.possibleBackDelay(four, 2));
  // The last argument caps the result: 10 leaves the full 4, 1.5 cuts it to 1.5.
  EXPECT_TRUE(f.getMaxBackDelay(four, 2, &t, 10));
  EXPECT_EQ(4, t);
  EXPECT_TRUE(f.getMaxBackDelay(four, 2, &t, 1.5));
  EXPECT_EQ(1.5, t);
  // Minimum delay into a zone ahead, with a strict lower bound.
  fed_t ahead(interval(3, true, 6, false));
  double zero[2] = {0, 0};
  // From 0 the smallest delay into 3 < x <= 6 lies just above 3, while minVal and minStrict report
  // the bound itself as 3, strict.
  ASSERT_TRUE(ahead.getMinDelay(zero, 2, &t, &minVal, &minStrict, nullptr));
  EXPECT_GT(t, 3);
  EXPECT_NEAR(3, t, 1e-5);
  EXPECT_EQ(3, minVal);
  EXPECT_TRUE(minStrict);
  // A valuation taken from a non-empty federation must lie inside it.
  f.getValuation(v);
  EXPECT_TRUE(f.contains(v(), 2));
}
