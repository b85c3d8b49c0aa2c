// The matrix operations checked against the point model on small grids,
// and the arithmetic of raw bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "dbm/dbm.hh"
#include "tests/dbm/brute.hh"

using brute::grid_t;
using brute::member;
using brute::point_t;
// A square matrix of raw bounds stored row by row: entry i * dim + j bounds the difference x_i -
// x_j, which is how brute::member reads it.
typedef std::vector<raw_t> matrix_t;

namespace
{

  // Whether pred holds for some integer t in [lo, hi].
  bool exists(int64_t lo, int64_t hi, const std::function<bool(int64_t)>& pred)
  {
    // Both ends are inclusive and the scan is linear, so an empty range (lo > hi) gives false.
    // Callers pass scaled coordinates, so each step of t is half a grid step.
    for (int64_t t = lo; t <= hi; ++t)
      if (pred(t))
        return true;
    return false;
  }

  // p is taken by value, so the caller's point is untouched and the copy with clock k set to v is
  // returned.
  point_t with(point_t p, cindex_t k, int64_t v)
  {
    p[k] = v;
    return p;
  }

  // Index 0, the reference clock, is skipped so it stays 0. A clock whose bit is set in stopped
  // keeps its value, which models a clock that does not advance during the delay. With no mask,
  // every clock moves by d.
  point_t shifted(point_t p, int64_t d, const uint32_t* stopped = nullptr)
  {
    for (size_t i = 1; i < p.size(); ++i)
      if (!stopped || !base_readBit(stopped, static_cast<uint32_t>(i)))
        p[i] += d;
    return p;
  }

  // The result of one operation on one input zone: the matrix the library produced, whether the
  // library reported it non-empty, and the point set the result should hold on the grid.
  struct outcome_t
  {
    matrix_t got;
    bool nonEmpty;
    // Captures its inputs by value, because it is called after the case's lambda has returned and
    // the local matrices are gone.
    std::function<bool(const point_t&)> expected;
  };

  // Each case receives the shared generator, the grid and a random closed non-empty zone. It works
  // on its own copy and never modifies the input.
  typedef std::function<outcome_t(brute::zone_gen_t&, const grid_t&,
                                  const matrix_t&)>
    op_t;

  // One row of the parameterized test; name labels the generated test and the failure messages.
  struct case_t
  {
    const char* name;
    op_t op;
    // Delay with stopped clocks is exact up to two clocks; above, the set
    // need not be a zone and the result only has to include it.
    bool approxAbove3 = false;
  };

  // Draws from 1 to dim - 1, so the reference clock is never chosen. It needs dim >= 2, which is
  // why the operation test starts at dimension 2. Two draws may return the same clock.
  cindex_t clock(brute::zone_gen_t& gen, const grid_t& g)
  {
    return static_cast<cindex_t>(gen.uniform(1, g.dim - 1));
  }

