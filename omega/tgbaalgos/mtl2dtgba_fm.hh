// Deterministic translation of a (timed) temporal formula into a property
// automaton.
#ifndef OMEGA_TGBAALGOS_MTL2DTGBA_FM_HH
#define OMEGA_TGBAALGOS_MTL2DTGBA_FM_HH

#include "omega/tgbaalgos/mtl2tgba_fm.hh"

namespace omega
{
  // Builds the automaton of `f` as mtl_to_tgba_fm does (same parameters,
  // same result, same fields written into `dict`), but deterministic:
  // from every state, each complete assignment of the propositions and
  // clock constraints its expansion reads leads to at most one successor,
  // whose destination is the disjunction of the destinations of the
  // assignment's cubes.
  //
  // A merge is exact when the merged transition carries every promise and
  // every clock reset that each merged cube needed; the translation says
  // on standard output, once per call, whether all its merges were exact.
  //
  // split_assignments: the merged transition keeps the union of the
  //   promises and resets of the assignment's cubes (set) or their
  //   intersection (clear); it also chooses which exactness test runs.
  // merge_equivalent_states, join_same_label: not read; every merged
  //   destination is replaced by the first formula met with the same
  //   expansion.
  // The other switches act as in mtl_to_tgba_fm.
  //
  // A merged destination equivalent to true keeps only the propositions
  // and clock constraints of its label: true accepts every continuation
  // and reads no clock, so promises and resets on the way into it do not
  // matter, and the arc to true stays a single transition without promise.
  //
  // Throws std::invalid_argument when `f` or `dict` is null.  The cost
  // grows with the number of assignments of each state: exponential in
  // the number of propositions and clock constraints a state reads.
  tgba_explicit_formula* mtl_to_dtgba_fm(
    const ltl::formula* f, bdd_dict* dict, bool split_assignments = false,
    bool merge_equivalent_states = true, bool join_same_label = true,
    bool fair_loop_approx = false,
    const ltl::atomic_proposition_set* unobservable_props = nullptr,
    int reduce_options = 1,
    ltl::atomic_proposition_set* observable_props = nullptr,
    bool split_conditions = false);
}

#endif
