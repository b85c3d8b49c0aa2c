// The core operations on difference-bound matrices.
#include "dbm/dbm.hh"

#include <algorithm>

#include "dbm/check.hh"
#include "dbm/vec4.hh"

// Shorthands over a matrix of side `dim`.
#define DBM(I, J) dbm[(I)*dim + (J)]

namespace
{
  inline bool isInf(raw_t r)
  {
    // Only the exact raw infinity counts; the closure loops treat every value at or above it as
    // infinite instead.
    return r == dbm_LS_INFINITY;
  }
} // namespace

void dbm_init(raw_t* dbm, cindex_t dim)
{
  // Row 0 becomes all (0, <=), which makes every clock non-negative; every other row is unbounded
  // apart from its (0, <=) diagonal, giving the zone of all non-negative valuations.
  if (dim == 0)
    return;
  base_fill(dbm, dim, dbm_LE_ZERO);
  for (cindex_t i = 1; i < dim; ++i)
    {
      base_fill(dbm + i * dim, dim, dbm_LS_INFINITY);
      DBM(i, i) = dbm_LE_ZERO;
    }
}

bool dbm_isEmpty(const raw_t* dbm, cindex_t dim)
{
  // A diagonal entry below (0, <=) is a negative cycle. The closure and the constrain operations
  // mark emptiness by writing -1 into entry (0, 0), which this test catches.
  for (cindex_t i = 0; i < dim; ++i)
    if (DBM(i, i) < dbm_LE_ZERO)
      return true;
  return false;
}

bool dbm_isUnbounded(const raw_t* dbm, cindex_t dim)
{
  // True when no clock has a finite upper bound in column 0, and also for dim <= 1, where there is
  // no clock to test.
  for (cindex_t i = 1; i < dim; ++i)
    if (DBM(i, 0) <= dbm_LS_INFINITY - 1)
      return false;
  return true;
}

bool dbm_hasZero(const raw_t* dbm, cindex_t dim)
{
  // A row-0 entry of (0, <) or below forces that clock above 0, so the result is true only when
  // every clock's lower bound still admits 0.
  for (cindex_t j = 1; j < dim; ++j)
    if (dbm[j] <= 0)
      return false;
  return true;
}

bool dbm_isEqualToInit(const raw_t* dbm, cindex_t dim)
{
  for (cindex_t i = 0; i < dim; ++i)
    for (cindex_t j = 0; j < dim; ++j)
      {
        raw_t expect = (i == 0 || i == j) ? dbm_LE_ZERO : dbm_LS_INFINITY;
        if (DBM(i, j) != expect)
          return false;
      }
  return true;
}

bool dbm_isClosed(const raw_t* dbm, cindex_t dim)
{
  // Tests the triangle inequality D(i,j) <= D(i,k) + D(k,j) for every triple, which is cubic in
  // dim; infinite legs never give a shorter path.
  for (cindex_t k = 0; k < dim; ++k)
    for (cindex_t i = 0; i < dim; ++i)
      {
        raw_t dik = DBM(i, k);
        if (isInf(dik))
          continue;
        for (cindex_t j = 0; j < dim; ++j)
          {
            // In 64 bits: a zone may hold constants up to dbm_MAX_CONSTANT,
            // and the sum of two of them is out of the range of bounds.
            raw_t dkj = DBM(k, j);
            if (!isInf(dkj)
                && int64_t(dik) + dkj - ((dik | dkj) & 1) < DBM(i, j))
              return false;
          }
      }
  return true;
}

uint32_t dbm_getMaxRange(const raw_t* dbm, cindex_t dim)
{
  uint32_t acc = 0;
  // For finite v, v ^ (v >> 31) is v when v >= 0 and -v - 1 when v < 0, and the OR keeps every bit
  // used. Entries 5 and -4 give 5 | 3 = 7.
  for (cindex_t k = 0, n = dim * dim; k < n; ++k)
    {
      raw_t v = dbm[k];
      if (v < dbm_LS_INFINITY)
        acc |= static_cast<uint32_t>(v ^ (v >> 31));
    }
  return acc;
}

const char* dbm_relation2string(int code)
{
  switch (code)
    {
    case base_DIFFERENT:
      return "Different";
    case base_SUPERSET:
      return "Superset";
    case base_SUBSET:
      return "Subset";
    case base_EQUAL:
      return "Equal";
    default:
      return "Error";
    }
}

// Range checks.

namespace
{
  // The least and the largest constant of the finite entries among n
  // entries from p, `step` apart (the diagonal keeps a row or column from
  // having none).  Infinity is the largest raw value: it never lowers the
  // least, and it is left out of the largest without a branch.
  struct extent_t
  {
    // Bound constants, not raw values: raw 7, which is (3, <=), gives 3.
    int32_t lo, hi;
  };
  inline extent_t extent(const raw_t* p, cindex_t n, cindex_t step)
  {
    // lo starts at infinity and hi below every finite value. If every entry is infinite, hi stays
    // there and reads as a huge negative constant.
    raw_t lo = dbm_LS_INFINITY, hi = -dbm_LS_INFINITY;
    for (cindex_t k = 0; k < n; ++k)
      {
        const raw_t v = p[k * step];
        lo = std::min(lo, v);
        hi = std::max(hi, v < dbm_LS_INFINITY ? v : -dbm_LS_INFINITY);
      }
    return extent_t{dbm_raw2bound(lo), dbm_raw2bound(hi)};
  }

  inline int32_t magnitude(const extent_t& e)
  {
    // The larger absolute value of the two ends: {-5, 3} gives 5.
    return std::max(e.lo < 0 ? -e.lo : e.lo, e.hi < 0 ? -e.hi : e.hi);
  }

  // Whether every sum of one constant from each extent and c stays within
  // dbm_MAX_CONSTANT.
  inline bool sumFits(const extent_t& a, int64_t c, const extent_t& b)
  {
    // Sums are formed in 64 bits so that the test itself cannot overflow.
    return int64_t(a.hi) + c + b.hi <= dbm_MAX_CONSTANT
           && int64_t(a.lo) + c + b.lo >= -int64_t(dbm_MAX_CONSTANT);
  }