  // Built once on first use. The position of a case in this vector is the test parameter, so the
  // instantiation and the test body must see the same order.
  const std::vector<case_t>& unaryCases()
  {
    static const std::vector<case_t> cases = {
      {"constrain1",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // Index 0 is allowed on either side, so the bound may be an upper or lower bound on one
         // clock or a bound on a difference. gen.raw picks a fitting sign: a non-positive constant
         // when i is 0 and a non-negative one when j is 0.
         cindex_t i = static_cast<cindex_t>(gen.uniform(0, g.dim - 1)), j;
         do
           j = static_cast<cindex_t>(gen.uniform(0, g.dim - 1));
         while (j == i);
         raw_t r = gen.raw(g, i, j);
         matrix_t m = z;
         bool ok = dbm_constrain1(m.data(), g.dim, i, j, r);
         // On emptiness the first entry must carry the marker -1, which callers read in place of a
         // full emptiness test.
         if (!ok)
           {
             EXPECT_EQ(-1, m[0]);
           }
         // Expected set: points of the input zone that also satisfy the new bound on x_i - x_j.
         return outcome_t{m, ok, [=](const point_t& p) {
                            return member(z.data(), g.dim, p, g.S)
                                   && brute::holds(p[i] - p[j], r, g.S);
                          }};
       }},
      {"constrainN",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // The count may be 0. Then constrainN gets an empty list, and the expected set is the
         // input zone itself.
         std::vector<constraint_t> cs;
         for (int n = gen.uniform(0, 4); n > 0; --n)
           {
             cindex_t i = static_cast<cindex_t>(gen.uniform(0, g.dim - 1)), j;
             do
               j = static_cast<cindex_t>(gen.uniform(0, g.dim - 1));
             while (j == i);
             cs.emplace_back(i, j, gen.raw(g, i, j));
           }
         matrix_t m = z;
         bool ok = dbm_constrainN(m.data(), g.dim, cs.data(), cs.size());
         // Expected set: points of the input zone that satisfy every generated constraint; when a
         // pair is drawn twice, both bounds must hold.
         return outcome_t{m, ok, [=](const point_t& p) {
                            if (!member(z.data(), g.dim, p, g.S))
                              return false;
                            for (const constraint_t& c: cs)
                              if (!brute::holds(p[c.i] - p[c.j], c.value, g.S))
                                return false;
                            return true;
                          }};
       }},
      {"constrainIndexedN",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // Clock k of the constraints is matrix index dim - 1 - k (0 stays 0).
         std::vector<cindex_t> table(g.dim);
         // Reverses the order of the clocks 1 .. dim - 1 and keeps 0 fixed. For dim 4 the table is
         // {0, 3, 2, 1}, so constraint clock 1 lands on matrix index 3.
         for (cindex_t k = 0; k < g.dim; ++k)
           table[k] = k == 0 ? 0 : g.dim - k;
         std::vector<constraint_t> cs;
         for (int n = gen.uniform(1, 3); n > 0; --n)
           {
             cindex_t i = static_cast<cindex_t>(gen.uniform(0, g.dim - 1)), j;
             do
               j = static_cast<cindex_t>(gen.uniform(0, g.dim - 1));
             while (j == i);
             // The sign of the random constant is chosen from the mapped indices, the ones the
             // library will write. Only 0 maps to 0, so upper and lower bounds keep their proper
             // form.
             cs.emplace_back(i, j, gen.raw(g, table[i], table[j]));
           }
         matrix_t m = z;
         bool ok = dbm_constrainIndexedN(m.data(), g.dim, table.data(),
                                         cs.data(), cs.size());
         return outcome_t{
           m, ok, [=](const point_t& p) {
             if (!member(z.data(), g.dim, p, g.S))
               return false;
             // The predicate reads the point through the same table, so it checks the constraint
             // the library applied rather than the unmapped indices.
             for (const constraint_t& c: cs)
               if (!brute::holds(p[table[c.i]] - p[table[c.j]], c.value, g.S))
                 return false;
             return true;
           }};
       }},
      {"constrainClock",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // v is an integer from 0 to C, so the constrained clock must sit exactly at the scaled
         // value v * S. For dim 3 (S = 6) and v = 2 that is coordinate 12.
         cindex_t k = clock(gen, g);
         int32_t v = gen.uniform(0, g.C);
         matrix_t m = z;
         bool ok = dbm_constrainClock(m.data(), g.dim, k, v);
         return outcome_t{m, ok, [=](const point_t& p) {
                            return member(z.data(), g.dim, p, g.S)
                                   && p[k] == v * g.S;
                          }};
       }},
      {"intersection",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // b is a second, independent zone. The same pair is also passed to dbm_haveIntersection
         // on the untouched z, so both functions must agree on whether the zones meet.
         matrix_t b = gen.zone(g), m = z;
         bool ok = dbm_intersection(m.data(), b.data(), g.dim);
         EXPECT_EQ(ok, dbm_haveIntersection(z.data(), b.data(), g.dim));
         return outcome_t{m, ok, [=](const point_t& p) {
                            return member(z.data(), g.dim, p, g.S)
                                   && member(b.data(), g.dim, p, g.S);
                          }};
       }},
      {"relaxedIntersection",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // The output goes to a separate matrix, since both inputs are read while it is written.
         matrix_t b = gen.zone(g), m(z.size());
         bool ok = dbm_relaxedIntersection(m.data(), z.data(), b.data(), g.dim);
         // Relaxed membership makes every finite bound except the (0, 0) entry weak. The expected
         // set is therefore the intersection of the two zones with their boundaries included.
         return outcome_t{m, ok, [=](const point_t& p) {
                            return member(z.data(), g.dim, p, g.S, true)
                                   && member(b.data(), g.dim, p, g.S, true);
                          }};
       }},
      {"up",
       [](brute::zone_gen_t&, const grid_t& g, const matrix_t& z) {
         // A point is reached by delay when moving it back by some d >= 0 lands in z. d covers
         // every integer up to 2 * top, odd ones included, so delays that fall between grid lines
         // are tried too.
         matrix_t m = z;
         dbm_up(m.data(), g.dim);
         return outcome_t{m, true, [=](const point_t& p) {
                            return exists(0, 2 * g.top, [&](int64_t d) {
                              return member(z.data(), g.dim, shifted(p, -d),
                                            g.S);
                            });
                          }};
       }},
      {"down",
       [](brute::zone_gen_t&, const grid_t& g, const matrix_t& z) {
         // The inverse of the delay: a point is in the result when moving it forward by some d >=
         // 0 lands in z.
         matrix_t m = z;
         dbm_down(m.data(), g.dim);
         return outcome_t{m, true, [=](const point_t& p) {
                            return exists(0, 2 * g.top, [&](int64_t d) {
                              return member(z.data(), g.dim, shifted(p, d),
                                            g.S);
                            });
                          }};
       }},
      {"up_stop",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // A random set of stopped clocks taken from the low dim bits, with bit 0 cleared so the
         // reference clock is never stopped. The case is marked approximate, so for dim 4 only
         // inclusion of the expected set is checked.
         uint32_t stopped
           = static_cast<uint32_t>(gen.uniform(0, (1 << g.dim) - 1)) & ~1u;
         matrix_t m = z;
         dbm_up_stop(m.data(), g.dim, &stopped);
         return outcome_t{m, true, [=](const point_t& p) {
                            return exists(0, 2 * g.top, [&](int64_t d) {
                              return member(z.data(), g.dim,
                                            shifted(p, -d, &stopped), g.S);
                            });
                          }};
       },
       true},
      {"down_stop",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // Same mask rule as for up_stop: stopped clocks stay put while the others move backward.
         uint32_t stopped
           = static_cast<uint32_t>(gen.uniform(0, (1 << g.dim) - 1)) & ~1u;
         matrix_t m = z;
         dbm_down_stop(m.data(), g.dim, &stopped);
         return outcome_t{m, true, [=](const point_t& p) {
                            return exists(0, 2 * g.top, [&](int64_t d) {
                              return member(z.data(), g.dim,
                                            shifted(p, d, &stopped), g.S);
                            });
                          }};
       },
       true},
      {"updateValue",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // After the reset, clock k equals v * S, and the other clocks must match some point of z
         // where clock k had any value t in the searched range.
         cindex_t k = clock(gen, g);
         int32_t v = gen.uniform(0, g.C);
         matrix_t m = z;
         dbm_updateValue(m.data(), g.dim, k, v);
         return outcome_t{
           m, true, [=](const point_t& p) {
             // t takes every integer from 0 to 2 * top, so old values of clock k that lie between
             // grid points are also found.
             return p[k] == v * g.S && exists(0, 2 * g.top, [&](int64_t t) {
                      return member(z.data(), g.dim, with(p, k, t), g.S);
                    });
           }};
       }},
      {"updateClock",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // k and j come from separate draws and may be equal. Copying a clock onto itself leaves
         // the zone unchanged, which is what the first branch of the predicate expects.
         cindex_t k = clock(gen, g), j = clock(gen, g);
         matrix_t m = z;
         dbm_updateClock(m.data(), g.dim, k, j);
         return outcome_t{
           m, true, [=](const point_t& p) {
             if (k == j)
               return member(z.data(), g.dim, p, g.S);
             // Otherwise the copied clock equals its source in the result, and the overwritten old
             // value of k may be anything.
             return p[k] == p[j] && exists(0, 2 * g.top, [&](int64_t t) {
                      return member(z.data(), g.dim, with(p, k, t), g.S);
                    });
           }};
       }},
      {"update",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         cindex_t k = clock(gen, g), j = clock(gen, g);
         // The increment is 0 or 1 time unit, which is 0 or S in scaled coordinates.
         int32_t inc = gen.uniform(0, 1);
         matrix_t m = z;
         dbm_update(m.data(), g.dim, k, j, inc);
         return outcome_t{m, true, [=](const point_t& p) {
                            // When k == j the update is x_k := x_k + inc, so a result point comes
                            // from the input point with inc * S taken off clock k. For S = 4 and
                            // inc = 1, a result point with p[k] = 8 comes from p[k] = 4.
                            if (k == j)
                              return member(z.data(), g.dim,
                                            with(p, k, p[k] - inc * g.S), g.S);
                            return p[k] == p[j] + inc * g.S
                                   && exists(0, 2 * g.top, [&](int64_t t) {
                                        return member(z.data(), g.dim,
                                                      with(p, k, t), g.S);
                                      });
                          }};
       }},
      {"freeClock",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // The clock is freed entirely: clock k may take any value as long as the other clocks
         // match a point of z.
         cindex_t k = clock(gen, g);
         matrix_t m = z;
         dbm_freeClock(m.data(), g.dim, k);
         return outcome_t{m, true, [=](const point_t& p) {
                            return exists(0, 2 * g.top, [&](int64_t t) {
                              return member(z.data(), g.dim, with(p, k, t),
                                            g.S);
                            });
                          }};
       }},
      {"freeUp",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // Frees the clock upward: a point qualifies when clock k could be lowered to some t in
         // [0, p[k]] and land in z. In other words, its value is at or above some value that z
         // allows.
         cindex_t k = clock(gen, g);
         matrix_t m = z;
         dbm_freeUp(m.data(), g.dim, k);
         return outcome_t{m, true, [=](const point_t& p) {
                            return exists(0, p[k], [&](int64_t t) {
                              return member(z.data(), g.dim, with(p, k, t),
                                            g.S);
                            });
                          }};
       }},
      {"freeDown",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // The mirror case: some t from p[k] up to 3 * top must land in z, so clock k is at or
         // below some value that z allows.
         cindex_t k = clock(gen, g);
         matrix_t m = z;
         dbm_freeDown(m.data(), g.dim, k);
         return outcome_t{m, true, [=](const point_t& p) {
                            return exists(p[k], 3 * g.top, [&](int64_t t) {
                              return member(z.data(), g.dim, with(p, k, t),
                                            g.S);
                            });
                          }};
       }},
      {"tightenDown",
       [](brute::zone_gen_t&, const grid_t& g, const matrix_t& z) {
         // Clearing bit 0 makes each lower bound read from row 0 strict, so the expected set is z
         // without its lower boundaries on single clocks. This may empty the zone, which the
         // returned flag reports.
         matrix_t m = z;
         bool ok = dbm_tightenDown(m.data(), g.dim);
         return outcome_t{m, ok, [=](const point_t& p) {
                            if (!member(z.data(), g.dim, p, g.S))
                              return false;
                            for (cindex_t i = 1; i < g.dim; ++i)
                              if (!brute::holds(-p[i], z[i] & ~1, g.S))
                                return false;
                            return true;
                          }};
       }},
      {"tightenUp",
       [](brute::zone_gen_t&, const grid_t& g, const matrix_t& z) {
         // The same for upper bounds: entry (i, 0), found at i * dim, is each clock's upper bound,
         // made strict by clearing bit 0.
         matrix_t m = z;
         bool ok = dbm_tightenUp(m.data(), g.dim);
         return outcome_t{m, ok, [=](const point_t& p) {
                            if (!member(z.data(), g.dim, p, g.S))
                              return false;
                            for (cindex_t i = 1; i < g.dim; ++i)
                              if (!brute::holds(p[i], z[i * g.dim] & ~1, g.S))
                                return false;
                            return true;
                          }};
       }},
      {"relaxAll",
       [](brute::zone_gen_t&, const grid_t& g, const matrix_t& z) {
         // Every finite bound becomes weak, so the expected set is the relaxed membership of z.
         // The result is reported non-empty because it contains z.
         matrix_t m = z;
         dbm_relaxAll(m.data(), g.dim);
         return outcome_t{m, true, [=](const point_t& p) {
                            return member(z.data(), g.dim, p, g.S, true);
                          }};
       }},
      {"swapClocks",
       [](brute::zone_gen_t& gen, const grid_t& g, const matrix_t& z) {
         // The two clocks may coincide, which makes the swap the identity. A point is in the
         // result when swapping its coordinates back gives a point of z.
         cindex_t x = clock(gen, g), y = clock(gen, g);
         matrix_t m = z;
         dbm_swapClocks(m.data(), g.dim, x, y);
         return outcome_t{m, true, [=](const point_t& p) {
                            point_t q = p;
                            std::swap(q[x], q[y]);
                            return member(z.data(), g.dim, q, g.S);
                          }};
       }},
    };
    return cases;
  }

  // Grid size grows quickly. Dim 2 has 7 points (top 12, step 2). Dim 3 has 16 per axis, 256 in
  // all. Dim 4 (C 1, S 8, top 32) has 17 per axis, 4913 in all, so the largest dimension runs
  // fewer zones.
  size_t iterations(cindex_t dim)
  {
    return dim <= 3 ? 60 : 12;
  }

} // namespace

