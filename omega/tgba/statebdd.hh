// A state of a symbolic automaton: a set of valuations of Now variables.
#ifndef OMEGA_TGBA_STATEBDD_HH
#define OMEGA_TGBA_STATEBDD_HH

#include <bdd.h>

#include "omega/tgba/state.hh"

namespace omega
{
  class state_bdd : public state
  {
  public:
    explicit state_bdd(bdd s)
      : state_(s)
    {
    }

    // BDDs are canonical: equal sets have the same root node.
    int compare(const state* other) const override;
    size_t hash() const override;
    state_bdd* clone() const override;

    bdd as_bdd() const { return state_; }

  protected:
    bdd state_;
  };
}

#endif
