// Complementation of deterministic transition-based generalised Büchi
// automata.
#ifndef OMEGA_TGBAALGOS_DTGBACOMP_HH
#define OMEGA_TGBAALGOS_DTGBACOMP_HH

#include "omega/tgba/tgbaexplicit.hh"

namespace omega
{
  // A new automaton, owned by the caller, with one acceptance condition
  // (that of the constant true), accepting exactly the words on which
  // some run of `aut` blocks or is infinite and rejecting: for a
  // deterministic `aut`, its complement.  Every transition of `aut` must
  // carry false or a disjunction of acceptance minterms.
  //
  // States: n >= 1 is the input state of depth-first number n; 0 is the
  // accepting sink that completes the input; i - N * n (negative) is state
  // n in copy i, which keeps the transitions that lack condition i and
  // makes them accepting.
  tgba_explicit_number* dtgba_complement(const tgba* aut);
}

#endif
