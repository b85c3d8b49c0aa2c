// States of symbolic automata: sets of valuations of the Now variables.
#include "omega/tgba/statebdd.hh"

#include "omega/misc/invariant.hh"

namespace omega
{
  int state_bdd::compare(const state* other) const
  {
    const state_bdd* o = dynamic_cast<const state_bdd*>(other);
    OMEGA_ASSERT(o);
    return o->state_.id() - state_.id();
  }

  size_t state_bdd::hash() const
  {
    return static_cast<size_t>(state_.id());
  }

  state_bdd* state_bdd::clone() const
  {
    return new state_bdd(state_);
  }
}
