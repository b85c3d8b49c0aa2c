// Determinisation of transition-based Büchi automata by the subset
// construction, with accepting transitions decided cycle by cycle, and its
// check against the property.
#ifndef OMEGA_TGBAALGOS_DETERMINIZE_HH
#define OMEGA_TGBAALGOS_DETERMINIZE_HH

#include "omega/ltlast/formula.hh"
#include "omega/tgba/tgbaexplicit.hh"

namespace omega
{
  // A new deterministic automaton, owned by the caller: the powerset of
  // `aut` in which a transition carries every acceptance condition of
  // `aut` when it lies on an elementary cycle that some input state of
  // the cycle's first set follows forever with an accepting run, and on no
  // cycle that none does.  Not equivalent to `aut` for every input.
  //
  // Null when the powerset has more than `state_bound` times as many
  // states as `aut` has states reached, or when `cycle_bound` cycles are
  // met in one SCC; 0 disables a bound.
  tgba_explicit_number* tba_determinize(const tgba* aut, unsigned state_bound,
                                        unsigned cycle_bound);

  // Determinises `aut` (at most one acceptance condition) and keeps the
  // result only if its language is that of `aut`: no word of the result
  // satisfies `negation` (an automaton for the negated property, on the
  // dictionary of `aut`), and no word of `aut` is rejected by the result.
  // Answers the new automaton, owned by the caller, when both checks
  // pass; `aut` itself when they do not; null when nothing was built.
  //
  // The property formula `f` (untimed) is read only to translate its
  // negation when `negation` is null; with neither, nothing is attempted
  // and null is answered.
  const tgba* tba_determinize_check(const tgba* aut, unsigned state_bound,
                                    unsigned cycle_bound, const ltl::formula* f,
                                    const tgba* negation);
}

#endif
