// Federations checked against the point model: reductions keep the set,
// intersection and subtraction give the expected sets.
#include <gtest/gtest.h>

#include <sstream>

#include "dbm/dbm.hh"
#include "dbm/fed.hh"
#include "dbm/print.hh"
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

  // Points where the federation and the predicate disagree.
  size_t mismatches(const grid_t& g, const fed_t& f,
                    const std::function<bool(const point_t&)>& expected)
  {
    // Walks every grid point and counts those where membership in f differs from the expected
    // predicate.
    size_t bad = 0;
    g.forEach([&](const point_t& p) {
      if (inFed(f, p, g.S) != expected(p))
        ++bad;
    });
    return bad;
  }

  // The set of f now: a snapshot with zones of its own, untouched by later
  // in-place changes of f's body.
  std::function<bool(const point_t&)> setOf(const fed_t& f, int64_t S)
  {
    // Copies each zone's raw matrix into a fresh node, so the snapshot never shares f's body; a
    // plain copy of f would share it and could see later in-place changes.
    fed_t copy(f.getDimension());
    for (fed_t::const_iterator it = f.begin(); it != f.end(); ++it)
      {
        dbm::fdbm_t* node = dbm::fdbm_t::create();
        node->dbm = dbm_t((*it)(), f.getDimension());
        copy.append(node);
      }
    // The copy is captured by value, so the predicate outlives f and keeps the old set.
    return [copy, S](const point_t& p) { return inFed(copy, p, S); };
  }

  // Sound federation: no empty zone, every zone closed, size right.
  void checkShape(const fed_t& f)
  {
    // Counts zones by iteration and compares with size(), so the stored size must agree with the
    // list.
    size_t n = 0;
    for (fed_t::const_iterator it = f.begin(); it != f.end(); ++it, ++n)
      {
        ASSERT_FALSE(it->isEmpty());
        ASSERT_TRUE(dbm_isClosed((*it)(), f.getDimension()));
        ASSERT_FALSE(dbm_isEmpty((*it)(), f.getDimension()));
      }
    ASSERT_EQ(f.size(), n);
  }

  // Draws 0 to maxZones zones, so the federation may be empty; zones are appended raw to exercise
  // reductions on redundant input.
  fed_t randomFed(brute::zone_gen_t& gen, const grid_t& g, int maxZones = 4)
  {
    fed_t f(g.dim);
    for (int k = gen.uniform(0, maxZones); k > 0; --k)
      {
        matrix_t z = gen.zone(g);
        fdbm_t* node = dbm::fdbm_t::create();
        node->dbm = dbm_t(z.data(), g.dim);
        f.append(node); // no reduction: overlapping and duplicate zones stay
      }
    return f;
  }

  size_t iterations(cindex_t dim)
  {
    // Fewer iterations at four clocks, where each grid walk costs more points.
    return dim <= 3 ? 80 : 15;
  }

  // One operation under test; the name also names the gtest instance.
  struct fed_case_t
  {
    const char* name;
    // Applies the operation to f and returns the expected set.
    std::function<std::function<bool(const point_t&)>(brute::zone_gen_t&,
                                                      const grid_t&, fed_t&)>
      run;
  };

  const std::vector<fed_case_t>& fedCases()
  {
    // Built once as a static, so the indices used by the parameter range and the names always
    // refer to the same entries.
    static const std::vector<fed_case_t> cases = {
      {"mergeReduce",
       [](brute::zone_gen_t& gen, const grid_t& g, fed_t& f) {
         // Reductions must keep the point set, so the expected set is the one before the call.
         auto before = setOf(f, g.S);
         f.mergeReduce(static_cast<size_t>(gen.uniform(0, 2)));
         return before;
       }},
      {"mergeReduceLevels",
       [](brute::zone_gen_t& gen, const grid_t& g, fed_t& f) {
         auto before = setOf(f, g.S);
         // The merge heuristic is a setting shared by all federations; it is set back to true
         // after the call so later cases do not inherit the random choice.
         fed_t::heuristicMergeReduce(gen.uniform(0, 1) == 0);
         f.mergeReduce(0, gen.uniform(0, 2));
         fed_t::heuristicMergeReduce(true);
         return before;
       }},
      {"reduce",
       [](brute::zone_gen_t&, const grid_t& g, fed_t& f) {
         auto before = setOf(f, g.S);
         f.reduce();
         return before;
       }},
      {"expensiveReduce",
       [](brute::zone_gen_t&, const grid_t& g, fed_t& f) {
         auto before = setOf(f, g.S);
         f.expensiveReduce();
         return before;
       }},
      {"expensiveConvexReduce",
       [](brute::zone_gen_t&, const grid_t& g, fed_t& f) {
         auto before = setOf(f, g.S);
         f.expensiveConvexReduce();
         return before;
       }},
      {"convexReduce",
       [](brute::zone_gen_t&, const grid_t& g, fed_t& f) {
         auto before = setOf(f, g.S);
         f.convexReduce();
         return before;
       }},
      {"partitionReduce",
       [](brute::zone_gen_t&, const grid_t& g, fed_t& f) {
         auto before = setOf(f, g.S);
         f.partitionReduce();
         return before;
       }},
      {"intersectRaw",
       [](brute::zone_gen_t& gen, const grid_t& g, fed_t& f) {
         matrix_t z = gen.zone(g);
         auto before = setOf(f, g.S);
         f &= z.data();
         // The [=] capture copies the vector z, so z.data() inside the lambda points into that
         // copy, not into the destroyed local.
         return std::function<bool(const point_t&)>([=](const point_t& p) {
           return before(p) && brute::member(z.data(), g.dim, p, g.S);
         });
       }},
      {"intersectFed",
       [](brute::zone_gen_t& gen, const grid_t& g, fed_t& f) {
         fed_t o = randomFed(gen, g);
         auto before = setOf(f, g.S), other = setOf(o, g.S);
         f &= o;
         return std::function<bool(const point_t&)>(
           [=](const point_t& p) { return before(p) && other(p); });
       }},
      {"subtractZone",
       [](brute::zone_gen_t& gen, const grid_t& g, fed_t& f) {
         matrix_t z = gen.zone(g);
         auto before = setOf(f, g.S);
         f -= dbm_t(z.data(), g.dim);
         return std::function<bool(const point_t&)>([=](const point_t& p) {
           return before(p) && !brute::member(z.data(), g.dim, p, g.S);
         });
       }},
      {"subtractFed",
       [](brute::zone_gen_t& gen, const grid_t& g, fed_t& f) {
         fed_t o = randomFed(gen, g);
         auto before = setOf(f, g.S), other = setOf(o, g.S);
         f -= o;
         return std::function<bool(const point_t&)>(
           [=](const point_t& p) { return before(p) && !other(p); });
       }},
      {"subtractBuild",
       [](brute::zone_gen_t& gen, const grid_t& g, fed_t& f) {
         matrix_t a = gen.zone(g), b = gen.zone(g);
         // subtract replaces f's contents by a minus b, so the expected set ignores what f held
         // before.
         f.subtract(a.data(), b.data(), g.dim);
         // The pieces of a zone minus a zone are disjoint.
         for (fed_t::const_iterator x = f.begin(); x != f.end(); ++x)
           for (fed_t::const_iterator y = x; ++y != f.end();)
             EXPECT_FALSE(x->intersects(*y));
         return std::function<bool(const point_t&)>([=](const point_t& p) {
           return brute::member(a.data(), g.dim, p, g.S)
                  && !brute::member(b.data(), g.dim, p, g.S);
         });
       }},
      {"union",
       [](brute::zone_gen_t& gen, const grid_t& g, fed_t& f) {
         fed_t o = randomFed(gen, g);
         auto before = setOf(f, g.S), other = setOf(o, g.S);
         // Both spellings of union are checked against the same expected set.
         if (gen.uniform(0, 1))
           f |= o;
         else
           f.unionWith(o);
         return std::function<bool(const point_t&)>(
           [=](const point_t& p) { return before(p) || other(p); });
       }},
      {"upDown",
       [](brute::zone_gen_t& gen, const grid_t& g, fed_t& f) {
         auto copy = setOf(f, g.S);
         // up lets time pass forward, so p is in up(f) when p - d was in f for some delay d; down
         // is the reverse with p + d.
         bool up = gen.uniform(0, 1) == 0;
         if (up)
           f.up();
         else
           f.down();
         return std::function<bool(const point_t&)>([=](const point_t& p) {
           for (int64_t d = 0; d <= 2 * g.top; ++d)
             {
               point_t q = p;
               for (size_t i = 1; i < q.size(); ++i)
                 q[i] += up ? -d : d;
               if (copy(q))
                 return true;
             }
           return false;
         });
       }},
      {"constrain",
       [](brute::zone_gen_t& gen, const grid_t& g, fed_t& f) {
         auto before = setOf(f, g.S);
         // Clock indices start at 1, so the constraint is an upper bound on a real clock, never on
         // the reference clock.
         cindex_t i = static_cast<cindex_t>(gen.uniform(1, g.dim - 1));
         raw_t r = gen.raw(g, i, 0);
         bool ok = f.constrain(i, 0, r);
         // constrain must report true exactly when some zone survives.
         EXPECT_EQ(ok, !f.isEmpty());
         return std::function<bool(const point_t&)>([=](const point_t& p) {
           return before(p) && brute::holds(p[i], r, g.S);
         });
       }},
    };
    return cases;
  }

} // namespace

