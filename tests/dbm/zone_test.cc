// Zone handles: sharing, copy-on-write, interning, hashing, and the text
// and compact forms of zones.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>

#include "dbm/dbm.hh"
#include "dbm/fed.hh"
#include "dbm/mingraph.hh"
#include "dbm/print.hh"
#include "tests/dbm/brute.hh"

using dbm::dbm_t;
typedef std::vector<raw_t> matrix_t;

namespace
{

  // An empty handle yields an empty vector, so comparing against a matrix fails unless the handle
  // holds a zone; otherwise the dim*dim entries are copied out in row order.
  matrix_t zoneOf(const dbm_t& d)
  {
    cindex_t dim = d.getDimension();
    return d.isEmpty() ? matrix_t() : matrix_t(d(), d() + dim * dim);
  }

  // A handle operation and the matrix operation it must agree with.
  struct handle_case_t
  {
    const char* name;
    std::function<bool(dbm_t&, cindex_t)> onHandle; // false: empty
    std::function<bool(raw_t*, cindex_t)> onMatrix; // false: empty
  };

  // The returned lambdas hold a pointer into `other`, so `other` must outlive every use of the
  // cases; in the test it lives for the whole loop body.
  std::vector<handle_case_t> handleCases(const matrix_t& other)
  {
    const raw_t* o = other.data();
    return {
      {"constrain", [](dbm_t& d, cindex_t) { return d.constrain(1, 0, 3); },
       [](raw_t* m, cindex_t dim) { return dbm_constrain1(m, dim, 1, 0, 3); }},
      {"constrainLower",
       [](dbm_t& d, cindex_t) { return d.constrain(0, 1, -3); },
       [](raw_t* m, cindex_t dim) { return dbm_constrain1(m, dim, 0, 1, -3); }},
      {"constrainValue", [](dbm_t& d, cindex_t) { return d.constrain(1, 1); },
       [](raw_t* m, cindex_t dim) { return dbm_constrainClock(m, dim, 1, 1); }},
      {"constrainN",
       [](dbm_t& d, cindex_t dim) {
         // With dim 2 the second constraint falls on clock 1 as well, so the same clock gets both
         // an upper bound (x1 <= 2) and a lower bound (x1 >= 1).
         constraint_t c[2] = {{1, 0, 5}, {0, dim - 1, -1}};
         return d.constrain(c, 2);
       },
       [](raw_t* m, cindex_t dim) {
         constraint_t c[2] = {{1, 0, 5}, {0, dim - 1, -1}};
         return dbm_constrainN(m, dim, c, 2);
       }},
      {"intersect",
       [o](dbm_t& d, cindex_t dim) {
         // The dimension is unused because the intersection takes only the matrix; emptiness is
         // read back from the handle afterwards.
         d &= o;
         (void)dim;
         return !d.isEmpty();
       },
       [o](raw_t* m, cindex_t dim) { return dbm_intersection(m, o, dim); }},
      {"up", [](dbm_t& d, cindex_t) { return !d.up().isEmpty(); },
       [](raw_t* m, cindex_t dim) { return dbm_up(m, dim), true; }},
      {"down", [](dbm_t& d, cindex_t) { return !d.down().isEmpty(); },
       [](raw_t* m, cindex_t dim) { return dbm_down(m, dim), true; }},
      {"reset",
       [](dbm_t& d, cindex_t) { return !d.updateValue(1, 0).isEmpty(); },
       [](raw_t* m, cindex_t dim) {
         return dbm_updateValue(m, dim, 1, 0), true;
       }},
      {"freeClock",
       [](dbm_t& d, cindex_t) { return !d.freeClock(1).isEmpty(); },
       [](raw_t* m, cindex_t dim) { return dbm_freeClock(m, dim, 1), true; }},
      {"tightenDown", [](dbm_t& d, cindex_t) { return d.ptr_tightenDown(); },
       [](raw_t* m, cindex_t dim) { return dbm_tightenDown(m, dim); }},
      {"hull",
       [o](dbm_t& d, cindex_t) {
         // The hull of two non-empty zones cannot be empty, so both sides report true.
         d += o;
         return true;
       },
       [o](raw_t* m, cindex_t dim) {
         return dbm_convexUnion(m, o, dim), true;
       }},
    };
  }

} // namespace

