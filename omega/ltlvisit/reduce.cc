/*
 * Simplifies a formula by running a sequence of passes over and over until a round leaves it
 * unchanged. The option bits choose which passes run: basic reduction, the implication and
 * eventual/universal rules of reduce_visitor, and containment checks. The other passes
 * (unabbreviation, F/G simplification, negative normal form) run every round. reduce_visitor calls
 * reduce on each operand, so operands are fully reduced, through the memo, before the rules at
 * their parent look at them. Functions here take their input as const and hand back a result
 * carrying one reference for the caller, releasing their own intermediate formulas as they go.
 */
#include "omega/ltlvisit/reduce.hh"

#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlast/automatop.hh"
#include "omega/ltlast/visitor.hh"
#include "omega/ltlvisit/basicreduce.hh"
#include "omega/ltlvisit/contain.hh"
#include "omega/ltlvisit/depth.hh"
#include "omega/ltlvisit/lunabbrev.hh"
#include "omega/ltlvisit/memo.hh"
#include "omega/ltlvisit/nenoform.hh"
#include "omega/ltlvisit/shapes.hh"
#include "omega/ltlvisit/simpfg.hh"
#include "omega/ltlvisit/syntimpl.hh"
#include "omega/misc/invariant.hh"

namespace omega
{
  namespace ltl
  {
    using detail::as_binop;

    namespace
    {
      bool implies(const formula* f, const formula* g)
      {
        return syntactic_implication(f, g);
      }

      // The rules that use syntactic implication (option 2) and the
      // eventual and universal classes (option 4).  Every operand goes
      // through the whole reduction loop before the rules of its parent.
      class reduce_visitor : public detail::atom_keeping_visitor
      {
      public:
        using detail::atom_keeping_visitor::visit;

        explicit reduce_visitor(int options)
          : options_(options)
        {
        }

        // An automaton operator reaching this pass fails the assertion; with assertions off, the
        // node is kept as it is.
        void visit(automatop* ao) override
        {
          OMEGA_ASSERT(!"reduction of an automaton operator");
          result_ = ao->clone();
        }

        // Only the operands are reduced; no rule applies to the timed operator itself.
        void visit(tbinop* tb) override
        {
          formula* f = recurse(tb->first());
          formula* g = recurse(tb->second());
          result_
            = tbinop::instance(tb->op(), tb->tstr_const(), f, g, tb->written());
        }

        void visit(unop* uo) override
        {
          formula* c = recurse(uo->child());
          if (options_ & Reduce_Eventuality_And_Universality)
            {
              // F c = c when c is eventual, and G c = c when c is universal, so the operator is
              // dropped.
              if ((uo->op() == unop::F && is_eventual(c))
                  || (uo->op() == unop::G && is_universal(c)))
                {
                  result_ = c;
                  return;
                }
            }
          result_ = unop::instance(uo->op(), c);
        }

        void visit(binop* bo) override
        {
          const binop::type op = bo->op();
          const bool eu = options_ & Reduce_Eventuality_And_Universality;
          // The right operand is reduced first so that the U and R shortcuts below can return
          // without reducing the left one at all.
          formula* g = recurse(bo->second());
          // f U g = g when g is eventual;  f R g = g when g is universal.
          if (eu
              && ((op == binop::U && is_eventual(g))
                  || (op == binop::R && is_universal(g))))
            {
              result_ = g;
              return;
            }
          formula* f = recurse(bo->first());
          if (eu)
            {
              // f M g = f & g when f is eventual;  f W g = f | g when f
              // is universal.
              if (op == binop::M && is_eventual(f))
                {
                  result_ = multop::instance(multop::And, f, g);
                  return;
                }
              if (op == binop::W && is_universal(f))
                {
                  result_ = multop::instance(multop::Or, f, g);
                  return;
                }
            }
          // by_implication releases f and g only when it returns a formula; otherwise both remain
          // owned here and go into the binop below.
          if (options_ & Reduce_Syntactic_Implications)
            if (formula* r = by_implication(op, f, g))
              {
                result_ = r;
                return;
              }
          result_ = binop::instance(op, f, g);
        }

