// What the constructor of a symbolic automaton reads.
#ifndef OMEGA_TGBA_TGBABDDFACTORY_HH
#define OMEGA_TGBA_TGBABDDFACTORY_HH

#include "omega/tgba/tgbabddcoredata.hh"

namespace omega
{
  class tgba_bdd_factory
  {
  public:
    virtual ~tgba_bdd_factory() {}

    virtual const tgba_bdd_core_data& get_core_data() const = 0;
  };
}

#endif