TEST(DbmHandle, OperationsAgreeWithTheMatrixAndSparePeers)
{
  for (cindex_t dim = 2; dim <= 4; ++dim)
    {
      brute::grid_t g(dim);
      brute::zone_gen_t gen(31 + dim);
      for (int it = 0; it < 60; ++it)
        {
          matrix_t z = gen.zone(g), other = gen.zone(g);
          for (const handle_case_t& c: handleCases(other))
            for (bool shared: {false, true})
              {
                // A fresh handle for each case and sharing mode, so one operation never sees
                // another's result.
                dbm_t d(z.data(), dim);
                dbm_t peer(dim);
                if (shared)
                  peer = d;
                matrix_t expect = z;
                // The expected result is computed first, on a private copy of z, so the handle's
                // work cannot influence it.
                bool ok = c.onMatrix(expect.data(), dim);
                bool got = c.onHandle(d, dim);
                ASSERT_EQ(ok, got) << c.name;
                // The handle's emptiness must match the matrix result, not only the returned flag.
                ASSERT_EQ(ok, !d.isEmpty()) << c.name;
                ASSERT_EQ(dim, d.getDimension());
                if (ok)
                  {
                    // Matrices are compared only for non-empty results, because zoneOf returns an
                    // empty vector for an empty handle.
                    ASSERT_EQ(expect, zoneOf(d)) << c.name;
                  }
                if (shared)
                  {
                    ASSERT_EQ(z, zoneOf(peer))
                      << c.name << ": a sharer changed";
                    // An unchanged result keeps sharing the block.
                    if (ok && expect == z)
                      {
                        // When the operation changes nothing, d must keep pointing at the peer's
                        // block instead of holding a private copy.
                        ASSERT_TRUE(d.sameAs(peer)) << c.name;
                      }
                  }
              }
        }
    }
}

TEST(DbmHandle, SharingAndEmptiness)
{
  raw_t z[4]
    = {dbm_LE_ZERO, dbm_LE_ZERO, dbm_LS_INFINITY, dbm_LE_ZERO}; // x >= 0
  // Copying the handle shares one block, which is why the counter reads 2.
  dbm_t a(z, 2), b = a;
  EXPECT_EQ(2u, a.block()->refCounter);
  // The zone has no upper bound on x, so delaying changes nothing and no private copy is made.
  a.up(); // already unbounded: still shared
  EXPECT_TRUE(a.sameAs(b));
  EXPECT_EQ(2u, a.block()->refCounter);
  // The raw value -1 is the bound <=-1, which contradicts x >= 0; only a is emptied, and its
  // reference is dropped, so b's counter falls to 1 below.
  EXPECT_FALSE(a.constrain(1, 0, -1)); // x <= -1 empties this handle only
  EXPECT_TRUE(a.isEmpty());
  EXPECT_EQ(2u, a.getDimension());
  EXPECT_FALSE(b.isEmpty());
  EXPECT_EQ(1u, b.block()->refCounter);
  // Relations with empty handles.
  EXPECT_EQ(base_EQUAL, a.relation(a));
  // An empty zone is a subset of any non-empty zone of the same dimension; a dimension mismatch
  // gives DIFFERENT instead.
  EXPECT_EQ(base_SUBSET, a.relation(b));
  EXPECT_EQ(base_SUPERSET, b.relation(a));
  EXPECT_EQ(base_DIFFERENT, dbm_t(3).relation(b));
  a.decRef(); // nothing for an empty handle
  // An argument inside a shared zone: the handle takes the argument's block.
  raw_t small[4] = {dbm_LE_ZERO, -1, 5, dbm_LE_ZERO}; // 0 <= ... 1 <= x <= 2
  dbm_t s(small, 2), c = b;
  // s lies inside b's zone, so the intersection equals s, and c is expected to adopt s's block
  // instead of building a new one.
  c &= s;
  EXPECT_TRUE(c.sameAs(s));
  // The zone of one clock is shared process-wide.
  dbm_t one(1);
  one.setZero();
  EXPECT_TRUE(one.sameAs(dbm::dbm_allocator.dbm1));
  // setInit on a larger empty handle.
  dbm_t init(3);
  // setInit also works on a handle that starts empty, giving the initial zone of three clocks.
  init.setInit();
  EXPECT_TRUE(dbm_isEqualToInit(init(), 3));
  dbm_t copy(3);
  copy.copyFrom(init(), 3);
  EXPECT_TRUE(copy == init);
  raw_t out[9];
  // Copying out an empty handle is expected to leave -1 in the first entry.
  dbm_t(3).copyTo(out, 3);
  EXPECT_EQ(-1, out[0]);
}

