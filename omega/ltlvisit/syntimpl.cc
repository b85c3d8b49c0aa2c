/*
 * Decides syntactic implication and the eventual/universal classes of formulas by structural
 * recursion. syntactic_implication settles the trivial cases, then asks inf_left_recurse_visitor,
 * which judges by the shape of the left formula, and only if that fails inf_right_recurse_visitor,
 * which judges by the right one. Both visitors recurse through implies, so every sub-question
 * returns to syntactic_implication and its thread-local memo. classify runs
 * eventual_universal_visitor the same way through class_memo. syntactic_implication_neg normalises
 * both formulas, negating one, before calling syntactic_implication.
 */
#include "omega/ltlvisit/syntimpl.hh"

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlast/automatop.hh"
#include "omega/ltlast/visitor.hh"
#include "omega/ltlvisit/depth.hh"
#include "omega/ltlvisit/lunabbrev.hh"
#include "omega/ltlvisit/memo.hh"
#include "omega/ltlvisit/nenoform.hh"
#include "omega/ltlvisit/shapes.hh"
#include "omega/ltlvisit/simpfg.hh"
#include "omega/misc/invariant.hh"

namespace omega
{
  namespace ltl
  {
    using detail::as_binop;
    using detail::as_unop;
    using detail::is_false;
    using detail::is_true;

    namespace
    {
      // Short name for the visitors' recursive calls; going through syntactic_implication keeps
      // the identical, true and false shortcuts and the memo for every sub-question.
      bool implies(const formula* f, const formula* g)
      {
        return syntactic_implication(f, g);
      }

      // Each thread has its own memo pointer, so passes running on different threads do not share
      // cached answers.
      thread_local detail::pass_memo<int>* implication_memo = nullptr;

      // --- classification ----------------------------------------------

      enum
      {
        // Bit flags combined with |; a formula can carry both, and 0 means neither class was
        // recognised.
        eventual = 1,
        universal = 2
      };

      // The flags of `f`, computed once per shared subformula.
      int classify(const formula* f);

      class eventual_universal_visitor : public const_visitor
      {
      public:
        int result = 0;

        void visit(const atomic_prop*) override {}
        void visit(const constant*) override {}
        void visit(const atomic_clock_constraint*) override {}
        void visit(const clock_reset*) override {}
        void visit(const timed_next*) override {}
        void visit(const tbinop*) override {}

        // F x is eventual and G x universal, each also keeping x's own flags: for G F a, F a gives
        // eventual and G adds universal, so 3. Not, X and Finish leave 0.
        void visit(const unop* uo) override
        {
          switch (uo->op())
            {
            case unop::F:
              result = classify(uo->child()) | eventual;
              return;
            case unop::G:
              result = classify(uo->child()) | universal;
              return;
            case unop::Not:
            case unop::X:
            case unop::Finish:
              return;
            }
        }

        // Only U, R, W and M get past this switch; the result starts as the flags both operands
        // share, e.g. F a U F b gives eventual & eventual = eventual, while a U F b gives 0 &
        // eventual = 0.
        void visit(const binop* bo) override
        {
          switch (bo->op())
            {
            case binop::Xor:
            case binop::Implies:
            case binop::Equiv:
              // F a -> F b is not eventual, nor is F a ^ F b: these
              // operators keep no class of their operands.
              return;
            case binop::U:
            case binop::R:
            case binop::W:
            case binop::M:
              break;
            }
          const formula* f = bo->first();
          const formula* g = bo->second();
          result = classify(f) & classify(g);
          switch (bo->op())
            {
            // 1 U g is F g, so it is eventual whatever g is.
            case binop::U:
              if (is_true(f))
                result |= eventual;
              break;
            case binop::W:
              if (is_true(g))
                result |= eventual;
              break;
            // 0 R g is G g, so it is universal whatever g is.
            case binop::R:
              if (is_false(f))
                result |= universal;
              break;
            case binop::M:
              if (is_false(g))
                result |= universal;
              break;
            default:
              break;
            }
        }