  inline extent_t rowExtent(const raw_t* dbm, cindex_t dim, cindex_t i)
  {
    return extent(dbm + i * dim, dim, 1);
  }
  inline extent_t colExtent(const raw_t* dbm, cindex_t dim, cindex_t j)
  {
    return extent(dbm + j, dim, dim);
  }
  inline extent_t join(const extent_t& a, const extent_t& b)
  {
    return extent_t{std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
  }
} // namespace

int32_t dbm_rowRange(const raw_t* dbm, cindex_t dim, cindex_t i)
{
  DBM_CHECK(i < dim);
  return magnitude(rowExtent(dbm, dim, i));
}

int32_t dbm_colRange(const raw_t* dbm, cindex_t dim, cindex_t j)
{
  DBM_CHECK(j < dim);
  return magnitude(colExtent(dbm, dim, j));
}

int32_t dbm_range(const raw_t* dbm, cindex_t dim)
{
  // Covers every entry of the matrix, the diagonal included.
  return dim == 0 ? 0 : magnitude(extent(dbm, dim * dim, 1));
}

bool dbm_constrainFits(const raw_t* dbm, cindex_t dim, cindex_t i, cindex_t j,
                       raw_t raw)
{
  DBM_CHECK(i < dim && j < dim && i != j);
  // No closure: the bound is no tighter, empties the zone, or the zone has
  // a single clock.
  if (DBM(i, j) <= raw || DBM(j, i) <= dbm_negRaw(raw) || dim <= 2)
    return true;
  // The re-closing adds column i, the bound and row j.
  return sumFits(colExtent(dbm, dim, i), dbm_raw2bound(raw),
                 rowExtent(dbm, dim, j));
}

bool dbm_updateValueFits(const raw_t* dbm, cindex_t dim, int32_t value)
{
  // Row 0 and column 0 are added to value and -value.
  if (value == 0)
    return true;
  // Row 0 and column 0 are joined into one extent, and both value and -value are tested against
  // it. For value 10 and extent {-3, 7}, the extremes are 17 and -13.
  const extent_t e = join(rowExtent(dbm, dim, 0), colExtent(dbm, dim, 0));
  const extent_t none{0, 0};
  return sumFits(e, value, none) && sumFits(e, -int64_t(value), none);
}

bool dbm_updateFits(const raw_t* dbm, cindex_t dim, cindex_t k, cindex_t j,
                    int32_t inc)
{
  DBM_CHECK(k < dim && j < dim);
  if (inc == 0)
    return true;
  // Clock k gets row j shifted by inc and column j by -inc (k == j: its
  // own).
  const extent_t none{0, 0};
  // Row j is tested with +inc and column j with -inc, which are the shifts dbm_update applies.
  return sumFits(rowExtent(dbm, dim, j), inc, none)
         && sumFits(colExtent(dbm, dim, j), -int64_t(inc), none);
}

// Closure.

namespace
{
  // row[k] = min(row[k], s + from[k]) for every k whose from[k] is finite:
  // not infinity itself when `exact`, otherwise below it.  `row` and `from`
  // are different rows.  Four entries at a time; a row whose length is no
  // multiple of four ends with the last four entries, some of them a
  // second time, which gives them the same value.
  template <bool exact>
  __attribute__((always_inline)) inline void
  relaxRow(raw_t* __restrict row, const raw_t* __restrict from, raw_t s,
           cindex_t dim)
  {
    // Rows shorter than one vector are relaxed one entry at a time.
    if (dim < 4)
      {
        for (cindex_t k = 0; k < dim; ++k)
          {
            const raw_t f = from[k];
            const bool finite
              = exact ? f != dbm_LS_INFINITY : f < dbm_LS_INFINITY;
            if (finite && dbm_addFiniteFinite(s, f) < row[k])
              row[k] = dbm_addFiniteFinite(s, f);
          }
        return;
      }
    const dbm::v4_t sv = dbm::splat4(s), inf = dbm::splat4(dbm_LS_INFINITY);
    auto relaxed4 = [&](cindex_t k) {
      const dbm::v4_t f = dbm::load4(from + k), r = dbm::load4(row + k);
      const dbm::v4_t t = dbm::addFiniteFinite4(sv, f);
      const dbm::v4_t finite = exact ? f != inf : f < inf;
      return dbm::select4(finite & (t < r), t, r);
    };
    // The last four entries are read before and stored after the others:
    // reading them back after a store that covers only part of them would
    // stall the processor.
    if (dim % 4 == 0)
      {
        for (cindex_t k = 0; k < dim; k += 4)
          dbm::store4(row + k, relaxed4(k));
        return;
      }
    // For dim = 6: entries 2 to 5 are computed first, the loop stores only 0 to 3, then 2 to 5 are
    // stored. Entries 2 and 3 get the same value twice, because `row` and `from` differ.
    const dbm::v4_t last = relaxed4(dim - 4);
    for (cindex_t k = 0; k + 4 <= dim; k += 4)
      dbm::store4(row + k, relaxed4(k));
    dbm::store4(row + dim - 4, last);
  }

