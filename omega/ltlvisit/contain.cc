// Language containment of untimed formulas by emptiness of products of
// their translations, and the reduction that uses it.
#include "omega/ltlvisit/contain.hh"

#include <memory>
#include <stdexcept>
#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/clone.hh"
#include "omega/ltlvisit/depth.hh"
#include "omega/ltlvisit/tunabbrev.hh"
#include "omega/misc/optionmap.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaproduct.hh"
#include "omega/tgbaalgos/gtec/gtec.hh"
#include "omega/tgbaalgos/ltl2tgba_fm.hh"

namespace omega
{
  namespace ltl
  {
    namespace
    {
      struct formula_releaser
      {
        void operator()(const formula* f) const { f->destroy(); }
      };
      // One reference to a formula, dropped at the end of the scope.
      typedef std::unique_ptr<formula, formula_releaser> held_formula;

      void require_formula(const formula* f)
      {
        if (!f)
          throw std::invalid_argument("language containment: no formula");
      }
    }

    language_containment_checker::language_containment_checker(
      bdd_dict* dict, bool split_assignments, bool merge_equivalent_states,
      bool join_same_label, bool fair_loop_approx)
      : dict_(dict),
        split_assignments_(split_assignments),
        merge_equivalent_states_(merge_equivalent_states),
        join_same_label_(join_same_label),
        fair_loop_approx_(fair_loop_approx)
    {
    }

    language_containment_checker::~language_containment_checker()
    {
      for (auto& r: records_)
        {
          delete r.second.automaton;
          r.first->destroy();
        }
      for (auto& r: refused_)
        r.first->destroy();
    }

    language_containment_checker::record_*
    language_containment_checker::find_or_translate_(const formula* f,
                                                     std::string& why)
    {
      require_formula(f);
      auto i = records_.find(f);
      if (i != records_.end())
        return &i->second;
      auto r = refused_.find(f);
      if (r != refused_.end())
        {
          why = r->second;
          return nullptr;
        }
      tgba* a;
      try
        {
          a = ltl_to_tgba_fm(f, dict_, split_assignments_,
                             merge_equivalent_states_, join_same_label_,
                             fair_loop_approx_, nullptr, 0);
        }
      catch (const std::invalid_argument& e)
        {
          // The translation refuses formulas outside its domain before it
          // builds anything; remember the refusal.
          why = e.what();
          refused_.emplace(f->clone(), why);
          return nullptr;
        }
      record_& rec = records_[f->clone()];
      rec.automaton = a;
      return &rec;
    }

    language_containment_checker::record_*
    language_containment_checker::register_formula_(const formula* f)
    {
      std::string why;
      if (record_* r = find_or_translate_(f, why))
        return r;
      throw std::invalid_argument("language containment: " + why);
    }

    language_containment_checker::record_*
    language_containment_checker::register_negation_(const formula* f)
    {
      require_formula(f);
      held_formula n(unop::instance(unop::Not, f->clone()));
      return register_formula_(n.get());
    }

    bool language_containment_checker::translatable(const formula* f)
    {
      std::string why;
      return find_or_translate_(f, why) != nullptr;
    }

    bool language_containment_checker::incompatible_(record_* l, record_* g)
    {
      auto known = l->disjoint_with.find(g);
      if (known != l->disjoint_with.end())
        return known->second;

      tgba_product p(l->automaton, g->automaton);
      std::unique_ptr<emptiness_check> ec(couvreur99(
        &p, option_map(), numbered_state_heap_hash_map_factory::instance()));
      std::unique_ptr<emptiness_check_result> run(ec->check());
      ++products_checked_;
      bool disjoint = !run;
      l->disjoint_with[g] = disjoint;
      g->disjoint_with[l] = disjoint;
      // The result and the check go before the product they read.
      run.reset();
      ec.reset();
      return disjoint;
    }

    bool language_containment_checker::contained(const formula* l,
                                                 const formula* g)
    {
      record_* rl = register_formula_(l);
      return incompatible_(rl, register_negation_(g));
    }

    bool language_containment_checker::neg_contained(const formula* l,
                                                     const formula* g)
    {
      record_* nl = register_negation_(l);
      return incompatible_(nl, register_negation_(g));
    }

    bool language_containment_checker::contained_neg(const formula* l,
                                                     const formula* g)
    {
      record_* rl = register_formula_(l);
      return incompatible_(rl, register_formula_(g));
    }

    bool language_containment_checker::equal(const formula* l, const formula* g)
    {
      return contained(l, g) && contained(g, l);
    }

    namespace
    {
      typedef bool (language_containment_checker::*query)(const formula*,
                                                          const formula*);

      // What every visitor of one reduction shares: the checker, the rule
      // set, and the result of each subformula already reduced (formulas
      // share their subformulas, so a tree walk could take exponential
      // time).  Keys and values hold one reference each.
      struct reduction
      {
        language_containment_checker* lcc;
        bool stronger;
        std::unordered_map<const formula*, formula*, formula_ptr_hash> done;

        ~reduction()
        {
          for (auto& d: done)
            {
              d.first->destroy();
              d.second->destroy();
            }
        }