TEST(DbmHandle, ValuationsAndDelays)
{
  dbm::Valuation<double> v(3);
  // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception of
  // the expected type.
  EXPECT_THROW(
    {
      try
        {
          dbm_t(3).getValuation(v);
        }
      catch (const std::out_of_range& e)
        {
          EXPECT_STREQ("No clock valuation for empty DBMs", e.what());
          throw;
        }
    },
    std::out_of_range);
  // 1 < x1 < 2, x2 = x1 - 1 (strict bounds everywhere on x1).
  raw_t z[9];
  dbm_init(z, 3);
  // Raw -2 is the strict bound <-1 on 0 - x1, so x1 > 1; raw 4 is x1 < 2; raws 3 and -1 give x1 -
  // x2 <= 1 and x2 - x1 <= -1, that is, x2 = x1 - 1.
  ASSERT_TRUE(dbm_constrain1(z, 3, 0, 1, -2));
  ASSERT_TRUE(dbm_constrain1(z, 3, 1, 0, 4));
  ASSERT_TRUE(dbm_constrain1(z, 3, 1, 2, 3));
  ASSERT_TRUE(dbm_constrain1(z, 3, 2, 1, -1));
  dbm_t d(z, 3);
  d.getValuation(v);
  EXPECT_TRUE(d.contains(v));
  // The valuation is checked only within a tolerance, since it is a floating-point point inside
  // the zone.
  EXPECT_NEAR(v[1] - 1, v[2], 1e-12);
  // Delays of the point (0.5, 0): in after 0.5 (strict: a little later),
  // out again before 1.5.
  double p[3] = {0, 0.5, -0.5};
  double t, val;
  bool strict;
  raw_t zz[9];
  base_copySmall(zz, z, 9);
  dbm_up(zz, 3);
  dbm_t later(z, 3);
  // x1 starts at 0.5 and must pass 1 strictly, so the minimal delay is just above 0.5 and the
  // strict flag is set.
  EXPECT_TRUE(later.getMinDelay(p, 3, &t, &val, &strict, nullptr));
  EXPECT_NEAR(0.5, t, 1e-5);
  EXPECT_GT(t, 0.5);
  EXPECT_TRUE(strict);
  double q[3] = {0, 1.5, 0.5};
  // From x1 = 1.5 the zone is left once x1 reaches 2, so the greatest delay is just under 0.5.
  EXPECT_TRUE(later.getMaxDelay(q, 3, &t, &val, &strict, nullptr));
  EXPECT_NEAR(0.5, t, 1e-5);
  EXPECT_LT(t, 0.5);
  EXPECT_TRUE(later.getMaxBackDelay(q, 3, &t, 10));
  EXPECT_NEAR(0.5, t, 1e-5);
}

TEST(DbmIntern, EqualZonesShareOneBlock)
{
  raw_t z[9];
  dbm_init(z, 3);
  // The odd entry keeps this matrix from matching any block already in the table, so the first
  // intern adds exactly one entry.
  z[1 * 3 + 0] = 7777; // not a closed zone: unique in the table
  const uint64_t before = dbm::dbm_table.nbEntries;
  dbm_t a(z, 3), b(z, 3);
  a.intern();
  EXPECT_EQ(before + 1, dbm::dbm_table.nbEntries);
  // Interning a handle a second time finds its own block and adds nothing.
  a.intern();
  EXPECT_EQ(before + 1, dbm::dbm_table.nbEntries);
  // b holds an equal matrix, so interning it makes it share a's block rather than add another.
  b.intern();
  EXPECT_TRUE(a.sameAs(b));
  EXPECT_EQ(2u, a.block()->refCounter);
  EXPECT_EQ(before + 1, dbm::dbm_table.nbEntries);
  b.setEmpty();
  // With b released, a is the only owner, so getCopy hands back the same matrix and takes it out
  // of the table, restoring the old count.
  raw_t* m = a.getCopy(); // sole owner: same matrix, out of the table
  EXPECT_EQ(a(), m);
  EXPECT_EQ(before, dbm::dbm_table.nbEntries);
}