        void visit(multop* mo) override
        {
          const multop::type op = mo->op();
          std::vector<formula*> res;
          unsigned n = mo->size();
          res.reserve(n);
          for (unsigned i = 0; i < n; ++i)
            res.push_back(recurse(mo->nth(i)));

          if (options_ & Reduce_Syntactic_Implications)
            {
              // Redundant operands are dropped first; the contradiction test then runs on what
              // remains.
              drop_implied(op, res);
              // f1 | f2 = 1 when !f1 implies f2;  f1 & f2 = 0 when f1
              // implies !f2.
              const bool right = op == multop::And;
              // With And, this asks whether res[i] implies !res[j]; with Or, whether !res[i]
              // implies res[j]. In either case the whole formula collapses to a constant.
              for (std::size_t i = 0; i < res.size(); ++i)
                for (std::size_t j = 0; j < res.size(); ++j)
                  if (i != j
                      && syntactic_implication_neg(res[i], res[j], right))
                    {
                      // The constant replaces every operand, so all of them are released.
                      for (formula* r: res)
                        r->destroy();
                      result_ = right ? constant::false_instance()
                                      : constant::true_instance();
                      return;
                    }
            }
          result_
            = multop::instance(op, new multop::vec(res.begin(), res.end()));
        }

      private:
        // The bit mask given to reduce; it is passed down unchanged to each operand.
        int options_;

        // Going through reduce gives the operand the memo and the whole round loop, not just this
        // visitor's rules.
        formula* recurse(const formula* f) { return reduce(f, options_); }

        // The rules of `op` that use syntactic implication between its
        // operands `f` and `g`.  When one applies, returns its result and
        // releases `f` and `g`; else returns null and keeps them.
        static formula* by_implication(binop::type op, formula* f, formula* g)
        {
          formula* res = nullptr;
          switch (op)
            {
            case binop::U:
              // f U g = g when f implies g; f U g = F g when !g implies f; and f U (a U b) or f U
              // (a W b) equals g when f implies a.
              if (implies(f, g))
                res = g->clone();
              else if (syntactic_implication_neg(g, f, false))
                res = unop::instance(unop::F, g->clone());
              else if (const binop* h = inner(g, binop::U, binop::W))
                {
                  if (implies(f, h->first()))
                    res = g->clone();
                }
              break;
            case binop::W:
              // The same three rules as U, with W: the middle case gives true, and the nested case
              // accepts only a W.
              if (implies(f, g))
                res = g->clone();
              else if (syntactic_implication_neg(g, f, false))
                res = constant::true_instance();
              else if (const binop* h = as_binop(g, binop::W))
                {
                  if (implies(f, h->first()))
                    res = g->clone();
                }
              break;
            case binop::R:
              // f R g = g when g implies f; f R g = G g when g implies !f; f R g = g when g is a R
              // b or a M b and a implies f; and f R (a R b) = f R b when f implies a.
              if (implies(g, f))
                res = g->clone();
              else if (syntactic_implication_neg(g, f, true))
                res = unop::instance(unop::G, g->clone());
              else
                {
                  const binop* h = inner(g, binop::R, binop::M);
                  if (h && implies(h->first(), f))
                    res = g->clone();
                  else if ((h = as_binop(g, binop::R))
                           && implies(f, h->first()))
                    res = binop::instance(binop::R, f->clone(),
                                          h->second()->clone());
                }
              break;
            case binop::M:
              // The mirror of R: g when g implies f, false when g implies !f, g when g is a M b
              // with a implying f, and f M b when g is a M b or a R b with f implying a.
              if (implies(g, f))
                res = g->clone();
              else if (syntactic_implication_neg(g, f, true))
                res = constant::false_instance();
              else
                {
                  const binop* h = as_binop(g, binop::M);
                  if (h && implies(h->first(), f))
                    res = g->clone();
                  else if ((h = inner(g, binop::M, binop::R))
                           && implies(f, h->first()))
                    res = binop::instance(binop::M, f->clone(),
                                          h->second()->clone());
                }
              break;
            default:
              break;
            }
          // Every result above was built from clones, so the operands can be released without
          // freeing what the result uses.
          if (res)
            {
              f->destroy();
              g->destroy();
            }
          return res;
        }

