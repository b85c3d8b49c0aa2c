// Difference-bound matrices: plain functions over caller-owned arrays of
// raw bounds.  A zone over n clocks is a (n+1) x (n+1) row-major matrix;
// entry (i, j) bounds x_i - x_j and clock 0 is the constant zero.  Unless
// said otherwise an input must be closed and non-empty, and the result is
// closed.  A false result means the zone became empty.
#ifndef TMC_DBM_DBM_HH
#define TMC_DBM_DBM_HH

#include <cstdint>

#include "dbm/base.hh"
#include "dbm/constraints.hh"

// Emptiness marker: every operation below that returns false because the
// zone became empty also sets dbm[0] below dbm_LE_ZERO, so that a caller may
// test emptiness later by reading dbm[0] alone.  The matrix is otherwise
// left as it was when the contradiction was found and must not be used.
//
// Contracts: "closed, non-empty" inputs and "closed" results are checked in
// the debug and sanitizer builds (dbm/check.hh); index ranges in every
// build.  Costs are for a matrix of side dim.

// Range: the operations add raw bounds without checking for overflow (see
// dbm/constraints.hh), so each one is exact only when the sums it forms keep
// their constants within dbm_MAX_CONSTANT.  The caller makes sure of it:
// - closures (dbm_close, dbm_closex, dbm_close1, dbm_closeLU, the
//   constraining of several bounds, dbm_intersection and the re-closing of
//   the extrapolations) when every finite constant of the matrix being
//   closed is within dbm_safeBound(dim).  An extrapolation keeps or sets
//   only entries within its largest finite lower/upper bound and the
//   largest finite constant of its input, so it is exact when either is
//   within dbm_safeBound(dim);
// - dbm_constrain1 (and dbm_closeij on a zone) when the largest finite
//   constant of column i, plus the new bound's, plus the largest of row j,
//   is at most dbm_MAX_CONSTANT: dbm_constrainFits tells;
// - dbm_updateValue, dbm_update and dbm_updateIncrement when the value or
//   increment plus the largest finite constant of the rows and columns
//   they add it to is at most dbm_MAX_CONSTANT: dbm_updateValueFits and
//   dbm_updateFits tell;
// - the federations (dbm/fed.hh) re-close zones constrained by the entries
//   of others, whose closed entries are then paths of up to dim - 1
//   operand entries; they are exact when every finite constant of their
//   operands is within dbm_fedSafeBound(dim);
// - delay, freeing, comparisons, inclusion, union and hashing form no
//   sums.
// The results of a closure may hold constants up to (dim - 1) times the
// largest of its input: a caller that goes on needs the range again.

// Creation and tests.
// The zone of all non-negative valuations; O(dim^2).
void dbm_init(raw_t* dbm, cindex_t dim);
// The zone holding only the origin; O(dim^2).
inline void dbm_zero(raw_t* dbm, cindex_t dim)
{
  base_fill(dbm, static_cast<unsigned long>(dim) * dim, dbm_LE_ZERO);
}
// True when a diagonal entry is negative (any matrix, closed or not); O(dim).
bool dbm_isEmpty(const raw_t* dbm, cindex_t dim);
// True when no clock has an upper bound; O(dim).
bool dbm_isUnbounded(const raw_t* dbm, cindex_t dim);
// True when the origin is in the zone; O(dim).
bool dbm_hasZero(const raw_t* dbm, cindex_t dim);
bool dbm_isEqualToInit(const raw_t* dbm, cindex_t dim);
// True when no entry can be tightened through a third clock; O(dim^3).
bool dbm_isClosed(const raw_t* dbm, cindex_t dim);
uint32_t dbm_getMaxRange(const raw_t* dbm, cindex_t dim);
const char* dbm_relation2string(int code);

// Range checks (see "Range" above).
// The largest magnitude of a finite constant in row i, in column j, or in
// the whole matrix; 0 when none is finite; O(dim), O(dim) and O(dim^2).
int32_t dbm_rowRange(const raw_t* dbm, cindex_t dim, cindex_t i);
int32_t dbm_colRange(const raw_t* dbm, cindex_t dim, cindex_t j);
int32_t dbm_range(const raw_t* dbm, cindex_t dim);
// Whether dbm_constrain1(dbm, dim, i, j, raw) on this zone keeps its sums
// in range: true when the bound is no tighter or empties the zone (no sum
// is formed); O(dim).
bool dbm_constrainFits(const raw_t* dbm, cindex_t dim, cindex_t i, cindex_t j,
                       raw_t raw);