// The parameter is an index into unaryCases.
class DbmOperation : public ::testing::TestWithParam<size_t>
{
};

TEST_P(DbmOperation, MatchesThePointModel)
{
  // Each case runs on dims 2 to 4. The seed depends only on the dimension, so every case starts
  // from the same first zone in each dimension; the sequences then diverge as each case draws its
  // own numbers.
  const case_t& c = unaryCases()[GetParam()];
  for (cindex_t dim = 2; dim <= 4; ++dim)
    {
      // For dim 3 the grid has S = 6, C = 2 and top = 30, which is clock values 0 to 5 in steps of
      // 1/3.
      grid_t g(dim);
      brute::zone_gen_t gen(1000 + dim);
      for (size_t it = 0; it < iterations(dim); ++it)
        {
          matrix_t z = gen.zone(g);
          outcome_t o = c.op(gen, g, z);
          // A result reported non-empty must be a closed, non-empty matrix. A result reported
          // empty must be recognised by dbm_isEmpty.
          if (o.nonEmpty)
            {
              ASSERT_TRUE(dbm_isClosed(o.got.data(), dim))
                << c.name << " dim " << dim << " it " << it;
              ASSERT_FALSE(dbm_isEmpty(o.got.data(), dim)) << c.name;
            }
          else
            {
              ASSERT_TRUE(dbm_isEmpty(o.got.data(), dim)) << c.name;
            }
          // For the stopped-clock delays in dimension 4 the exact set need not be convex, so only
          // the inclusion of every expected grid point is required.
          if (c.approxAbove3 && dim > 3)
            {
              g.forEach([&](const point_t& p) {
                if (o.expected(p))
                  {
                    ASSERT_TRUE(member(o.got.data(), dim, p, g.S))
                      << c.name << " it " << it;
                  }
              });
            }
          else
            {
              // Otherwise the grid points of the result and of the expected set must match
              // exactly. When the library reports emptiness, the result counts as holding no
              // point.
              ASSERT_EQ(
                0u, brute::differences(g, o.got.data(), o.nonEmpty, o.expected))
                << c.name << " dim " << dim << " it " << it;
            }
        }
    }
}

// One test per case, named after its name field. unaryCases is called here at registration and
// again in the test body, and its static vector makes both see the same list.
INSTANTIATE_TEST_SUITE_P(All, DbmOperation,
                         ::testing::Range<size_t>(0, unaryCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(unaryCases()[info.param].name);
                         });