        // A conjunction or disjunction keeps only the flags all operands share, and the loop stops
        // once none are left. The assertion rules out an empty node, which would otherwise get
        // both flags.
        void visit(const multop* mo) override
        {
          unsigned n = mo->size();
          OMEGA_ASSERT(n > 0);
          result = eventual | universal;
          for (unsigned i = 0; i < n && result; ++i)
            result &= classify(mo->nth(i));
        }

        // Automaton operators have no class; reaching one is an assertion failure.
        void visit(const automatop*) override
        {
          OMEGA_ASSERT(!"classification of an automaton operator");
        }
      };

      thread_local detail::pass_memo<int>* class_memo = nullptr;

      // depth_guard covers the whole computation, and the result is memoized under f with a null
      // second key; the lambda runs a fresh visitor on f.
      int classify(const formula* f)
      {
        detail::depth_guard guard(f);
        return detail::memoized(class_memo, f, nullptr, 0, [f] {
          eventual_universal_visitor v;
          f->accept(v);
          return v.result;
        });
      }

      // --- implication, by the shape of the right formula ---------------

      // Whether `f` implies the visited formula, judged by its shape.
      class inf_right_recurse_visitor : public const_visitor
      {
      public:
        explicit inf_right_recurse_visitor(const formula* f)
          : f_(f)
        {
        }

        // Stays false unless a visit proves that f_ implies the visited formula.
        bool result = false;

        // An atom on the right is implied only by the identical node.
        void visit(const atomic_prop* g) override { result = g == f_; }
        void visit(const atomic_clock_constraint* g) override
        {
          result = g == f_;
        }
        void visit(const clock_reset* g) override { result = g == f_; }
        void visit(const timed_next* g) override { result = g == f_; }
        void visit(const tbinop*) override {}

        // Everything implies true; false on the right yields false here, a false left side having
        // already been accepted by syntactic_implication.
        void visit(const constant* g) override
        {
          result = g->val() == constant::True;
        }

        void visit(const unop* g) override
        {
          const formula* y = g->child();
          switch (g->op())
            {
            // A negation is accepted only against the identical node.
            case unop::Not:
              result = g == f_;
              return;
            // X y is implied only by X x with x implying y.
            case unop::X:
              if (const unop* fx = as_unop(f_, unop::X))
                result = implies(fx->child(), y);
              return;
            // y implies F y, so f implying y suffices.
            case unop::F:
              result = implies(f_, y);
              return;
            // G y is accepted only when f implies false.
            case unop::G:
              result = implies(f_, constant::false_instance());
              return;
            case unop::Finish:
              return;
            }
        }

        void visit(const binop* g) override
        {
          const formula* a = g->first();
          const formula* b = g->second();
          switch (g->op())
            {
            // a U b and a W b already hold where b holds, so f implying b suffices.
            case binop::U:
            case binop::W:
              result = implies(f_, b);
              return;
            // Three ways: f is an R node whose operands imply a and b in turn; f is G x, the right
            // side is 0 R b and x implies b; or f implies both a and b, which satisfy a R b at
            // once.
            case binop::R:
              if (const binop* fr = as_binop(f_, binop::R))
                if (implies(fr->first(), a) && implies(fr->second(), b))
                  {
                    result = true;
                    return;
                  }
              if (const unop* fg = as_unop(f_, unop::G))
                if (is_false(a) && implies(fg->child(), b))
                  {
                    result = true;
                    return;
                  }
              result = implies(f_, a) && implies(f_, b);
              return;
            // Mirrors R: an M node whose operands imply a and b in turn, F x against a M 1 with x
            // implying a, or f implying both a and b.
            case binop::M:
              if (const binop* fm = as_binop(f_, binop::M))
                if (implies(fm->first(), a) && implies(fm->second(), b))
                  {
                    result = true;
                    return;
                  }
              if (const unop* ff = as_unop(f_, unop::F))
                if (is_true(b) && implies(ff->child(), a))
                  {
                    result = true;
                    return;
                  }
              result = implies(f_, a) && implies(f_, b);
              return;
            // Xor, Implies and Equiv are never accepted by shape.
            case binop::Xor:
            case binop::Implies:
            case binop::Equiv:
              return;
            }
        }

