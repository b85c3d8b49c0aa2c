// Translation of an untimed temporal formula into a generalised Büchi
// automaton.
#ifndef OMEGA_TGBAALGOS_LTL2TGBA_FM_HH
#define OMEGA_TGBAALGOS_LTL2TGBA_FM_HH

#include "omega/ltlast/formula.hh"
#include "omega/ltlvisit/apcollect.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"

namespace omega
{
  // The tableau translation of mtl_to_tgba_fm for formulas without timed
  // operators, clock atoms or automaton operators: the transition
  // conditions range over atomic propositions only, and the fields
  // var_set, cc_var_set and set_of_clocks of `dict` are left untouched.
  // The options mean what they mean there.
  //
  // `f` is only read; the caller owns the result.  A formula outside this
  // domain, or a null argument, throws std::invalid_argument.
  tgba_explicit_formula* ltl_to_tgba_fm(
    const ltl::formula* f, bdd_dict* dict, bool split_assignments = false,
    bool merge_equivalent_states = true, bool join_same_label = true,
    bool fair_loop_approx = false,
    const ltl::atomic_proposition_set* unobservable_props = nullptr,
    int reduce_options = 1);
}

#endif
