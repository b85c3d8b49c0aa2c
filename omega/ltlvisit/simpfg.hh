// Until and release forms that say plain eventually or always.
#ifndef OMEGA_LTLVISIT_SIMPFG_HH
#define OMEGA_LTLVISIT_SIMPFG_HH

#include "omega/ltlvisit/clone.hh"

namespace omega
{
  namespace ltl
  {
    class simplify_f_g_visitor : public clone_visitor
    {
    public:
      simplify_f_g_visitor();
      ~simplify_f_g_visitor() override;

      using clone_visitor::visit;
      void visit(binop* bo) override;

      formula* recurse(formula* f) override;
    };

    /// `f` with 1 U g and f M 1 written F g and F f, and 0 R g and f W 0
    /// written G g and G f.  `f` is left alone; the result carries one
    /// reference for the caller.
    formula* simplify_f_g(const formula* f);
  }
}

#endif
