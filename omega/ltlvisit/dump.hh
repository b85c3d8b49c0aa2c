// The debugging text of a formula.
#ifndef OMEGA_LTLVISIT_DUMP_HH
#define OMEGA_LTLVISIT_DUMP_HH

#include <iosfwd>

#include "omega/ltlast/predecl.hh"

namespace omega
{
  namespace ltl
  {
    /// Writes `f->dump()` on `os`, e.g. "binop(U, AP(a), AP(b))".
    std::ostream& dump(std::ostream& os, const formula* f);
  }
}

#endif