// The parameter is an index into fedCases().
class FedOperation : public ::testing::TestWithParam<size_t>
{
};

TEST_P(FedOperation, MatchesThePointModel)
{
  const fed_case_t& c = fedCases()[GetParam()];
  for (cindex_t dim = 2; dim <= 4; ++dim)
    {
      grid_t g(dim);
      brute::zone_gen_t gen(4242 + dim);
      for (size_t it = 0; it < iterations(dim); ++it)
        {
          fed_t f = randomFed(gen, g);
          // After the operation changes f, peer must still hold the old set; a change through a
          // shared body would show up as mismatches here.
          fed_t peer = f; // shares the body: must not see the change
          auto peerSet = setOf(peer, g.S);
          auto expected = c.run(gen, g, f);
          checkShape(f);
          ASSERT_EQ(0u, mismatches(g, f, expected))
            << c.name << " dim " << dim << " it " << it;
          ASSERT_EQ(0u, mismatches(g, peer, peerSet))
            << c.name << ": a sharer changed";
        }
    }
}

// One instance per case, named by the case's name.
INSTANTIATE_TEST_SUITE_P(All, FedOperation,
                         ::testing::Range<size_t>(0, fedCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(fedCases()[info.param].name);
                         });

TEST(FedRelations, AgreeWithPointSets)
{
  for (cindex_t dim = 2; dim <= 4; ++dim)
    {
      grid_t g(dim);
      brute::zone_gen_t gen(77 + dim);
      for (size_t it = 0; it < 2 * iterations(dim); ++it)
        {
          // Every fourth iteration b shares a's body, and when it % 6 == 1 b is a merge-reduced
          // copy of a: the same set in different zones.
          fed_t a = randomFed(gen, g, 3),
                b = it % 4 == 0 ? a : randomFed(gen, g, 3);
          if (it % 6 == 1)
            b = a, b.mergeReduce();
          bool aInB = true, bInA = true, meet = false;
          g.forEach([&](const point_t& p) {
            bool ia = inFed(a, p, g.S), ib = inFed(b, p, g.S);
            aInB &= !ia || ib;
            bInA &= !ib || ia;
            meet |= ia && ib;
          });
          // base_SUBSET marks a within b and base_SUPERSET b within a; equal sets give both bits,
          // unrelated sets 0.
          int exact = (aInB ? base_SUBSET : 0) | (bInA ? base_SUPERSET : 0);
          ASSERT_EQ(exact, a.exactRelation(b)) << it;
          ASSERT_EQ(aInB, a.isSubtractionEmpty(b));
          ASSERT_EQ(meet, a.intersects(b));
          // The zone-by-zone relation is sound: what it claims holds.
          int r = a.relation(b);
          if (r & base_SUBSET)
            {
              ASSERT_TRUE(aInB);
            }
          if (r & base_SUPERSET)
            {
              ASSERT_TRUE(bInA);
            }
          // A copy shares the body, so its hash must match.
          ASSERT_EQ(a.hash(), fed_t(a).hash());
        }
    }
}

