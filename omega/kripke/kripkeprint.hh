// Text forms of the reachable part of a Kripke structure, one line per
// state: its name (or number), its label and its successors.
#ifndef OMEGA_KRIPKE_KRIPKEPRINT_HH
#define OMEGA_KRIPKE_KRIPKEPRINT_HH

#include <iosfwd>

namespace omega
{
  class kripke;

  // States named by their format_state text.
  std::ostream& kripke_save_reachable(std::ostream& os, const kripke* k);
  // States named "S" followed by their breadth-first number (from 1).
  std::ostream& kripke_save_reachable_renumbered(std::ostream& os,
                                                 const kripke* k);
}

#endif
