// The successor iterator of a symbolic automaton: it reads the transitions
// of one source straight from the relation, one destination at a time and,
// for each destination, one group per set of acceptance conditions.
#ifndef OMEGA_TGBA_SUCCITERCONCRETE_HH
#define OMEGA_TGBA_SUCCITERCONCRETE_HH

#include "omega/tgba/statebdd.hh"
#include "omega/tgba/succiter.hh"
#include "omega/tgba/tgbabddcoredata.hh"

namespace omega
{
  // Each step yields one destination with one condition; steps sharing a
  // destination have disjoint conditions and different acceptance sets.
  // Destinations without outgoing transitions are skipped.  The automaton
  // that owns `d` must outlive the iterator.
  class tgba_succ_iterator_concrete : public tgba_succ_iterator
  {
  public:
    // `successors`: the transitions of one source, over Now, proposition
    // and Next variables.
    tgba_succ_iterator_concrete(const tgba_bdd_core_data& d, bdd successors);

    void first() override;
    void next() override;
    bool done() const override;

    state_bdd* current_state() const override;
    bdd current_condition() const override;
    bdd current_acceptance_conditions() const override;

  protected:
    const tgba_bdd_core_data& data_;
    bdd successors_;
    // Not yet enumerated.
    bdd remaining_;
    // The group of transitions the iterator stands on.
    bdd current_;
    // Its destination, over Now variables.
    bdd current_state_;
    // Its acceptance conditions (false for none).
    bdd current_acc_;
  };
}

#endif