TEST(DbmIntern, TableGrowsAndFindsEveryBlock)
{
  const uint32_t mask = dbm::dbm_table.mask;
  // Enough insertions to exceed mask + 1 entries by ten, which is expected to double the table: a
  // mask of m becomes 2m + 1.
  const size_t n
    = static_cast<size_t>(mask) + 2 - dbm::dbm_table.nbEntries + 10;
  std::vector<dbm_t> zones;
  zones.reserve(n);
  raw_t z[4] = {dbm_LE_ZERO, dbm_LE_ZERO, 0, dbm_LE_ZERO};
  for (size_t k = 0; k < n; ++k)
    {
      // Odd raw values 3, 5, 7, ... make each matrix different, so every intern adds a new entry.
      z[2] = static_cast<raw_t>(2 * k + 3);
      zones.emplace_back(z, 2);
      zones.back().intern();
    }
  EXPECT_EQ(2 * mask + 1, dbm::dbm_table.mask);
  // Every 97th zone is looked up again after growth; an equal fresh handle must land on the stored
  // block.
  for (size_t k = 0; k < n; k += 97)
    {
      z[2] = static_cast<raw_t>(2 * k + 3);
      dbm_t again(z, 2);
      again.intern();
      EXPECT_TRUE(again.sameAs(zones[k])) << k;
    }
  const uint64_t full = dbm::dbm_table.nbEntries;
  // Dropping the handles releases their blocks, so the count falls by exactly n.
  zones.clear();
  EXPECT_EQ(full - n, dbm::dbm_table.nbEntries);
}

TEST(DbmHash, KnownValuesAndFraming)
{
  const uint32_t w[3] = {1, 2, 3};
  // A fixed value pins the word hash, so any change to its mixing shows up here.
  EXPECT_EQ(0x7C2BA399u, hash_computeU32(w, 3, 0));
  // With zero length each form returns the seed unchanged, even with a null pointer.
  EXPECT_EQ(5u, hash_computeU32(w, 0, 5));
  EXPECT_EQ(5u, hash_computeU16(nullptr, 0, 5));
  EXPECT_EQ(5u, hash_computeU8(nullptr, 0, 5));
  // The halfword and byte forms read the same little-endian words: the
  // three forms agree on 12 bytes only in framing, so check consistency
  // of the tails against each other instead.
  uint8_t bytes[24];
  for (int k = 0; k < 24; ++k)
    bytes[k] = static_cast<uint8_t>(k * 37 + 1);
  uint16_t halves[12];
  for (int k = 0; k < 12; ++k)
    halves[k] = static_cast<uint16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
  std::set<uint32_t> seen;
  for (size_t n = 0; n <= 24; ++n)
    seen.insert(hash_computeU8(bytes, n, 0));
  // Every prefix length from 0 to 24 must give its own hash, 25 distinct values in all.
  EXPECT_EQ(25u, seen.size()); // every tail length is mixed differently
  seen.clear();
  for (size_t n = 0; n <= 12; ++n)
    seen.insert(hash_computeU16(halves, n, 0));
  EXPECT_EQ(13u, seen.size());
  uint32_t nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_NE(hash_computeU32(nine, 9, 0), hash_computeU32(nine, 8, 0));
}

namespace
{
  struct names_t : dbm::ClockAccessor
  {
    std::string getClockName(cindex_t i) const override
    {
      // Clock 1 prints as x, clock 2 as y and any other index as z.
      return i == 1 ? "x" : i == 2 ? "y" : "z";
    }
  };
  std::vector<int32_t> arena;
  // The allocator callback refills the arena with a marker on each call, so words the writer does
  // not set keep the marker value.
  int32_t* grab(uint32_t n, void*)
  {
    arena.assign(n, 0x55555555);
    return arena.data();
  }
  std::vector<int32_t> write(const raw_t* m, cindex_t dim, bool minimize,
                             bool use16, uint32_t offset = 0)
  {
    dbm_writeToMinDBMWithOffset(m, dim, minimize, use16, offset,
                                allocator_t{nullptr, grab});
    // Words before the offset are left out, so callers see only the written form.
    return std::vector<int32_t>(arena.begin() + offset, arena.end());
  }
} // namespace

TEST(DbmMinGraph, CompactForms)
{
  raw_t init[16];
  dbm_init(init, 4);
  // The initial zone of four clocks needs no constraints, so a single header word is produced.
  EXPECT_EQ(std::vector<int32_t>{0x60004}, write(init, 4, true, false));
  raw_t x3[4] = {dbm_LE_ZERO, dbm_LE_ZERO, 7, dbm_LE_ZERO}; // 0 <= x <= 3
  for (bool use16: {false, true})
    EXPECT_EQ((std::vector<int32_t>{0x10002, 1 | (7 << 16)}),
              write(x3, 2, true, use16));
  raw_t init2[4];
  dbm_init(init2, 2);
  EXPECT_EQ(std::vector<int32_t>{0x60002}, write(init2, 2, true, false));
  EXPECT_EQ(std::vector<int32_t>{1}, write(init2, 1, false, false));
  // -99999 does not fit in 16 bits, so even with use16 the header's 16-bit flag stays clear and
  // the values are written as full words.
  raw_t far[4] = {dbm_LE_ZERO, -99999, dbm_LS_INFINITY, dbm_LE_ZERO};
  EXPECT_EQ((std::vector<int32_t>{2, -99999, dbm_LS_INFINITY}),
            write(far, 2, true, true));
  // Full form: header, the six off-diagonal entries; offsets are kept.
  EXPECT_EQ(7u, write(init, 3, false, false, 2).size());
  // The reserved words keep the arena's fill value, so the writer does not touch them.
  EXPECT_EQ(0x55555555, arena[0]);
  // With 16-bit values the six entries pack into three words, plus the header.
  EXPECT_EQ(4u, write(init, 3, false, true).size());
}

