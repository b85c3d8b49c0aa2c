// Fast automata, whose transitions carry bit sets instead of BDDs.
#include "omega/fasttgba/fasttgba.hh"

namespace omega
{
  void fasttgba_state::destroy() const
  {
    delete this;
  }

  fasttgba_state::~fasttgba_state() {}

  fasttgba_succ_iterator::~fasttgba_succ_iterator() {}

  fasttgba::~fasttgba() {}
}
