// The synchronous product of two automata, explored on the fly.
#include "omega/tgba/tgbaproduct.hh"

#include <cassert>
#include <new>

#include "omega/kripke/kripke.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/intmix.hh"

namespace omega
{
  ////////////////////////////////////////////////////////////
  // state_product

  state_product::~state_product()
  {
    // The pair owns both of its components.
    left_->destroy();
    right_->destroy();
  }

  void state_product::destroy() const
  {
    // Reference counted: clone only bumps count_, so only the last destroy frees the state.
    if (--count_)
      return;
    // The pool pointer is read before the destructor ends the object's lifetime.
    fixed_size_pool* pool = pool_;
    this->~state_product();
    pool->deallocate(this);
  }

  int state_product::compare(const state* other) const
  {
    // Both states must be product states. They are ordered by the left component first, then the
    // right.
    assert(dynamic_cast<const state_product*>(other));
    const state_product* o = static_cast<const state_product*>(other);
    int res = left_->compare(o->left());
    if (res != 0)
      return res;
    return right_->compare(o->right());
  }

  size_t state_product::hash() const
  {
    // Mixes each side's hash before combining them.
    return static_cast<size_t>(integer_mix(left_->hash())
                               ^ integer_mix(right_->hash()));
  }

  state_product* state_product::clone() const
  {
    // Makes no copy: the same object is returned with one more reference.
    ++count_;
    return const_cast<state_product*>(this);
  }

  ////////////////////////////////////////////////////////////
  // Successor iterators

  namespace
  {
    // Shared part of the product iterators. It owns both side iterators and builds its successors
    // in the pool; a null right_ marks an iterator with no successor.
    class tgba_succ_iterator_product_common : public tgba_succ_iterator
    {
    public:
      tgba_succ_iterator_product_common(tgba_succ_iterator* left,
                                        tgba_succ_iterator* right,
                                        fixed_size_pool* pool)
        : left_(left),
          right_(right),
          pool_(pool),
          current_cond_(bddfalse)
      {
      }

      ~tgba_succ_iterator_product_common() override
      {
        delete left_;
        delete right_;
      }

      void first() override
      {
        // An earlier first() already dropped right_, so there is still no successor.
        if (!right_)
          return;
        left_->first();
        right_->first();
        // No successor on one side: none for the pair, ever.
        if (left_->done() || right_->done())
          {
            delete right_;
            right_ = nullptr;
            return;
          }
        advance_to_nonfalse();
      }

      bool done() const override { return !right_ || right_->done(); }

      state* current_state() const override
      {
        // Placement new into pool memory; state_product::destroy gives the memory back.
        void* mem = pool_->allocate();
        state* l = left_->current_state();
        state* r = right_->current_state();
        return new (mem) state_product(l, r, pool_);
      }

      bdd current_condition() const override { return current_cond_; }

      const tgba_succ_iterator* left() const { return left_; }

      const tgba_succ_iterator* right() const { return right_; }

    protected:
      // Moves to the first pair from here on whose conditions meet.
      virtual void advance_to_nonfalse() = 0;

      tgba_succ_iterator* left_;
      tgba_succ_iterator* right_;
      fixed_size_pool* pool_;
      bdd current_cond_;
    };

    // Pairs come right-major: for each right transition, every left one.
    class tgba_succ_iterator_product : public tgba_succ_iterator_product_common
    {
    public:
      // `right_common_acc` is null when the operands share no acceptance
      // variable.
      tgba_succ_iterator_product(tgba_succ_iterator* left,
                                 tgba_succ_iterator* right, const bdd& left_neg,
                                 const bdd& right_neg,
                                 bddPair* right_common_acc,
                                 fixed_size_pool* pool)
        : tgba_succ_iterator_product_common(left, right, pool),
          left_neg_(left_neg),
          right_neg_(right_neg),
          right_common_acc_(right_common_acc)
      {
      }

      void next() override
      {
        // Steps once, then skips any pair whose letters cannot hold together.
        step();
        advance_to_nonfalse();
      }

      bdd current_acceptance_conditions() const override
      {
        // The right side's acceptance is renamed to the clones of variables it shares with the
        // left.
        bdd r = right_->current_acceptance_conditions();
        // Without shared variables there is nothing to rename.
        if (right_common_acc_)
          r = bdd_replace(r, right_common_acc_);
        // Each side's condition is conjoined with the other side's all-negative cube. With left
        // {a} and right {c}, a left a becomes a&!c and a right c becomes c&!a, matching the
        // product's all_acceptance_conditions.
        return (left_->current_acceptance_conditions() & right_neg_)
               | (r & left_neg_);
      }

    protected:
      void step()
      {
        // Left inner, right outer: when the left side runs out, it restarts and the right side
        // advances. The pair is done when the right side runs out.
        left_->next();
        if (left_->done())
          {
            left_->first();
            right_->next();
          }
      }

