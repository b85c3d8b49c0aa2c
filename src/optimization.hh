// The simplification of the property before its translation.
#ifndef TMC_SRC_OPTIMIZATION_HH
#define TMC_SRC_OPTIMIZATION_HH

#include "omega/ltlast/formula.hh"

namespace XYZ
{
  // Simplifies the parsed property: logical abbreviations removed, negative
  // normal form, the basic reductions, and the abbreviations removed again.
  // Takes over the caller's reference to `f` and returns one reference to
  // the result; every intermediate formula is released.
  //
  // A formula nested too deeply for the passes ends the run: a message on
  // the error stream and status 1.
  omega::ltl::formula* optimization(omega::ltl::formula* f);
}

#endif