// Whether dbm_updateValue(dbm, dim, k, value) keeps its sums in range;
// O(dim).
bool dbm_updateValueFits(const raw_t* dbm, cindex_t dim, int32_t value);
// Whether dbm_update(dbm, dim, k, j, inc) keeps its sums in range (k == j:
// dbm_updateIncrement); O(dim).
bool dbm_updateFits(const raw_t* dbm, cindex_t dim, cindex_t k, cindex_t j,
                    int32_t inc);
// The operand bound of the federation operations: the closed entries of
// their zones hold paths of up to dim - 1 operand constants, and a closure
// step adds two values of a path of up to dim - 1 such entries, plus one.
inline int32_t dbm_fedSafeBound(cindex_t dim)
{
  const int64_t d = dim < 2 ? 1 : static_cast<int64_t>(dim) - 1;
  return static_cast<int32_t>(dbm_MAX_CONSTANT / (2 * d * d + 1));
}

// Closure.
// Floyd-Warshall closure of any matrix; O(dim^3).  False: empty (marker set).
bool dbm_close(raw_t* dbm, cindex_t dim);
// Re-closes a closed matrix whose entries in the rows and columns of the
// clocks set in `touched` were tightened; O(t*dim^2) for t touched clocks.
// False: empty (marker set).
bool dbm_closex(raw_t* dbm, cindex_t dim, const uint32_t* touched);
// One pivot on clock k; closes a matrix that was closed before row and
// column k were tightened; O(dim^2).  False: empty (marker set).
bool dbm_close1(raw_t* dbm, cindex_t dim, cindex_t k);
// Re-closes a closed, non-empty matrix after the single entry (i, j) was
// tightened without making the zone empty (the caller has checked
// (j, i) against it); O(dim^2).
void dbm_closeij(raw_t* dbm, cindex_t dim, cindex_t i, cindex_t j);
// Pivots only on clocks that have a lower or an upper bound; used after an
// extrapolation, whose changes are confined to such clocks; O(b*dim^2).
void dbm_closeLU(raw_t* dbm, cindex_t dim, const int32_t* lower,
                 const int32_t* upper);

// Constraining.
// Adds x_i - x_j `raw` (i != j) and re-closes; O(1) when the bound is no
// tighter, O(dim^2) otherwise.  False: empty (marker set).
bool dbm_constrain1(raw_t* dbm, cindex_t dim, cindex_t i, cindex_t j,
                    raw_t raw);
// Adds x_i - x_j `raw` without closing and records i and j in `touched`,
// for one dbm_closex after several constraints; O(1).  False: empty (marker
// set; `touched` unchanged).
bool dbm_constrain(raw_t* dbm, cindex_t dim, cindex_t i, cindex_t j, raw_t raw,
                   uint32_t* touched);
// Adds n constraints and closes once; O(n + t*dim^2).  False: empty (marker
// set).  The indexed form maps each constraint's clocks through indexTable.
bool dbm_constrainN(raw_t* dbm, cindex_t dim, const constraint_t* constraints,
                    size_t n);
bool dbm_constrainIndexedN(raw_t* dbm, cindex_t dim, const cindex_t* indexTable,
                           const constraint_t* constraints, size_t n);
// Adds x_k == value (k > 0); O(dim^2).  False: empty (marker set).
bool dbm_constrainClock(raw_t* dbm, cindex_t dim, cindex_t k, int32_t value);
// dst becomes dst /\ src; O(dim^2) plus the re-closing.  False: empty
// (marker set in dst).
bool dbm_intersection(raw_t* dst, const raw_t* src, cindex_t dim);
// dst becomes the intersection of a and b with every bound made
// non-strict; O(dim^2) plus the re-closing.  False: empty (marker set).
bool dbm_relaxedIntersection(raw_t* dst, const raw_t* a, const raw_t* b,
                             cindex_t dim);
// True when a and b (closed) share a valuation; O(dim^2), no change.
bool dbm_haveIntersection(const raw_t* a, const raw_t* b, cindex_t dim);

// Delay and past; O(dim) and O(dim^2).  Results stay closed.
void dbm_up(raw_t* dbm, cindex_t dim);
void dbm_downFrom(raw_t* dbm, cindex_t dim, cindex_t first);
inline void dbm_down(raw_t* dbm, cindex_t dim)
{
  dbm_downFrom(dbm, dim, 1);
}

// Resets and updates of clock k > 0: x_k := value (value >= 0), x_k := x_j,
// x_k := x_k + inc, x_k := x_j + inc; O(dim).  Results stay closed.
void dbm_updateValue(raw_t* dbm, cindex_t dim, cindex_t k, int32_t value);
void dbm_updateClock(raw_t* dbm, cindex_t dim, cindex_t k, cindex_t j);
void dbm_updateIncrement(raw_t* dbm, cindex_t dim, cindex_t k, int32_t inc);
void dbm_update(raw_t* dbm, cindex_t dim, cindex_t k, cindex_t j, int32_t inc);

