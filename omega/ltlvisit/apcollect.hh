// The atomic propositions of a formula.
#ifndef OMEGA_LTLVISIT_APCOLLECT_HH
#define OMEGA_LTLVISIT_APCOLLECT_HH

#include <set>

#include "omega/ltlast/atomic_prop.hh"

namespace omega
{
  namespace ltl
  {
    /// Propositions ordered by creation.  The set holds no references: it
    /// is valid while the formula it was collected from is alive.
    typedef std::set<const atomic_prop*, formula_ptr_less_than>
      atomic_proposition_set;

    /// Insert every atomic proposition of `f` into `s` and return `s`;
    /// with a null `s`, into a new set that the caller deletes.  Clock
    /// atoms are not propositions.
    atomic_proposition_set*
    atomic_prop_collect(const formula* f, atomic_proposition_set* s = nullptr);
  }
}

#endif
