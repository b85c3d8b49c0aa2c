/*
 * Rewrites until and release forms whose constant operand makes them a plain eventually or always,
 * working bottom-up. visit(binop) first rewrites both operands through recurse, which re-enters
 * simplify_f_g so that each subformula goes through the same thread-local memo. It then replaces
 * the node by F or G, or rebuilds it with its own operator; other node kinds take the inherited
 * clone_visitor behaviour.
 */
#include "omega/ltlvisit/simpfg.hh"

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/memo.hh"

namespace omega
{
  namespace ltl
  {
    simplify_f_g_visitor::simplify_f_g_visitor() {}

    simplify_f_g_visitor::~simplify_f_g_visitor() {}

    void simplify_f_g_visitor::visit(binop* bo)
    {
      formula* f = recurse(bo->first());
      formula* g = recurse(bo->second());
      // Constants are compared by pointer with the shared true and false instances, the same way
      // is_true and is_false in shapes.hh do.
      const formula* t = constant::true_instance();
      const formula* z = constant::false_instance();
      switch (bo->op())
        {
        case binop::U:
          if (f == t)
            {
              result_ = unop::instance(unop::F, g);
              return;
            }
          break;
        case binop::R:
          if (f == z)
            {
              result_ = unop::instance(unop::G, g);
              return;
            }
          break;
        case binop::W:
          if (g == z)
            {
              result_ = unop::instance(unop::G, f);
              return;
            }
          break;
        case binop::M:
          if (g == t)
            {
              result_ = unop::instance(unop::F, f);
              return;
            }
          break;
        default:
          break;
        }
      result_ = binop::instance(bo->op(), f, g);
    }

    formula* simplify_f_g_visitor::recurse(formula* f)
    {
      return simplify_f_g(f);
    }

    namespace
    {
      thread_local detail::pass_memo<formula*>* memo = nullptr;
    }

    formula* simplify_f_g(const formula* f)
    {
      return detail::run_pass<simplify_f_g_visitor>(memo, f, 0);
    }
  }
}
