// The closure, constraining and comparison loops work on four or eight
// entries at a time, with a row's last entries handled apart.  Here they
// and the extrapolation (which closes with the same loops) are compared
// entry for entry with plain one-entry-at-a-time versions, on every
// dimension up to 13 (every remainder of four), on random closed zones and
// on arbitrary matrices that are no zones.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "dbm/dbm.hh"
#include "tests/dbm/brute.hh"

typedef std::vector<raw_t> matrix_t;

namespace
{

  bool inf(raw_t r)
  {
    return r == dbm_LS_INFINITY;
  }

  void plainCloseij(raw_t* m, cindex_t dim, cindex_t i, cindex_t j)
  {
    if (dim <= 2)
      return;
    const raw_t dij = m[i * dim + j];
    for (cindex_t k = 0; k < dim; ++k)
      if (!inf(m[j * dim + k])
          && dbm_addFiniteFinite(dij, m[j * dim + k]) < m[i * dim + k])
        m[i * dim + k] = dbm_addFiniteFinite(dij, m[j * dim + k]);
    for (cindex_t r = 0; r < dim; ++r)
      {
        if (inf(m[r * dim + i]))
          continue;
        raw_t s = dbm_addFiniteFinite(m[r * dim + i], dij);
        if (s >= m[r * dim + j])
          continue;
        m[r * dim + j] = s;
        for (cindex_t k = 0; k < dim; ++k)
          if (!inf(m[j * dim + k])
              && dbm_addFiniteFinite(s, m[j * dim + k]) < m[r * dim + k])
            m[r * dim + k] = dbm_addFiniteFinite(s, m[j * dim + k]);
      }
  }

  bool plainConstrain1(raw_t* m, cindex_t dim, cindex_t i, cindex_t j,
                       raw_t raw)
  {
    if (m[i * dim + j] <= raw)
      return true;
    m[i * dim + j] = raw;
    if (m[j * dim + i] <= dbm_negRaw(raw))
      {
        m[0] = -1;
        return false;
      }
    plainCloseij(m, dim, i, j);
    return true;
  }

  // Row i relaxed through clock k, entry by entry (dik = m[i][k], finite).
  void plainRelaxRow(raw_t* m, cindex_t dim, cindex_t i, cindex_t k, raw_t dik)
  {
    for (cindex_t j = 0; j < dim; ++j)
      {
        raw_t dkj = m[k * dim + j];
        if (dkj < dbm_LS_INFINITY
            && dbm_addFiniteFinite(dik, dkj) < m[i * dim + j])
          m[i * dim + j] = dbm_addFiniteFinite(dik, dkj);
      }
  }

  bool plainClose(raw_t* m, cindex_t dim)
  {
    for (cindex_t k = 0; k < dim; ++k)
      for (cindex_t i = 0; i < dim; ++i)
        {
          const raw_t dik = m[i * dim + k];
          if (i == k || dik >= dbm_LS_INFINITY)
            continue;
          plainRelaxRow(m, dim, i, k, dik);
          if (m[i * dim + i] < dbm_LE_ZERO)
            {
              m[0] = -1;
              return false;
            }
        }
    return true;
  }

  void plainCloseLU(raw_t* m, cindex_t dim, const int32_t* L, const int32_t* U)
  {
    for (cindex_t k = 0; k < dim; ++k)
      {
        if (L[k] == dbm_MINUS_INFINITY && U[k] == dbm_MINUS_INFINITY)
          continue;
        for (cindex_t i = 0; i < dim; ++i)
          {
            const raw_t dik = m[i * dim + k];
            if (i != k && dik < dbm_LS_INFINITY)
              plainRelaxRow(m, dim, i, k, dik);
          }
      }
  }

  void plainExtrapolateLU(raw_t* m, cindex_t dim, const int32_t* L,
                          const int32_t* U)
  {
    if (dim < 2)
      return;
    bool changed = false;
    auto b = [](raw_t r) { return dbm_raw2bound(r); };
    for (cindex_t j = 1; j < dim; ++j)
      if (b(m[j]) < -U[j])
        {
          m[j] = U[j] < 0 ? dbm_LE_ZERO : -2 * U[j];
          changed |= U[j] >= -0x3FFFFFFE;
        }
    for (cindex_t i = 1; i < dim; ++i)
      for (cindex_t j = 0; j < dim; ++j)
        {
          raw_t& e = m[i * dim + j];
          if (j == i)
            continue;
          if (U[j] == dbm_MINUS_INFINITY)
            e = m[i * dim];
          else if (L[i] < b(e) && b(e) != dbm_INFINITY)
            {
              e = dbm_LS_INFINITY;
              changed |= L[i] >= -0x3FFFFFFE;
            }
          else if (b(e) < -U[j])
            {
              e = -2 * U[j];
              changed = true;
            }
        }
    if (changed)
      plainCloseLU(m, dim, L, U);
  }

  int plainRelation(const raw_t* a, const raw_t* b, cindex_t dim)
  {
    if (dim < 2)
      return base_EQUAL;
    bool sub = true, sup = true;
    for (cindex_t k = 1; k + 1 < dim * dim; ++k)
      {
        sub &= a[k] <= b[k];
        sup &= a[k] >= b[k];
      }
    return (sub ? base_SUBSET : 0) | (sup ? base_SUPERSET : 0);
  }

  struct source_t
  {
    brute::zone_gen_t gen;
    explicit source_t(unsigned seed)
      : gen(seed)
    {
    }

