// Checking an accepting run against its automaton while printing it.
#ifndef OMEGA_TGBAALGOS_REPLAYRUN_HH
#define OMEGA_TGBAALGOS_REPLAYRUN_HH

#include <iosfwd>

#include "omega/tgbaalgos/emptiness.hh"

namespace omega
{
  // Walks `run` through `a` from its initial state and prints it: a
  // compact listing, or with `debug` numbered states, full transitions and
  // the reason of a failure.  True when every step is a transition of `a`
  // and the cycle carries every acceptance condition of `a`.
  bool replay_tgba_run(std::ostream& os, const tgba* a, const tgba_run* run,
                       bool debug = false);

  // " " and the automaton's annotation of the transition `i` is on, when
  // there is one.
  void write_transition_annotation(std::ostream& os, const tgba* a,
                                   const tgba_succ_iterator* i);
}

#endif