        // The answer of `q`.  When a formula of the question has no
        // untimed translation, only a constant on the other side can still
        // decide it; otherwise the answer is false, so the rule that asks is
        // not applied.
        bool ask(query q, const formula* l, const formula* g)
        {
          if (lcc->translatable(l) && lcc->translatable(g))
            return (lcc->*q)(l, g);
          const formula* t = constant::true_instance();
          const formula* f = constant::false_instance();
          if (q == &language_containment_checker::contained)
            return l == f || g == t;
          if (q == &language_containment_checker::neg_contained)
            return l == t || g == t;
          if (q == &language_containment_checker::contained_neg)
            return l == f || g == f;
          return false;
        }
      };

      class reduce_tau03_visitor : public clone_visitor
      {
      public:
        explicit reduce_tau03_visitor(reduction& r)
          : r_(r)
        {
        }

        using clone_visitor::visit;

        // The clock of a timed next-step belongs to its operand as written.
        void visit(timed_next* tn) override { result_ = tn->clone(); }

        // No rule looks inside an automaton operator: kept as written.
        void visit(automatop* ao) override { result_ = ao->clone(); }

        void visit(unop* uo) override
        {
          formula* c = recurse(uo->child());
          if (uo->op() == unop::X && r_.stronger
              && r_.ask(&language_containment_checker::equal, c, uo))
            {
              result_ = c;
              return;
            }
          result_ = unop::instance(uo->op(), c);
        }

        void visit(binop* bo) override
        {
          formula* a = recurse(bo->first());
          formula* b = recurse(bo->second());
          formula* res = reduce_binop(bo, a, b);
          if (res)
            {
              a->destroy();
              b->destroy();
              result_ = res;
            }
          else
            result_ = binop::instance(bo->op(), a, b);
        }

        void visit(multop* mo) override
        {
          const bool is_or = mo->op() == multop::Or;
          std::vector<formula*> v;
          unsigned n = mo->size();
          v.reserve(n);
          for (unsigned i = 0; i < n; ++i)
            v.push_back(recurse(mo->nth(i)));

          if (absorb(is_or, v))
            {
              for (formula* f: v)
                if (f)
                  f->destroy();
              result_ = is_or ? constant::true_instance()
                              : constant::false_instance();
              return;
            }
          multop::vec* kept = new multop::vec;
          for (formula* f: v)
            if (f)
              kept->push_back(f);
          result_ = multop::instance(mo->op(), kept);
        }

        formula* recurse(formula* f) override
        {
          auto i = r_.done.find(f);
          if (i != r_.done.end())
            return i->second->clone();
          reduce_tau03_visitor v(r_);
          f->accept(v);
          formula* res = v.result();
          r_.done.emplace(f->clone(), res->clone());
          return res;
        }

      private:
        reduction& r_;

        // The simpler form of the binary node `n` over its reduced
        // operands `a` and `b`, with a new reference; null when no rule
        // applies.  `a` and `b` are left to the caller.
        formula* reduce_binop(const binop* n, formula* a, formula* b)
        {
          const query contained = &language_containment_checker::contained;
          switch (n->op())
            {
            case binop::U:
            case binop::W:
              if (r_.stronger ? r_.ask(contained, n, b)
                              : r_.ask(contained, a, b))
                return b->clone();
              if (r_.ask(&language_containment_checker::neg_contained, a, b))
                {
                  if (n->op() == binop::W)
                    return constant::true_instance();
                  return unop::instance(unop::F, b->clone());
                }
              return nullptr;
            case binop::R:
            case binop::M:
              if (r_.ask(contained, b, a))
                return b->clone();
              if (r_.ask(&language_containment_checker::contained_neg, a, b))
                {
                  if (n->op() == binop::M)
                    return constant::false_instance();
                  return unop::instance(unop::G, b->clone());
                }
              return nullptr;
            case binop::Xor:
            case binop::Implies:
            case binop::Equiv:
              return nullptr;
            }
          return nullptr;
        }

        // Compares the reduced operands `v` of an Or (`is_or`) or an And
        // pairwise, in order, and sets to null those that another operand
        // makes redundant (they are released).  True when the whole node
        // is a constant: true for an Or, false for an And.
        bool absorb(bool is_or, std::vector<formula*>& v)
        {
          const query contained = &language_containment_checker::contained;
          const query absorbing
            = is_or ? &language_containment_checker::neg_contained
                    : &language_containment_checker::contained_neg;
          for (std::size_t i = 0; i + 1 < v.size(); ++i)
            for (std::size_t j = i + 1; v[i] && j < v.size(); ++j)
              {
                if (!v[j])
                  continue;
                if (r_.ask(absorbing, v[i], v[j]))
                  return true;
                // Of two equivalent operands, an Or keeps the later one and
                // an And the earlier one.
                std::size_t drop;
                if (r_.ask(contained, v[i], v[j]))
                  drop = is_or ? i : j;
                else if (r_.ask(contained, v[j], v[i]))
                  drop = is_or ? j : i;
                else
                  continue;
                v[drop]->destroy();
                v[drop] = nullptr;
              }
          return false;
        }
      };
    }

    formula* reduce_tau03(const formula* f, bool stronger)
    {
      if (!f)
        throw std::invalid_argument("reduce_tau03: no formula");
      detail::depth_guard guard(f);
      bdd_dict dict;
      formula* res;
      {
        language_containment_checker lcc(&dict, true, true, false, false);
        held_formula g(unabbreviate_ltl(f));
        reduction r{&lcc, stronger, {}};
        reduce_tau03_visitor v(r);
        g->accept(v);
        res = v.result();
      }
      return res;
    }
  }
}
