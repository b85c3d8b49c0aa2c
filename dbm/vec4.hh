// Four raw bounds at once, for the inner loops of the zone library.
//
// Rows of a zone are short (a few clocks), too short for the compiler's
// own vectoriser to pay: it spends more on set-up and remainder loops than
// on the work.  These helpers use the compiler's vector extension (GCC and
// Clang), which becomes SSE2 on any x86-64 and plain scalar code elsewhere.
// Loads and stores go through memcpy, so no alignment is assumed.  A lane
// test yields -1 (all bits) for true and 0 for false.
#ifndef TMC_DBM_VEC4_HH
#define TMC_DBM_VEC4_HH

#include <cstring>

#include "dbm/constraints.hh"

namespace dbm
{
  typedef int32_t v4_t __attribute__((vector_size(16)));
  typedef uint32_t u4_t __attribute__((vector_size(16)));

  inline v4_t load4(const raw_t* p)
  {
    v4_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  inline void store4(raw_t* p, v4_t v)
  {
    std::memcpy(p, &v, sizeof v);
  }
  inline v4_t splat4(int32_t x)
  {
    return v4_t{x, x, x, x};
  }
  // a where the mask is set, b elsewhere.
  inline v4_t select4(v4_t mask, v4_t a, v4_t b)
  {
    return (a & mask) | (b & ~mask);
  }
  // dbm_addFiniteFinite lane by lane, wrapping like it.
  inline v4_t addFiniteFinite4(v4_t a, v4_t b)
  {
    u4_t ua = reinterpret_cast<u4_t>(a), ub = reinterpret_cast<u4_t>(b);
    return reinterpret_cast<v4_t>(ua + ub - ((ua | ub) & 1u));
  }
} // namespace dbm

#endif
