// An automaton whose whole transition relation is one BDD, explorable
// through the common automaton interface.
#ifndef OMEGA_TGBA_TGBABDDCONCRETE_HH
#define OMEGA_TGBA_TGBABDDCONCRETE_HH

#include "omega/tgba/statebdd.hh"
#include "omega/tgba/succiterconcrete.hh"
#include "omega/tgba/tgba.hh"
#include "omega/tgba/tgbabddfactory.hh"

namespace omega
{
  class tgba_bdd_concrete : public tgba
  {
  public:
    // Copies the factory's core data and becomes an owner of every
    // variable the factory owns.  Without `init` the initial set is empty
    // until set_init_state.
    explicit tgba_bdd_concrete(const tgba_bdd_factory& fact);
    tgba_bdd_concrete(const tgba_bdd_factory& fact, bdd init);
    ~tgba_bdd_concrete() override;

    // Only the states of `s` that have an outgoing transition are kept.
    virtual void set_init_state(bdd s);

    state_bdd* get_init_state() const override;
    bdd get_init_bdd() const;

    // With a global automaton, the successors are narrowed by the
    // conditions it can offer from `global`.
    tgba_succ_iterator_concrete*
    succ_iter(const state* local, const state* global = nullptr,
              const tgba* global_automaton = nullptr) const override;

    bdd_dict* get_dict() const override;
    std::string format_state(const state* s) const override;
    bdd all_acceptance_conditions() const override;
    bdd neg_acceptance_conditions() const override;

    const tgba_bdd_core_data& get_core_data() const;

    // Drops the transitions into states that are unreachable or from
    // which no accepting run starts, then the initial states left without
    // a transition.
    void delete_unaccepting_scc();

  protected:
    bdd compute_support_conditions(const state* s) const override;
    bdd compute_support_variables(const state* s) const override;

    tgba_bdd_core_data data_;
    bdd init_;
  };
}

#endif
