// Formula templates, the labels of the automata of automaton operators.
#include "omega/ltlast/formula_tree.hh"

#include <algorithm>
#include <cassert>

#include "omega/ltlast/automatop.hh"
#include "omega/ltlast/constant.hh"

namespace omega
{
  namespace ltl
  {
    namespace formula_tree
    {
      unsigned arity(const node_ptr np)
      {
        if (node_atomic* n = dynamic_cast<node_atomic*>(np.get()))
          return n->i + 1 < 0 ? 0 : n->i + 1;
        if (node_unop* n = dynamic_cast<node_unop*>(np.get()))
          return arity(n->child);
        if (node_binop* n = dynamic_cast<node_binop*>(np.get()))
          return std::max(arity(n->lhs), arity(n->rhs));
        if (node_multop* n = dynamic_cast<node_multop*>(np.get()))
          return std::max(arity(n->lhs), arity(n->rhs));
        if (node_nfa* n = dynamic_cast<node_nfa*>(np.get()))
          {
            // An automaton node with no children needs no operands.
            unsigned res = 0;
            for (const node_ptr& c: n->children)
              res = std::max(res, arity(c));
            return res;
          }
        assert(0);
        return 0;
      }

      namespace
      {
        // Instantiate the right child first, then the left one, releasing
        // the right one again when the left one fails.
        std::pair<formula*, formula*>
        instanciate_pair(const node_ptr& lhs, const node_ptr& rhs,
                         const std::vector<formula*>& v)
        {
          // Building the right side first means a failure on the left leaves one built formula, r,
          // which is released before rethrowing.
          formula* r = instanciate(rhs, v);
          try
            {
              return std::make_pair(instanciate(lhs, v), r);
            }
          catch (...)
            {
              r->destroy();
              throw;
            }
        }
      }

      formula* instanciate(const node_ptr np, const std::vector<formula*>& v)
      {
        if (node_atomic* n = dynamic_cast<node_atomic*>(np.get()))
          {
            // The constants are not reference-counted, so they are returned without taking a
            // reference; an operand is cloned, leaving the references held by `v` untouched.
            if (n->i == True)
              return constant::true_instance();
            if (n->i == False)
              return constant::false_instance();
            // A negative position other than True or False converts to a huge size and also throws
            // std::out_of_range from at().
            return v.at(n->i)->clone();
          }
        if (node_unop* n = dynamic_cast<node_unop*>(np.get()))
          return unop::instance(n->op, instanciate(n->child, v));
        if (node_binop* n = dynamic_cast<node_binop*>(np.get()))
          {
            auto p = instanciate_pair(n->lhs, n->rhs, v);
            return binop::instance(n->op, p.first, p.second);
          }
        if (node_multop* n = dynamic_cast<node_multop*>(np.get()))
          {
            auto p = instanciate_pair(n->lhs, n->rhs, v);
            // multop::instance may return a constant or a single operand rather than a multop
            // node.
            return multop::instance(n->op, p.first, p.second);
          }
        if (node_nfa* n = dynamic_cast<node_nfa*>(np.get()))
          {
            // The vector is heap-allocated because automatop::instance takes it over; if a child
            // fails, the children built so far are released and the vector deleted before
            // rethrowing.
            automatop::vec* va = new automatop::vec;
            try
              {
                for (const node_ptr& c: n->children)
                  va->push_back(instanciate(c, v));
              }
            catch (...)
              {
                for (formula* f: *va)
                  f->destroy();
                delete va;
                throw;
              }
            // Nodes built from templates are never negated.
            return automatop::instance(n->automaton, va, false);
          }
        assert(0);
        return nullptr;
      }
    }
  }
}