  // One Floyd-Warshall pivot; false when a diagonal entry went negative
  // (tested only when `test` is set).
  template <bool test = true>
  inline bool pivot(raw_t* dbm, cindex_t dim, cindex_t k)
  {
    // Row k is only read: the i == k skip keeps row k from relaxing through itself.
    const raw_t* rowk = dbm + k * dim;
    for (cindex_t i = 0; i < dim; ++i)
      {
        if (i == k)
          continue;
        raw_t* rowi = dbm + i * dim;
        raw_t dik = rowi[k];
        // An infinite D(i,k) gives no path through k, so row i is left as it is.
        if (dik >= dbm_LS_INFINITY)
          continue;
        relaxRow<false>(rowi, rowk, dik, dim);
        // Tested after each row, so the closure stops at the first negative diagonal, before any
        // value can come from a negative cycle.
        if (test && rowi[i] < dbm_LE_ZERO)
          return false;
      }
    return true;
  }
} // namespace

bool dbm_close(raw_t* dbm, cindex_t dim)
{
  // Pivots run in index order, and every index is used.
  for (cindex_t k = 0; k < dim; ++k)
    if (!pivot(dbm, dim, k))
      {
        // Marks the matrix empty for dbm_isEmpty. Entries already relaxed keep their partial
        // values.
        dbm[0] = -1;
        return false;
      }
  DBM_ENSURE_CLOSED(dbm, dim);
  return true;
}

bool dbm_closex(raw_t* dbm, cindex_t dim, const uint32_t* touched)
{
  DBM_CHECK(touched != nullptr || dim < 2);
  if (dim < 2)
    return true;
  // Pivots only on indices whose bit is set in `touched`, lowest first. Dimensions below 2 return
  // true without reading the bits.
  for (cindex_t w = 0, nw = base_bitWords(dim); w < nw; ++w)
    for (uint32_t bits = touched[w], b = 0; bits != 0; ++b, bits >>= 1)
      if ((bits & 1) && !pivot(dbm, dim, w * 32 + b))
        {
          dbm[0] = -1;
          return false;
        }
  DBM_ENSURE_CLOSED(dbm, dim);
  return true;
}

bool dbm_close1(raw_t* dbm, cindex_t dim, cindex_t k)
{
  DBM_CHECK(k < dim);
  // A single pivot does not in general close the matrix, so no closedness check follows.
  if (!pivot(dbm, dim, k))
    {
      dbm[0] = -1;
      return false;
    }
  return true;
}

namespace
{
  // dbm_closeij where the tightened entry (i, j) may still hold its old
  // value and `dij` is its new one: the entry is stored after row i is
  // relaxed, and so is each tightened (m, j) after row m.  Storing them
  // first would have the vector reads of the row wait for that store.
  // Either order gives the same matrix: relaxing through (j, j) adds to
  // the new value, and the minimum with it is taken after.
  void closeijWith(raw_t* dbm, cindex_t dim, cindex_t i, cindex_t j, raw_t dij)
  {
    raw_t* rowi = dbm + i * dim;
    const raw_t* rowj = dbm + j * dim;
    // Paths i -> j -> k: row j added to the new value dij.
    relaxRow<true>(rowi, rowj, dij, dim);
    rowi[j] = std::min(rowi[j], dij);
    // For m == i, D(i,i) is (0, <=), so s equals dij, which is already stored; the test below
    // skips the row handled above.
    for (cindex_t m = 0; m < dim; ++m)
      {
        raw_t* rowm = dbm + m * dim;
        raw_t dmi = rowm[i];
        if (isInf(dmi))
          continue;
        raw_t s = dbm_addFiniteFinite(dmi, dij);
        // If m -> i -> j is no shorter than the present m -> j, then in a closed matrix no entry
        // of row m improves through j.
        if (s >= rowm[j])
          continue;
        if (m != j)
          {
            relaxRow<true>(rowm, rowj, s, dim);
            rowm[j] = std::min(rowm[j], s);
            continue;
          }
        // Only on a matrix that was no zone: row j relaxes itself.
        rowm[j] = s;
        for (cindex_t k = 0; k < dim; ++k)
          if (!isInf(rowj[k]) && dbm_addFiniteFinite(s, rowj[k]) < rowm[k])
            rowm[k] = dbm_addFiniteFinite(s, rowj[k]);
      }
  }
} // namespace

void dbm_closeij(raw_t* dbm, cindex_t dim, cindex_t i, cindex_t j)
{
  DBM_CHECK(i < dim && j < dim && i != j);
  // With at most one clock there is no third index to route through, so only the entry itself
  // changes.
  if (dim <= 2)
    return;
  closeijWith(dbm, dim, i, j, DBM(i, j));
}

void dbm_closeLU(raw_t* dbm, cindex_t dim, const int32_t* lower,
                 const int32_t* upper)
{
  // Pivots on the clocks that have a lower or an upper bound other than dbm_MINUS_INFINITY. No
  // emptiness test runs, and entry (0, 0) is never written.
  for (cindex_t k = 0; k < dim; ++k)
    if (lower[k] != dbm_MINUS_INFINITY || upper[k] != dbm_MINUS_INFINITY)
      pivot<false>(dbm, dim, k);
}

// Constraining.

bool dbm_constrain1(raw_t* dbm, cindex_t dim, cindex_t i, cindex_t j, raw_t raw)
{
  DBM_CHECK(i < dim && j < dim && i != j);
  // A bound no tighter than the present one leaves the zone unchanged.
  if (DBM(i, j) <= raw)
    return true;
  DBM_REQUIRE_ZONE(dbm, dim);
  // raw (3, <=) is 7, and dbm_negRaw gives -6, which is (-3, <). If x_j - x_i < -3, then x_i - x_j
  // > 3, which contradicts the bound.
  if (DBM(j, i) <= dbm_negRaw(raw))
    {
      DBM(i, j) = raw;
      dbm[0] = -1;
      return false;
    }
  if (dim > 2)
    closeijWith(dbm, dim, i, j, raw);
  else
    DBM(i, j) = raw;
  DBM_ENSURE_CLOSED(dbm, dim);
  return true;
}

bool dbm_constrain(raw_t* dbm, cindex_t dim, cindex_t i, cindex_t j, raw_t raw,
                   uint32_t* touched)
{
  DBM_CHECK(i < dim && j < dim && i != j);
  if (DBM(i, j) <= raw)
    return true;
  // The entry is written, but the matrix is not closed. The set bits in `touched` tell the caller
  // which pivots dbm_closex needs afterwards.
  DBM(i, j) = raw;
  if (DBM(j, i) <= dbm_negRaw(raw))
    {
      dbm[0] = -1;
      return false;
    }
  base_setBit(touched, i);
  base_setBit(touched, j);
  return true;
}

namespace
{
  template <typename Index>
  bool constrainN(raw_t* dbm, cindex_t dim, const constraint_t* c, size_t n,
                  Index index)
  {
    dbm::bits_scratch_t touched(base_bitWords(dim));
    base_fill(touched.get(), base_bitWords(dim), 0u);
    size_t changes = 0;
    cindex_t li = 0, lj = 0;
    for (size_t k = 0; k < n; ++k)
      {
        // `index` maps each constraint's clock indices, either as they are or through a table.
        cindex_t i = index(c[k].i), j = index(c[k].j);
        raw_t v = c[k].value;
        // A later duplicate of an applied constraint is no tighter, so it is skipped.
        if (DBM(i, j) <= v)
          continue;
        DBM(i, j) = v;
        if (DBM(j, i) <= dbm_negRaw(v))
          {
            dbm[0] = -1;
            return false;
          }
        base_setBit(touched.get(), i);
        base_setBit(touched.get(), j);
        li = i;
        lj = j;
        ++changes;
      }
    if (changes == 0)
      return true;
    // A single tightened entry needs only the incremental closure of its own pair; more than one
    // needs a pivot on each touched index.
    if (changes == 1)
      {
        dbm_closeij(dbm, dim, li, lj);
        return true;
      }
    return dbm_closex(dbm, dim, touched.get());
  }
} // namespace

bool dbm_constrainN(raw_t* dbm, cindex_t dim, const constraint_t* constraints,
                    size_t n)
{
  if (n == 0)
    return true;
  DBM_REQUIRE_ZONE(dbm, dim);
  bool nonEmpty
    = constrainN(dbm, dim, constraints, n, [](cindex_t k) { return k; });
  if (nonEmpty)
    DBM_ENSURE_CLOSED(dbm, dim);
  return nonEmpty;
}

bool dbm_constrainIndexedN(raw_t* dbm, cindex_t dim, const cindex_t* indexTable,
                           const constraint_t* constraints, size_t n)
{
  if (n == 0)
    return true;
  DBM_REQUIRE_ZONE(dbm, dim);
  bool nonEmpty
    = constrainN(dbm, dim, constraints, n,
                 [indexTable](cindex_t k) { return indexTable[k]; });
  if (nonEmpty)
    DBM_ENSURE_CLOSED(dbm, dim);
  return nonEmpty;
}

bool dbm_constrainClock(raw_t* dbm, cindex_t dim, cindex_t k, int32_t value)
{
  DBM_CHECK(k > 0 && k < dim);
  DBM_REQUIRE_ZONE(dbm, dim);
  bool changed = false, empty = false;
  // For value 3, up is 7, which is (3, <=), and low is dbm_negRaw(6) = -5, which is (-3, <=).
  // Together they read x_k == 3.
  raw_t up = dbm_rawShift(2 * value, 1);
  if (up < DBM(k, 0))
    {
      DBM(k, 0) = up;
      changed = true;
      // A row-0 bound of (-value, <) or tighter means x_k > value, which contradicts the new upper
      // bound.
      if (DBM(0, k) <= -2 * value)
        empty = true;
    }
  raw_t low = dbm_negRaw(2 * value);
  if (!empty && low < DBM(0, k))
    {
      DBM(0, k) = low;
      changed = true;
      // A column-0 bound of (value, <) or tighter means x_k < value, which contradicts the new
      // lower bound.
      if (2 * value >= DBM(k, 0))
        empty = true;
    }
  if (!changed)
    return true;
  if (empty)
    {
      dbm[0] = -1;
      // Both entry (0, 0) and entry (k, k) are marked, so either one shows the matrix is empty.
      DBM(k, k) = -1;
      return false;
    }
  // Only row and column 0 and row and column k changed, so pivoting on those two indices closes
  // the matrix.
  bool nonEmpty = dbm_close1(dbm, dim, 0) && dbm_close1(dbm, dim, k);
  if (nonEmpty)
    DBM_ENSURE_CLOSED(dbm, dim);
  return nonEmpty;
}

namespace
{
  // Closes after `copies` tightened entries, the last being (li, lj).
  inline bool closeAfter(raw_t* dbm, cindex_t dim, size_t copies, cindex_t li,
                         cindex_t lj, const uint32_t* touched)
  {
    // One copied entry takes the incremental closure; more than one takes dbm_closex over the
    // touched indices; none needs no closing.
    if (copies > 1)
      return dbm_closex(dbm, dim, touched);
    if (copies == 1)
      dbm_closeij(dbm, dim, li, lj);
    DBM_ENSURE_CLOSED(dbm, dim);
    return true;
  }
} // namespace

bool dbm_intersection(raw_t* dst, const raw_t* src, cindex_t dim)
{
  DBM_REQUIRE_ZONE(dst, dim);
  DBM_REQUIRE_ZONE(src, dim);
  if (dim < 2)
    return true;
  dbm::bits_scratch_t touched(base_bitWords(dim));
  base_fill(touched.get(), base_bitWords(dim), 0u);
  size_t copies = 0;
  cindex_t li = 0, lj = 0;
  for (cindex_t i = 0; i < dim; ++i)
    for (cindex_t j = 0; j < dim; ++j)
      {
        raw_t s = src[i * dim + j];
        if (s >= dst[i * dim + j])
          continue;
        dst[i * dim + j] = s;
        // The opposite entry may already hold a value copied from src. A sum of the pair below
        // zero empties the result.
        if (dst[j * dim + i] <= dbm_negRaw(s))
          {
            dst[0] = -1;
            return false;
          }
        base_setBit(touched.get(), i);
        base_setBit(touched.get(), j);
        li = i;
        lj = j;
        ++copies;
      }
  return closeAfter(dst, dim, copies, li, lj, touched.get());
}

namespace
{
  inline raw_t relax(raw_t r)
  {
    // Turns (c, <) into (c, <=) and leaves infinity as it is.
    return r == dbm_LS_INFINITY ? r : (r | 1);
  }
} // namespace

bool dbm_relaxedIntersection(raw_t* dst, const raw_t* a, const raw_t* b,
                             cindex_t dim)
{
  if (dim == 0)
    return true;
  dbm::bits_scratch_t touched(base_bitWords(dim));
  base_fill(touched.get(), base_bitWords(dim), 0u);
  size_t copies = 0;
  cindex_t li = 0, lj = 0;
  // dst starts as the non-strict form of a, and then takes each tighter entry of the non-strict b.
  for (cindex_t i = 0; i < dim; ++i)
    for (cindex_t j = 0; j < dim; ++j)
      dst[i * dim + j] = relax(a[i * dim + j]);
  for (cindex_t i = 0; i < dim; ++i)
    for (cindex_t j = 0; j < dim; ++j)
      {
        raw_t rb = relax(b[i * dim + j]);
        if (rb >= dst[i * dim + j])
          continue;
        dst[i * dim + j] = rb;
        if (relax(a[j * dim + i]) <= dbm_negRaw(rb))
          {
            dst[0] = -1;
            return false;
          }
        base_setBit(touched.get(), i);
        base_setBit(touched.get(), j);
        li = i;
        lj = j;
        ++copies;
      }
  return closeAfter(dst, dim, copies, li, lj, touched.get());
}

bool dbm_haveIntersection(const raw_t* a, const raw_t* b, cindex_t dim)
{
  // Each unordered pair is tested once, in both directions, for each matrix's bound against the
  // other's opposite bound.
  for (cindex_t i = 1; i < dim; ++i)
    for (cindex_t j = 0; j < i; ++j)
      {
        raw_t aij = a[i * dim + j], bij = b[i * dim + j];
        if (aij < dbm_LS_INFINITY && b[j * dim + i] <= dbm_negRaw(aij))
          return false;
        if (bij < dbm_LS_INFINITY && a[j * dim + i] <= dbm_negRaw(bij))
          return false;
      }
  return true;
}

// Delay and past.

void dbm_up(raw_t* dbm, cindex_t dim)
{
  DBM_REQUIRE_ZONE(dbm, dim);
  // Delay removes every upper bound. The differences between clocks and their lower bounds stay as
  // they were.
  for (cindex_t i = 1; i < dim; ++i)
    DBM(i, 0) = dbm_LS_INFINITY;
  DBM_ENSURE_CLOSED(dbm, dim);
}

void dbm_downFrom(raw_t* dbm, cindex_t dim, cindex_t first)
{
  DBM_CHECK(first >= 1);
  DBM_REQUIRE_ZONE(dbm, dim);
  for (cindex_t j = first; j < dim; ++j)
    {
      // An entry at (0, <=) or above already lets x_j reach 0, so going back in time does not
      // change it.
      if (DBM(0, j) >= dbm_LE_ZERO)
        continue;
      raw_t m = dbm_LE_ZERO;
      // Going back in time, x_j can fall until some clock reaches 0, so its new bound is the least
      // D(i,j), capped at (0, <=).
      for (cindex_t i = 1; i < dim; ++i)
        m = std::min(m, DBM(i, j));
      DBM(0, j) = m;
    }
  DBM_ENSURE_CLOSED(dbm, dim);
}

// Resets and updates.

void dbm_updateValue(raw_t* dbm, cindex_t dim, cindex_t k, int32_t value)
{
  DBM_CHECK(k > 0 && k < dim && value >= 0);
  DBM_REQUIRE_ZONE(dbm, dim);
  const raw_t up = dbm_rawShift(2 * value, 1), low = dbm_negRaw(2 * value);
  DBM(k, 0) = up;
  DBM(0, k) = low;
  // Row k is row 0 plus up, and column k is column 0 plus low. At j = k both give (-2, <=) + (2,
  // <=) = (0, <=) for value 2, so the diagonal stays valid.
  for (cindex_t j = 1; j < dim; ++j)
    {
      DBM(k, j) = dbm_addRawRaw(DBM(0, j), up);
      DBM(j, k) = dbm_addRawRaw(DBM(j, 0), low);
    }
  DBM_ENSURE_CLOSED(dbm, dim);
}

void dbm_updateClock(raw_t* dbm, cindex_t dim, cindex_t k, cindex_t j)
{
  DBM_CHECK(k > 0 && k < dim && j < dim);
  DBM_REQUIRE_ZONE(dbm, dim);
  if (k == j)
    return;
  // Row and column j are copied into k, with (k, k) left at (0, <=). This makes D(k,j) = D(j,k) =
  // (0, <=), so x_k equals x_j.
  for (cindex_t m = 0; m < dim; ++m)
    {
      if (m == k)
        continue;
      DBM(k, m) = DBM(j, m);
      DBM(m, k) = DBM(m, j);
    }
  DBM_ENSURE_CLOSED(dbm, dim);
}

void dbm_updateIncrement(raw_t* dbm, cindex_t dim, cindex_t k, int32_t inc)
{
  DBM_CHECK(k > 0 && k < dim);
  DBM_REQUIRE_ZONE(dbm, dim);
  if (inc == 0)
    return;
  const int32_t twice = 2 * inc;
  // Infinite entries keep infinity. The diagonal (k, k) gets +2inc in the first loop and -2inc in
  // the second, so it is unchanged.
  for (cindex_t m = 0; m < dim; ++m)
    if (DBM(k, m) < dbm_LS_INFINITY)
      DBM(k, m) = dbm_rawShift(DBM(k, m), twice);
  for (cindex_t m = 0; m < dim; ++m)
    if (DBM(m, k) < dbm_LS_INFINITY)
      DBM(m, k) = dbm_rawShift(DBM(m, k), -twice);
  DBM_ENSURE_CLOSED(dbm, dim);
}

void dbm_update(raw_t* dbm, cindex_t dim, cindex_t k, cindex_t j, int32_t inc)
{
  DBM_CHECK(k > 0 && k < dim && j < dim);
  DBM_REQUIRE_ZONE(dbm, dim);
  if (k == j)
    {
      dbm_updateIncrement(dbm, dim, k, inc);
      return;
    }
  if (inc == 0)
    {
      dbm_updateClock(dbm, dim, k, j);
      return;
    }
  const int32_t twice = 2 * inc;
  // x_k = x_j + inc: row j is shifted up by inc and column j down by it. D(k,j) becomes (inc, <=)
  // and D(j,k) becomes (-inc, <=).
  for (cindex_t m = 0; m < dim; ++m)
    {
      if (m == k)
        continue;
      raw_t v = DBM(j, m);
      DBM(k, m) = v < dbm_LS_INFINITY ? dbm_rawShift(v, twice) : v;
    }
  for (cindex_t m = 0; m < dim; ++m)
    {
      if (m == k)
        continue;
      raw_t v = DBM(m, j);
      DBM(m, k) = v < dbm_LS_INFINITY ? dbm_rawShift(v, -twice) : v;
    }
  // The diagonal is skipped by both loops and is set here.
  DBM(k, k) = dbm_LE_ZERO;
  DBM_ENSURE_CLOSED(dbm, dim);
}

// Comparison and union.

namespace
{
  // Entries are compared in blocks of this many, each block without a
  // branch, so that the compiler turns it into a few vector operations.
  constexpr cindex_t block = 8;

