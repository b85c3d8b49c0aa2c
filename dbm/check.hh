// Contract checks of the zone library.  DBM_CHECK tests what costs at most
// a pass over the diagonal (indices in range, a non-empty input) and runs in
// every build; DBM_DEEP_CHECK tests what is quadratic or cubic in the
// dimension (is a matrix closed) and runs only where TMC_DBM_DEEP_CHECKS is
// defined: the debug and sanitizer builds.  A failed check is a fault of the
// caller or of the library, never of a model: it names the condition, file
// and line on the error stream and aborts.
#ifndef TMC_DBM_CHECK_HH
#define TMC_DBM_CHECK_HH

#include "dbm/dbm.hh"

[[noreturn]] void dbm_checkFailed(const char* cond, const char* file, int line);

#define DBM_CHECK(cond)                                                        \
  (__builtin_expect(!!(cond), 1) ? (void)0                                     \
                                 : dbm_checkFailed(#cond, __FILE__, __LINE__))

#ifdef TMC_DBM_DEEP_CHECKS
#define DBM_DEEP_CHECK(cond) DBM_CHECK(cond)
#else
#define DBM_DEEP_CHECK(cond) ((void)0)
#endif

// The contract most operations share: a closed, non-empty input ...
#define DBM_REQUIRE_ZONE(D, DIM)                                               \
  DBM_DEEP_CHECK((DIM) == 0                                                    \
                 || (!dbm_isEmpty((D), (DIM)) && dbm_isClosed((D), (DIM))))
// ... and a closed result.
#define DBM_ENSURE_CLOSED(D, DIM) DBM_DEEP_CHECK(dbm_isClosed((D), (DIM)))

#endif