// Comparison and union.
// One of base_DIFFERENT, base_SUPERSET, base_SUBSET, base_EQUAL for a
// against b (both closed); O(dim^2).
int dbm_relation(const raw_t* a, const raw_t* b, cindex_t dim);
// a included in b (both closed); O(dim^2).
bool dbm_isSubsetEq(const raw_t* a, const raw_t* b, cindex_t dim);
// dst becomes the smallest zone holding dst and src; O(dim^2).
void dbm_convexUnion(raw_t* dst, const raw_t* src, cindex_t dim);

// Extrapolation: L/U (or max) bound vectors hold plain constants per clock,
// dbm_MINUS_INFINITY for a clock compared with no constant of that kind.
// A closed, non-empty zone stays closed and only grows; O(dim^2) plus a
// partial re-closing when a bound was dropped.
void dbm_extrapolateLUBounds(raw_t* dbm, cindex_t dim, const int32_t* lower,
                             const int32_t* upper);
void dbm_diagonalExtrapolateLUBounds(raw_t* dbm, cindex_t dim,
                                     const int32_t* lower,
                                     const int32_t* upper);
void dbm_extrapolateMaxBounds(raw_t* dbm, cindex_t dim, const int32_t* max);
void dbm_diagonalExtrapolateMaxBounds(raw_t* dbm, cindex_t dim,
                                      const int32_t* max);

// Freeing clocks (k > 0): any value, any value above, any value below its
// current one; O(dim).  Results stay closed.  The "All" forms free every
// clock at once, O(dim^2).
void dbm_freeClock(raw_t* dbm, cindex_t dim, cindex_t k);
void dbm_freeUp(raw_t* dbm, cindex_t dim, cindex_t k);
void dbm_freeDown(raw_t* dbm, cindex_t dim, cindex_t k);
void dbm_freeAllUp(raw_t* dbm, cindex_t dim);
bool dbm_isFreedAllUp(const raw_t* dbm, cindex_t dim);
void dbm_freeAllDown(raw_t* dbm, cindex_t dim);
// 0 when the zone equals its freeAllDown; else i | (j << 16) of an entry
// that differs.
uint32_t dbm_testFreeAllDown(const raw_t* dbm, cindex_t dim);

// Delay and past with stopped clocks (bit k set: clock k does not advance).
void dbm_up_stop(raw_t* dbm, cindex_t dim, const uint32_t* stopped);
void dbm_down_stop(raw_t* dbm, cindex_t dim, const uint32_t* stopped);

// Strictness.
// Every finite bound made non-strict (the closure of the zone); O(dim^2).
void dbm_relaxAll(raw_t* dbm, cindex_t dim);
void dbm_relaxDownClock(raw_t* dbm, cindex_t dim, cindex_t k);
void dbm_relaxUpClock(raw_t* dbm, cindex_t dim, cindex_t k);
// Lower (down) or upper (up) bounds against the reference clock made
// strict.  False: empty (marker set).
bool dbm_tightenDown(raw_t* dbm, cindex_t dim);
bool dbm_tightenUp(raw_t* dbm, cindex_t dim);

// Clock sets.
// Exchanges clocks x and y (both > 0); O(dim).
void dbm_swapClocks(raw_t* dbm, cindex_t dim, cindex_t x, cindex_t y);
// From the clock sets of a source and a destination matrix: table maps each
// destination clock bit to its index, cols each destination index to its
// source index (~0u for a new clock).  Returns the destination side.
cindex_t dbm_computeTables(const uint32_t* srcBits, const uint32_t* dstBits,
                           size_t nWords, cindex_t* table, cindex_t* cols);
// Writes into dst the source zone over the destination's clocks; a new clock
// is unconstrained relative to the others and equals the reference clock's
// bounds; O(newDim^2).
void dbm_updateDBM(raw_t* dst, const raw_t* src, cindex_t newDim,
                   cindex_t srcDim, const cindex_t* cols);
cindex_t dbm_shrinkExpand(const raw_t* src, raw_t* dst, cindex_t srcDim,
                          const uint32_t* srcBits, const uint32_t* dstBits,
                          size_t nWords, cindex_t* table);

// Points (point[0] is the reference clock); O(dim^2).
bool dbm_isPointIncluded(const int32_t* point, const raw_t* dbm, cindex_t dim);
bool dbm_isRealPointIncluded(const double* point, const raw_t* dbm,
                             cindex_t dim);

// Validity.
// No diagonal entry above (0, <=); O(dim).
bool dbm_isDiagonalOK(const raw_t* dbm, cindex_t dim);
// Closed, non-empty and with no positive lower bound; O(dim^3).
bool dbm_isValid(const raw_t* dbm, cindex_t dim);

#endif