TEST(FedEdgeCases, SharingOrderAndEmptiness)
{
  // Three one-clock zones x <= 1, 2, 3, set through entry (1,0).
  raw_t z[3][4];
  for (int k = 0; k < 3; ++k)
    {
      dbm_init(z[k], 2);
      z[k][2] = dbm_bound2raw(k + 1, false);
    }
  fed_t a(2);
  for (int k = 2; k >= 0; --k)
    {
      fdbm_t* node = fdbm_t::create();
      node->dbm = dbm_t(z[k], 2);
      a.append(node);
    }
  // The existing comment and the expected order show that setMutable copies the body with its list
  // reversed, while a still begins with z[0], x <= 1.
  fed_t b = a;
  b.setMutable(); // copying the body reverses the list
  std::vector<raw_t> order;
  for (auto it = b.begin(); it != b.end(); ++it)
    order.push_back((*it)(1, 0));
  EXPECT_EQ((std::vector<raw_t>{7, 5, 3}), order);
  EXPECT_EQ(3, (*a.begin())(1, 0));
  // A zone of the federation itself as the argument.
  fed_t self = a;
  self.setMutable();
  // Every zone contains x <= 1, so each intersection gives the same zone and duplicates collapse
  // to one.
  self &= *self.begin();
  EXPECT_EQ(1u, self.size());
  self = a;
  self -= *self.begin(); // x <= 1 out of x <= 1, 2, 3: (1, 3] remains
  ASSERT_EQ(1u, self.size());
  // The remainder's lower bound is strict 1 and its upper bound comes from x <= 3.
  EXPECT_EQ(dbm_bound2raw(-1, true), (*self.begin())(0, 1));
  EXPECT_EQ(7, (*self.begin())(1, 0));
  self = a;
  self.setMutable();
  // Assigning a single zone replaces the whole federation.
  self = *self.begin();
  EXPECT_EQ(1u, self.size());
  self = a;
  self.setMutable();
  self += *++self.begin();
  EXPECT_EQ(1u, self.size());
  // Joining a federation to itself changes nothing.
  a.append(a).appendBegin(a).appendEnd(a).unionWith(a);
  EXPECT_EQ(3u, a.size());
  // Subtracting a sharer empties it; dimension kept.
  fed_t c = a;
  c -= a;
  EXPECT_TRUE(c.isEmpty());
  EXPECT_EQ(2u, c.getDimension());
  // Intersection on an empty federation leaves the shared body alone.
  fed_t e(3), e2 = e;
  raw_t init3[9];
  dbm_init(init3, 3);
  e &= init3;
  EXPECT_TRUE(e.sameAs(e2));
  EXPECT_FALSE(e.isUnbounded());
  // With no zones the maximal upper bound is INT32_MIN and the federation counts as bounded.
  EXPECT_EQ(INT32_MIN, e.getMaxUpper(1));
  e.setEmpty();
  // After setEmpty the shared body still carries two references, so e kept its share.
  EXPECT_EQ(2, e2.ifed()->refCounter);
  // A raw matrix that several zones include appears once.
  fed_t d(2);
  raw_t big[4], small[4] = {dbm_LE_ZERO, dbm_LE_ZERO, 1, dbm_LE_ZERO};
  dbm_init(big, 2);
  for (int k = 0; k < 2; ++k)
    {
      fdbm_t* node = fdbm_t::create();
      // Two copies of the unconstrained zone; small lies inside both.
      node->dbm = dbm_t(big, 2);
      d.append(node);
    }
  fed_t dd = d; // shared, so the zones are not intersected in place
  d &= small;
  // Both intersections give small, and duplicates leave a single zone.
  ASSERT_EQ(1u, d.size());
  EXPECT_TRUE(*d.begin() == small);
  // Constraining every zone away.
  EXPECT_FALSE(d.constrain(1, 0, -1));
  EXPECT_EQ(0u, d.size());
  EXPECT_EQ(nullptr, d.head());
  // One clock: subtraction empties.
  raw_t one[1] = {dbm_LE_ZERO};
  fed_t o(one, 1);
  o -= dbm_t(one, 1);
  EXPECT_TRUE(o.isEmpty());
  // upStop without stopped clocks is up.
  fed_t u = dd, v = dd;
  // A null set of stopped clocks must make upStop behave as up.
  u.upStop(nullptr);
  v.up();
  EXPECT_TRUE(u.eq(v));
}