// Dimension 1 has only the reference clock. No off-diagonal pair exists, so the matrix stays as
// dbm_init made it, and the grid is the single point 0.
TEST(DbmBruteForce, CloseFindsThePointsOfArbitraryConstraints)
{
  for (cindex_t dim = 1; dim <= 4; ++dim)
    {
      grid_t g(dim);
      brute::zone_gen_t gen(7 + dim);
      for (size_t it = 0; it < iterations(dim); ++it)
        {
          matrix_t m(dim * dim);
          dbm_init(m.data(), dim);
          // The matrix is left unclosed and may be contradictory. std::min keeps the tightest
          // bound when a pair is drawn twice.
          for (int n = gen.uniform(0, 2 * dim); n > 0; --n)
            {
              cindex_t i = static_cast<cindex_t>(gen.uniform(0, dim - 1)),
                       j = static_cast<cindex_t>(gen.uniform(0, dim - 1));
              if (i != j)
                m[i * dim + j] = std::min(m[i * dim + j], gen.raw(g, i, j));
            }
          // The copy is taken before closing, because dbm_close rewrites m in place and the point
          // set is checked against the original constraints.
          matrix_t orig = m;
          bool ok = dbm_close(m.data(), dim);
          if (ok)
            {
              ASSERT_TRUE(dbm_isClosed(m.data(), dim));
              ASSERT_TRUE(dbm_isValid(m.data(), dim));
            }
          else
            {
              ASSERT_EQ(-1, m[0]);
            }
          // Closure must not change the point set. When it reports emptiness, no grid point may
          // satisfy the original constraints.
          ASSERT_EQ(0u,
                    brute::differences(g, m.data(), ok, [&](const point_t& p) {
                      return member(orig.data(), dim, p, g.S);
                    }));
          // The touched-pivot closure over every clock agrees.
          matrix_t x = orig;
          // The low dim bits mark every clock as touched (mask 7 for dim 3), so closex must do the
          // full closure and reach the same matrix as dbm_close.
          uint32_t all = (1u << dim) - 1;
          bool okx = dbm_closex(x.data(), dim, &all);
          ASSERT_EQ(ok, okx);
          if (ok)
            {
              ASSERT_EQ(m, x);
            }
        }
    }
}

TEST(DbmBruteForce, RelationAndInclusionMatchPointSets)
{
  for (cindex_t dim = 2; dim <= 4; ++dim)
    {
      grid_t g(dim);
      brute::zone_gen_t gen(99 + dim);
      for (size_t it = 0; it < 4 * iterations(dim); ++it)
        {
          // Every fifth iteration b is a itself, which exercises the equal relation. Every
          // seventh, b is narrowed to its intersection with a, and it is set back to a when that
          // intersection is empty. Iteration 0 meets both rules.
          matrix_t a = gen.zone(g), b = it % 5 == 0 ? a : gen.zone(g);
          if (it % 7 == 0)
            dbm_intersection(b.data(), a.data(), dim) || (b = a, true);
          bool aInB = true, bInA = true, meet = false;
          g.forEach([&](const point_t& p) {
            bool ia = member(a.data(), dim, p, g.S),
                 ib = member(b.data(), dim, p, g.S);
            if (ia && !ib)
              aInB = false;
            if (ib && !ia)
              bInA = false;
            if (ia && ib)
              meet = true;
          });
          // The expected relation combines the subset and superset bits found by the grid scan.
          // Equal zones set both bits; disjoint or merely overlapping zones set neither.
          int expect = (aInB ? base_SUBSET : 0) | (bInA ? base_SUPERSET : 0);
          ASSERT_EQ(expect, dbm_relation(a.data(), b.data(), dim)) << it;
          ASSERT_EQ(aInB, dbm_isSubsetEq(a.data(), b.data(), dim));
          ASSERT_EQ(meet, dbm_haveIntersection(a.data(), b.data(), dim));
          // The hull is closed and holds both zones.
          matrix_t h = a;
          // For the convex union only the inclusion of both zones is checked, not its exact point
          // set.
          dbm_convexUnion(h.data(), b.data(), dim);
          ASSERT_TRUE(dbm_isClosed(h.data(), dim));
          g.forEach([&](const point_t& p) {
            if (member(a.data(), dim, p, g.S) || member(b.data(), dim, p, g.S))
              {
                ASSERT_TRUE(member(h.data(), dim, p, g.S));
              }
          });
          // Integer points.
          g.forEach([&](const point_t& p) {
            std::vector<int32_t> ip(dim);
            bool integral = true;
            for (cindex_t k = 0; k < dim; ++k)
              {
                integral &= p[k] % g.S == 0;
                ip[k] = static_cast<int32_t>(p[k] / g.S);
              }
            if (!integral)
              return;
            ASSERT_EQ(member(a.data(), dim, p, g.S),
                      dbm_isPointIncluded(ip.data(), a.data(), dim));
          });
        }
    }
}

TEST(DbmBruteForce, ExtrapolationOnlyWidens)
{
  // The two LU variants take separate lower and upper bound arrays and the two max variants take a
  // single one, hence the two pointer types.
  typedef void (*lu_t)(raw_t*, cindex_t, const int32_t*, const int32_t*);
  typedef void (*max_t)(raw_t*, cindex_t, const int32_t*);
  const lu_t lus[] = {dbm_extrapolateLUBounds, dbm_diagonalExtrapolateLUBounds};
  const max_t maxes[]
    = {dbm_extrapolateMaxBounds, dbm_diagonalExtrapolateMaxBounds};
  for (cindex_t dim = 2; dim <= 4; ++dim)
    {
      grid_t g(dim);
      brute::zone_gen_t gen(555 + dim);
      for (size_t it = 0; it < 2 * iterations(dim); ++it)
        {
          matrix_t z = gen.zone(g);
          std::vector<int32_t> L(dim), U(dim);
          // Clock 0 keeps 0. Each other clock gets a constant in [0, C] or, one time in four,
          // dbm_MINUS_INFINITY.
          for (cindex_t k = 1; k < dim; ++k)
            {
              L[k] = gen.uniform(0, 3) == 0 ? dbm_MINUS_INFINITY
                                            : gen.uniform(0, g.C);
              U[k] = gen.uniform(0, 3) == 0 ? dbm_MINUS_INFINITY
                                            : gen.uniform(0, g.C);
            }
          // f = 0 and 1 run the LU variants. f = 2 and 3 run the max variants, fed the L array and
          // the U array respectively. Each run works on a fresh copy of z.
          for (int f = 0; f < 4; ++f)
            {
              matrix_t m = z;
              if (f < 2)
                lus[f](m.data(), dim, L.data(), U.data());
              else
                maxes[f - 2](m.data(), dim, f == 2 ? L.data() : U.data());
              ASSERT_TRUE(dbm_isClosed(m.data(), dim)) << f << " " << it;
              ASSERT_FALSE(dbm_isEmpty(m.data(), dim));
              // Extrapolation may only add points: z must stay included, both as matrices and
              // point by point on the grid.
              ASSERT_TRUE(dbm_isSubsetEq(z.data(), m.data(), dim))
                << f << " " << it;
              ASSERT_EQ(0u, brute::differences(
                              g, m.data(), true, [&](const point_t& p) {
                                return member(m.data(), dim, p, g.S)
                                       || member(z.data(), dim, p, g.S);
                              }));
            }
        }
    }
}

