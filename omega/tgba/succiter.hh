// Iteration over the outgoing transitions of one state.
#ifndef OMEGA_TGBA_SUCCITER_HH
#define OMEGA_TGBA_SUCCITER_HH

#include <bdd.h>

#include "omega/tgba/state.hh"

namespace omega
{
  // Usage: first(); then, while !done(), read the current transition and
  // call next().  The current_ operations must not be called once done()
  // is true.
  class tgba_succ_iterator
  {
  public:
    virtual ~tgba_succ_iterator() {}

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool done() const = 0;

    // The destination of the current transition, owned by the caller.
    virtual state* current_state() const = 0;
    virtual bdd current_condition() const = 0;
    virtual bdd current_acceptance_conditions() const = 0;
  };
}

#endif
