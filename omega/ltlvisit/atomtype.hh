// The kind of an atom.
#ifndef OMEGA_LTLVISIT_ATOMTYPE_HH
#define OMEGA_LTLVISIT_ATOMTYPE_HH

#include "omega/ltlast/formula.hh"

namespace omega
{
  namespace ltl
  {
    /// 1 for an atomic proposition, 4 for a clock constraint, 5 for a
    /// clock reset, 0 for a constant.  Meant for a single atom; of a
    /// compound formula it gives the kind of the last atom or constant met
    /// in a children-first walk (0 when there is none).
    int atom_type(const formula* f);
  }
}

#endif