TEST(DbmMinGraph, EqualClocksKeepTheirCycle)
{
  // x1 = x2, both in [1, 4].
  raw_t z[9];
  dbm_init(z, 3);
  // Raw 9 is <=4 and raw -1 on 0 - x1 is x1 >= 1, giving 1 <= x1 = x2 <= 4.
  ASSERT_TRUE(dbm_constrain1(z, 3, 1, 2, dbm_LE_ZERO));
  ASSERT_TRUE(dbm_constrain1(z, 3, 2, 1, dbm_LE_ZERO));
  ASSERT_TRUE(dbm_constrain1(z, 3, 1, 0, 9));
  ASSERT_TRUE(dbm_constrain1(z, 3, 0, 1, -1));
  uint32_t bits[1];
  // The graph keeps both edges of the x1/x2 cycle and x1's two bounds; x2's bounds (entries 2*3+0
  // and 0*3+2) follow from them through the cycle.
  uint32_t n = dbm_analyzeForMinDBM(z, 3, bits);
  EXPECT_EQ(4u, n);
  for (uint32_t b: {1u * 3 + 2, 2u * 3 + 1, 1u * 3 + 0, 0u * 3 + 1})
    EXPECT_TRUE(base_readBit(bits, b)) << b;
  EXPECT_FALSE(base_readBit(bits, 2 * 3 + 0));
  EXPECT_FALSE(base_readBit(bits, 0 * 3 + 2));
  // A strict lower bound stays; x >= 0 goes.
  raw_t s[4] = {dbm_LE_ZERO, dbm_LS_ZERO, 7, dbm_LE_ZERO};
  // The mask 2 marks only bit 1, the entry (0,1); it survives while that lower bound is strict and
  // is cleared once it becomes x >= 0.
  uint32_t sb[1] = {2};
  EXPECT_EQ(1u, dbm_cleanBitMatrix(s, 2, sb, 1));
  s[1] = dbm_LE_ZERO;
  EXPECT_EQ(0u, dbm_cleanBitMatrix(s, 2, sb, 1));
}

TEST(DbmMinGraph, GraphDefinesTheZone)
{
  // Keeping only the graph's constraints and closing gives the zone back.
  for (cindex_t dim = 3; dim <= 6; ++dim)
    {
      brute::grid_t g(dim);
      brute::zone_gen_t gen(dim * 17);
      for (int it = 0; it < 200; ++it)
        {
          matrix_t z = gen.zone(g);
          // One bit per matrix entry, indexed i*dim + j.
          std::vector<uint32_t> bits(base_bitWords(dim * dim));
          uint32_t n = dbm_analyzeForMinDBM(z.data(), dim, bits.data());
          EXPECT_EQ(n, base_countBitsN(bits.data(), bits.size()));
          matrix_t m(dim * dim);
          dbm_init(m.data(), dim);
          // Starting from the initial zone, only the kept constraints are tightened; closing must
          // then reproduce z exactly, so no needed constraint may be dropped.
          for (cindex_t k = 0; k < dim * dim; ++k)
            if (base_readBit(bits.data(), k))
              m[k] = std::min(m[k], z[k]);
          ASSERT_TRUE(dbm_close(m.data(), dim));
          ASSERT_EQ(z, m) << "dim " << dim << " it " << it;
        }
    }
}

