// The property clocks a formula refers to.
#ifndef OMEGA_LTLVISIT_CLOCKCOLLECT_HH
#define OMEGA_LTLVISIT_CLOCKCOLLECT_HH

#include <cstddef>
#include <set>

#include "omega/ltlast/formula.hh"

namespace omega
{
  namespace ltl
  {
    /// Insert into `s` the clock of every clock-constraint atom of `f` and
    /// of every pending timed obligation (timed_next) in it, and return
    /// `s`; with a null `s`, into a new set that the caller deletes.
    ///
    /// A pending obligation whose clock has no number yet gets one, so this
    /// can extend the clock registry.
    std::set<std::size_t>*
    clock_int_collect(const formula* f, std::set<std::size_t>* s = nullptr);
  }
}

#endif
