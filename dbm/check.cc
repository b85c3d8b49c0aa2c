// Failure report of the zone library's contract checks.
#include "dbm/check.hh"

#include <cstdio>
#include <cstdlib>

void dbm_checkFailed(const char* cond, const char* file, int line)
{
  std::fprintf(stderr, "%s:%d: zone library contract violated: %s\n", file,
               line, cond);
  std::abort();
}