TEST(DbmExtrapolation, ExamplesAndMarks)
{
  // The max constant is 0 for the reference clock and 5 for x.
  const int32_t M[2] = {0, 5};
  // A raw value is 2 * c, plus 1 for a weak bound: -13 is (-7, <=) in row 0.
  raw_t a[4] = {dbm_LE_ZERO, -13, dbm_LS_INFINITY, dbm_LE_ZERO}; // x >= 7
  dbm_extrapolateLUBounds(a, 2, M, M);
  // The lower bound 7 exceeds the constant 5, so it is replaced by the strict bound at the
  // constant, raw -10.
  EXPECT_EQ(-10, a[1]); // x > 5
  EXPECT_EQ(dbm_LS_INFINITY, a[2]);
  // 17 is (8, <=) in column 0. The upper bound 8 is above 5, so it is dropped to infinity, while
  // the lower bound 2 is kept.
  raw_t b[4] = {dbm_LE_ZERO, -3, 17, dbm_LE_ZERO}; // 2 <= x <= 8
  dbm_extrapolateLUBounds(b, 2, M, M);
  EXPECT_EQ(-3, b[1]);
  EXPECT_EQ(dbm_LS_INFINITY, b[2]);
  // Within the constants nothing changes.
  raw_t c[4] = {dbm_LE_ZERO, -3, 7, dbm_LE_ZERO};
  raw_t cc[4] = {dbm_LE_ZERO, -3, 7, dbm_LE_ZERO};
  dbm_extrapolateLUBounds(c, 2, M, M);
  EXPECT_TRUE(base_areEqual(c, cc, 4));
  // With dimension 1 only the (0, 0) entry belongs to the matrix, so no other entry may be
  // written.
  dbm_extrapolateLUBounds(c, 1, M, M);
  EXPECT_TRUE(base_areEqual(c, cc, 4));

  // A clock compared with nothing: its column takes its row's upper bound.
  // Zone over two clocks: x1 = 1, x2 = 2.
  raw_t z[9];
  // All entries (0, <=) describe the single point where every clock is 0. The two resets then fix
  // x1 = 1 and x2 = 2.
  base_fill(z, 9, dbm_LE_ZERO);
  dbm_updateValue(z, 3, 1, 1);
  dbm_updateValue(z, 3, 2, 2);
  // Clock 2 has no bounds at all, so extrapolation may forget its value entirely.
  const int32_t L[3] = {0, 4, dbm_MINUS_INFINITY},
                U[3] = {0, 4, dbm_MINUS_INFINITY};
  raw_t d[9];
  base_copySmall(d, z, 9);
  dbm_extrapolateLUBounds(d, 3, L, U);
  // The lower bound of x2 drops to 0, and x1 - x2 is then bounded only by x1's upper bound in
  // entry (1, 0).
  EXPECT_EQ(dbm_LE_ZERO, d[2]); // (0, 2): x2 >= 0
  EXPECT_EQ(d[1 * 3 + 0], d[1 * 3 + 2]);
  raw_t e[9];
  base_copySmall(e, z, 9);
  dbm_diagonalExtrapolateLUBounds(e, 3, L, U);
  EXPECT_EQ(dbm_LE_ZERO, e[2]);
  // The diagonal variant also clears the upper bound of x2 and the bound on x2 - x1.
  EXPECT_EQ(dbm_LS_INFINITY, e[2 * 3 + 0]);
  EXPECT_EQ(dbm_LS_INFINITY, e[2 * 3 + 1]);
  EXPECT_EQ(e[1 * 3 + 0], e[1 * 3 + 2]); // re-closed through clock 0
  EXPECT_EQ(3, e[1 * 3 + 0]);            // x1 <= 1 kept
}

TEST(DbmRaw, SumsAndEncodings)
{
  struct
  {
    // Each row lists two raw bounds and their expected sum.
    raw_t a, b, sum;
  } sums[] = {{7, 4, 10},
              {7, 5, 11},
              {0, 0, 0},
              {-5, 11, 5},
              {dbm_LS_INFINITY, 3, dbm_LS_INFINITY}};
  // A sum adds the constants and stays weak only when both bounds are weak. For example, 7 (<= 3)
  // plus 4 (< 2) gives 10 (< 5), 7 plus 5 (<= 2) gives 11 (<= 5), and infinity absorbs any finite
  // bound.
  for (auto& s: sums)
    EXPECT_EQ(s.sum, dbm_addRawRaw(s.a, s.b)) << s.a << "+" << s.b;
  // The second argument of dbm_bound2raw is strictness: (0, <=) is 1, (-3, <=) is -5 and (5, <) is
  // 10. dbm_raw2bound drops the flag bit again.
  EXPECT_EQ(1, dbm_bound2raw(0, false));
  EXPECT_EQ(-5, dbm_bound2raw(-3, false));
  EXPECT_EQ(10, dbm_bound2raw(5, true));
  EXPECT_EQ(-3, dbm_raw2bound(-5));
  EXPECT_EQ(1, dbm_addFiniteWeak(0, 1));
}

namespace
{
  // The matrix with every finite constant multiplied by t, strictness kept.
  matrix_t scaled(const matrix_t& m, int32_t t)
  {
    // Infinite entries are left alone, and each finite one keeps its strictness. For example, raw
    // 7, which is (3, <=), scaled by 4 becomes (12, <=), raw 25.
    matrix_t out(m);
    for (raw_t& r: out)
      if (r < dbm_LS_INFINITY)
        r = dbm_bound2raw(dbm_raw2bound(r) * t, dbm_rawIsStrict(r));
    return out;
  }

  int32_t largest(const matrix_t& m)
  {
    // The dimension is recovered as the rounded square root of the entry count (16 entries give
    // 4), and the result is dbm_range of the matrix.
    return dbm_range(m.data(), cindex_t(std::sqrt(double(m.size())) + 0.5));
  }
}

