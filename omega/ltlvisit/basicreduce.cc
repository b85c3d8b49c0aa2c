#include "omega/ltlvisit/basicreduce.hh"

#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlast/automatop.hh"
#include "omega/ltlast/visitor.hh"
#include "omega/ltlvisit/memo.hh"
#include "omega/ltlvisit/shapes.hh"
#include "omega/misc/invariant.hh"

namespace omega
{
  namespace ltl
  {
    using detail::as_binop;
    using detail::as_unop;
    using detail::is_constant;
    using detail::is_false;
    using detail::is_true;

    namespace
    {
      bool is_until_like(binop::type op)
      {
        return op == binop::U || op == binop::W;
      }

      bool is_release_like(binop::type op)
      {
        return op == binop::R || op == binop::M;
      }

      formula* make_multop(multop::type op, std::vector<formula*>& v)
      {
        multop::vec* mv = new multop::vec(v.begin(), v.end());
        v.clear();
        return multop::instance(op, mv);
      }

      void release(std::vector<formula*>& v)
      {
        for (formula* f: v)
          f->destroy();
        v.clear();
      }

      class basic_reduce_visitor : public detail::atom_keeping_visitor
      {
      public:
        using detail::atom_keeping_visitor::visit;

        void visit(automatop* ao) override
        {
          // Nothing builds automaton operators before this pass.
          OMEGA_ASSERT(!"basic_reduce on an automaton operator");
          result_ = ao->clone();
        }

        void visit(unop* uo) override
        {
          formula* c = basic_reduce(uo->child());
          switch (uo->op())
            {
            case unop::Not:
            case unop::Finish:
              result_ = unop::instance(uo->op(), c);
              return;

            case unop::X:
              if (is_constant(c) || is_GF(c))
                {
                  result_ = c;
                  return;
                }
              if (const multop* mo = dynamic_cast<const multop*>(c))
                {
                  // X(a & GF b) = X a & GF b; X(GF a | GF b) = GF a | GF b.
                  std::vector<formula*> others, gf;
                  split_gf(mo, others, gf);
                  multop::type op = mo->op();
                  std::vector<formula*> res;
                  if (!others.empty())
                    res.push_back(
                      unop::instance(unop::X, make_multop(op, others)));
                  if (!gf.empty())
                    res.push_back(make_multop(op, gf));
                  c->destroy();
                  result_ = make_multop(op, res);
                  return;
                }
              result_ = unop::instance(unop::X, c);
              return;

            case unop::F:
              if (is_constant(c))
                {
                  result_ = c;
                  return;
                }
              if (const unop* x = as_unop(c, unop::X))
                {
                  // F X d = X F d
                  formula* d = basic_reduce(x->child());
                  result_ = reduce_new(
                    unop::instance(unop::X, unop::instance(unop::F, d)));
                  c->destroy();
                  return;
                }
              result_ = unop::instance(unop::F, c);
              return;

            case unop::G:
              if (is_constant(c))
                {
                  result_ = c;
                  return;
                }
              if (const binop* bo = as_binop(c))
                if (bo->op() == binop::R)
                  {
                    // G(e R g) = G g
                    result_
                      = unop::instance(unop::G, basic_reduce(bo->second()));
                    c->destroy();
                    return;
                  }
              if (const unop* x = as_unop(c, unop::X))
                {
                  // G X d = X G d
                  formula* d = basic_reduce(x->child());
                  result_ = reduce_new(
                    unop::instance(unop::X, unop::instance(unop::G, d)));
                  c->destroy();
                  return;
                }
              if (const multop* mo = dynamic_cast<const multop*>(c))
                if (mo->op() == multop::Or)
                  {
                    // G(a | GF b) = G a | GF b
                    std::vector<formula*> others, gf;
                    split_gf(mo, others, gf);
                    std::vector<formula*> res;
                    if (!others.empty())
                      res.push_back(unop::instance(
                        unop::G, make_multop(multop::Or, others)));
                    res.insert(res.end(), gf.begin(), gf.end());
                    gf.clear();
                    c->destroy();
                    result_ = make_multop(multop::Or, res);
                    return;
                  }
              result_ = unop::instance(unop::G, c);
              return;
            }
          OMEGA_ASSERT(0);
          result_ = unop::instance(uo->op(), c);
        }

