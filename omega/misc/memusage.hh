// Memory used by the process.
#ifndef OMEGA_MISC_MEMUSAGE_HH
#define OMEGA_MISC_MEMUSAGE_HH

namespace omega
{
  // The program size in pages, as the system reports it in
  // "/proc/self/statm"; -1 when it cannot be read.
  int memusage();
}

#endif