// Zone operations commute with multiplying every constant by the same
// factor.  Random small zones (whose operations the point model checks
// above) are scaled until their largest constant reaches the bound each
// operation's range allows; the library's result on the scaled zone must be
// the scaled result of the small one, as computed by the reference closure.
TEST(DbmRange, OperationsAtTheLimitAreExact)
{
  // Counts rounds that reach the end, since rounds whose constants are all zero are skipped.
  size_t runs = 0;
  for (cindex_t dim = 2; dim <= 5; ++dim)
    {
      grid_t g(dim);
      brute::zone_gen_t gen(71 + dim);
      // The matrices below are scaled so that their constants reach this per-dimension bound.
      const int32_t safe = dbm_safeBound(dim);
      for (int round = 0; round < 300; ++round)
        {
          // Closure of any matrix whose constants reach dbm_safeBound,
          // empty ones included.
          matrix_t raw(dim * dim);
          dbm_init(raw.data(), dim);
          // About two thirds of the off-diagonal entries receive a random bound. The matrix is
          // neither closed nor necessarily satisfiable.
          for (cindex_t i = 0; i < dim; ++i)
            for (cindex_t j = 0; j < dim; ++j)
              if (i != j && gen.uniform(0, 2) > 0)
                raw[i * dim + j] = gen.raw(g, i, j);
          // If all constants were zero, the scaling factor below would be a division by zero.
          if (largest(raw) == 0)
            continue;
          // Integer division keeps t * largest at or below safe. With largest 2 and an odd safe
          // bound, the scaled maximum falls one below safe.
          const int32_t t = safe / largest(raw);
          matrix_t small = raw, big = scaled(raw, t);
          ASSERT_LE(largest(big), safe);
          // Closure only adds and compares constants, and both commute with a positive factor.
          // Closing the small matrix with the reference and then scaling must therefore give what
          // the library computes on the scaled matrix, emptiness included.
          const bool nonEmpty = brute::refClose(small.data(), dim);
          EXPECT_EQ(nonEmpty, dbm_close(big.data(), dim)) << dim;
          if (nonEmpty)
            {
              EXPECT_EQ(scaled(small, t), big) << dim;
            }

          // Constraint of a closed zone, as far as dbm_constrainFits lets.
          matrix_t z = gen.zone(g);
          // j ranges over every index other than i, at offsets 1 .. dim - 1 modulo dim. For dim 3
          // and i = 2 the candidates are 0 and 1.
          const cindex_t i = cindex_t(gen.uniform(0, int32_t(dim) - 1));
          const cindex_t j
            = (i + 1 + cindex_t(gen.uniform(0, int32_t(dim) - 2))) % dim;
          const raw_t c = gen.raw(g, i, j);
          // An upper estimate of the sums the constraint forms: two entries of z plus the new
          // constant. It is at least 1 so that the division below is defined.
          const int32_t sum
            = std::max(1, 2 * largest(z) + std::abs(dbm_raw2bound(c)));
          // u is the largest factor that keeps that sum within dbm_MAX_CONSTANT, so
          // dbm_constrainFits must accept the scaled constraint.
          const int32_t u = dbm_MAX_CONSTANT / sum;
          matrix_t zs = scaled(z, u);
          // The single bound is wrapped in a one-entry matrix so that the same scaling rule
          // applies to it.
          const raw_t cs = scaled(matrix_t{c}, u)[0];
          ASSERT_TRUE(dbm_constrainFits(zs.data(), dim, i, j, cs));
          // Only a bound tighter than the current entry changes the zone. The same bound is then
          // applied to the small zone by hand and closed with the reference, and the scaled result
          // is compared with the library's.
          if (cs < zs[i * dim + j])
            {
              z[i * dim + j] = std::min(z[i * dim + j], c);
              const bool kept = brute::refClose(z.data(), dim);
              EXPECT_EQ(kept, dbm_constrain1(zs.data(), dim, i, j, cs));
              if (kept)
                {
                  EXPECT_EQ(scaled(z, u), zs) << dim;
                }
            }

          // Extrapolation over bounds at dbm_safeBound: its re-closing
          // stays exact whatever the zone's own constants.
          matrix_t e = gen.zone(g);
          std::vector<int32_t> lower(dim), upper(dim);
          for (cindex_t k = 0; k < dim; ++k)
            {
              lower[k] = k == 0 ? 0 : gen.uniform(0, g.C);
              upper[k] = k == 0 ? 0 : gen.uniform(0, g.C);
            }
          // v scales the largest possible constant C up to the safe bound. Both the zone and the L
          // and U arrays are scaled by v.
          const int32_t v = safe / g.C;
          matrix_t es = scaled(e, v);
          std::vector<int32_t> ls(lower), us(upper);
          for (cindex_t k = 0; k < dim; ++k)
            {
              ls[k] *= v;
              us[k] *= v;
            }
          // Extrapolating the small zone and then scaling it must equal extrapolating the scaled
          // zone with the scaled bounds.
          dbm_extrapolateLUBounds(e.data(), dim, lower.data(), upper.data());
          dbm_extrapolateLUBounds(es.data(), dim, ls.data(), us.data());
          EXPECT_EQ(scaled(e, v), es) << dim;
          ++runs;
        }
    }
  // Four dimensions of 300 rounds give at most 1200 runs. The check guards against most rounds
  // being skipped.
  EXPECT_GT(runs, 1000u);
}

// The range checks read the sums each operation would form: exactly
// dbm_MAX_CONSTANT fits, one more does not.
TEST(DbmRange, ChecksAtTheLargestConstant)
{
  // p is large enough that sums with it reach dbm_MAX_CONSTANT when the other term is M - p.
  const int32_t M = dbm_MAX_CONSTANT, p = 600000000;
  // x1 == p, x2 free: row 0 holds -p, column 2 holds p (x1 - x2 <= p).
  matrix_t m(9);
  dbm_init(m.data(), 3);
  // x1 <= p and x1 >= p fix x1 at p. After closure, the largest finite magnitude in row 0, in
  // column 1 and in column 2 is p.
  ASSERT_TRUE(dbm_constrain1(m.data(), 3, 1, 0, dbm_bound2raw(p, false)));
  ASSERT_TRUE(dbm_constrain1(m.data(), 3, 0, 1, dbm_bound2raw(-p, false)));
  EXPECT_EQ(p, dbm_range(m.data(), 3));
  EXPECT_EQ(p, dbm_rowRange(m.data(), 3, 0));
  EXPECT_EQ(p, dbm_colRange(m.data(), 3, 2));
  EXPECT_EQ(p, dbm_colRange(m.data(), 3, 1));
  // x2 <= c adds column 2, c and row 0: p + c at most.
  EXPECT_TRUE(dbm_constrainFits(m.data(), 3, 2, 0, dbm_bound2raw(M - p, true)));
  EXPECT_FALSE(
    dbm_constrainFits(m.data(), 3, 2, 0, dbm_bound2raw(M - p + 1, true)));
  // No sum: a bound no tighter, or one that empties the zone.
  EXPECT_TRUE(dbm_constrainFits(m.data(), 3, 1, 0, dbm_bound2raw(M, false)));
  EXPECT_TRUE(dbm_constrainFits(m.data(), 3, 0, 1, dbm_bound2raw(-M, false)));
  // Resets add the value to row 0 and column 0; copies add the increment
  // to the row and column of the source.
  EXPECT_TRUE(dbm_updateValueFits(m.data(), 3, M - p));
  EXPECT_FALSE(dbm_updateValueFits(m.data(), 3, M - p + 1));
  EXPECT_TRUE(dbm_updateValueFits(m.data(), 3, 0));
  // x2 := x1 + inc adds inc to the row and column of clock 1, where p sits. The same limit applies
  // when the clock is incremented in place, as the k == j call shows.
  EXPECT_TRUE(dbm_updateFits(m.data(), 3, 2, 1, M - p));
  EXPECT_FALSE(dbm_updateFits(m.data(), 3, 2, 1, M - p + 1));
  EXPECT_FALSE(dbm_updateFits(m.data(), 3, 1, 1, M - p + 1));
  EXPECT_TRUE(dbm_updateFits(m.data(), 3, 2, 1, 0));
}