TEST(DbmPrint, Texts)
{
  struct
  {
    int32_t bound;
    const char* text;
  } bounds[] = {{dbm_INFINITY, "INF"},
                {dbm_MINUS_INFINITY, "-INF"},
                {0x40000000, "illegal"},
                {-0x3FFFFFFE, "-1073741822"},
                {3, "3"}};
  for (auto& b: bounds)
    {
      std::ostringstream os;
      dbm_cppPrintBound(os, b.bound);
      EXPECT_EQ(b.text, os.str());
    }
  std::ostringstream os;
  raw_t init[4];
  dbm_init(init, 2);
  dbm_cppPrint(os, init, 2);
  // Every row ends with a tab, a backslash and a newline.
  EXPECT_EQ("<=0\t<=0\t\\\n<INF\t<=0\t\\\n", os.str());
  os.str("");
  os << constraint_t(1, 2, 7);
  EXPECT_EQ("x1-x2<=3", os.str());
  os.str("");
  // The prefix is reset to nullptr at once so later printing elsewhere is unaffected.
  dbm_setPrintPrefix("# ");
  dbm_cppPrint(os, init, 1);
  dbm_setPrintPrefix(nullptr);
  EXPECT_EQ("# <=0\t\\\n", os.str());
  os.str("");
  raw_t other[4] = {dbm_LE_ZERO, dbm_LE_ZERO, 7, dbm_LE_ZERO};
  dbm_cppPrintDiff(os, init, other, 2);
  // Both matrices are printed, and entries that differ are wrapped in ANSI red escape codes.
  EXPECT_EQ("DBM diff "
            "2x2:\n<=0\t<=0\n\33[1;31m<INF\33[0;0m\t<=0\n\n<=0\t<=0\n\33[1;31m<"
            "=3\33[0;0m\t<=0\n",
            os.str());
  // The stdio forms.
  FILE* f = std::tmpfile();
  ASSERT_NE(nullptr, f);
  // A dimension of 0 prints an empty pair of brackets and the empty constraint list prints
  // nothing, so only the two raws add text: 1 as <=0, 10 as <5.
  dbm_printRaws(f, init, 0);
  dbm_printConstraints(f, nullptr, 0);
  raw_t two[2] = {1, 10};
  dbm_printRaws(f, two, 2);
  std::rewind(f);
  // The zeroed buffer and the one-byte margin keep the read within bounds.
  char buf[64] = {0};
  size_t got = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_EQ("[][<=0 <5]", std::string(buf, got));
}

TEST(DbmPrint, ConstraintTextOfZones)
{
  names_t names;
  EXPECT_EQ("false", dbm_t(3).toString(names));
  raw_t init[9];
  dbm_init(init, 3);
  EXPECT_EQ("true", dbm_t(init, 3).toString(names));
  raw_t five[4] = {-9, -9, 11, dbm_LE_ZERO};
  // The diagonal from the initializer is replaced; raw 11 (x <= 5) and raw -9 (x >= 5) then print
  // as one equality.
  five[0] = dbm_LE_ZERO;
  EXPECT_EQ("(x==5)", dbm_t(five, 2).toString(names));
  raw_t diff[9];
  dbm_init(diff, 3);
  ASSERT_TRUE(dbm_constrain1(diff, 3, 1, 2, 7));
  ASSERT_TRUE(dbm_constrain1(diff, 3, 2, 1, -5));
  // Raw 7 and -5 give x - y == 3; closing adds 3 <= x because y >= 0, and that lower bound is
  // printed first.
  EXPECT_EQ("(3<=x && x-y==3)", dbm_t(diff, 3).toString(names));
  raw_t mixed[9];
  dbm_init(mixed, 3);
  ASSERT_TRUE(dbm_constrain1(mixed, 3, 0, 1, -6));          // x > 3
  ASSERT_TRUE(dbm_constrain1(mixed, 3, 2, 1, dbm_LS_ZERO)); // y < x
  EXPECT_EQ("(3<x && y<x)", dbm_t(mixed, 3).toString(names));
}

namespace
{
  // Reads the bit-matrix and pair-list forms back into a closed zone.
  matrix_t readCompact(const std::vector<int32_t>& w)
  {
    const uint32_t header = static_cast<uint32_t>(w[0]);
    const cindex_t dim = header & 0xFFFF;
    const bool use16 = header & 0x10000;
    const uint32_t form = (header >> 17) & 3;
    size_t pos = 1;
    // The count sits in the top ten bits, so at most 1023 fit there; when bit 21 is set the count
    // is read from the next word instead.
    uint32_t n = header >> 22;
    if (header & (1u << 21))
      n = static_cast<uint32_t>(w[pos++]);
    std::vector<raw_t> values(n);
    for (uint32_t k = 0; k < n; ++k)
      values[k] = use16 ? static_cast<int16_t>(
                    static_cast<uint32_t>(w[pos + k / 2]) >> (16 * (k % 2)))
                        : w[pos + k];
    // The position moves past the values, rounding an odd count of halfwords up to a whole word.
    pos += use16 ? (n + 1) / 2 : n;
    matrix_t m(dim * dim);
    dbm_init(m.data(), dim);
    if (form == 2)
      {
        uint32_t k = 0;
        for (cindex_t b = 0; b < dim * dim; ++b)
          if (base_readBit(reinterpret_cast<const uint32_t*>(&w[pos]), b))
            m[b] = values[k++];
      }
    else
      {
        // In the pair-list form two bits of the header choose the index width: 4, 8 or 16 bits.
        const uint32_t code = (header >> 19) & 3, bitsW = code == 0   ? 4
                                                          : code == 1 ? 8
                                                                      : 16;
        // Each pair holds i in its low field and j in the next, so a 32-bit word carries 4, 2 or 1
        // pairs.
        const uint32_t perWord = 32 / (2 * bitsW), mask = (1u << bitsW) - 1;
        for (uint32_t k = 0; k < n; ++k)
          {
            uint32_t pair = static_cast<uint32_t>(w[pos + k / perWord])
                            >> ((k % perWord) * 2 * bitsW);
            m[(pair & mask) * dim + ((pair >> bitsW) & mask)] = values[k];
          }
      }
    // Only the kept constraints were read, so closing must rebuild the full zone.
    EXPECT_TRUE(dbm_close(m.data(), dim));
    return m;
  }
} // namespace

