// The memory used by the process.
#include "omega/misc/memusage.hh"

#include <cstdio>

namespace omega
{
  int memusage()
  {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
      return -1;
    int size;
    int res = std::fscanf(f, "%d", &size) == 1 ? size : -1;
    std::fclose(f);
    return res;
  }
}
