// A generalised Büchi automaton with its acceptance conditions moved onto
// states: a state of the view is a wrapped state with the acceptance
// conditions of the transition that entered it.  Transitions are the
// wrapped automaton's, unchanged.
#ifndef OMEGA_TGBA_TGBASGBA_HH
#define OMEGA_TGBA_TGBASGBA_HH

#include "omega/tgba/tgba.hh"

namespace omega
{
  class tgba_sgba_proxy : public tgba
  {
  public:
    // `a` is not owned and must outlive the view.  With `emulate` and an
    // `a` without acceptance conditions, the view has one condition that
    // every state carries.
    tgba_sgba_proxy(const tgba* a, bool emulate = false);
    ~tgba_sgba_proxy() override;

    state* get_init_state() const override;
    tgba_succ_iterator*
    succ_iter(const state* local_state, const state* global_state = nullptr,
              const tgba* global_automaton = nullptr) const override;
    bdd_dict* get_dict() const override;
    std::string format_state(const state* s) const override;
    bdd all_acceptance_conditions() const override;
    bdd neg_acceptance_conditions() const override;

    // The acceptance conditions of state `s` of this view.
    bdd state_acceptance_conditions(const state* s) const;

  protected:
    bdd compute_support_conditions(const state* s) const override;
    bdd compute_support_variables(const state* s) const override;

    const tgba* a_;
    bool emulate_acc_cond_;
    bdd acceptance_condition_;
  };
}

#endif