TEST(FedEdgeCases, MergeAndSubtractExamples)
{
  auto interval = [](int lo, bool loStrict, int hi, bool hiStrict) {
    raw_t m[4] = {dbm_LE_ZERO, dbm_bound2raw(-lo, loStrict),
                  dbm_bound2raw(hi, hiStrict), dbm_LE_ZERO};
    return dbm_t(m, 2);
  };
  struct
  {
    dbm_t a, b;
    size_t after;
  } merges[]
    = {{interval(0, false, 1, false), interval(1, false, 2, false), 1},
       {interval(0, false, 1, true), interval(1, false, 2, false), 1},
       {interval(0, false, 1, true), interval(1, true, 2, false), 2},
       {interval(0, false, 1, false), interval(0, false, 1, false), 1}};
  for (auto& m: merges)
    {
      fed_t f(2);
      for (const dbm_t* d: {&m.b, &m.a})
        {
          fdbm_t* node = fdbm_t::create();
          node->dbm = *d;
          f.append(node);
        }
      f.mergeReduce();
      EXPECT_EQ(m.after, f.size());
      fed_t g = f;
      // mergeReduce with an argument must reach the same count.
      g.mergeReduce(5);
      EXPECT_EQ(m.after, g.size());
    }
  // [0,5] minus [2,3]: (3,5] then [0,2).
  fed_t f(interval(0, false, 5, false));
  f -= interval(2, false, 3, false);
  ASSERT_EQ(2u, f.size());
  auto it = f.begin();
  // The upper piece comes first with a strict lower bound 3, then the lower piece with a strict
  // upper bound 2.
  EXPECT_EQ(dbm_bound2raw(-3, true), (*it)(0, 1));
  ++it;
  EXPECT_EQ(dbm_bound2raw(2, true), (*it)(1, 0));
  // Subtracting everything, and a zone meeting nothing.
  raw_t all[4];
  dbm_init(all, 2);
  fed_t g(interval(0, false, 5, false));
  g -= all;
  EXPECT_TRUE(g.isEmpty());
  // Subtracting the unconstrained matrix empties g, and the empty result then has an empty
  // subtraction too.
  EXPECT_TRUE(g.isSubtractionEmpty(all, 2));
  fed_t h(interval(0, false, 1, false));
  fed_t empty(2);
  // canSkipSubtract must return false for an empty federation.
  EXPECT_FALSE(empty.canSkipSubtract(all, 2));
  EXPECT_TRUE(h.canSkipSubtract(all, 1));
  // [3,4] misses [0,1], so the subtraction leaves the single zone.
  h -= interval(3, false, 4, false);
  EXPECT_EQ(1u, h.size());
  // expensiveReduce: [0,2], [2,4], [1,3] keeps the first two.
  fed_t r(2);
  for (const dbm_t& d:
       {interval(1, false, 3, false), interval(2, false, 4, false),
        interval(0, false, 2, false)})
    {
      fdbm_t* node = fdbm_t::create();
      node->dbm = d;
      r.append(node);
    }
  // [1,3] is covered by [0,2] together with [2,4], so expensiveReduce drops it and keeps the other
  // two.
  r.expensiveReduce();
  EXPECT_EQ(2u, r.size());
  EXPECT_FALSE(r.has(interval(1, false, 3, false)));
  // removeIncludedIn: a zone that strictly includes the argument.
  fed_t s(interval(0, false, 5, false));
  // [0,5] is not included in [1,2], so nothing is removed and false is returned; adding [1,2]
  // afterwards keeps one zone.
  EXPECT_FALSE(s.removeIncludedIn(interval(1, false, 2, false)(), 2));
  s |= interval(1, false, 2, false);
  EXPECT_EQ(1u, s.size());
  // |= on an empty federation shares the other body.
  fed_t t(2);
  t |= s;
  EXPECT_TRUE(t.sameAs(s));
}

