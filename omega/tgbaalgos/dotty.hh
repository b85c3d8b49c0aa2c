// The reachable part of an automaton as a Graphviz directed graph.
#ifndef OMEGA_TGBAALGOS_DOTTY_HH
#define OMEGA_TGBAALGOS_DOTTY_HH

#include <iosfwd>

#include "omega/tgba/tgba.hh"

namespace omega
{
  class dotty_decorator;

  // Writes the reachable part of `g`.  States are numbered in
  // breadth-first order from 1; with `assume_sba` the accepting states are
  // drawn with a double border.  A null decorator means the default one.
  std::ostream& dotty_reachable(std::ostream& os, const tgba* g,
                                bool assume_sba = false,
                                dotty_decorator* dd = nullptr);
}

#endif