    // A random closed zone with constants up to 6.
    matrix_t zone(cindex_t dim)
    {
      brute::grid_t g(dim);
      g.C = 6;
      return gen.zone(g);
    }
    // Any entries at all, diagonals included: small bounds, infinity and,
    // when `nearInfinity`, the values next to it (whose sums wrap around).
    matrix_t anything(cindex_t dim, bool nearInfinity)
    {
      matrix_t m(dim * dim);
      for (raw_t& r: m)
        {
          int pick = gen.uniform(0, 9);
          r = pick == 0 ? dbm_LS_INFINITY
              : pick == 1 && nearInfinity
                ? dbm_LS_INFINITY - 1 + gen.uniform(0, 2)
                : gen.uniform(-20, 20);
        }
      return m;
    }
    // A bound vector: constants, and now and then no bound at all.
    std::vector<int32_t> bounds(cindex_t dim)
    {
      std::vector<int32_t> v(dim);
      for (int32_t& c: v)
        c = gen.uniform(0, 3) == 0 ? dbm_MINUS_INFINITY : gen.uniform(0, 8);
      if (dim > 0)
        v[0] = 0;
      return v;
    }
  };

  const cindex_t maxDim = 13;
  const int rounds = 300;

} // namespace

TEST(DbmRowLoops, ConstrainingMatchesOneEntryAtATime)
{
  source_t src(11);
  for (cindex_t dim = 2; dim <= maxDim; ++dim)
    for (int n = 0; n < rounds; ++n)
      {
        matrix_t z = src.zone(dim);
        cindex_t i = static_cast<cindex_t>(src.gen.uniform(0, dim - 1)),
                 j = static_cast<cindex_t>(src.gen.uniform(0, dim - 2));
        j += j >= i;
        raw_t raw = dbm_bound2raw(src.gen.uniform(-8, 8), n % 2 == 0);
        matrix_t got = z, want = z;
        ASSERT_EQ(plainConstrain1(want.data(), dim, i, j, raw),
                  dbm_constrain1(got.data(), dim, i, j, raw))
          << dim << " " << n;
        ASSERT_EQ(want, got) << dim << " " << n;
        // Both again on matrices that are no zone (where the contract
        // checks are on, only the re-closing, which has no such contract).
        matrix_t any = src.anything(dim, true);
#ifndef TMC_DBM_DEEP_CHECKS
        got = want = any;
        ASSERT_EQ(plainConstrain1(want.data(), dim, i, j, raw),
                  dbm_constrain1(got.data(), dim, i, j, raw))
          << dim << " " << n;
        ASSERT_EQ(want, got) << dim << " " << n;
#endif
        got = want = any;
        plainCloseij(want.data(), dim, i, j);
        dbm_closeij(got.data(), dim, i, j);
        ASSERT_EQ(want, got) << dim << " " << n;
      }
}

TEST(DbmRowLoops, ClosureMatchesOneEntryAtATime)
{
  source_t src(12);
  for (cindex_t dim = 1; dim <= maxDim; ++dim)
    for (int n = 0; n < rounds; ++n)
      {
        // Without values near infinity, and where the contract checks are
        // on with a diagonal of (0, <=), so that a non-empty result is
        // closed, as they want.
        matrix_t m = n % 2 ? src.anything(dim, false) : src.zone(dim);
#ifdef TMC_DBM_DEEP_CHECKS
        for (cindex_t k = 0; k < dim; ++k)
          m[k * dim + k] = dbm_LE_ZERO;
#endif
        if (n % 2 == 0 && dim > 1) // loosen a few entries to close again
          for (int k = 0; k < 3; ++k)
            m[static_cast<size_t>(src.gen.uniform(1, dim * dim - 2))]
              = dbm_LS_INFINITY;
        matrix_t got = m, want = m;
        ASSERT_EQ(plainClose(want.data(), dim), dbm_close(got.data(), dim))
          << dim << " " << n;
        ASSERT_EQ(want, got) << dim << " " << n;
      }
}

TEST(DbmRowLoops, ExtrapolationMatchesOneEntryAtATime)
{
  source_t src(13);
  for (cindex_t dim = 1; dim <= maxDim; ++dim)
    for (int n = 0; n < rounds; ++n)
      {
        // Delayed zones too, whose upper bounds are infinite.
        matrix_t z = src.zone(dim);
#ifndef TMC_DBM_DEEP_CHECKS
        if (n % 3 == 2)
          z = src.anything(dim, true);
#endif
        if (n % 3 == 1 && dim > 0)
          dbm_up(z.data(), dim);
        std::vector<int32_t> L = src.bounds(dim), U = src.bounds(dim);
        matrix_t got = z, want = z;
        plainExtrapolateLU(want.data(), dim, L.data(), U.data());
        dbm_extrapolateLUBounds(got.data(), dim, L.data(), U.data());
        ASSERT_EQ(want, got) << dim << " " << n;
      }
}

TEST(DbmRowLoops, RelationMatchesOneEntryAtATime)
{
  source_t src(14);
  for (cindex_t dim = 1; dim <= maxDim; ++dim)
    for (int n = 0; n < rounds; ++n)
      {
        matrix_t a = src.zone(dim), b = a;
        // Change a few entries up or down, at places anywhere in the
        // matrix, so that the first difference falls in every block.
        int changes = src.gen.uniform(0, 3);
        for (int k = 0; k < changes && dim > 1; ++k)
          {
            raw_t& e
              = b[static_cast<size_t>(src.gen.uniform(1, dim * dim - 2))];
            e = e == dbm_LS_INFINITY ? 7 : e + src.gen.uniform(-2, 2);
          }
        ASSERT_EQ(plainRelation(a.data(), b.data(), dim),
                  dbm_relation(a.data(), b.data(), dim))
          << dim << " " << n;
        ASSERT_EQ(plainRelation(b.data(), a.data(), dim),
                  dbm_relation(b.data(), a.data(), dim))
          << dim << " " << n;
      }
}
