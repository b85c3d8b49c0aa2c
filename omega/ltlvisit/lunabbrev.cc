/*
 * Rewrites Xor, Implies and Equiv with Not, And and Or, using a clone pass whose binop visit
 * rebuilds each binary node from its rewritten operands. Recursion goes back through
 * `unabbreviate_logic`, so all nested calls share one memo and one depth guard.
 */
#include "omega/ltlvisit/lunabbrev.hh"

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/memo.hh"

namespace omega
{
  namespace ltl
  {
    unabbreviate_logic_visitor::unabbreviate_logic_visitor() {}

    unabbreviate_logic_visitor::~unabbreviate_logic_visitor() {}

    void unabbreviate_logic_visitor::visit(binop* bo)
    {
      formula* f = recurse(bo->first());
      formula* g = recurse(bo->second());
      // Nodes are made one statement at a time: their creation order is
      // their order as operands of And and Or.
      switch (bo->op())
        {
        case binop::Xor:
          {
            // `f` and `g` each carry one reference from `recurse` and are used twice here. Each
            // gets one extra clone, and the original goes to its second use; Equiv does the same.
            formula* not_g = unop::instance(unop::Not, g->clone());
            formula* left = multop::instance(multop::And, f->clone(), not_g);
            formula* not_f = unop::instance(unop::Not, f);
            formula* right = multop::instance(multop::And, g, not_f);
            result_ = multop::instance(multop::Or, left, right);
            return;
          }
        case binop::Implies:
          result_
            = multop::instance(multop::Or, unop::instance(unop::Not, f), g);
          return;
        case binop::Equiv:
          {
            formula* both
              = multop::instance(multop::And, f->clone(), g->clone());
            formula* not_f = unop::instance(unop::Not, f);
            formula* not_g = unop::instance(unop::Not, g);
            formula* neither = multop::instance(multop::And, not_f, not_g);
            result_ = multop::instance(multop::Or, both, neither);
            return;
          }
        case binop::U:
        case binop::R:
        case binop::W:
        case binop::M:
          // Temporal operators keep their type, and their rewritten operands are handed over as
          // they are.
          result_ = binop::instance(bo->op(), f, g);
          return;
        }
    }

    formula* unabbreviate_logic_visitor::recurse(formula* f)
    {
      return unabbreviate_logic(f);
    }

    namespace
    {
      // Null outside a call; `run_pass` fills it for the outermost call and empties it when that
      // call returns.
      thread_local detail::pass_memo<formula*>* memo = nullptr;
    }

    formula* unabbreviate_logic(const formula* f)
    {
      return detail::run_pass<unabbreviate_logic_visitor>(memo, f, 0);
    }
  }
}