        void visit(const multop* g) override
        {
          unsigned n = g->size();
          // f implies a conjunction when it implies every conjunct, and a disjunction when it
          // implies at least one disjunct.
          if (g->op() == multop::And)
            {
              for (unsigned i = 0; i < n; ++i)
                if (!implies(f_, g->nth(i)))
                  return;
              result = true;
            }
          else
            {
              for (unsigned i = 0; i < n; ++i)
                if (implies(f_, g->nth(i)))
                  {
                    result = true;
                    return;
                  }
            }
        }

        void visit(const automatop*) override
        {
          OMEGA_ASSERT(!"syntactic implication of an automaton operator");
        }

      private:
        const formula* f_;
      };

      // --- implication, by the shape of the left formula ----------------

      // Whether the visited formula implies `g`, judged by its shape.
      class inf_left_recurse_visitor : public const_visitor
      {
      public:
        explicit inf_left_recurse_visitor(const formula* g)
          : g_(g)
        {
        }

        bool result = false;

        // Atoms are decided by the shape of the other side.
        void visit(const atomic_prop*) override {}
        void visit(const atomic_clock_constraint*) override {}
        void visit(const clock_reset*) override {}
        void visit(const timed_next*) override {}
        void visit(const tbinop*) override {}

        // False implies everything; true on the left is left to the right-shape visitor.
        void visit(const constant* f) override
        {
          result = f->val() == constant::False;
        }

        void visit(const unop* f) override
        {
          const formula* x = f->child();
          switch (f->op())
            {
            case unop::Not:
              result = f == g_;
              return;
            case unop::X:
              if (const unop* gx = as_unop(g_, unop::X))
                result = implies(x, gx->child());
              return;
            case unop::F:
              // F x = 1 U x
              result = as_binop_implies(binop::U, constant::true_instance(), x);
              return;
            case unop::G:
              // G x = 0 R x
              result
                = as_binop_implies(binop::R, constant::false_instance(), x);
              return;
            case unop::Finish:
              return;
            }
        }

        void visit(const binop* f) override
        {
          const formula* a = f->first();
          const formula* b = f->second();
          switch (f->op())
            {
            case binop::Xor:
            case binop::Implies:
            case binop::Equiv:
              return;
            case binop::U:
            case binop::R:
            case binop::W:
            case binop::M:
              break;
            }
          // Every one of these operators is monotonic in both operands.
          if (const binop* gb = as_binop(g_, f->op()))
            if (implies(a, gb->first()) && implies(b, gb->second()))
              {
                result = true;
                return;
              }
          switch (f->op())
            {
            case binop::U:
              // 1 U b is F b, so it implies F y when b implies y; otherwise a U b holds now
              // through a or b, so both implying g suffices.
              if (const unop* gf = as_unop(g_, unop::F))
                if (is_true(a) && implies(b, gf->child()))
                  {
                    result = true;
                    return;
                  }
              result = implies(a, g_) && implies(b, g_);
              return;
            case binop::W:
              // a W 0 is G a, so it implies G y when a implies y.
              if (const unop* gg = as_unop(g_, unop::G))
                if (is_false(b) && implies(a, gg->child()))
                  {
                    result = true;
                    return;
                  }
              result = implies(a, g_) && implies(b, g_);
              return;
            case binop::R:
              // 0 R b is G b; otherwise a R b forces b now, so b implying g suffices.
              if (const unop* gg = as_unop(g_, unop::G))
                if (is_false(a) && implies(b, gg->child()))
                  {
                    result = true;
                    return;
                  }
              result = implies(b, g_);
              return;
            case binop::M:
              // a M 1 is F a; otherwise a M b forces b now, so b implying g suffices.
              if (const unop* gf = as_unop(g_, unop::F))
                if (is_true(b) && implies(a, gf->child()))
                  {
                    result = true;
                    return;
                  }
              result = implies(b, g_);
              return;
            default:
              return;
            }
        }

