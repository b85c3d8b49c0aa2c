// Raw bounds: the encoding of one bound on a clock difference.
//
// A raw bound packs a constant c and a strictness into one signed 32-bit
// integer: (c, <=) is 2c + 1 and (c, <) is 2c.  Comparing two raw bounds as
// integers orders them by tightness.  Infinity is the raw value 0x7FFFFFFE.
//
// Sums of raw bounds are formed in 32 bits and are not checked: a sum whose
// constant passes dbm_MAX_CONSTANT in magnitude wraps around or reads as
// infinity.  The zone library is exact only within the ranges that
// dbm/dbm.hh states per operation ("Range"); dbm_safeBound gives the one
// every closure keeps.
#ifndef TMC_DBM_CONSTRAINTS_HH
#define TMC_DBM_CONSTRAINTS_HH

#include <cstdint>

typedef int32_t raw_t;
typedef uint32_t cindex_t;

enum : int32_t
{
  dbm_INFINITY = 0x3FFFFFFF,        // bound constant standing for +infinity
  dbm_MINUS_INFINITY = -0x3FFFFFFF, // 0xC0000001: no bound at all
  dbm_LS_INFINITY = 0x7FFFFFFE,     // raw (infinity, <)
  dbm_MAX_CONSTANT = 0x3FFFFFFE,    // largest magnitude of a finite constant
  dbm_LE_ZERO = 1,                  // raw (0, <=)
  dbm_LS_ZERO = 0,                  // raw (0, <)
  dbm_STRICT = 0,
  dbm_WEAK = 1
};

// The largest magnitude of the finite constants of a matrix of side dim
// under which its Floyd-Warshall closure is exact.  While no diagonal entry
// is negative, every value the closure holds is the sum of a simple path of
// at most dim - 1 entries, and each step adds two such values: at most
// 2 (dim - 1) constants, which must stay within dbm_MAX_CONSTANT.  The
// closure stops at the first negative diagonal entry, before any value can
// come from a negative cycle.
inline int32_t dbm_safeBound(cindex_t dim)
{
  return dbm_MAX_CONSTANT / (2 * static_cast<int32_t>(dim < 3 ? 1 : dim - 1));
}

// Relation codes of two zones.
enum relation_t : int
{
  base_DIFFERENT = 0,
  base_SUPERSET = 1,
  base_SUBSET = 2,
  base_EQUAL = 3
};

// One constraint x_i - x_j bounded by the raw bound `value`.
struct constraint_t
{
  cindex_t i;
  cindex_t j;
  raw_t value;
  constraint_t()
    : i(0),
      j(0),
      value(0)
  {
  }
  constraint_t(cindex_t ci, cindex_t cj, raw_t v)
    : i(ci),
      j(cj),
      value(v)
  {
  }
  bool operator==(const constraint_t& o) const
  {
    return i == o.i && j == o.j && value == o.value;
  }
  bool operator!=(const constraint_t& o) const { return !(*this == o); }
};

inline raw_t dbm_bound2raw(int32_t bound, bool strict)
{
  return (bound * 2) | (strict ? 0 : 1);
}
inline raw_t dbm_boundbool2raw(int32_t bound, bool strict)
{
  return dbm_bound2raw(bound, strict);
}
inline int32_t dbm_raw2bound(raw_t raw)
{
  return raw >> 1;
}
inline bool dbm_rawIsStrict(raw_t raw)
{
  return (raw & 1) == 0;
}
inline bool dbm_rawIsWeak(raw_t raw)
{
  return (raw & 1) != 0;
}
inline raw_t dbm_weakRaw(raw_t raw)
{
  return raw | 1;
}
inline raw_t dbm_strictRaw(raw_t raw)
{
  return raw & ~1;
}
// The tightest bound that contradicts `raw` on the opposite difference.
inline raw_t dbm_negRaw(raw_t raw)
{
  return 1 - raw;
}
inline bool dbm_isFinite(raw_t raw)
{
  return raw < dbm_LS_INFINITY;
}

// Sum of two finite raw bounds: the constants add, the result is
// non-strict only when both are.  Computed without signed overflow.
inline raw_t dbm_addFiniteFinite(raw_t a, raw_t b)
{
  return static_cast<raw_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)
                            - static_cast<uint32_t>((a | b) & 1));
}
// Sum of two raw bounds where infinity absorbs.
inline raw_t dbm_addRawRaw(raw_t a, raw_t b)
{
  return (a == dbm_LS_INFINITY || b == dbm_LS_INFINITY)
           ? dbm_LS_INFINITY
           : dbm_addFiniteFinite(a, b);
}
// Weak sum: non-strict when either bound is non-strict.
inline raw_t dbm_addFiniteWeak(raw_t a, raw_t b)
{
  return static_cast<raw_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)
                            - static_cast<uint32_t>(a & b & 1));
}
// A raw bound plus/minus twice an integer, computed without signed overflow.
inline raw_t dbm_rawShift(raw_t raw, int32_t twice)
{
  return static_cast<raw_t>(static_cast<uint32_t>(raw)
                            + static_cast<uint32_t>(twice));
}

#endif
