// Formulas read as Boolean combinations of atoms, and back.
#include "omega/tgba/formula2bdd.hh"

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlast/visitor.hh"
#include "omega/misc/invariant.hh"
#include "omega/misc/minato.hh"
#include "omega/tgba/bdddict.hh"

namespace omega
{
  namespace
  {
    using namespace ltl;

    // Builds the BDD bottom-up. Boolean connectives combine the BDDs of their operands, each
    // obtained through formula_to_bdd with a fresh visitor. Every other node becomes a single
    // variable registered for owner_. result_ holds the answer once accept() returns.
    class formula_to_bdd_visitor : public const_visitor
    {
    public:
      formula_to_bdd_visitor(bdd_dict* d, const void* owner)
        : dictionary_(d),
          owner_(owner),
          result_(bddfalse)
      {
      }

      const bdd& result() const { return result_; }

      void visit(const atomic_prop* node) override { atom(node); }

      void visit(const constant* node) override
      {
        switch (node->val())
          {
          case constant::True:
            result_ = bddtrue;
            return;
          case constant::False:
            result_ = bddfalse;
            return;
          }
        OMEGA_ASSERT(!"unknown constant");
      }

      void visit(const binop* node) override
      {
        // Both operands are converted before the operator is looked at. Example: a -> b becomes
        // bdd_apply(a, b, imp), which is !a | b.
        bdd first = recurse(node->first());
        bdd second = recurse(node->second());
        switch (node->op())
          {
          case binop::Xor:
            result_ = bdd_apply(first, second, bddop_xor);
            return;
          case binop::Implies:
            result_ = bdd_apply(first, second, bddop_imp);
            return;
          case binop::Equiv:
            result_ = bdd_apply(first, second, bddop_biimp);
            return;
          case binop::U:
          case binop::R:
          case binop::W:
          case binop::M:
            // A temporal node is an atom; its operands' atoms are
            // registered all the same.
            atom(node);
            return;
          }
        OMEGA_ASSERT(!"unknown binop type");
      }

      void visit(const unop* node) override
      {
        switch (node->op())
          {
          case unop::Not:
            result_ = bdd_not(recurse(node->child()));
            return;
          case unop::X:
          case unop::F:
          case unop::G:
            atom(node);
            return;
          case unop::Finish:
            OMEGA_ASSERT(!"unsupported operator");
          }
        OMEGA_ASSERT(!"unknown unop type");
      }

      void visit(const multop* node) override
      {
        // Or folds from bddfalse and And folds from bddtrue, so an operator with no operands
        // yields false and true respectively.
        bdd res;
        switch (node->op())
          {
          case multop::Or:
            res = bddfalse;
            for (unsigned i = 0; i < node->size(); ++i)
              res |= recurse(node->nth(i));
            break;
          case multop::And:
            res = bddtrue;
            for (unsigned i = 0; i < node->size(); ++i)
              res &= recurse(node->nth(i));
            break;
          default:
            OMEGA_ASSERT(!"unknown multop type");
          }
        result_ = res;
      }

      void visit(const atomic_clock_constraint* node) override { atom(node); }

      void visit(const clock_reset* node) override { atom(node); }

      void visit(const timed_next* node) override { atom(node); }

      void visit(const tbinop* node) override { atom(node); }

      void visit(const automatop*) override
      {
        OMEGA_ASSERT(!"unsupported operator");
      }

    private:
      // The node becomes the positive literal of the proposition variable the dictionary gives it
      // for owner_.
      void atom(const formula* node)
      {
        result_ = bdd_ithvar(dictionary_->register_proposition(node, owner_));
      }

      bdd recurse(const formula* f)
      {
        return formula_to_bdd(f, dictionary_, owner_);
      }

      bdd_dict* dictionary_;
      const void* owner_;
      bdd result_;
    };
  }

  // Walks the cube down from its root. A node whose high branch is false means the variable
  // appears negated, and the walk continues low. Otherwise the low branch must be false, and the
  // walk continues high. Example: a & !b, with a ordered first, collects a and then Not b into the
  // And.
  ltl::formula* conj_bdd_to_formula(bdd b, const var_formula_fn& var_formula)
  {
    if (b == bddfalse)
      return constant::false_instance();
    multop::vec* v = new multop::vec;
    while (b != bddtrue)
      {
        formula* res = var_formula(bdd_var(b));
        bdd high = bdd_high(b);
        if (high == bddfalse)
          {
            res = unop::instance(unop::Not, res);
            b = bdd_low(b);
          }
        else
          {
            OMEGA_ASSERT(bdd_low(b) == bddfalse);
            b = high;
          }
        // Reaching false partway through means b was not a cube, since each node of a cube has
        // exactly one branch that stays off false.
        OMEGA_ASSERT(b != bddfalse);
        v->push_back(res);
      }
    return multop::instance(multop::And, v);
  }

  ltl::formula* bdd_to_formula(bdd f, const var_formula_fn& var_formula)
  {
    if (f == bddfalse)
      return ltl::constant::false_instance();
    ltl::multop::vec* v = new ltl::multop::vec;
    // next() yields the cubes of an irredundant cover of f one at a time and returns bddfalse once
    // all of them are used up.
    minato_isop isop(f);
    for (bdd cube = isop.next(); cube != bddfalse; cube = isop.next())
      v->push_back(conj_bdd_to_formula(cube, var_formula));
    return ltl::multop::instance(ltl::multop::Or, v);
  }

  bdd formula_to_bdd(const ltl::formula* f, bdd_dict* d, const void* for_me)
  {
    // Each call, including every recursive one, uses its own visitor, so a subformula's result
    // never overwrites its parent's result_.
    formula_to_bdd_visitor v(d, for_me);
    f->accept(v);
    return v.result();
  }

  ltl::formula* bdd_to_formula(bdd f, const bdd_dict* d)
  {
    // clone() gives the caller the reference that var_formula_fn requires. The assertion accepts
    // only proposition-kind variables, so acceptance or state variables stop here.
    return bdd_to_formula(f, [d](int var) {
      auto i = d->var_formula_map.find(var);
      OMEGA_ASSERT(i != d->var_formula_map.end());
      return i->second->clone();
    });
  }
}
