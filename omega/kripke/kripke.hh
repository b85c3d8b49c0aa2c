// Kripke structures: automata whose labels sit on their states.  Every
// transition leaving a state carries that state's condition; a fair Kripke
// structure may also give its states acceptance conditions, a plain one has
// none.
//
// Everything here is inline: the product of two automata recognises a
// Kripke operand by its dynamic type without depending on this library.
#ifndef OMEGA_KRIPKE_KRIPKE_HH
#define OMEGA_KRIPKE_KRIPKE_HH

#include <bdd.h>

#include "omega/tgba/tgba.hh"

namespace omega
{
  // An iterator over the successors of a state of a fair Kripke structure:
  // every successor comes with the condition and the acceptance conditions
  // of the source state.
  class fair_kripke_succ_iterator : public tgba_succ_iterator
  {
  public:
    fair_kripke_succ_iterator(const bdd& cond, const bdd& acc_cond)
      : cond_(cond),
        acc_cond_(acc_cond)
    {
    }

    bdd current_condition() const override { return cond_; }

    bdd current_acceptance_conditions() const override { return acc_cond_; }

  protected:
    bdd cond_;
    bdd acc_cond_;
  };

  class fair_kripke : public tgba
  {
  public:
    // The atomic propositions that hold in `s`.
    virtual bdd state_condition(const state* s) const = 0;
    // The acceptance conditions of `s`.
    virtual bdd state_acceptance_conditions(const state* s) const = 0;

  protected:
    bdd compute_support_conditions(const state* s) const override
    {
      return state_condition(s);
    }

    bdd compute_support_variables(const state* s) const override
    {
      return bdd_support(state_condition(s));
    }
  };

  // An iterator over the successors of a state of a Kripke structure:
  // every successor comes with the condition of the source state and no
  // acceptance condition.
  class kripke_succ_iterator : public tgba_succ_iterator
  {
  public:
    explicit kripke_succ_iterator(const bdd& cond)
      : cond_(cond)
    {
    }

    bdd current_condition() const override { return cond_; }

    bdd current_acceptance_conditions() const override { return bddfalse; }

  protected:
    bdd cond_;
  };

  // A fair Kripke structure without acceptance conditions.
  class kripke : public fair_kripke
  {
  public:
    bdd state_acceptance_conditions(const state*) const override
    {
      return bddtrue;
    }

    bdd all_acceptance_conditions() const override { return bddfalse; }

    bdd neg_acceptance_conditions() const override { return bddtrue; }
  };
}

#endif