TEST(DbmCore, EdgeCases)
{
  // x1 >= 5 constrained by x1 <= 5 keeps the point; x1 < 5 empties it.
  raw_t z[4] = {dbm_LE_ZERO, -9, dbm_LS_INFINITY, dbm_LE_ZERO};
  raw_t m[4];
  base_copySmall(m, z, 4);
  // 11 is (5, <=), which shrinks the zone to the single point x1 = 5. 10 is (5, <), which leaves
  // nothing.
  EXPECT_TRUE(dbm_constrain1(m, 2, 1, 0, 11));
  base_copySmall(m, z, 4);
  EXPECT_FALSE(dbm_constrain1(m, 2, 1, 0, 10));
  EXPECT_EQ(-1, m[0]);
  // A constraint that is not tighter changes nothing, even a contradictory one.
  raw_t n[4] = {dbm_LE_ZERO, -9, 3, dbm_LE_ZERO}; // not a zone, but untouched
  EXPECT_TRUE(dbm_constrain1(n, 2, 1, 0, 5));
  EXPECT_EQ(3, n[2]);
  // Same pointer and dim 1 are equal without reading.
  EXPECT_EQ(base_EQUAL, dbm_relation(z, z, 2));
  // With dimension 1 the null pointer is accepted as the first operand.
  EXPECT_EQ(base_EQUAL, dbm_relation(nullptr, z, 1));
  // Unboundedness.
  raw_t zero[9];
  // The all-zero matrix is the single origin point, which is bounded and holds zero. After dbm_up
  // its upper bounds are gone.
  base_fill(zero, 9, dbm_LE_ZERO);
  EXPECT_FALSE(dbm_isUnbounded(zero, 3));
  EXPECT_TRUE(dbm_hasZero(zero, 3));
  dbm_up(zero, 3);
  EXPECT_TRUE(dbm_isUnbounded(zero, 3));
  EXPECT_TRUE(dbm_isUnbounded(zero, 1));
  // Intersection with itself, and no constraints at all.
  raw_t self[9];
  dbm_init(self, 3);
  EXPECT_TRUE(dbm_isEqualToInit(self, 3));
  EXPECT_TRUE(dbm_intersection(self, self, 3));
  EXPECT_TRUE(dbm_isEqualToInit(self, 3));
  // An empty constraint list succeeds even with a null matrix.
  EXPECT_TRUE(dbm_constrainN(nullptr, 3, nullptr, 0));
  // Relation strings.
  EXPECT_STREQ("Different", dbm_relation2string(0));
  EXPECT_STREQ("Superset", dbm_relation2string(1));
  EXPECT_STREQ("Subset", dbm_relation2string(2));
  EXPECT_STREQ("Equal", dbm_relation2string(3));
  EXPECT_STREQ("Error", dbm_relation2string(7));
  // Max range: magnitudes of the finite entries.
  raw_t r[4] = {dbm_LE_ZERO, -9, dbm_LS_INFINITY, dbm_LE_ZERO};
  EXPECT_EQ(1u | 8u, dbm_getMaxRange(r, 2));
}

TEST(DbmCore, FreeAllAndValidity)
{
  raw_t z[9];
  // Starting from the origin point, the reset gives the single point x1 = 2, x2 = 0.
  base_fill(z, 9, dbm_LE_ZERO);
  dbm_updateValue(z, 3, 1, 2); // x1 = 2, x2 = 0
  raw_t u[9];
  base_copySmall(u, z, 9);
  EXPECT_FALSE(dbm_isFreedAllUp(u, 3));
  // Removing every upper bound must leave a closed matrix.
  dbm_freeAllUp(u, 3);
  EXPECT_TRUE(dbm_isFreedAllUp(u, 3));
  EXPECT_TRUE(dbm_isClosed(u, 3));
  raw_t d[9];
  base_copySmall(d, z, 9);
  // dbm_testFreeAllDown is nonzero for the point zone and 0 once all clocks are freed downward.
  EXPECT_NE(0u, dbm_testFreeAllDown(d, 3));
  dbm_freeAllDown(d, 3);
  EXPECT_EQ(0u, dbm_testFreeAllDown(d, 3));
  EXPECT_TRUE(dbm_isValid(d, 3));
  // freeClock keeps the zone closed; the freed clock is >= 0, unbounded.
  raw_t f[9];
  base_copySmall(f, z, 9);
  dbm_freeClock(f, 3, 1);
  EXPECT_TRUE(dbm_isClosed(f, 3));
  // Entry (0, 1) becomes (0, <=), which is x1 >= 0, and entry (1, 0) becomes infinite.
  EXPECT_EQ(dbm_LE_ZERO, f[1]);
  EXPECT_EQ(dbm_LS_INFINITY, f[3]);
  EXPECT_TRUE(dbm_isDiagonalOK(f, 3));
  // Entry 4 is the diagonal (1, 1). Setting it to 3, which is (1, <=), must fail the diagonal
  // check.
  f[4] = 3;
  EXPECT_FALSE(dbm_isDiagonalOK(f, 3));
}

TEST(DbmCore, ClockSetsMoveZonesBetweenDimensions)
{
  // Zone over clocks 1, 2: x1 = 1, x2 = 3.  Keep clock 2, add a new clock.
  raw_t z[9];
  base_fill(z, 9, dbm_LE_ZERO);
  dbm_updateValue(z, 3, 1, 1);
  dbm_updateValue(z, 3, 2, 3);
  // Bits 0 to 2 are the reference clock and clocks 1 and 2. Both sides hold the same set, so the
  // column table is the identity.
  uint32_t same = 0x7;
  cindex_t table[32], cols[32];
  EXPECT_EQ(3u, dbm_computeTables(&same, &same, 1, table, cols));
  for (cindex_t k = 0; k < 3; ++k)
    EXPECT_EQ(k, cols[k]);
  // The source holds clocks 0, 1, 2 and the destination holds 0, 2, 3: clock 1 is dropped, clock 2
  // is kept and clock 3 is added.
  uint32_t src = 0x7, dst = 0xD; // clocks 0, 2, 3
  raw_t out[9];
  // The table maps each destination clock bit to its matrix index: clock 2 to 1 and clock 3 to 2.
  EXPECT_EQ(3u, dbm_shrinkExpand(z, out, 3, &src, &dst, 1, table));
  EXPECT_EQ(0u, table[0]);
  EXPECT_EQ(1u, table[2]);
  EXPECT_EQ(2u, table[3]);
  // The kept clock 2 now sits at index 1. 7 is (3, <=) and -5 is (-3, <=), so x2 = 3 survives the
  // move.
  EXPECT_EQ(7, out[1 * 3 + 0]);   // old x2 <= 3
  EXPECT_EQ(-5, out[1]);          // old x2 >= 3
  // The added clock has lower bound 0, no upper bound, and no upper bound on its difference with
  // the kept clock.
  EXPECT_EQ(dbm_LE_ZERO, out[2]); // new clock >= 0
  EXPECT_EQ(dbm_LS_INFINITY, out[2 * 3 + 0]);
  EXPECT_EQ(dbm_LS_INFINITY, out[2 * 3 + 1]);
  EXPECT_EQ(dbm_LE_ZERO, out[2 * 3 + 2]);
  EXPECT_TRUE(dbm_isClosed(out, 3));
  // 0x29 has bits 0, 3 and 5 set, and each set bit is given the next matrix index in order.
  uint32_t bits = 0x29;
  EXPECT_EQ(3u, base_bits2indexTable(&bits, 1, table));
  EXPECT_EQ(0u, table[0]);
  EXPECT_EQ(1u, table[3]);
  EXPECT_EQ(2u, table[5]);
}