TEST(FedPrint, Layouts)
{
  struct names_t : dbm::ClockAccessor
  {
    // Every clock prints as x.
    std::string getClockName(cindex_t) const override { return "x"; }
  } names;
  std::ostringstream os;
  os << fed_t(3);
  EXPECT_EQ("0 DBM 3x3{}", os.str());
  raw_t one[1] = {dbm_LE_ZERO};
  fed_t f(one, 1);
  fdbm_t* node = fdbm_t::create();
  node->dbm = dbm_t(one, 1);
  f.append(node);
  os.str("");
  os << f;
  // The printed layout counts the zones in the header.
  EXPECT_EQ("2 DBMs 1x1 {\n<=0\n}", os.str());
  // An empty federation prints as false.
  EXPECT_EQ("false", fed_t(2).toString(names));
  raw_t a[4] = {dbm_LE_ZERO, dbm_LE_ZERO, 5, dbm_LE_ZERO},
        b[4] = {dbm_LE_ZERO, -5, 9, dbm_LE_ZERO};
  fed_t two(a, 2);
  two |= b;
  // Zones print joined by ||, with the zone unioned in last printed first.
  EXPECT_EQ("(3<=x && x<=4) || (x<=2)", two.toString(names));
  dbm_setRubyFormat(1);
  os.str("");
  os << fed_t(2);
  // The format switch is global, so it is reset before the assertion, so a failure cannot leave it
  // on for later tests.
  dbm_setRubyFormat(0);
  EXPECT_EQ("Fed(2) {}", os.str());
}