      void advance_to_nonfalse() override
      {
        // Skips pairs whose letters have no common valuation; current_cond_ holds the conjunction
        // for the pair it stops on.
        while (!done())
          {
            bdd c = left_->current_condition() & right_->current_condition();
            if (c != bddfalse)
              {
                current_cond_ = c;
                return;
              }
            step();
          }
      }

    private:
      bdd left_neg_;
      bdd right_neg_;
      bddPair* right_common_acc_;
    };

    // The left operand is a Kripke structure: every successor of its state
    // carries the same label, so the label is conjoined once per right
    // transition.
    class tgba_succ_iterator_product_kripke
      : public tgba_succ_iterator_product_common
    {
    public:
      using tgba_succ_iterator_product_common::
        tgba_succ_iterator_product_common;

      void next() override
      {
        // While the left side has more transitions, the right transition and the conjoined letter
        // stay valid, because the left label is the same for all of them. Only a new right
        // transition needs checking.
        left_->next();
        if (!left_->done())
          return;
        left_->first();
        right_->next();
        advance_to_nonfalse();
      }

      bdd current_acceptance_conditions() const override
      {
        // Acceptance is the right operand's alone, as the constructor also sets for
        // all_acceptance_conditions.
        return right_->current_acceptance_conditions();
      }

    protected:
      void advance_to_nonfalse() override
      {
        // The left label is read once; only right transitions are skipped.
        bdd l = left_->current_condition();
        while (!right_->done())
          {
            bdd c = l & right_->current_condition();
            if (c != bddfalse)
              {
                current_cond_ = c;
                return;
              }
            right_->next();
          }
      }
    };

    const state_product* down_state(const state* s)
    {
      const state_product* p = dynamic_cast<const state_product*>(s);
      OMEGA_ASSERT(p);
      return p;
    }
  }

  ////////////////////////////////////////////////////////////
  // tgba_product

  tgba_product::tgba_product(const tgba* left, const tgba* right)
    : dict_(left->get_dict()),
      left_(left),
      right_(right),
      left_kripke_(false),
      right_shares_acc_(false),
      left_neg_(bddfalse),
      right_neg_(bddfalse),
      all_acceptance_conditions_(bddfalse),
      neg_acceptance_conditions_(bddfalse),
      right_common_acc_(nullptr),
      pool_(sizeof(state_product))
  {
    // Both operands must use one dictionary, since their variables are combined in the same BDDs.
    OMEGA_ASSERT(dict_ == right_->get_dict());

    // A Kripke structure is always put on the left, whichever side it came in on;
    // tgba_product_init swaps its initial states to match.
    if (dynamic_cast<const kripke*>(left_))
      {
        left_kripke_ = true;
      }
    else if (dynamic_cast<const kripke*>(right_))
      {
        std::swap(left_, right_);
        left_kripke_ = true;
      }

    dict_->register_all_variables_of(left_, this);
    dict_->register_all_variables_of(right_, this);

    if (left_kripke_)
      {
        // With a Kripke left, the product's acceptance is the right operand's.
        all_acceptance_conditions_ = right_->all_acceptance_conditions();
        neg_acceptance_conditions_ = right_->neg_acceptance_conditions();
        return;
      }

    bdd lna = left_->neg_acceptance_conditions();
    bdd rna = right_->neg_acceptance_conditions();
    // lna is a cube of negative literals, one per left acceptance variable, walked along its low
    // branches; the assertion checks that shape. A variable v is shared when rna implies !v.
    // Example: with left {a,b} and right {b,c}, b gets a clone b' and the right side is read with
    // b renamed to b'.
    right_common_acc_ = bdd_newpair();

    // An acceptance variable of both sides gets a clone on the right.
    for (bdd tmp = lna; tmp != bddtrue; tmp = bdd_low(tmp))
      {
        OMEGA_ASSERT(tmp != bddfalse && bdd_high(tmp) == bddfalse);
        int v = bdd_var(tmp);
        if (bdd_imp(rna, bdd_nithvar(v)) == bddtrue)
          {
            int vn = dict_->register_clone_acc(v, this);
            bdd_setpair(right_common_acc_, v, vn);
            right_shares_acc_ = true;
          }
      }

    bdd lac = left_->all_acceptance_conditions();
    bdd rac = right_->all_acceptance_conditions();
    // In that example, rna becomes !b'&!c.
    rna = bdd_replace(rna, right_common_acc_);
    rac = bdd_replace(rac, right_common_acc_);

    left_neg_ = lna;
    right_neg_ = rna;
    // After renaming, the two sides have disjoint acceptance variables.
    OMEGA_ASSERT(bdd_exist(lna, rna) == lna);
    OMEGA_ASSERT(bdd_exist(rna, lna) == rna);

    // Each side's conditions are completed with the other side's all-negative cube. The negative
    // cube joins both, giving !a&!b&!b'&!c in the example.
    all_acceptance_conditions_ = (lac & rna) | (rac & lna);
    neg_acceptance_conditions_ = lna & rna;
  }

