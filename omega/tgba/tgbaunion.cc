// The union of the languages of two automata, on the fly.
#include "omega/tgba/tgbaunion.hh"

#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/intmix.hh"

namespace omega
{
  namespace
  {
    const state_union* down(const state* s)
    {
      const state_union* u = dynamic_cast<const state_union*>(s);
      OMEGA_ASSERT(u);
      return u;
    }

    // Initial state first, then left states, then right states.
    int kind(const state_union* s)
    {
      return s->left() ? 1 : s->right() ? 2 : 0;
    }
  }

  // Clones each present component, so the copy owns its own operand states and either copy can be
  // released without touching the other.
  state_union::state_union(const state_union& o)
    : state(),
      left_(o.left_ ? o.left_->clone() : nullptr),
      right_(o.right_ ? o.right_->clone() : nullptr)
  {
  }

  // Releases the components taken over by the constructor or cloned by the copy constructor.
  state_union::~state_union()
  {
    if (left_)
      left_->destroy();
    if (right_)
      right_->destroy();
  }

  int state_union::compare(const state* other) const
  {
    // Every state passed to this union must be a state_union; any other state fails the assertion
    // instead of being read.
    const state_union* o = down(other);
    int k = kind(this);
    int ko = kind(o);
    // Different kinds: the initial state (kind 0) is less than any left state (kind 1), which is
    // less than any right state (kind 2), even when the operand states inside would compare equal.
    if (k != ko)
      return k < ko ? -1 : 1;
    // Same kind, so the other state has its component on the same side, and the operand's own
    // order decides.
    if (left_)
      return left_->compare(o->left_);
    if (right_)
      return right_->compare(o->right_);
    return 0;
  }

  size_t state_union::hash() const
  {
    // Only the present component is hashed, so a left and a right state may share a hash;
    // compare() still separates them by kind. The initial state hashes to 0.
    if (left_)
      return static_cast<size_t>(integer_mix(left_->hash()));
    if (right_)
      return static_cast<size_t>(integer_mix(right_->hash()));
    return 0;
  }

  state_union* state_union::clone() const
  {
    return new state_union(*this);
  }

  tgba_succ_iterator_union::tgba_succ_iterator_union(
    tgba_succ_iterator* left, tgba_succ_iterator* right, bdd right_part,
    bdd left_part, bdd right_only_negation, bdd left_only_negation)
    : left_(left),
      right_(right),
      current_cond_(bddfalse),
      right_acc_(right_part),
      left_acc_(left_part),
      right_neg_(right_only_negation),
      left_neg_(left_only_negation)
  {
  }

  tgba_succ_iterator_union::~tgba_succ_iterator_union()
  {
    delete left_;
    delete right_;
    if (left_src_)
      left_src_->destroy();
    if (right_src_)
      right_src_->destroy();
  }

  void tgba_succ_iterator_union::keep_sources(state* left, state* right)
  {
    left_src_ = left;
    right_src_ = right;
  }

  void tgba_succ_iterator_union::update_condition()
  {
    // Reads the condition from whichever operand iterator next() is on: the left one until it is
    // exhausted, then the right one. When both are done, the last condition read stays.
    if (left_ && !left_->done())
      current_cond_ = left_->current_condition();
    else if (right_ && !right_->done())
      current_cond_ = right_->current_condition();
  }

  void tgba_succ_iterator_union::first()
  {
    if (right_)
      right_->first();
    if (left_)
      left_->first();
    update_condition();
  }

  void tgba_succ_iterator_union::next()
  {
    // All left transitions are listed before any right one; from the initial state, the walk
    // passes to the right iterator only once the left one is done.
    if (left_ && !left_->done())
      left_->next();
    else if (right_)
      right_->next();
    update_condition();
  }

  bool tgba_succ_iterator_union::done() const
  {
    // A missing iterator counts as exhausted.
    return (!left_ || left_->done()) && (!right_ || right_->done());
  }

  state* tgba_succ_iterator_union::current_state() const
  {
    // Mirrors next(): once the left side is missing or done, the successor comes from the right
    // and becomes a right state; otherwise it becomes a left state. The new state owns the
    // operand's successor.
    if (!left_ || left_->done())
      return new state_union(nullptr, right_->current_state());
    return new state_union(left_->current_state(), nullptr);
  }

  bdd tgba_succ_iterator_union::current_condition() const
  {
    return current_cond_;
  }

  bdd tgba_succ_iterator_union::current_acceptance_conditions() const
  {
    // Both iterators exist only for the initial state, whose transitions keep the operand's own
    // acceptance conditions.
    if (left_ && right_)
      {
        if (!left_->done())
          return left_->current_acceptance_conditions();
        return right_->current_acceptance_conditions();
      }
    // A left-state transition keeps its own conditions, widened with the negation of the
    // right-only variables, and gains every condition of the right operand. In the constructor's
    // example, a left transition carrying A&!B yields (A&!B&!C)|(C&!A&!B).
    if (left_)
      return (left_->current_acceptance_conditions() & right_neg_) | right_acc_;
    // Symmetrically, a right-state transition gains every condition of the left operand.
    return (right_->current_acceptance_conditions() & left_neg_) | left_acc_;
  }

