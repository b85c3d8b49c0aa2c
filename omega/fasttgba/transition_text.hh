// The printable label of a fast transition, shared by the automata that
// have no label of their own to add.
#ifndef OMEGA_FASTTGBA_TRANSITION_TEXT_HH
#define OMEGA_FASTTGBA_TRANSITION_TEXT_HH

#include <string>

#include "omega/fasttgba/fasttgba.hh"

namespace omega
{
  // The cube's text, then " \nAcc { " (a backslash and an n, for
  // Graphviz), the marks' text and "}" when the transition has marks.
  inline std::string transition_text(const fasttgba_succ_iterator* it)
  {
    std::string res = it->current_condition().dump();
    markset m = it->current_acceptance_marks();
    if (!m.empty())
      res += " \\nAcc { " + m.dump() + "}";
    return res;
  }
}

#endif
