// Shorter accepting runs, and accepting runs as automata.
#ifndef OMEGA_TGBAALGOS_REDUCERUN_HH
#define OMEGA_TGBAALGOS_REDUCERUN_HH

#include "omega/tgbaalgos/emptiness.hh"

namespace omega
{
  // A new run of `a` whose cycle is a shortest piece of `org`'s cycle
  // that still carries every acceptance condition, closed by a shortest
  // path, and whose prefix is a shortest path from the initial state to
  // that cycle.  `org` must be an accepting run of `a`.
  tgba_run* reduce_run(const tgba* a, const tgba_run* org);

  // A new explicit automaton, on `a`'s dictionary, that has exactly the
  // states and transitions of `run`; its states are named by `a`'s text
  // of the state and the number of its first visit, "s0 (1)".  `run` must
  // be an accepting run of `a`.
  tgba* tgba_run_to_tgba(const tgba* a, const tgba_run* run);
}

#endif
