// The report of a broken internal invariant, which stops the process.
#include "omega/misc/invariant.hh"

#include <cstdio>
#include <cstdlib>

namespace omega
{
  void invariant_failed(const char* file, int line, const char* condition)
  {
    std::fprintf(stderr, "%s:%d: Assertion `%s' failed.\n", file, line,
                 condition);
    std::fflush(stderr);
    std::abort();
  }
}