        // `g` when it is a binop of type `a` or `b`, else null.
        static const binop* inner(const formula* g, binop::type a,
                                  binop::type b)
        {
          // The type a is tried before the type b.
          const binop* h = as_binop(g, a);
          return h ? h : as_binop(g, b);
        }

        // Compares the first operand with each later one and drops the
        // one that the other makes redundant; starts over after each drop.
        static void drop_implied(multop::type op, std::vector<formula*>& res)
        {
          // With Or, an operand that implies another adds nothing; with And, one implied by
          // another adds nothing. For example, in p | (p & q), p & q implies p, so it is dropped.
          // Operands are only ever compared with res[0].
          const bool is_or = op == multop::Or;
          bool again = true;
          while (again && res.size() > 1)
            {
              again = false;
              for (std::size_t j = 1; j < res.size(); ++j)
                {
                  formula* first = res[0];
                  formula* later = res[j];
                  std::size_t drop;
                  if (is_or && implies(later, first))
                    drop = j;
                  else if (!is_or && implies(first, later))
                    drop = j;
                  else if (is_or && implies(first, later))
                    drop = 0;
                  else if (!is_or && implies(later, first))
                    drop = 0;
                  else
                    continue;
                  res[drop]->destroy();
                  res.erase(res.begin() + drop);
                  again = true;
                  break;
                }
            }
        }
      };
    }

    namespace
    {
      // Separate from the memo of negative_normal_form: the memo is per file and per thread.
      thread_local detail::pass_memo<formula*>* memo = nullptr;

      // Runs the passes until they change nothing.  A round may take off
      // only one level of nested operators (F F ... F p), so the rounds grow
      // with the depth; should they not settle within that, every round's
      // formula is equivalent to `f` and the last one is the answer.
      formula* reduce_loop(const formula* f, int options)
      {
        formula* cur = f->clone();
        // The bound grows with the depth, so nested operators can be taken off one level per
        // round.
        const int rounds = 100 + formula_depth(f);
        for (int n = 0; n < rounds; ++n)
          {
            // Each pass returns a new formula, and the previous one is released right after its
            // successor is built.
            formula* a = unabbreviate_logic(cur);
            formula* b = simplify_f_g(a);
            a->destroy();
            formula* r = negative_normal_form(b, false);
            b->destroy();
            if (options & Reduce_Basics)
              {
                formula* s = basic_reduce(r);
                r->destroy();
                r = s;
              }
            if (options
                & (Reduce_Syntactic_Implications
                   | Reduce_Eventuality_And_Universality))
              {
                reduce_visitor v(options);
                r->accept(v);
                r->destroy();
                r = v.result();
              }
            if (options
                & (Reduce_Containment_Checks
                   | Reduce_Containment_Checks_Stronger))
              {
                formula* s = reduce_tau03(
                  r, options & Reduce_Containment_Checks_Stronger);
                r->destroy();
                r = s;
              }
            // A fixed point is detected by node identity: the round returned the same node it
            // started from.
            if (r == cur)
              {
                // r and cur are the same node holding two references, so one of them is dropped.
                r->destroy();
                return cur;
              }
            cur->destroy();
            cur = r;
          }
        return cur;
      }
    }

    formula* reduce(const formula* f, int options)
    {
      // A null formula gives a null result.
      if (!f)
        return nullptr;
      detail::depth_guard guard(f);
      // The result comes from reduce_loop, through the per-thread memo and with the options given
      // to it.
      return detail::memoized(memo, f, nullptr, options,
                              [f, options] { return reduce_loop(f, options); });
    }
  }
}