TEST(FedEdgeCases, ConvexReductionsFindTheHull)
{
  // Two boxes over two clocks sharing a facet, and the same boxes cut
  // along the diagonal: their unions are convex.
  auto box = [](int x0, int x1, int y0, int y1) {
    // A zone over two clocks with x0 <= x <= x1 and y0 <= y <= y1, all bounds non-strict.
    raw_t m[9];
    dbm_init(m, 3);
    dbm_constrain1(m, 3, 0, 1, dbm_bound2raw(-x0, false));
    dbm_constrain1(m, 3, 1, 0, dbm_bound2raw(x1, false));
    dbm_constrain1(m, 3, 0, 2, dbm_bound2raw(-y0, false));
    dbm_constrain1(m, 3, 2, 0, dbm_bound2raw(y1, false));
    return dbm_t(m, 3);
  };
  // Each reduction is a member taking no argument and returning the federation, so all three run
  // through one loop.
  typedef fed_t& (fed_t::*reduction_t)();
  for (reduction_t r: {&fed_t::convexReduce, &fed_t::expensiveConvexReduce,
                       &fed_t::partitionReduce})
    {
      fed_t f(box(0, 1, 0, 1));
      fdbm_t* node = fdbm_t::create();
      node->dbm = box(1, 2, 0, 1);
      f.append(node);
      fed_t before = f;
      // The mutable copy gets its own zones, so it keeps the set while f is reduced in place.
      before.setMutable();
      (f.*r)();
      // The boxes share the facet x = 1 and together form [0,2] x [0,1], which is convex and so
      // fits in one zone.
      EXPECT_EQ(1u, f.size());
      EXPECT_TRUE(f.eq(before));
    }
  // An L shape stays two zones.
  fed_t l(box(0, 2, 0, 1));
  l |= box(0, 1, 0, 2);
  l.convexReduce();
  // The L shape is not convex, so no single zone covers it and two remain.
  EXPECT_EQ(2u, l.size());
}