        void visit(binop* bo) override
        {
          binop::type op = bo->op();
          if (op == binop::Xor || op == binop::Implies || op == binop::Equiv)
            {
              formula* g = basic_reduce(bo->second());
              formula* f = basic_reduce(bo->first());
              result_ = binop::instance(op, f, g);
              return;
            }

          formula* f = basic_reduce(bo->first());
          formula* g = basic_reduce(bo->second());

          // f W false = G f;  f M true = F f
          if (op == binop::W && is_false(g))
            {
              result_ = unop::instance(unop::G, f);
              return;
            }
          if (op == binop::M && is_true(g))
            {
              result_ = unop::instance(unop::F, f);
              return;
            }
          // f op true = true;  f op false = false
          if (is_constant(g))
            {
              f->destroy();
              result_ = g;
              return;
            }
          // X x op X y = X(x op y)
          {
            const unop* fx = as_unop(f, unop::X);
            const unop* gx = as_unop(g, unop::X);
            if (fx && gx)
              {
                formula* x = basic_reduce(fx->child());
                formula* y = basic_reduce(gx->child());
                result_ = unop::instance(unop::X,
                                         reduce_new(binop::instance(op, x, y)));
                f->destroy();
                g->destroy();
                return;
              }
          }
          if (is_until_like(op))
            {
              // f U G f = G f;  f U (G f | h) = f W h  (and likewise for W)
              const unop* gg = as_unop(g, unop::G);
              if (gg && gg->child() == f)
                {
                  f->destroy();
                  result_ = g;
                  return;
                }
              if (formula* rest = without_operand(g, multop::Or, unop::G, f))
                {
                  g->destroy();
                  result_ = binop::instance(binop::W, f, rest);
                  return;
                }
            }
          else
            {
              // f R F f = F f;  f R (F f & h) = f M h  (and likewise for M)
              const unop* gf = as_unop(g, unop::F);
              if (gf && gf->child() == f)
                {
                  f->destroy();
                  result_ = g;
                  return;
                }
              if (formula* rest = without_operand(g, multop::And, unop::F, f))
                {
                  g->destroy();
                  result_ = binop::instance(binop::M, f, rest);
                  return;
                }
            }
          result_ = binop::instance(op, f, g);
        }

