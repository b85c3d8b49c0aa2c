// Removal of the logical abbreviations and of F and G.
#ifndef OMEGA_LTLVISIT_TUNABBREV_HH
#define OMEGA_LTLVISIT_TUNABBREV_HH

#include "omega/ltlvisit/lunabbrev.hh"

namespace omega
{
  namespace ltl
  {
    class unabbreviate_ltl_visitor : public unabbreviate_logic_visitor
    {
    public:
      unabbreviate_ltl_visitor();
      ~unabbreviate_ltl_visitor() override;

      using unabbreviate_logic_visitor::visit;
      void visit(unop* uo) override;

      formula* recurse(formula* f) override;
    };

    /// `unabbreviate_logic` of `f` in which also F x becomes 1 U x and
    /// G x becomes 0 R x; W and M stay.  `f` is left alone; the result
    /// carries one reference for the caller.
    formula* unabbreviate_ltl(const formula* f);
  }
}

#endif
