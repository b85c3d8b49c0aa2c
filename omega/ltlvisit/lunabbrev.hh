// Removal of the logical abbreviations Xor, Implies and Equiv.
#ifndef OMEGA_LTLVISIT_LUNABBREV_HH
#define OMEGA_LTLVISIT_LUNABBREV_HH

#include "omega/ltlvisit/clone.hh"

namespace omega
{
  namespace ltl
  {
    /// Rewrites Xor, Implies and Equiv with Not, And and Or, everywhere in
    /// the formula (timed operators included).
    class unabbreviate_logic_visitor : public clone_visitor
    {
    public:
      unabbreviate_logic_visitor();
      ~unabbreviate_logic_visitor() override;

      using clone_visitor::visit;
      void visit(binop* bo) override;

      formula* recurse(formula* f) override;
    };

    /// `f` without Xor, Implies and Equiv:
    ///   f ^ g   = (f & !g) | (g & !f)
    ///   f -> g  = !f | g
    ///   f <-> g = (f & g) | (!f & !g)
    /// `f` is left alone; the result carries one reference for the caller.
    formula* unabbreviate_logic(const formula* f);
  }
}

#endif
