// Releasing a formula.
#ifndef OMEGA_LTLVISIT_DESTROY_HH
#define OMEGA_LTLVISIT_DESTROY_HH

#include "omega/ltlast/formula.hh"

namespace omega
{
  namespace ltl
  {
    /// Drop one reference to `f`.
    inline void destroy(const formula* f)
    {
      f->destroy();
    }
  }
}

#endif