  tgba_product::~tgba_product()
  {
    if (right_common_acc_)
      bdd_freepair(right_common_acc_);
    dict_->unregister_all_my_variables(this);
    // The cached states may be product states living in the pool.
    if (last_support_conditions_input_)
      {
        // Members such as pool_ are destroyed after this body and before the base-class destructor
        // runs, so releasing the cached states here happens while the pool still exists.
        last_support_conditions_input_->destroy();
        last_support_conditions_input_ = nullptr;
      }
    if (last_support_variables_input_)
      {
        last_support_variables_input_->destroy();
        last_support_variables_input_ = nullptr;
      }
  }

  state* tgba_product::get_init_state() const
  {
    // The pair lives in pool memory and is released through state_product::destroy.
    void* mem = pool_.allocate();
    state* l = left_->get_init_state();
    state* r = right_->get_init_state();
    return new (mem) state_product(l, r, &pool_);
  }

  tgba_succ_iterator*
  tgba_product::succ_iter(const state* local_state, const state* global_state,
                          const tgba* global_automaton) const
  {
    const state_product* s = down_state(local_state);
    // When called without a context, the product itself is the global automaton, and both sides
    // see this pair as the global state.
    if (!global_automaton)
      {
        global_automaton = this;
        global_state = local_state;
      }
    tgba_succ_iterator* li
      = left_->succ_iter(s->left(), global_state, global_automaton);
    tgba_succ_iterator* ri
      = right_->succ_iter(s->right(), global_state, global_automaton);
    if (left_kripke_)
      return new tgba_succ_iterator_product_kripke(li, ri, &pool_);
    // The rename pair is passed only when some variable was cloned.
    return new tgba_succ_iterator_product(
      li, ri, left_neg_, right_neg_,
      right_shares_acc_ ? right_common_acc_ : nullptr, &pool_);
  }

  bdd_dict* tgba_product::get_dict() const
  {
    return dict_;
  }

  std::string tgba_product::format_state(const state* s) const
  {
    const state_product* p = down_state(s);
    return left_->format_state(p->left()) + " * "
           + right_->format_state(p->right());
  }

  std::string
  tgba_product::transition_annotation(const tgba_succ_iterator* it) const
  {
    const tgba_succ_iterator_product_common* i
      = dynamic_cast<const tgba_succ_iterator_product_common*>(it);
    // The iterator must be a product iterator that still has its right side.
    OMEGA_ASSERT(i && i->right());
    std::string left = left_->transition_annotation(i->left());
    std::string right = right_->transition_annotation(i->right());
    // An empty side adds nothing; when both sides are present, they are shown as <left, right>.
    if (left.empty())
      return right;
    if (right.empty())
      return left;
    return "<" + left + ", " + right + ">";
  }

  state* tgba_product::project_state(const state* s, const tgba* t) const
  {
    const state_product* s2 = dynamic_cast<const state_product*>(s);
    OMEGA_ASSERT(s2);
    // Projecting onto the product itself returns the pair with one more reference. Otherwise the
    // left side is tried first, then the right.
    if (t == this)
      return s2->clone();
    if (state* res = left_->project_state(s2->left(), t))
      return res;
    return right_->project_state(s2->right(), t);
  }

  bdd tgba_product::all_acceptance_conditions() const
  {
    return all_acceptance_conditions_;
  }

  bdd tgba_product::neg_acceptance_conditions() const
  {
    return neg_acceptance_conditions_;
  }

  bdd tgba_product::compute_support_conditions(const state* s) const
  {
    const state_product* p = down_state(s);
    // A letter of the pair must be allowed by both sides.
    return left_->support_conditions(p->left())
           & right_->support_conditions(p->right());
  }

  bdd tgba_product::compute_support_variables(const state* s) const
  {
    const state_product* p = down_state(s);
    // Conjoining the two support cubes gathers the variables of both sides.
    return left_->support_variables(p->left())
           & right_->support_variables(p->right());
  }

  ////////////////////////////////////////////////////////////
  // tgba_product_init

  tgba_product_init::tgba_product_init(const tgba* left, const tgba* right,
                                       const state* left_init,
                                       const state* right_init)
    : tgba_product(left, right),
      left_init_(left_init),
      right_init_(right_init)
  {
    // The base constructor swaps the operands when the Kripke structure came in on the right, and
    // the initial states follow the same swap.
    if (left_ != left)
      std::swap(left_init_, right_init_);
  }

  state* tgba_product_init::get_init_state() const
  {
    void* mem = pool_.allocate();
    // Clones of the stored initial states, so each call returns an independent pair.
    state* l = left_init_->clone();
    state* r = right_init_->clone();
    return new (mem) state_product(l, r, &pool_);
  }
}
