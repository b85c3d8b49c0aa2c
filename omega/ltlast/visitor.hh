// The two visitor interfaces over formulas.
#ifndef OMEGA_LTLAST_VISITOR_HH
#define OMEGA_LTLAST_VISITOR_HH

#include "omega/ltlast/predecl.hh"

namespace omega
{
  namespace ltl
  {
    /// A pass over formulas that may build new ones.  A node's `accept`
    /// calls the visit of its own kind.
    class visitor
    {
    public:
      virtual ~visitor() {}
      virtual void visit(atomic_prop* node) = 0;
      virtual void visit(constant* node) = 0;
      virtual void visit(binop* node) = 0;
      virtual void visit(unop* node) = 0;
      virtual void visit(multop* node) = 0;
      virtual void visit(atomic_clock_constraint* node) = 0;
      virtual void visit(clock_reset* node) = 0;
      virtual void visit(timed_next* node) = 0;
      virtual void visit(tbinop* node) = 0;
      virtual void visit(automatop* node) = 0;
    };

    /// A pass that only reads formulas.
    class const_visitor
    {
    public:
      virtual ~const_visitor() {}
      virtual void visit(const atomic_prop* node) = 0;
      virtual void visit(const constant* node) = 0;
      virtual void visit(const binop* node) = 0;
      virtual void visit(const unop* node) = 0;
      virtual void visit(const multop* node) = 0;
      virtual void visit(const atomic_clock_constraint* node) = 0;
      virtual void visit(const clock_reset* node) = 0;
      virtual void visit(const timed_next* node) = 0;
      virtual void visit(const tbinop* node) = 0;
      virtual void visit(const automatop* node) = 0;
    };
  }
}

#endif
