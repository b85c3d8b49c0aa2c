// A formula as a Graphviz graph.
#ifndef OMEGA_LTLVISIT_DOTTY_HH
#define OMEGA_LTLVISIT_DOTTY_HH

#include <iosfwd>

#include "omega/ltlast/predecl.hh"

namespace omega
{
  namespace ltl
  {
    /// Writes `f` on `os` as a Graphviz digraph in which each shared
    /// subformula is one node, numbered from 0 in the order first met.
    /// Labels are written as they are, without escaping.  A timed_next is
    /// drawn as one node over the operands of its timed operator; labelling
    /// it gives that operator its clock number if it has none yet.
    std::ostream& dotty(std::ostream& os, const formula* f);
  }
}

#endif
