/*
 * Classifies an atom with a children-first walk whose visitor overwrites one integer at each atom
 * or constant it meets, so of a compound formula the last leaf visited decides.
 */
#include "omega/ltlvisit/atomtype.hh"

#include "omega/ltlvisit/postfix.hh"

namespace omega
{
  namespace ltl
  {
    namespace
    {
      class atom_type_visitor : public postfix_visitor
      {
      public:
        // Starts at 0, so when no leaf sets it the answer is 0.
        int result = 0;

        using postfix_visitor::visit;

        void visit(atomic_prop*) override { result = 1; }

        void visit(constant*) override { result = 0; }

        void visit(atomic_clock_constraint*) override { result = 4; }

        void visit(clock_reset*) override { result = 5; }

        // Other node kinds leave the result untouched.
        void doit_default(formula*) override {}
      };
    }

    int atom_type(const formula* f)
    {
      atom_type_visitor v;
      const_cast<formula*>(f)->accept(v);
      return v.result;
    }
  }
}