TEST(DbmMinGraph, CompactFormsReadBack)
{
  struct
  {
    cindex_t dim;
    uint32_t form; // 2 bit matrix, 3 pair list
  } cases[] = {{5, 2}, {17, 3}};
  for (auto& c: cases)
    for (bool use16: {false, true})
      {
        const cindex_t dim = c.dim;
        matrix_t z(dim * dim);
        dbm_init(z.data(), dim);
        // Odd clocks get an upper bound of k+3, strict when k % 4 == 1, and a lower bound of 1, so
        // the zone has constraints to write.
        for (cindex_t k = 1; k < dim; k += 2)
          {
            ASSERT_TRUE(dbm_constrain1(
              z.data(), dim, k, 0,
              dbm_bound2raw(static_cast<int32_t>(k + 3), k % 4 == 1)));
            ASSERT_TRUE(
              dbm_constrain1(z.data(), dim, 0, k, dbm_bound2raw(-1, false)));
          }
        // x2 - x1 < -1 links two clocks, so the form must also hold a difference constraint.
        ASSERT_TRUE(
          dbm_constrain1(z.data(), dim, 2, 1, dbm_bound2raw(-1, true)));
        std::vector<int32_t> w = write(z.data(), dim, true, use16);
        EXPECT_EQ(c.form, (static_cast<uint32_t>(w[0]) >> 17) & 3) << dim;
        EXPECT_EQ(use16, (w[0] & 0x10000) != 0);
        EXPECT_EQ(z, readCompact(w)) << dim;
      }
  // 33 clocks pairwise within 1 of each other (and 16 free ones): more
  // than 1024 constraints, so the count moves to the word after the header.
  const cindex_t dim = 50;
  matrix_t z(dim * dim);
  dbm_init(z.data(), dim);
  for (cindex_t i = 1; i < 34; ++i)
    {
      // Each of the 33 clocks gets x <= 10, and every ordered pair among them gets a difference of
      // at most 1.
      z[i * dim] = dbm_bound2raw(10, false);
      for (cindex_t j = 1; j < 34; ++j)
        if (i != j)
          z[i * dim + j] = dbm_bound2raw(1, false);
    }
  ASSERT_TRUE(dbm_close(z.data(), dim));
  std::vector<int32_t> w = write(z.data(), dim, true, false);
  // With at least 1024 constraints the ten header bits cannot hold the count, so the flag must be
  // set and the count stored in w[1].
  ASSERT_TRUE(w[0] & (1 << 21));
  EXPECT_GE(w[1], 1024);
  EXPECT_EQ(z, readCompact(w));
}

