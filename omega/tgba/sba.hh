// State-based Büchi automata: the acceptance of a transition is decided by
// its source state.
#ifndef OMEGA_TGBA_SBA_HH
#define OMEGA_TGBA_SBA_HH

#include "omega/tgba/tgba.hh"

namespace omega
{
  class sba : public tgba
  {
  public:
    virtual bool state_is_accepting(const state* s) const = 0;
  };
}

#endif
