// Extrapolation: forgets bounds beyond the largest constants each clock is
// compared with, so that exploration meets finitely many zones.
#include "dbm/dbm.hh"

#include "dbm/check.hh"
#include "dbm/vec4.hh"

#define DBM(I, J) dbm[(I)*dim + (J)]

namespace
{
  inline int32_t bound(raw_t r)
  {
    return dbm_raw2bound(r);
  }
  inline bool hasBound(int32_t c)
  {
    return c >= -0x3FFFFFFE;
  }
  // The new lower-bound entry for a clock whose lower bound passed `u`.
  inline raw_t lowerAbove(int32_t u)
  {
    return u < 0 ? dbm_LE_ZERO : -2 * u;
  }
} // namespace

namespace
{
  // Step 2 of the lower/upper extrapolation for entry (i, j), j != i, with
  // `up` the row's entry (i, 0) as it is by then.  Sets `changed` as the
  // step says.
  inline void extrapolateLUEntry(raw_t* row, cindex_t j, int32_t li,
                                 const int32_t* upper, raw_t up, bool& changed)
  {
    const raw_t r = row[j];
    if (upper[j] == dbm_MINUS_INFINITY)
      {
        row[j] = up;
      }
    else if (li < bound(r) && bound(r) != dbm_INFINITY)
      {
        row[j] = dbm_LS_INFINITY;
        changed |= hasBound(li);
      }
    else if (bound(r) < -upper[j])
      {
        row[j] = -2 * upper[j];
        changed = true;
      }
  }

  // The same step on the entries j .. j + 3 of row i (j >= 1), the
  // diagonal left alone, with lane masks in place of branches: the entries
  // of a row take each case in no pattern a branch predictor could learn.
  // `li`, `up` and `diag` hold lower[i], entry (i, 0) and i in every lane.
  // Returns the new entries; or-s into `changed` the lanes that set the
  // change flag.
  inline dbm::v4_t extrapolateLU4(const raw_t* row, cindex_t j,
                                  const int32_t* upper, dbm::v4_t li,
                                  dbm::v4_t liBounded, dbm::v4_t up,
                                  dbm::v4_t diag, dbm::v4_t& changed)
  {
    using namespace dbm;
    const v4_t r = load4(row + j), u = load4(upper + j);
    const v4_t b = r >> 1;
    const v4_t off = iota4(static_cast<int32_t>(j)) != diag;
    const v4_t none = u == splat4(dbm_MINUS_INFINITY);
    const v4_t some = off & ~none;
    const v4_t drop = some & (li < b) & (b != splat4(dbm_INFINITY));
    const v4_t negU = reinterpret_cast<v4_t>(0u - reinterpret_cast<u4_t>(u));
    const v4_t lower = (some & ~drop) & (b < negU);
    changed |= (drop & liBounded) | lower;
    v4_t v = select4(lower, negU + negU, r);
    v = select4(drop, splat4(dbm_LS_INFINITY), v);
    return select4(off & none, up, v);
  }

  // Step 2 on rows 1 .. dim - 1, for dim >= 5: column 0 first, then the
  // others four at a time.  When the row length is no multiple of four,
  // the last four entries are computed first and stored last, from the
  // entries as they came in, so that the entries done twice agree.
  bool extrapolateLURows4(raw_t* dbm, cindex_t dim, const int32_t* lower,
                          const int32_t* upper)
  {
    using namespace dbm;
    bool changed = false;
    v4_t changed4 = splat4(0);
    const bool ragged = (dim - 1) % 4 != 0;
    for (cindex_t i = 1; i < dim; ++i)
      {
        raw_t* row = dbm + i * dim;
        const int32_t li = lower[i];
        extrapolateLUEntry(row, 0, li, upper, row[0], changed);
        const v4_t liv = splat4(li), up = splat4(row[0]);
        const v4_t liBounded = splat4(hasBound(li) ? -1 : 0);
        const v4_t diag = splat4(static_cast<int32_t>(i));
        const v4_t last = ragged ? extrapolateLU4(row, dim - 4, upper, liv,
                                                  liBounded, up, diag, changed4)
                                 : up;
        for (cindex_t j = 1; j + 4 <= dim; j += 4)
          store4(row + j, extrapolateLU4(row, j, upper, liv, liBounded, up,
                                         diag, changed4));
        if (ragged)
          store4(row + dim - 4, last);
      }
    return changed || any4(changed4);
  }
} // namespace