TEST(DbmHandle, ClockSetChanges)
{
  // x1 = 1, x2 = 2; keep clock 2 only, then add a free clock again.
  raw_t z[9];
  base_fill(z, 9, dbm_LE_ZERO);
  dbm_updateValue(z, 3, 1, 1);
  dbm_updateValue(z, 3, 2, 2);
  dbm_t d(z, 3), peer = d;
  // 0x7 marks clocks 0 to 2 and 0x5 keeps clocks 0 and 2, so only x2 survives, as the new clock 1.
  uint32_t src = 0x7, dst = 0x5;
  cindex_t table[32];
  d.resize(&src, &dst, 1, table);
  ASSERT_EQ(2u, d.getDimension());
  EXPECT_EQ(1u, table[2]);
  // Raw 5 is <=2, the old value of x2, now found at index 1.
  EXPECT_EQ(5, d(1, 0));
  // The peer keeps the three-clock zone, so resizing d does not alter the shared block.
  EXPECT_EQ(3u, peer.getDimension());
  uint32_t none = 0x1;
  // Keeping only the reference clock leaves the zone of one clock, which is shared process-wide.
  d.resize(&dst, &none, 1, table);
  EXPECT_TRUE(d.sameAs(dbm::dbm_allocator.dbm1));
  // ~0u marks a target clock with no source, so clock 2 of the result starts unconstrained.
  const cindex_t grow[3] = {0, 1, ~0u}; // new clock 2 is free
  dbm_t e(z, 3);
  e.changeClocks(grow, 3);
  // Raw 3 is <=1, x1's value carried over; the new clock is unbounded above and at least 0.
  EXPECT_EQ(3, e(1, 0));
  EXPECT_EQ(dbm_LS_INFINITY, e(2, 0));
  EXPECT_EQ(dbm_LE_ZERO, e(0, 2));
  // The federation form keeps every zone.
  dbm::fed_t f(z, 3);
  f.resize(&src, &dst, 1, table);
  // The resized federation still holds its single zone.
  ASSERT_EQ(1u, f.size());
  EXPECT_EQ(2u, f.getDimension());
  EXPECT_EQ(5, (*f.begin())(1, 0));
  dbm::fed_t empty(3);
  // An empty federation still takes on the new dimension.
  empty.resize(&src, &dst, 1, table);
  EXPECT_EQ(2u, empty.getDimension());
}

TEST(DbmHandle, AccessorsOfFederations)
{
  raw_t a[4] = {dbm_LE_ZERO, dbm_LE_ZERO, 5, dbm_LE_ZERO};      // x <= 2
  raw_t b[4] = {dbm_LE_ZERO, -7, dbm_LS_INFINITY, dbm_LE_ZERO}; // x >= 4
  dbm::fed_t f(a, 2);
  // f is the union of x <= 2 and x >= 4.
  f |= b;
  // The second zone has no upper bound, so the greatest upper bound is infinite; the smallest
  // lower bound, from the first zone, is x >= 0.
  EXPECT_EQ(dbm_LS_INFINITY, f.getMaxUpper(1));
  EXPECT_EQ(dbm_LE_ZERO, f.getMaxLower(1));
  EXPECT_TRUE(f.isUnbounded());
  EXPECT_EQ(1u, f.getUnbounded().size());
  EXPECT_EQ(1u, f.getBounded().size());
  EXPECT_TRUE(f.has(a, 2));
  // The same matrix under the wrong dimension is not found.
  EXPECT_FALSE(f.has(a, 3));
  EXPECT_TRUE(f.satisfies(1, 0, 3));   // some zone meets x <= 1
  EXPECT_FALSE(f.satisfies(1, 0, -1)); // none meets x <= -1
  EXPECT_TRUE(f.satisfies(0, 1, -6));  // x > 3 meets x >= 4
  EXPECT_TRUE(f.isConstrainedBy(1, 0, 3));
  // The origin lies in the x <= 2 zone.
  EXPECT_TRUE(f.hasZero());
  int32_t point[2] = {0, 3};
  // x = 3 falls between the two zones; x = 5 lies in the second.
  EXPECT_FALSE(f.contains(point, 2));
  point[1] = 5;
  EXPECT_TRUE(f.contains(point, 2));
  const raw_t* zones[2];
  f.toArray(zones);
  EXPECT_TRUE(f.hasSame(dbm_t(dbm::dbm_allocator.dbm1)) == false);
  dbm::fdbm_t* nodes[2];
  // write moves both nodes out and leaves f empty; the first node keeps the matrix toArray
  // reported.
  ASSERT_EQ(2u, f.write(nodes));
  EXPECT_TRUE(f.isEmpty());
  EXPECT_EQ(zones[0], nodes[0]->dbm());
  // read puts the nodes back, restoring both zones.
  f.read(nodes, 2);
  EXPECT_EQ(2u, f.size());
  dbm_t first = *f.begin();
  EXPECT_TRUE(f.hasSame(first));
  EXPECT_TRUE(f.removeThisDBM(first));
  // The zone is removed once; a second removal finds nothing.
  EXPECT_FALSE(f.removeThisDBM(first));
  EXPECT_EQ(1u, f.size());
  EXPECT_FALSE(f.hasEmpty());
  // Widening keeps the zones and adds the widened ones.
  dbm::fed_t w(a, 2);
  // The original zone stays, and the widened one is added next to it.
  w.driftWiden();
  ASSERT_EQ(2u, w.size());
  EXPECT_TRUE(w.has(a, 2));
}
