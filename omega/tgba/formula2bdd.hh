// Formulas read as Boolean combinations of atoms, and BDDs read back as
// formulas.
#ifndef OMEGA_TGBA_FORMULA2BDD_HH
#define OMEGA_TGBA_FORMULA2BDD_HH

#include <bdd.h>
#include <functional>

#include "omega/ltlast/formula.hh"

namespace omega
{
  class bdd_dict;

  // The BDD of `f` read as a Boolean combination of atoms: every
  // subformula that is not a Boolean connective (propositions, clock
  // atoms, temporal operators) is one variable, registered as a
  // proposition for `for_me`, which must unregister later.  The caller
  // keeps its reference to `f`.
  bdd formula_to_bdd(const ltl::formula* f, bdd_dict* d, const void* for_me);

  // `f`, a BDD over proposition-kind variables of `d`, as a disjunction of
  // conjunctions of literals (one per cube of an irredundant cover), with
  // one reference for the caller.
  ltl::formula* bdd_to_formula(bdd f, const bdd_dict* d);

  // The formula of a variable, with one reference for the caller.
  typedef std::function<ltl::formula*(int var)> var_formula_fn;

  // Cube `b` as the conjunction of its literals (true for bddtrue, false
  // for bddfalse), each variable read as `var_formula` says, with one
  // reference for the caller.
  ltl::formula* conj_bdd_to_formula(bdd b, const var_formula_fn& var_formula);

  // `f` as the disjunction of the cubes of an irredundant cover, each
  // variable read as `var_formula` says, with one reference for the
  // caller.
  ltl::formula* bdd_to_formula(bdd f, const var_formula_fn& var_formula);
}

#endif