  tgba_union::tgba_union(const tgba* left, const tgba* right)
    : dict_(left->get_dict()),
      left_(left),
      right_(right)
  {
    // The operands' BDD variables must come from one dictionary for their conditions to be
    // combined below.
    OMEGA_ASSERT(dict_ == right->get_dict());
    bdd left_all = left->all_acceptance_conditions();
    bdd right_all = right->all_acceptance_conditions();
    left_neg_ = left->neg_acceptance_conditions();
    right_neg_ = right->neg_acceptance_conditions();
    // The variables of one side that the other does not use.
    right_only_neg_ = bdd_exist(right_neg_, bdd_support(left_neg_));
    left_only_neg_ = bdd_exist(left_neg_, bdd_support(right_neg_));
    // Example: left conditions on variables A and B, right on C. Then right_only_neg_ is !C,
    // left_only_neg_ is !A&!B, from_left is (A&!B&!C)|(!A&B&!C) and from_right is C&!A&!B.
    bdd from_left = left_all & right_only_neg_;
    bdd from_right = right_all & left_only_neg_;
    // The union holds the conditions of both sides, three in the example.
    all_acceptance_conditions_ = from_left | from_right;
    // Every acceptance variable negated, here !A&!B&!C.
    neg_acceptance_conditions_ = left_neg_ & right_neg_;
    // right_acc_ is the conditions that came from the right, here C&!A&!B; left_acc_ keeps the two
    // from the left. Left transitions add right_acc_, right transitions add left_acc_.
    right_acc_ = all_acceptance_conditions_ & !from_left;
    left_acc_ = all_acceptance_conditions_ & !from_right;
    // Registers both operands' variables for this automaton; the destructor releases them
    // together.
    dict_->register_all_variables_of(left, this);
    dict_->register_all_variables_of(right, this);
  }

  tgba_union::~tgba_union()
  {
    dict_->unregister_all_my_variables(this);
  }

  state* tgba_union::get_init_state() const
  {
    return new state_union(nullptr, nullptr);
  }

  tgba_succ_iterator* tgba_union::succ_iter(const state* local_state,
                                            const state*, const tgba*) const
  {
    const state_union* s = down(local_state);
    // A left or right state only has its operand's transitions, so a run stays in the operand it
    // entered.
    if (s->left())
      return new tgba_succ_iterator_union(left_->succ_iter(s->left()), nullptr,
                                          right_acc_, left_acc_,
                                          right_only_neg_, left_only_neg_);
    if (s->right())
      return new tgba_succ_iterator_union(
        nullptr, right_->succ_iter(s->right()), right_acc_, left_acc_,
        right_only_neg_, left_only_neg_);
    // The initial states stay alive as long as their iterators.
    state* l = left_->get_init_state();
    state* r = right_->get_init_state();
    tgba_succ_iterator_union* it = new tgba_succ_iterator_union(
      left_->succ_iter(l), right_->succ_iter(r), right_acc_, left_acc_,
      right_only_neg_, left_only_neg_);
    // Hands l and r to the iterator, which destroys them in its destructor after deleting the
    // operand iterators built on them.
    it->keep_sources(l, r);
    return it;
  }

  bdd_dict* tgba_union::get_dict() const
  {
    return dict_;
  }

  std::string tgba_union::format_state(const state* s) const
  {
    const state_union* u = down(s);
    if (u->left())
      return left_->format_state(u->left());
    if (u->right())
      return right_->format_state(u->right());
    return "initial";
  }

  state* tgba_union::project_state(const state* s, const tgba* t) const
  {
    const state_union* u = down(s);
    // A left or right state projects onto this union by cloning, otherwise onto whatever its
    // operand projects its component to.
    if (u->left())
      return t == this ? u->clone() : left_->project_state(u->left(), t);
    if (u->right())
      return t == this ? u->clone() : right_->project_state(u->right(), t);
    return nullptr;
  }

  bdd tgba_union::all_acceptance_conditions() const
  {
    return all_acceptance_conditions_;
  }

  bdd tgba_union::neg_acceptance_conditions() const
  {
    return neg_acceptance_conditions_;
  }

  bdd tgba_union::compute_support_conditions(const state* s) const
  {
    const state_union* u = down(s);
    if (u->left())
      return left_->support_conditions(u->left());
    if (u->right())
      return right_->support_conditions(u->right());
    // The initial state has the transitions of both initial states.
    state* l = left_->get_init_state();
    state* r = right_->get_init_state();
    bdd res = left_->support_conditions(l) | right_->support_conditions(r);
    // The temporary initial states are released once their supports are read.
    l->destroy();
    r->destroy();
    return res;
  }

  bdd tgba_union::compute_support_variables(const state* s) const
  {
    const state_union* u = down(s);
    if (u->left())
      return left_->support_variables(u->left());
    if (u->right())
      return right_->support_variables(u->right());
    state* l = left_->get_init_state();
    state* r = right_->get_init_state();
    bdd res = left_->support_variables(l) & right_->support_variables(r);
    l->destroy();
    r->destroy();
    return res;
  }
}