        void visit(multop* mo) override
        {
          multop::type op = mo->op();
          unsigned n = mo->size();
          std::vector<formula*> res;
          res.reserve(n);
          for (unsigned i = 0; i < n; ++i)
            res.push_back(basic_reduce(mo->nth(i)));

          std::vector<bool> consumed(n, false);
          std::vector<formula*> kept; // unchanged operands, combinations
          std::vector<formula*> xs;   // X x: x
          std::vector<formula*> fgs;  // F x (Or) / G x (And): x
          std::vector<formula*> inf;  // GF x (Or) / FG x (And): x
          std::vector<formula*> uw;   // results of the U/W groups
          std::vector<formula*> rm;   // results of the R/M groups

          const bool is_and = op == multop::And;
          const unop::type merged = is_and ? unop::G : unop::F;
          const unop::type partner = is_and ? unop::F : unop::G;

          for (unsigned i = 0; i < n; ++i)
            {
              if (consumed[i])
                continue;
              formula* cur = res[i];
              if (const unop* x = as_unop(cur, unop::X))
                {
                  xs.push_back(x->child()->clone());
                  continue;
                }
              if (is_and ? is_FG(cur) : is_GF(cur))
                {
                  const unop* outer = static_cast<const unop*>(cur);
                  const unop* inner = static_cast<const unop*>(outer->child());
                  inf.push_back(inner->child()->clone());
                  continue;
                }
              if (const unop* u = as_unop(cur, merged))
                {
                  fgs.push_back(u->child()->clone());
                  continue;
                }
              if (const unop* u = as_unop(cur, partner))
                {
                  if (!combine_with_partners(u, i, res, consumed, kept, is_and))
                    kept.push_back(cur->clone());
                  continue;
                }
              if (const binop* bo = as_binop(cur))
                {
                  if (is_until_like(bo->op()))
                    {
                      uw.push_back(group(bo, i, res, consumed, is_and, true));
                      continue;
                    }
                  if (is_release_like(bo->op()))
                    {
                      rm.push_back(group(bo, i, res, consumed, is_and, false));
                      continue;
                    }
                }
              kept.push_back(cur->clone());
            }
          release(res);

          if (!xs.empty())
            kept.push_back(unop::instance(unop::X, make_multop(op, xs)));
          if (!fgs.empty())
            kept.push_back(unop::instance(merged, make_multop(op, fgs)));
          if (!uw.empty())
            kept.push_back(make_multop(op, uw));
          if (!rm.empty())
            kept.push_back(make_multop(op, rm));
          if (!inf.empty())
            {
              // GF(a | b) for Or, FG(a & b) for And
              formula* m = make_multop(op, inf);
              kept.push_back(
                unop::instance(partner, unop::instance(merged, m)));
            }
          result_ = make_multop(op, kept);
        }

        void visit(tbinop* tb) override
        {
          formula* f = basic_reduce(tb->first());
          formula* g = basic_reduce(tb->second());
          bool release_family = (tb->op() / 4) % 2 == 1;
          if (release_family && is_true(g))
            {
              f->destroy();
              result_ = g;
              return;
            }
          if (!release_family && is_false(g))
            {
              f->destroy();
              result_ = g;
              return;
            }
          result_
            = tbinop::instance(tb->op(), tb->tstr_const(), f, g, tb->written());
        }

      private:
        // Reduces a formula this pass built, and releases it.
        static formula* reduce_new(formula* f)
        {
          formula* r = basic_reduce(f);
          f->destroy();
          return r;
        }

        // Splits the operands of `mo` into those that are G F x and the
        // others, each with a new reference.
        static void split_gf(const multop* mo, std::vector<formula*>& others,
                             std::vector<formula*>& gf)
        {
          for (unsigned i = 0; i < mo->size(); ++i)
            {
              const formula* o = mo->nth(i);
              (is_GF(o) ? gf : others).push_back(o->clone());
            }
        }

        // When `g` is a `mop` node with an operand `uop f`, the same node
        // without the first such operand (new reference); else null.
        static formula* without_operand(const formula* g, multop::type mop,
                                        unop::type uop, const formula* f)
        {
          const multop* mo = dynamic_cast<const multop*>(g);
          if (!mo || mo->op() != mop)
            return nullptr;
          unsigned n = mo->size();
          for (unsigned i = 0; i < n; ++i)
            {
              const unop* u = as_unop(mo->nth(i), uop);
              if (u && u->child() == f)
                {
                  std::vector<formula*> rest;
                  for (unsigned j = 0; j < n; ++j)
                    if (j != i)
                      rest.push_back(mo->nth(j)->clone());
                  return make_multop(mop, rest);
                }
            }
          return nullptr;
        }

