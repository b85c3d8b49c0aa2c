// The cloning visitor: the base of every rewriting pass.
#ifndef OMEGA_LTLVISIT_CLONE_HH
#define OMEGA_LTLVISIT_CLONE_HH

#include "omega/ltlast/formula.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    /// Rebuilds each node from its operands, each transformed by
    /// `recurse`.  A rewriting pass overrides `recurse` to apply itself to
    /// operands, and the visits of the node kinds it rewrites.
    ///
    /// The result carries one reference, which belongs to whoever takes it.
    class clone_visitor : public visitor
    {
    public:
      clone_visitor();
      ~clone_visitor() override;

      formula* result() const;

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

      /// The transformation of an operand, with one reference for the
      /// caller; by default the operand itself.
      virtual formula* recurse(formula* f);

    protected:
      formula* result_;
    };

    /// Another reference to `f`.
    formula* clone(const formula* f);
  }
}

#endif