        void visit(const multop* f) override
        {
          unsigned n = f->size();
          // A conjunction implies g when one conjunct does; a disjunction only when every disjunct
          // does.
          if (f->op() == multop::And)
            {
              for (unsigned i = 0; i < n; ++i)
                if (implies(f->nth(i), g_))
                  {
                    result = true;
                    return;
                  }
            }
          else
            {
              for (unsigned i = 0; i < n; ++i)
                if (!implies(f->nth(i), g_))
                  return;
              result = true;
            }
        }

        void visit(const automatop*) override
        {
          OMEGA_ASSERT(!"syntactic implication of an automaton operator");
        }

      private:
        const formula* g_;

        // Whether `c op x` (for F x or G x) implies g_: when g_ is an `op`
        // node whose operands `c` and `x` imply, or by the shape of the
        // `op` node itself.
        bool as_binop_implies(binop::type op, formula* c,
                              const formula* x) const
        {
          // When g_ is already an op node the operands are compared directly; otherwise the
          // temporary c op x is built from a clone of x, judged through implies, and destroyed
          // before returning.
          if (const binop* gb = as_binop(g_, op))
            if (implies(c, gb->first()) && implies(x, gb->second()))
              return true;
          formula* tmp = binop::instance(op, c, x->clone());
          bool res = implies(tmp, g_);
          tmp->destroy();
          return res;
        }
      };

      // `f` through unabbreviate_logic, simplify_f_g and the negative
      // normal form, negated first when `negate`.
      formula* normalised(const formula* f, bool negate)
      {
        // Each intermediate is destroyed as soon as the next step has consumed it, leaving only
        // the result for the caller to destroy.
        formula* n
          = negate ? unop::instance(unop::Not, f->clone()) : f->clone();
        formula* u = unabbreviate_logic(n);
        n->destroy();
        formula* s = simplify_f_g(u);
        u->destroy();
        formula* r = negative_normal_form(s, false);
        s->destroy();
        return r;
      }
    }

    bool syntactic_implication(const formula* f, const formula* g)
    {
      // Identical formulas, a true right side and a false left side are accepted before any guard
      // or memo lookup.
      if (f == g || is_true(g) || is_false(f))
        return true;
      detail::depth_guard guard(f, g);
      // Memoized on the pair (f, g): the left-shape visitor is tried first, and the right-shape
      // visitor only when it finds nothing.
      return detail::memoized(implication_memo, f, g, 0, [f, g] {
        inf_left_recurse_visitor left(g);
        f->accept(left);
        if (left.result)
          return 1;
        inf_right_recurse_visitor right(f);
        g->accept(right);
        return right.result ? 1 : 0;
      });
    }

    bool syntactic_implication_neg(const formula* f, const formula* g,
                                   bool right)
    {
      detail::depth_guard guard(f, g);
      // With right false the left side is negated, l = nnf(!f) and r = nnf(g), so the test is !f
      // implies g; with right true it is f implies !g.
      formula* l = normalised(f, !right);
      formula* r = normalised(g, right);
      bool res = syntactic_implication(l, r);
      l->destroy();
      r->destroy();
      return res;
    }

    // Bit tests on the memoized flags; a formula may be both eventual and universal.
    bool is_eventual(const formula* f)
    {
      return classify(f) & eventual;
    }

    bool is_universal(const formula* f)
    {
      return classify(f) & universal;
    }
  }
}