        // In a conjunction, F b combines with a later b R c or b M c into
        // b M c, and with a later a U b or a W b into a U b.  In a
        // disjunction, G a combines with a later a U b or a W b into a W b.
        // The combinations go to `kept` and their partners are consumed.
        // Returns whether any partner was found.
        static bool combine_with_partners(const unop* u, unsigned i,
                                          const std::vector<formula*>& res,
                                          std::vector<bool>& consumed,
                                          std::vector<formula*>& kept,
                                          bool is_and)
        {
          const formula* b = u->child();
          bool found = false;
          for (unsigned j = i + 1; j < res.size(); ++j)
            {
              if (consumed[j])
                continue;
              const binop* bo = as_binop(res[j]);
              if (!bo)
                continue;
              formula* l = const_cast<formula*>(bo->first());
              formula* r = const_cast<formula*>(bo->second());
              formula* comb = nullptr;
              if (is_and)
                {
                  if (is_release_like(bo->op()) && l == b)
                    comb = binop::instance(binop::M, l->clone(), r->clone());
                  else if (is_until_like(bo->op()) && r == b)
                    comb = binop::instance(binop::U, l->clone(), r->clone());
                }
              else if (is_until_like(bo->op()) && l == b)
                comb = binop::instance(binop::W, l->clone(), r->clone());
              if (comb)
                {
                  kept.push_back(comb);
                  consumed[j] = true;
                  found = true;
                }
            }
          return found;
        }

        // Merges the group of `bo` (until-like when `until`, else
        // release-like) from operand i on, and returns the merged formula.
        //
        // The operands sharing `bo`'s fixed side (the right one of U/W in a
        // conjunction, the left one in a disjunction; the other way round
        // for R/M) are consumed and their other sides collected, and so are
        // the F (conjunction) or G (disjunction) nodes over the fixed side,
        // which make the result strong.
        static formula* group(const binop* bo, unsigned i,
                              const std::vector<formula*>& res,
                              std::vector<bool>& consumed, bool is_and,
                              bool until)
        {
          // The fixed side is the right one for U/W in a conjunction and
          // for R/M in a disjunction.
          const bool fixed_right = is_and == until;
          const formula* fixed = fixed_right ? bo->second() : bo->first();
          const binop::type weak = until ? binop::W : binop::R;
          const binop::type strong = until ? binop::U : binop::M;
          // In a conjunction, F over the fixed side makes W and R strong; in
          // a disjunction, G over it makes U and M weak.
          const unop::type absorbed = is_and ? unop::F : unop::G;
          // The kind that the result has when every member has it.
          const binop::type uniform = is_and ? weak : strong;

          std::vector<formula*> others;
          bool all_uniform = true;
          bool absorbed_seen = false;
          for (unsigned j = i; j < res.size(); ++j)
            {
              if (consumed[j])
                continue;
              const formula* o = res[j];
              if (const binop* m = as_binop(o))
                {
                  bool member
                    = until ? is_until_like(m->op()) : is_release_like(m->op());
                  const formula* side = fixed_right ? m->second() : m->first();
                  if (member && side == fixed)
                    {
                      const formula* other
                        = fixed_right ? m->first() : m->second();
                      others.push_back(other->clone());
                      if (m->op() != uniform)
                        all_uniform = false;
                      consumed[j] = true;
                    }
                  continue;
                }
              const unop* u = as_unop(o, absorbed);
              if (u && u->child() == fixed)
                {
                  absorbed_seen = true;
                  consumed[j] = true;
                }
            }
          multop::type mop = is_and ? multop::And : multop::Or;
          formula* merged = make_multop(mop, others);
          binop::type rop = all_uniform && !absorbed_seen
                              ? uniform
                              : (uniform == weak ? strong : weak);
          formula* f = fixed->clone();
          return fixed_right ? binop::instance(rop, merged, f)
                             : binop::instance(rop, f, merged);
        }
      };
    }

    namespace
    {
      thread_local detail::pass_memo<formula*>* memo = nullptr;
    }

    formula* basic_reduce(const formula* f)
    {
      return detail::run_pass<basic_reduce_visitor>(memo, f, 0);
    }

    bool is_GF(const formula* f)
    {
      const unop* g = as_unop(f, unop::G);
      return g && as_unop(g->child(), unop::F);
    }

    bool is_FG(const formula* f)
    {
      const unop* u = as_unop(f, unop::F);
      return u && as_unop(u->child(), unop::G);
    }
  }
}
