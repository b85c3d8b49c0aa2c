/*
 * Rebuilds formulas node by node. A compound visit passes each operand through recurse, then
 * builds a node of the same kind and operator through its instance function, keeping timed
 * constants and automaton data. A leaf just takes another reference. With the default recurse the
 * result equals the input. Subclasses rewrite by overriding recurse and chosen visits, and read
 * result() after accept.
 */
#include "omega/ltlvisit/clone.hh"

#include "omega/ltlast/allnodes.hh"

namespace omega
{
  namespace ltl
  {
    clone_visitor::clone_visitor()
      : result_(nullptr)
    {
    }

    clone_visitor::~clone_visitor() {}

    formula* clone_visitor::result() const
    {
      return result_;
    }

    void clone_visitor::visit(atomic_prop* ap)
    {
      result_ = ap->clone();
    }

    void clone_visitor::visit(constant* c)
    {
      result_ = c->clone();
    }

    void clone_visitor::visit(atomic_clock_constraint* cc)
    {
      result_ = cc->clone();
    }

    void clone_visitor::visit(clock_reset* cr)
    {
      result_ = cr->clone();
    }

    void clone_visitor::visit(unop* uo)
    {
      result_ = unop::instance(uo->op(), recurse(uo->child()));
    }

    void clone_visitor::visit(binop* bo)
    {
      // The second operand is transformed before the first; a recurse with side effects sees them
      // in that order.
      formula* second = recurse(bo->second());
      formula* first = recurse(bo->first());
      result_ = binop::instance(bo->op(), first, second);
    }

    void clone_visitor::visit(multop* mo)
    {
      multop::vec* res = new multop::vec;
      unsigned n = mo->size();
      res->reserve(n);
      for (unsigned i = 0; i < n; ++i)
        res->push_back(recurse(mo->nth(i)));
      result_ = multop::instance(mo->op(), res);
    }

    void clone_visitor::visit(tbinop* tb)
    {
      formula* second = recurse(tb->second());
      formula* first = recurse(tb->first());
      result_ = tbinop::instance(tb->op(), tb->tstr_const(), first, second,
                                 tb->written());
    }

    void clone_visitor::visit(timed_next* tn)
    {
      result_ = timed_next::instance(recurse(tn->child()));
    }

    void clone_visitor::visit(automatop* ao)
    {
      automatop::vec* res = new automatop::vec;
      unsigned n = ao->size();
      res->reserve(n);
      for (unsigned i = 0; i < n; ++i)
        res->push_back(recurse(ao->nth(i)));
      // The automaton and the negation flag are carried over unchanged; only the operands pass
      // through recurse.
      result_ = automatop::instance(ao->get_nfa(), res, ao->is_negated());
    }

    // By default the transformation is just another reference to the operand.
    formula* clone_visitor::recurse(formula* f)
    {
      return f->clone();
    }

    formula* clone(const formula* f)
    {
      return f->clone();
    }
  }
}
