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

// Creation and tests.
void dbm_init(raw_t* dbm, cindex_t dim);
inline void dbm_zero(raw_t* dbm, cindex_t dim) { base_fill(dbm, static_cast<unsigned long>(dim) * dim, dbm_LE_ZERO); }
bool dbm_isEmpty(const raw_t* dbm, cindex_t dim);
bool dbm_isUnbounded(const raw_t* dbm, cindex_t dim);
bool dbm_hasZero(const raw_t* dbm, cindex_t dim);
bool dbm_isEqualToInit(const raw_t* dbm, cindex_t dim);
bool dbm_isClosed(const raw_t* dbm, cindex_t dim);
uint32_t dbm_getMaxRange(const raw_t* dbm, cindex_t dim);
const char* dbm_relation2string(int code);

// Closure.
bool dbm_close(raw_t* dbm, cindex_t dim);
bool dbm_closex(raw_t* dbm, cindex_t dim, const uint32_t* touched);
bool dbm_close1(raw_t* dbm, cindex_t dim, cindex_t k);
void dbm_closeij(raw_t* dbm, cindex_t dim, cindex_t i, cindex_t j);
void dbm_closeLU(raw_t* dbm, cindex_t dim, const int32_t* lower, const int32_t* upper);

// Constraining.
bool dbm_constrain1(raw_t* dbm, cindex_t dim, cindex_t i, cindex_t j, raw_t raw);
bool dbm_constrain(raw_t* dbm, cindex_t dim, cindex_t i, cindex_t j, raw_t raw, uint32_t* touched);
bool dbm_constrainN(raw_t* dbm, cindex_t dim, const constraint_t* constraints, size_t n);
bool dbm_constrainIndexedN(raw_t* dbm, cindex_t dim, const cindex_t* indexTable,
                           const constraint_t* constraints, size_t n);
bool dbm_constrainClock(raw_t* dbm, cindex_t dim, cindex_t k, int32_t value);
bool dbm_intersection(raw_t* dst, const raw_t* src, cindex_t dim);
bool dbm_relaxedIntersection(raw_t* dst, const raw_t* a, const raw_t* b, cindex_t dim);
bool dbm_haveIntersection(const raw_t* a, const raw_t* b, cindex_t dim);

// Delay and past.
void dbm_up(raw_t* dbm, cindex_t dim);
void dbm_downFrom(raw_t* dbm, cindex_t dim, cindex_t first);
inline void dbm_down(raw_t* dbm, cindex_t dim) { dbm_downFrom(dbm, dim, 1); }

// Resets and updates.
void dbm_updateValue(raw_t* dbm, cindex_t dim, cindex_t k, int32_t value);
void dbm_updateClock(raw_t* dbm, cindex_t dim, cindex_t k, cindex_t j);
void dbm_updateIncrement(raw_t* dbm, cindex_t dim, cindex_t k, int32_t inc);
void dbm_update(raw_t* dbm, cindex_t dim, cindex_t k, cindex_t j, int32_t inc);

// Comparison and union.
int dbm_relation(const raw_t* a, const raw_t* b, cindex_t dim);
bool dbm_isSubsetEq(const raw_t* a, const raw_t* b, cindex_t dim);
void dbm_convexUnion(raw_t* dst, const raw_t* src, cindex_t dim);

// Extrapolation: L/U (or max) bound vectors hold plain constants per clock,
// dbm_MINUS_INFINITY for a clock compared with no constant of that kind.
void dbm_extrapolateLUBounds(raw_t* dbm, cindex_t dim, const int32_t* lower, const int32_t* upper);
void dbm_diagonalExtrapolateLUBounds(raw_t* dbm, cindex_t dim, const int32_t* lower,
                                     const int32_t* upper);
void dbm_extrapolateMaxBounds(raw_t* dbm, cindex_t dim, const int32_t* max);
void dbm_diagonalExtrapolateMaxBounds(raw_t* dbm, cindex_t dim, const int32_t* max);

// Freeing clocks.
void dbm_freeClock(raw_t* dbm, cindex_t dim, cindex_t k);
void dbm_freeUp(raw_t* dbm, cindex_t dim, cindex_t k);
void dbm_freeDown(raw_t* dbm, cindex_t dim, cindex_t k);
void dbm_freeAllUp(raw_t* dbm, cindex_t dim);
bool dbm_isFreedAllUp(const raw_t* dbm, cindex_t dim);
void dbm_freeAllDown(raw_t* dbm, cindex_t dim);
uint32_t dbm_testFreeAllDown(const raw_t* dbm, cindex_t dim);

// Delay and past with stopped clocks (bit k set: clock k does not advance).
void dbm_up_stop(raw_t* dbm, cindex_t dim, const uint32_t* stopped);
void dbm_down_stop(raw_t* dbm, cindex_t dim, const uint32_t* stopped);

// Strictness.
void dbm_relaxAll(raw_t* dbm, cindex_t dim);
void dbm_relaxDownClock(raw_t* dbm, cindex_t dim, cindex_t k);
void dbm_relaxUpClock(raw_t* dbm, cindex_t dim, cindex_t k);
bool dbm_tightenDown(raw_t* dbm, cindex_t dim);
bool dbm_tightenUp(raw_t* dbm, cindex_t dim);

// Clock sets.
void dbm_swapClocks(raw_t* dbm, cindex_t dim, cindex_t x, cindex_t y);
cindex_t dbm_computeTables(const uint32_t* srcBits, const uint32_t* dstBits, size_t nWords,
                           cindex_t* table, cindex_t* cols);
void dbm_updateDBM(raw_t* dst, const raw_t* src, cindex_t newDim, cindex_t srcDim,
                   const cindex_t* cols);
cindex_t dbm_shrinkExpand(const raw_t* src, raw_t* dst, cindex_t srcDim, const uint32_t* srcBits,
                          const uint32_t* dstBits, size_t nWords, cindex_t* table);

// Points (point[0] is the reference clock).
bool dbm_isPointIncluded(const int32_t* point, const raw_t* dbm, cindex_t dim);
bool dbm_isRealPointIncluded(const double* point, const raw_t* dbm, cindex_t dim);

// Validity.
bool dbm_isDiagonalOK(const raw_t* dbm, cindex_t dim);
bool dbm_isValid(const raw_t* dbm, cindex_t dim);

#endif
