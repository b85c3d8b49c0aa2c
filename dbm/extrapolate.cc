// Extrapolation: forgets bounds beyond the largest constants each clock is
// compared with, so that exploration meets finitely many zones.
#include "dbm/dbm.hh"

#include "dbm/check.hh"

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
  // One entry of row i, column j of the LU extrapolation, for a column
  // whose clock has an upper bound (or column 0): true when the closure
  // must run again.
  inline bool extrapolateEntry(raw_t& r, int32_t lowerI, int32_t upperJ)
  {
    if (upperJ == dbm_MINUS_INFINITY)
      return false; // column 0 of an unbounded reference: kept
    if (lowerI < bound(r) && bound(r) != dbm_INFINITY)
      {
        r = dbm_LS_INFINITY;
        return hasBound(lowerI);
      }
    if (bound(r) < -upperJ)
      {
        r = -2 * upperJ;
        return true;
      }
    return false;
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
  // A column whose clock has no upper bound becomes a copy of column 0;
  // the other columns are tested entry by entry.  Sorting the columns
  // once keeps that test out of the row loop, where it would be taken
  // dim^2 times and mispredicted.
  dbm::scratch_t<cindex_t, 64> columns(dim);
  cindex_t* const tested = columns.get();
  cindex_t* copied = tested + dim;
  for (cindex_t j = 1; j < dim; ++j)
    if (upper[j] == dbm_MINUS_INFINITY)
      *--copied = j;
  cindex_t* t = tested;
  for (cindex_t j = 1; j < dim; ++j)
    if (upper[j] != dbm_MINUS_INFINITY)
      *t++ = j;
  for (cindex_t i = 1; i < dim; ++i)
    {
      raw_t* row = dbm + i * dim;
      // Column 0 first: the copied columns read its new value.
      changed |= extrapolateEntry(row[0], lower[i], upper[0]);
      // The tested columns are in increasing order: the diagonal is
      // skipped where it falls.
      const cindex_t* c = tested;
      for (; c != t && *c < i; ++c)
        changed |= extrapolateEntry(row[*c], lower[i], upper[*c]);
      for (c += (c != t && *c == i); c != t; ++c)
        changed |= extrapolateEntry(row[*c], lower[i], upper[*c]);
      // The copying loop passes over the diagonal rather than test for it.
      const raw_t diagonal = row[i], first = row[0];
      for (c = copied; c != tested + dim; ++c)
        row[*c] = first;
      row[i] = diagonal;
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