TEST(DbmCore, RealPointsAndEpsilon)
{
  // Both zones hold x1 >= 0. lt5 adds x1 < 5 (raw 10) and le5 adds x1 <= 5 (raw 11).
  raw_t lt5[4] = {dbm_LE_ZERO, dbm_LE_ZERO, 10, dbm_LE_ZERO};
  raw_t le5[4] = {dbm_LE_ZERO, dbm_LE_ZERO, 11, dbm_LE_ZERO};
  double a[2] = {0, 5 - 1e-15}, b[2] = {0, 4.9}, c[2] = {0, 5 + 1e-15};
  // A value within 1e-15 of the bound counts as lying on it. Just below 5 is rejected by the
  // strict bound, and just above 5 is accepted by the weak one.
  EXPECT_FALSE(dbm_isRealPointIncluded(a, lt5, 2));
  EXPECT_TRUE(dbm_isRealPointIncluded(b, lt5, 2));
  EXPECT_TRUE(dbm_isRealPointIncluded(c, le5, 2));
  // Near 1e20 the spacing of doubles is far larger than 2e-6, so plain addition would return 1e20
  // unchanged. The helpers must still move the value strictly up or down.
  EXPECT_GT(base_addEpsilon(1e20, 2e-6), 1e20);
  EXPECT_LT(base_subtractEpsilon(1e20, 2e-6), 1e20);
  const double inf = std::numeric_limits<double>::infinity();
  // Infinity stays infinite.
  EXPECT_EQ(inf, base_addEpsilon(inf, 1));
  EXPECT_EQ(3.0, base_addEpsilon(3.0, 0.0)); // a zero step never loops
}

TEST(DbmBase, WordUtilities)
{
  // The sizes include 0 and values just below, at and above multiples of 8. The trailing element,
  // 42, must survive base_fill, which writes exactly n entries.
  for (unsigned long n: {0ul, 1ul, 7ul, 8ul, 9ul, 23ul})
    {
      std::vector<int32_t> a(n + 1, 42), b(n + 1, 0);
      base_fill(a.data(), n, 5);
      EXPECT_EQ(42, a[n]);
      // base_diff is 0 when every entry equals the value, and nonzero once one entry differs.
      EXPECT_EQ(0u, base_diff(a.data(), n, 5));
      base_copySmall(b.data(), a.data(), n);
      EXPECT_TRUE(base_areEqual(a.data(), b.data(), n));
      if (n)
        {
          b[n - 1] = 6;
          EXPECT_NE(0u, base_diff(b.data(), n, 5));
          EXPECT_FALSE(base_areEqual(a.data(), b.data(), n));
        }
    }
  // Two null arrays compare equal; a null array against a real one does not.
  EXPECT_TRUE(base_areEqual(static_cast<const int32_t*>(nullptr), nullptr, 3));
  int32_t x = 1;
  EXPECT_FALSE(base_areEqual(&x, nullptr, 1));
  uint32_t s[] = {5, 1, 4, 1, 9};
  // Sorting is ascending and keeps duplicates.
  base_sort(s, 5);
  EXPECT_EQ((std::vector<uint32_t>{1, 1, 4, 5, 9}),
            std::vector<uint32_t>(s, s + 5));
}

// Callers test emptiness by reading dbm[0] alone, so every operation that
// finds a zone empty must leave the marker below (0, <=).
TEST(DbmCore, EveryOperationThatFindsEmptinessSetsTheMarker)
{
  // 2 <= x1 <= 4 over one clock; each case asks for x1 < 1 in its own way.
  const raw_t band[4] = {dbm_LE_ZERO, dbm_bound2raw(-2, false),
                         dbm_bound2raw(4, false), dbm_LE_ZERO};
  // Captureless lambdas convert to the plain function pointer op.
  struct Case
  {
    const char* name;
    bool (*op)(raw_t*);
  };
  const Case cases[] = {
    {"constrain1",
     [](raw_t* m) {
       // Raw 2 is (1, <), which is x1 < 1 and contradicts x1 >= 2.
       return dbm_constrain1(m, 2, 1, 0, dbm_bound2raw(1, true));
     }},
    {"constrain",
     [](raw_t* m) {
       uint32_t touched = 0;
       return dbm_constrain(m, 2, 1, 0, dbm_bound2raw(1, true), &touched);
     }},
    {"constrainN",
     [](raw_t* m) {
       constraint_t c(1, 0, dbm_bound2raw(1, true));
       return dbm_constrainN(m, 2, &c, 1);
     }},
    {"constrainClock", [](raw_t* m) { return dbm_constrainClock(m, 2, 1, 0); }},
    {"intersection",
     [](raw_t* m) {
       raw_t o[4];
       dbm_init(o, 2);
       o[2] = dbm_bound2raw(1, true);
       return dbm_intersection(m, o, 2);
     }},
    {"relaxedIntersection",
     [](raw_t* m) {
       raw_t o[4], a[4];
       dbm_init(o, 2);
       // The relaxed intersection makes bounds weak, so x1 <= 1 is enough to contradict x1 >= 2.
       // The copy a gives the source operand its own storage while m receives the result.
       o[2] = dbm_bound2raw(1, false);
       base_copySmall(a, m, 4);
       return dbm_relaxedIntersection(m, a, o, 2);
     }},
    {"close",
     [](raw_t* m) {
       // The close cases write the bound straight into entry (1, 0), which leaves the matrix
       // unclosed, and rely on closure to find the contradiction.
       m[2] = dbm_bound2raw(1, true);
       return dbm_close(m, 2);
     }},
    {"closex",
     [](raw_t* m) {
       m[2] = dbm_bound2raw(1, true);
       // Bits 0 and 1 mark both indices of the two-dimensional matrix as touched.
       uint32_t touched = 3;
       return dbm_closex(m, 2, &touched);
     }},
    {"close1",
     [](raw_t* m) {
       m[2] = dbm_bound2raw(1, true);
       return dbm_close1(m, 2, 1);
     }},
  };
  // Each case gets a fresh copy of the band, and the same marker test is applied to all of them.
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.name);
      raw_t m[4];
      base_copySmall(m, band, 4);
      EXPECT_FALSE(c.op(m));
      EXPECT_LT(m[0], dbm_LE_ZERO);
    }
  // x1 == 3 made strict from below and from above.
  raw_t point[4] = {dbm_LE_ZERO, dbm_bound2raw(-3, false),
                    dbm_bound2raw(3, false), dbm_LE_ZERO};
  // x1 = 3 with its lower bound made strict, x1 > 3, is empty. Making the upper bound strict below
  // empties the zone in the same way.
  EXPECT_FALSE(dbm_tightenDown(point, 2));
  EXPECT_LT(point[0], dbm_LE_ZERO);
  raw_t point2[4] = {dbm_LE_ZERO, dbm_bound2raw(-3, false),
                     dbm_bound2raw(3, false), dbm_LE_ZERO};
  EXPECT_FALSE(dbm_tightenUp(point2, 2));
  EXPECT_LT(point2[0], dbm_LE_ZERO);
}