void dbm_extrapolateLUBounds(raw_t* dbm, cindex_t dim, const int32_t* lower,
                             const int32_t* upper)
{
  if (dim < 2)
    return;
  DBM_REQUIRE_ZONE(dbm, dim);
  bool changed = false;
  for (cindex_t j = 1; j < dim; ++j)
    if (bound(DBM(0, j)) < -upper[j])
      {
        DBM(0, j) = lowerAbove(upper[j]);
        changed |= hasBound(upper[j]);
      }
  if (dim >= 5)
    changed |= extrapolateLURows4(dbm, dim, lower, upper);
  else
    for (cindex_t i = 1; i < dim; ++i)
      {
        raw_t* row = dbm + i * dim;
        for (cindex_t j = 0; j < dim; ++j)
          if (j != i)
            extrapolateLUEntry(row, j, lower[i], upper, row[0], changed);
      }
  if (changed)
    dbm_closeLU(dbm, dim, lower, upper);
  DBM_ENSURE_CLOSED(dbm, dim);
}

void dbm_extrapolateMaxBounds(raw_t* dbm, cindex_t dim, const int32_t* max)
{
  dbm_extrapolateLUBounds(dbm, dim, max, max);
}

void dbm_diagonalExtrapolateLUBounds(raw_t* dbm, cindex_t dim,
                                     const int32_t* lower, const int32_t* upper)
{
  if (dim < 2)
    return;
  DBM_REQUIRE_ZONE(dbm, dim);
  bool changed = false;
  // Row 0 is rewritten last, so every test below reads it as it came in.
  for (cindex_t i = 1; i < dim; ++i)
    {
      raw_t* row = dbm + i * dim;
      if (-lower[i] > bound(DBM(0, i)))
        {
          for (cindex_t j = 0; j < dim; ++j)
            if (j != i)
              row[j] = dbm_LS_INFINITY;
          continue;
        }
      for (cindex_t j = 0; j < dim; ++j)
        {
          if (j == i)
            continue;
          if (lower[i] < bound(row[j]) || bound(DBM(0, j)) < -upper[j])
            {
              if (row[j] != dbm_LS_INFINITY)
                changed = true;
              row[j] = dbm_LS_INFINITY;
            }
        }
    }
  for (cindex_t j = 1; j < dim; ++j)
    if (bound(DBM(0, j)) < -upper[j])
      DBM(0, j) = lowerAbove(upper[j]);
  if (changed)
    dbm_closeLU(dbm, dim, lower, upper);
  DBM_ENSURE_CLOSED(dbm, dim);
}

void dbm_diagonalExtrapolateMaxBounds(raw_t* dbm, cindex_t dim,
                                      const int32_t* max)
{
  if (dim < 2)
    return;
  DBM_REQUIRE_ZONE(dbm, dim);
  bool changed = false;
  for (cindex_t i = 1; i < dim; ++i)
    {
      if (-max[i] > bound(DBM(0, i)))
        {
          DBM(i, 0) = dbm_LS_INFINITY;
          DBM(0, i) = lowerAbove(max[i]);
          for (cindex_t j = 1; j < dim; ++j)
            {
              if (j == i)
                continue;
              DBM(i, j) = dbm_LS_INFINITY;
              if (DBM(j, i) != dbm_LS_INFINITY)
                changed = true;
              DBM(j, i) = dbm_LS_INFINITY;
            }
          continue;
        }
      for (cindex_t j = 0; j < dim; ++j)
        {
          if (j == i)
            continue;
          if (DBM(i, j) < dbm_LS_INFINITY && max[i] < bound(DBM(i, j)))
            {
              DBM(i, j) = dbm_LS_INFINITY;
              changed = true;
            }
        }
    }
  if (changed)
    dbm_closeLU(dbm, dim, max, max);
  DBM_ENSURE_CLOSED(dbm, dim);
}
