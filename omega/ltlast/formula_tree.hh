// Formula templates: the transition labels of the automata of automaton
// operators.  Leaves refer to operands by position.
#ifndef OMEGA_LTLAST_FORMULA_TREE_HH
#define OMEGA_LTLAST_FORMULA_TREE_HH

#include <vector>

#include <boost/shared_ptr.hpp>

#include "omega/ltlast/binop.hh"
#include "omega/ltlast/multop.hh"
#include "omega/ltlast/unop.hh"

namespace omega
{
  namespace ltl
  {
    namespace formula_tree
    {
      struct node
      {
        virtual ~node() {}
      };
      typedef boost::shared_ptr<node> node_ptr;

      /// Leaf values that stand for the constants.
      enum
      {
        True = -1,
        False = -2
      };

      /// The operand at position `i`, or a constant (True, False).
      struct node_atomic : node
      {
        int i;
      };

      struct node_unop : node
      {
        unop::type op;
        node_ptr child;
      };

      struct node_binop : node
      {
        binop::type op;
        node_ptr lhs;
        node_ptr rhs;
      };

      struct node_multop : node
      {
        multop::type op;
        node_ptr lhs;
        node_ptr rhs;
      };

      struct node_nfa : node
      {
        std::vector<node_ptr> children;
        boost::shared_ptr<ltl::nfa> automaton;
      };

      /// The number of operand positions the template needs.
      unsigned arity(const node_ptr np);

      /// The formula of the template for `v`, with one reference for the
      /// caller.  A position beyond `v` throws std::out_of_range; nothing
      /// built up to then is kept.
      formula* instanciate(const node_ptr np, const std::vector<formula*>& v);
    }
  }
}

#endif
