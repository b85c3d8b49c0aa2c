// Checks of internal invariants that stay on in every build type.  A broken
// invariant is a bug of the program, not of its input: the process stops at
// once with the source file, the line and the failed condition.
#ifndef OMEGA_MISC_INVARIANT_HH
#define OMEGA_MISC_INVARIANT_HH

namespace omega
{
  [[noreturn]] void invariant_failed(const char* file, int line,
                                     const char* condition);
}

#define OMEGA_ASSERT(cond)                                                     \
  ((cond) ? static_cast<void>(0)                                               \
          : ::omega::invariant_failed(__FILE__, __LINE__, #cond))

#endif
