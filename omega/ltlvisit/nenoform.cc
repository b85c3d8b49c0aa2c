/*
 * Rewrites a formula so that Not applies only to atoms, pushing each negation down through the
 * operators by their duals. One visitor object handles one node: its flag says whether the node is
 * to be negated, and it stores the rewritten node in result_, which the caller reads after accept.
 * Operands are rewritten by calling negative_normal_form again, so each level goes through the
 * same per-thread memo. Where a rule needs an operand unnegated, such as under Xor, Equiv, Finish
 * or an automaton operator, the call passes false, whatever the current flag.
 */
#include "omega/ltlvisit/nenoform.hh"

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlast/automatop.hh"
#include "omega/ltlast/visitor.hh"
#include "omega/ltlvisit/memo.hh"
#include "omega/misc/invariant.hh"

namespace omega
{
  namespace ltl
  {
    namespace
    {
      class negative_normal_form_visitor : public visitor
      {
      public:
        // When negated is true, the result must be equivalent to the negation of the visited node,
        // not to the node itself.
        explicit negative_normal_form_visitor(bool negated)
          : result_(nullptr),
            negated_(negated)
        {
        }

        formula* result() const { return result_; }

        void visit(atomic_prop* ap) override { atom(ap); }

        void visit(atomic_clock_constraint* cc) override { atom(cc); }

        void visit(clock_reset* cr) override { atom(cr); }

        // A negated constant flips to the other constant instead of getting a Not around it.
        void visit(constant* c) override
        {
          if (!negated_)
            result_ = c;
          else if (c->val() == constant::True)
            result_ = constant::false_instance();
          else
            result_ = constant::true_instance();
        }

        void visit(unop* uo) override
        {
          const formula* x = uo->child();
          switch (uo->op())
            {
            // Not disappears and flips the flag. For example, !!p with the flag false visits !p
            // with the flag true, which then visits p with the flag false and yields p.
            case unop::Not:
              result_ = recurse(x, !negated_);
              return;
            // X is its own dual (!X f = X !f), so only the operand carries the negation.
            case unop::X:
              result_ = unop::instance(unop::X, recurse(x, negated_));
              return;
            // !F f = G !f, so negation swaps F for G and negates the operand.
            case unop::F:
              result_ = unop::instance(negated_ ? unop::G : unop::F,
                                       recurse(x, negated_));
              return;
            case unop::G:
              result_ = unop::instance(negated_ ? unop::F : unop::G,
                                       recurse(x, negated_));
              return;
            // Finish is not pushed through: its operand is normalized unnegated, and a negation
            // stays as a Not wrapped outside the Finish node.
            case unop::Finish:
              result_ = unop::instance(unop::Finish, recurse(x, false));
              if (negated_)
                result_ = unop::instance(unop::Not, result_);
              return;
            }
          OMEGA_ASSERT(0);
        }

        void visit(binop* bo) override
        {
          const formula* l = bo->first();
          const formula* r = bo->second();
          // The right operand is rewritten first.
          switch (bo->op())
            {
            // Both operands are normalized unnegated, because !(a xor b) = a equiv b and the
            // reverse, so only the operator changes.
            case binop::Xor:
            case binop::Equiv:
              {
                formula* g = recurse(r, false);
                formula* f = recurse(l, false);
                binop::type op = bo->op();
                if (negated_)
                  op = op == binop::Xor ? binop::Equiv : binop::Xor;
                result_ = binop::instance(op, f, g);
                return;
              }
            case binop::Implies:
              if (!negated_)
                {
                  formula* g = recurse(r, false);
                  formula* f = recurse(l, false);
                  result_ = binop::instance(binop::Implies, f, g);
                }
              else
                {
                  formula* g = recurse(r, true);
                  formula* f = recurse(l, false);
                  result_ = multop::instance(multop::And, f, g);
                }
              return;
            // Each of these pairs with its dual (U with R, W with M), e.g. !(f U g) = !f R !g.
            // Both operands take the same flag.
            case binop::U:
            case binop::R:
            case binop::W:
            case binop::M:
              {
                formula* g = recurse(r, negated_);
                formula* f = recurse(l, negated_);
                result_
                  = binop::instance(negated_ ? dual(bo->op()) : bo->op(), f, g);
                return;
              }
            }
          OMEGA_ASSERT(0);
        }

        // De Morgan: every operand takes the same flag, and negation swaps Or and And, e.g. !(a |
        // b | c) = !a & !b & !c.
        void visit(multop* mo) override
        {
          multop::vec* v = new multop::vec;
          unsigned n = mo->size();
          v->reserve(n);
          for (unsigned i = 0; i < n; ++i)
            v->push_back(recurse(mo->nth(i), negated_));
          multop::type op = mo->op();
          if (negated_)
            op = op == multop::Or ? multop::And : multop::Or;
          result_ = multop::instance(op, v);
        }

        void visit(tbinop* tb) override
        {
          formula* g = recurse(tb->second(), negated_);
          formula* f = recurse(tb->first(), negated_);
          tbinop::type op = tb->op();
          // The swap flips the bit of value 4 in the operator type, so each until must sit exactly
          // that far in the enumeration from its release.
          if (negated_)
            // U[..] <-> R[..] and SU[..] <-> SR[..], same comparison.
            op = static_cast<tbinop::type>(op ^ 4);
          result_ = tbinop::instance(op, tb->tstr_const(), f, g, tb->written());
        }

        void visit(timed_next* tn) override
        {
          // The dual is taken inside the timed operator.
          result_ = timed_next::instance(recurse(tn->child(), negated_));
        }

        // Operands are normalized unnegated; the negation is recorded in the node's own flag,
        // which is the exclusive or of the existing flag and the requested one.
        void visit(automatop* ao) override
        {
          automatop::vec* v = new automatop::vec;
          unsigned n = ao->size();
          v->reserve(n);
          for (unsigned i = 0; i < n; ++i)
            v->push_back(recurse(ao->nth(i), false));
          // A negation in front of an already negated operator cancels it.
          result_ = automatop::instance(ao->get_nfa(), v,
                                        ao->is_negated() != negated_);
        }

      private:
        // Null until one of the visit methods runs.
        formula* result_;
        bool negated_;

        // Going back through negative_normal_form, not through this object, gives each operand its
        // own visitor and the memo lookup.
        static formula* recurse(const formula* f, bool negated)
        {
          return negative_normal_form(f, negated);
        }

        // The atom is cloned so the result holds a reference of its own, and a Not is wrapped
        // around it only when negated.
        void atom(formula* f)
        {
          result_ = f->clone();
          if (negated_)
            result_ = unop::instance(unop::Not, result_);
        }

        // Only the four binary temporal operators have a dual here; any other type is an assertion
        // failure.
        static binop::type dual(binop::type op)
        {
          switch (op)
            {
            case binop::U:
              return binop::R;
            case binop::R:
              return binop::U;
            case binop::W:
              return binop::M;
            case binop::M:
              return binop::W;
            default:
              break;
            }
          OMEGA_ASSERT(0);
          return op;
        }
      };
    }

    namespace
    {
      // One memo per thread, starting empty; run_pass is given it by reference.
      thread_local detail::pass_memo<formula*>* memo = nullptr;
    }

    formula* negative_normal_form(const formula* f, bool negated)
    {
      return detail::run_pass<negative_normal_form_visitor>(memo, f, negated,
                                                            negated);
    }
  }
}
