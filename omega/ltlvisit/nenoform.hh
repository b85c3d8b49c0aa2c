// Negative normal form.
#ifndef OMEGA_LTLVISIT_NENOFORM_HH
#define OMEGA_LTLVISIT_NENOFORM_HH

#include "omega/ltlast/predecl.hh"

namespace omega
{
  namespace ltl
  {
    /// A formula equivalent to `f` (to `!f` when `negated`) in which Not
    /// applies only to atoms: propositions, clock constraints and clock
    /// resets.  Negations are pushed through the operators by their duals;
    /// a timed until becomes the timed release of the same bound and back.
    /// Xor and Equiv are kept (negated, each becomes the other).
    ///
    /// `f` is left alone; the result carries one reference for the caller.
    formula* negative_normal_form(const formula* f, bool negated = false);
  }
}

#endif
