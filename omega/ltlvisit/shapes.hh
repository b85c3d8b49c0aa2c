// Shape tests shared by the rewriting passes, and the base of the passes
// that keep atoms as they are.
#ifndef OMEGA_LTLVISIT_SHAPES_HH
#define OMEGA_LTLVISIT_SHAPES_HH

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    namespace detail
    {
      // `f` as a unop of type `op`, or null.
      inline const unop* as_unop(const formula* f, unop::type op)
      {
        const unop* u = dynamic_cast<const unop*>(f);
        return u && u->op() == op ? u : nullptr;
      }

      // `f` as a binop of any type, or null.
      inline const binop* as_binop(const formula* f)
      {
        return dynamic_cast<const binop*>(f);
      }

      // `f` as a binop of type `op`, or null.
      inline const binop* as_binop(const formula* f, binop::type op)
      {
        const binop* b = as_binop(f);
        return b && b->op() == op ? b : nullptr;
      }

      inline bool is_constant(const formula* f)
      {
        return dynamic_cast<const constant*>(f) != nullptr;
      }

      inline bool is_true(const formula* f)
      {
        return f == constant::true_instance();
      }

      inline bool is_false(const formula* f)
      {
        return f == constant::false_instance();
      }

      // A rewriting visitor whose result for atoms, constants and pending
      // timed obligations is the node itself.
      class atom_keeping_visitor : public visitor
      {
      public:
        formula* result() const { return result_; }

        void visit(atomic_prop* ap) override { result_ = ap->clone(); }

        void visit(atomic_clock_constraint* cc) override
        {
          result_ = cc->clone();
        }

        void visit(clock_reset* cr) override { result_ = cr->clone(); }

        void visit(constant* c) override { result_ = c; }

        void visit(timed_next* tn) override { result_ = tn->clone(); }

      protected:
        formula* result_ = nullptr;
      };
    }
  }
}

#endif