  inline bool sameBlock(const raw_t* a, const raw_t* b)
  {
    uint32_t diff = 0;
    for (cindex_t q = 0; q < block; ++q)
      diff |= static_cast<uint32_t>(a[q] ^ b[q]);
    return diff == 0;
  }
  // Whether some entry of the block has a above b.
  inline bool someAbove(const raw_t* a, const raw_t* b)
  {
    int32_t above = 0;
    for (cindex_t q = 0; q < block; ++q)
      above |= a[q] > b[q];
    return above != 0;
  }
  // Whether every entry k .. last - 1 has a at most b.
  bool allAtMost(const raw_t* a, const raw_t* b, cindex_t k, cindex_t last)
  {
    for (; k + block <= last; k += block)
      if (someAbove(a + k, b + k))
        return false;
    for (; k < last; ++k)
      if (a[k] > b[k])
        return false;
    return true;
  }
} // namespace

int dbm_relation(const raw_t* a, const raw_t* b, cindex_t dim)
{
  if (dim < 2 || a == b)
    return base_EQUAL;
  // Entry 0 and the last diagonal entry are left out of the scan; the other diagonals are compared
  // along with the rest.
  const cindex_t last = dim * dim - 1;
  cindex_t k = 1;
  while (k + block <= last && sameBlock(a + k, b + k))
    k += block;
  while (k < last && a[k] == b[k])
    ++k;
  // The scan reached the end without finding a difference.
  if (k == last)
    return base_EQUAL;
  // At the first difference, the smaller matrix can only be the subset. The rest of the entries
  // must agree with that for the result to be anything other than base_DIFFERENT.
  if (a[k] < b[k])
    return allAtMost(a, b, k + 1, last) ? base_SUBSET : base_DIFFERENT;
  return allAtMost(b, a, k + 1, last) ? base_SUPERSET : base_DIFFERENT;
}

bool dbm_isSubsetEq(const raw_t* a, const raw_t* b, cindex_t dim)
{
  if (dim < 2 || a == b)
    return true;
  for (cindex_t k = 1, last = dim * dim - 1; k < last; ++k)
    if (a[k] > b[k])
      return false;
  return true;
}

void dbm_convexUnion(raw_t* dst, const raw_t* src, cindex_t dim)
{
  DBM_REQUIRE_ZONE(dst, dim);
  DBM_REQUIRE_ZONE(src, dim);
  if (dim < 2)
    return;
  // The entrywise maximum, the least matrix above both, holds each bound of the looser input.
  for (cindex_t k = 1, last = dim * dim - 1; k < last; ++k)
    if (src[k] > dst[k])
      dst[k] = src[k];
  DBM_ENSURE_CLOSED(dst, dim);
}

// Freeing clocks.

void dbm_freeClock(raw_t* dbm, cindex_t dim, cindex_t k)
{
  DBM_CHECK(k > 0 && k < dim);
  DBM_REQUIRE_ZONE(dbm, dim);
  for (cindex_t i = 0; i < dim; ++i)
    {
      if (i == k)
        continue;
      // x_k loses its upper bounds, and column k copies column 0. x_i - x_k is then bounded as x_i
      // is, so x_k can take any non-negative value.
      DBM(k, i) = dbm_LS_INFINITY;
      DBM(i, k) = DBM(i, 0);
    }
  DBM_ENSURE_CLOSED(dbm, dim);
}

void dbm_freeUp(raw_t* dbm, cindex_t dim, cindex_t k)
{
  DBM_CHECK(k > 0 && k < dim);
  DBM_REQUIRE_ZONE(dbm, dim);
  // Only the upper bounds of x_k go; its lower bounds stay.
  for (cindex_t i = 0; i < dim; ++i)
    if (i != k)
      DBM(k, i) = dbm_LS_INFINITY;
  DBM_ENSURE_CLOSED(dbm, dim);
}

void dbm_freeDown(raw_t* dbm, cindex_t dim, cindex_t k)
{
  DBM_CHECK(k > 0 && k < dim);
  DBM_REQUIRE_ZONE(dbm, dim);
  for (cindex_t i = 0; i < dim; ++i)
    if (i != k)
      DBM(i, k) = DBM(i, 0);
  DBM_ENSURE_CLOSED(dbm, dim);
}

void dbm_freeAllUp(raw_t* dbm, cindex_t dim)
{
  // Every clock's upper bounds go; row 0 keeps the lower bounds.
  for (cindex_t i = 1; i < dim; ++i)
    for (cindex_t j = 0; j < dim; ++j)
      DBM(i, j) = i == j ? dbm_LE_ZERO : dbm_LS_INFINITY;
}

bool dbm_isFreedAllUp(const raw_t* dbm, cindex_t dim)
{
  // dim 0 and a matrix marked empty in entry (0, 0) are reported as not freed.
  if (dim == 0 || dbm[0] != dbm_LE_ZERO)
    return false;
  for (cindex_t i = 1; i < dim; ++i)
    for (cindex_t j = 0; j < dim; ++j)
      if (DBM(i, j) != (i == j ? dbm_LE_ZERO : dbm_LS_INFINITY))
        return false;
  return true;
}

void dbm_freeAllDown(raw_t* dbm, cindex_t dim)
{
  // Each clock column copies column 0, so every lower bound drops to 0. D(0,j) becomes D(0,0) =
  // (0, <=).
  for (cindex_t i = 0; i < dim; ++i)
    for (cindex_t j = 1; j < dim; ++j)
      if (j != i)
        DBM(i, j) = DBM(i, 0);
}

uint32_t dbm_testFreeAllDown(const raw_t* dbm, cindex_t dim)
{
  for (cindex_t i = 0; i < dim; ++i)
    for (cindex_t j = 1; j < dim; ++j)
      if (j != i && DBM(i, j) != DBM(i, 0))
        return i | (j << 16);
  return 0;
}

// Stopped clocks.

void dbm_up_stop(raw_t* dbm, cindex_t dim, const uint32_t* stopped)
{
  for (cindex_t i = 1; i < dim; ++i)
    {
      // A running clock loses its upper bound.
      if (!base_readBit(stopped, i))
        {
          DBM(i, 0) = dbm_LS_INFINITY;
          continue;
        }
      for (cindex_t j = 1; j < dim; ++j)
        if (j != i && !base_readBit(stopped, j))
          DBM(j, i) = dbm_LS_INFINITY;
    }
}

void dbm_down_stop(raw_t* dbm, cindex_t dim, const uint32_t* stopped)
{
  for (cindex_t i = 1; i < dim; ++i)
    {
      if (base_readBit(stopped, i))
        continue;
      // Only a lower bound that keeps the clock above 0 changes. It falls to the least bound from
      // a running clock, capped at (0, <=).
      if (DBM(0, i) < dbm_LE_ZERO)
        {
          raw_t m = dbm_LE_ZERO;
          for (cindex_t j = 1; j < dim; ++j)
            if (!base_readBit(stopped, j))
              m = std::min(m, DBM(j, i));
          DBM(0, i) = m;
        }
      // Going back, a stopped clock gains on every running one, as far as
      // the running clock's lower bound allows.
      for (cindex_t j = 1; j < dim; ++j)
        if (base_readBit(stopped, j))
          DBM(j, i) = dbm_addRawRaw(DBM(j, 0), DBM(0, i));
    }
}

// Strictness.

void dbm_relaxAll(raw_t* dbm, cindex_t dim)
{
  // Starts at 1, so entry (0, 0) and any emptiness mark in it stay as they are.
  for (cindex_t k = 1, n = dim * dim; k < n; ++k)
    if (dbm[k] < dbm_LS_INFINITY)
      dbm[k] |= 1;
}

void dbm_relaxDownClock(raw_t* dbm, cindex_t dim, cindex_t k)
{
  for (cindex_t i = 0; i < dim; ++i)
    {
      raw_t ik = DBM(i, k);
      if (ik >= dbm_LS_INFINITY || !dbm_rawIsStrict(ik))
        continue;
      // The bound is made non-strict, then the first path i -> m -> k with a non-strict leg to k
      // that is tighter replaces it.
      ik |= 1;
      DBM(i, k) = ik;
      for (cindex_t m = 0; m < dim; ++m)
        {
          raw_t im = DBM(i, m), mk = DBM(m, k);
          if (im >= dbm_LS_INFINITY || mk >= dbm_LS_INFINITY)
            continue;
          raw_t s = dbm_addFiniteFinite(im, mk | 1);
          if (s < ik)
            {
              DBM(i, k) = s;
              break;
            }
        }
    }
}

void dbm_relaxUpClock(raw_t* dbm, cindex_t dim, cindex_t k)
{
  for (cindex_t j = 0; j < dim; ++j)
    {
      raw_t kj = DBM(k, j);
      if (kj >= dbm_LS_INFINITY || !dbm_rawIsStrict(kj))
        continue;
      // Same as the column case, for row k: the first tighter path k -> m -> j through a
      // non-strict leg from k is taken.
      kj |= 1;
      DBM(k, j) = kj;
      for (cindex_t m = 0; m < dim; ++m)
        {
          raw_t km = DBM(k, m), mj = DBM(m, j);
          if (km >= dbm_LS_INFINITY || mj >= dbm_LS_INFINITY)
            continue;
          raw_t s = dbm_addFiniteFinite(km | 1, mj);
          if (s < kj)
            {
              DBM(k, j) = s;
              break;
            }
        }
    }
}

namespace
{
  // Makes every non-strict bound of row 0 (down) or column 0 (up) strict.
  bool tighten(raw_t* dbm, cindex_t dim, bool down)
  {
    if (dim < 2)
      return true;
    dbm::bits_scratch_t touched(base_bitWords(dim));
    base_fill(touched.get(), base_bitWords(dim), 0u);
    size_t changes = 0;
    cindex_t last = 0;
    for (cindex_t i = 1; i < dim; ++i)
      {
        raw_t& e = down ? DBM(0, i) : DBM(i, 0);
        if (e >= dbm_LS_INFINITY || dbm_rawIsStrict(e))
          continue;
        // (c, <=) becomes (c, <): raw 7 turns into 6.
        e &= ~1;
        raw_t opp = down ? DBM(i, 0) : DBM(0, i);
        // If the opposite bound is at or below dbm_negRaw(e), the pair of bounds contradicts and
        // the zone is empty.
        if (opp <= dbm_negRaw(e))
          {
            dbm[0] = -1;
            return false;
          }
        base_setBit(touched.get(), i);
        last = i;
        ++changes;
      }
    if (changes >= 2)
      {
        // Index 0 is part of every changed entry. With two or more changes, its bit is set so that
        // dbm_closex pivots on it too.
        base_setBit(touched.get(), 0);
        return dbm_closex(dbm, dim, touched.get());
      }
    // With one change, the incremental closure of that pair is enough. For dim == 2 there is no
    // third index to route through.
    if (changes == 1 && dim != 2)
      {
        if (down)
          dbm_closeij(dbm, dim, 0, last);
        else
          dbm_closeij(dbm, dim, last, 0);
      }
    return true;
  }
} // namespace

bool dbm_tightenDown(raw_t* dbm, cindex_t dim)
{
  return tighten(dbm, dim, true);
}
bool dbm_tightenUp(raw_t* dbm, cindex_t dim)
{
  return tighten(dbm, dim, false);
}

// Clock sets.

void dbm_swapClocks(raw_t* dbm, cindex_t dim, cindex_t x, cindex_t y)
{
  DBM_CHECK(x > 0 && x < dim && y > 0 && y < dim);
  if (x == y)
    return;
  // Columns are swapped first, then rows. D(x,x) ends up as the old D(y,y), so each diagonal
  // follows its clock.
  for (cindex_t i = 0; i < dim; ++i)
    std::swap(DBM(i, x), DBM(i, y));
  for (cindex_t j = 0; j < dim; ++j)
    std::swap(DBM(x, j), DBM(y, j));
}

cindex_t dbm_computeTables(const uint32_t* srcBits, const uint32_t* dstBits,
                           size_t nWords, cindex_t* table, cindex_t* cols)
{
  cindex_t a = 0, d = 0;
  for (size_t w = 0; w < nWords; ++w)
    {
      uint32_t s = srcBits[w], t = dstBits[w];
      // Source bits 0b011 and destination bits 0b101 give table[0] = 0, cols[0] = 0, table[2] = 1,
      // cols[1] = ~0u, and a result of 2.
      for (uint32_t b = 0; (s | t) != 0; ++b, s >>= 1, t >>= 1)
        {
          if (t & 1)
            {
              table[w * 32 + b] = d;
              // ~0u marks a clock that has no column in the source.
              cols[d] = (s & 1) ? a : ~0u;
              ++d;
            }
          if (s & 1)
            ++a;
        }
    }
  return d;
}

void dbm_updateDBM(raw_t* dst, const raw_t* src, cindex_t newDim,
                   cindex_t srcDim, const cindex_t* cols)
{
  if (newDim == 0)
    return;
  dst[0] = dbm_LE_ZERO;
  if (newDim < 2)
    return;
  for (cindex_t j = 1; j < newDim; ++j)
    dst[j] = cols[j] == ~0u ? dbm_LE_ZERO : src[cols[j]];
  for (cindex_t i = 1; i < newDim; ++i)
    {
      raw_t* row = dst + i * newDim;
      if (cols[i] == ~0u)
        {
          // A new clock has no upper bound; its diagonal is set below.
          base_fill(row, newDim, dbm_LS_INFINITY);
        }
      else
        {
          const raw_t* srow = src + cols[i] * srcDim;
          row[0] = srow[0];
          for (cindex_t j = 1; j < newDim; ++j)
            row[j] = cols[j] == ~0u ? srow[0] : srow[cols[j]];
        }
      row[i] = dbm_LE_ZERO;
    }
}

cindex_t dbm_shrinkExpand(const raw_t* src, raw_t* dst, cindex_t srcDim,
                          const uint32_t* srcBits, const uint32_t* dstBits,
                          size_t nWords, cindex_t* table)
{
  // Space for 32 clocks per word; up to two words stay on the stack.
  dbm::scratch_t<cindex_t, 64> cols(32 * nWords);
  cindex_t d = dbm_computeTables(srcBits, dstBits, nWords, table, cols.get());
  dbm_updateDBM(dst, src, d, srcDim, cols.get());
  return d;
}

// Points.

bool dbm_isPointIncluded(const int32_t* point, const raw_t* dbm, cindex_t dim)
{
  for (cindex_t i = 0; i < dim; ++i)
    for (cindex_t j = 0; j < dim; ++j)
      {
        // 2(p_i - p_j) + 1 is the raw bound (p_i - p_j, <=). A difference of 3 gives 7, which
        // exceeds (3, <), which is 6, but not (3, <=), which is 7. Computed in 64 bits.
        int64_t v = (static_cast<int64_t>(point[i]) - point[j]) * 2 + 1;
        if (v > DBM(i, j))
          return false;
      }
  return true;
}

bool dbm_isRealPointIncluded(const double* point, const raw_t* dbm,
                             cindex_t dim)
{
  for (cindex_t i = 0; i < dim; ++i)
    for (cindex_t j = 0; j < dim; ++j)
      {
        raw_t r = DBM(i, j);
        if (r >= dbm_LS_INFINITY)
          continue;
        double bound = dbm_raw2bound(r) + point[j];
        // With a 1e-14 tolerance, a non-strict bound fails only when the point passes it by at
        // least 1e-14. A strict bound fails when the point comes within 1e-14 of it.
        if (dbm_rawIsWeak(r) ? point[i] - bound >= 1e-14
                             : bound - point[i] <= 1e-14)
          return false;
      }
  return true;
}

// Validity.

bool dbm_isDiagonalOK(const raw_t* dbm, cindex_t dim)
{
  for (cindex_t i = 0; i < dim; ++i)
    if (DBM(i, i) > dbm_LE_ZERO)
      return false;
  return true;
}

bool dbm_isValid(const raw_t* dbm, cindex_t dim)
{
  if (!dbm_isClosed(dbm, dim))
    return false;
  for (cindex_t i = 0; i < dim; ++i)
    if (DBM(i, i) < dbm_LE_ZERO)
      return false;
  // Every entry of row 0 must be at most (0, <=), which means every clock is non-negative. dim 0
  // passes every test.
  for (cindex_t j = 0; j < dim; ++j)
    if (dbm[j] > dbm_LE_ZERO)
      return false;
  return true;
}
