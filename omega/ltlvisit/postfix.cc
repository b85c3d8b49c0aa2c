/*
 * Gives postfix_visitor its default walk: each visit method sends the visitor into the node's
 * operands, in the order the node stores them, and only then calls the doit overload for the
 * node's own kind. Leaves call doit at once. Every doit overload forwards to doit_default, which
 * does nothing, so a subclass can either override the doit of one kind or override doit_default to
 * act on every node. Nothing is memoized: a shared subformula is walked and reported each time it
 * occurs.
 */
#include "omega/ltlvisit/postfix.hh"

#include "omega/ltlast/allnodes.hh"

namespace omega
{
  namespace ltl
  {
    postfix_visitor::postfix_visitor() {}

    postfix_visitor::~postfix_visitor() {}

    void postfix_visitor::visit(atomic_prop* ap)
    {
      doit(ap);
    }

    void postfix_visitor::visit(constant* c)
    {
      doit(c);
    }

    void postfix_visitor::visit(atomic_clock_constraint* cc)
    {
      doit(cc);
    }

    void postfix_visitor::visit(clock_reset* cr)
    {
      doit(cr);
    }

    void postfix_visitor::visit(unop* uo)
    {
      uo->child()->accept(*this);
      doit(uo);
    }

    void postfix_visitor::visit(timed_next* tn)
    {
      tn->child()->accept(*this);
      doit(tn);
    }

    void postfix_visitor::visit(binop* bo)
    {
      // The left operand is walked before the right one, so its doit calls come first.
      bo->first()->accept(*this);
      bo->second()->accept(*this);
      doit(bo);
    }

    void postfix_visitor::visit(tbinop* tb)
    {
      tb->first()->accept(*this);
      tb->second()->accept(*this);
      doit(tb);
    }

    // Operands are walked by index, from the first to the last.
    void postfix_visitor::visit(multop* mo)
    {
      unsigned n = mo->size();
      for (unsigned i = 0; i < n; ++i)
        mo->nth(i)->accept(*this);
      doit(mo);
    }

    void postfix_visitor::visit(automatop* ao)
    {
      unsigned n = ao->size();
      for (unsigned i = 0; i < n; ++i)
        ao->nth(i)->accept(*this);
      doit(ao);
    }

    void postfix_visitor::doit(atomic_prop* ap)
    {
      doit_default(ap);
    }

    void postfix_visitor::doit(atomic_clock_constraint* cc)
    {
      doit_default(cc);
    }

    void postfix_visitor::doit(clock_reset* cr)
    {
      doit_default(cr);
    }

    void postfix_visitor::doit(timed_next* tn)
    {
      doit_default(tn);
    }

    void postfix_visitor::doit(tbinop* tb)
    {
      doit_default(tb);
    }

    void postfix_visitor::doit(unop* uo)
    {
      doit_default(uo);
    }

    void postfix_visitor::doit(binop* bo)
    {
      doit_default(bo);
    }

    void postfix_visitor::doit(multop* mo)
    {
      doit_default(mo);
    }

    void postfix_visitor::doit(automatop* ao)
    {
      doit_default(ao);
    }

    void postfix_visitor::doit(constant* c)
    {
      doit_default(c);
    }

    // Empty on purpose: the walk itself has no effect unless a subclass overrides a hook.
    void postfix_visitor::doit_default(formula*) {}
  }
}
