// Children-first walks over formulas.
#ifndef OMEGA_LTLVISIT_POSTFIX_HH
#define OMEGA_LTLVISIT_POSTFIX_HH

#include "omega/ltlast/formula.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    /// Walks a formula operands first and calls, after a node's operands,
    /// the `doit` of its kind; each `doit` defaults to `doit_default`,
    /// which does nothing.  A subformula occurring several times is walked
    /// each time.
    class postfix_visitor : public visitor
    {
    public:
      postfix_visitor();
      ~postfix_visitor() override;

      void visit(atomic_prop* ap) override;
      void visit(constant* c) override;
      void visit(binop* bo) override;
      void visit(unop* uo) override;
      void visit(multop* mo) override;
      void visit(atomic_clock_constraint* cc) override;
      void visit(clock_reset* cr) override;
      void visit(timed_next* tn) override;
      void visit(tbinop* tb) override;
      void visit(automatop* ao) override;

      virtual void doit(atomic_prop* ap);
      virtual void doit(atomic_clock_constraint* cc);
      virtual void doit(clock_reset* cr);
      virtual void doit(timed_next* tn);
      virtual void doit(tbinop* tb);
      virtual void doit(unop* uo);
      virtual void doit(binop* bo);
      virtual void doit(multop* mo);
      virtual void doit(automatop* ao);
      virtual void doit(constant* c);
      virtual void doit_default(formula* f);
    };
  }
}

#endif
