/*
 * Removes F and G from a formula, besides the logical abbreviations that
 * unabbreviate_logic_visitor already removes: F x becomes true U x and G x becomes false R x.
 * Children are rewritten first through recurse, which goes back through unabbreviate_ltl, so every
 * nested level uses the same per-thread memo.
 */
#include "omega/ltlvisit/tunabbrev.hh"

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/memo.hh"

namespace omega
{
  namespace ltl
  {
    unabbreviate_ltl_visitor::unabbreviate_ltl_visitor() {}

    unabbreviate_ltl_visitor::~unabbreviate_ltl_visitor() {}

    void unabbreviate_ltl_visitor::visit(unop* uo)
    {
      // The child is rewritten first, so an F or G nested below is already gone when this node is
      // rebuilt.
      formula* x = recurse(uo->child());
      switch (uo->op())
        {
        case unop::F:
          result_ = binop::instance(binop::U, constant::true_instance(), x);
          return;
        case unop::G:
          result_ = binop::instance(binop::R, constant::false_instance(), x);
          return;
        case unop::Not:
        case unop::X:
        case unop::Finish:
          break;
        }
      result_ = unop::instance(uo->op(), x);
    }

    formula* unabbreviate_ltl_visitor::recurse(formula* f)
    {
      return unabbreviate_ltl(f);
    }

    namespace
    {
      // Each thread keeps its own memo pointer, which starts null.
      thread_local detail::pass_memo<formula*>* memo = nullptr;
    }

    formula* unabbreviate_ltl(const formula* f)
    {
      return detail::run_pass<unabbreviate_ltl_visitor>(memo, f, 0);
    }
  }
}
