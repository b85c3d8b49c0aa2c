// The synchronous product of two fast automata, itself a fast automaton.
#include "omega/fasttgba/fasttgba_product.hh"

#include <cstdint>
#include <new>

#include "omega/fasttgba/transition_text.hh"
#include "omega/tgba/intmix.hh"

namespace omega
{
  fast_product_state::~fast_product_state()
  {
    // Gives back the one reference to each component taken over by the constructor.
    left_->destroy();
    right_->destroy();
  }

  void fast_product_state::destroy() const
  {
    // Clones share this object; only the last release frees it.
    if (--count_)
      return;
    // The pool pointer is saved first because it cannot be read once the destructor has run; the
    // explicit destructor call and deallocate pair with the placement new that built the state in
    // a pool block.
    fixed_size_pool* pool = pool_;
    this->~fast_product_state();
    pool->deallocate(this);
  }

  int fast_product_state::compare(const fasttgba_state* other) const
  {
    // Lexicographic: the left components decide, the right ones only break a tie. The cast is
    // unchecked, so `other` must be a product state.
    const fast_product_state* o = static_cast<const fast_product_state*>(other);
    int res = left_->compare(o->left());
    if (res != 0)
      return res;
    return right_->compare(o->right());
  }

  size_t fast_product_state::hash() const
  {
    // Each component hash is mixed before the xor; equal pairs have equal component hashes and so
    // equal results.
    return static_cast<size_t>(integer_mix(left_->hash())
                               ^ integer_mix(right_->hash()));
  }

  fast_product_state* fast_product_state::clone() const
  {
    ++count_;
    return const_cast<fast_product_state*>(this);
  }

  void fast_product_state::external_information() const {}

  fast_product_iterator::fast_product_iterator(fasttgba_succ_iterator* left,
                                               fasttgba_succ_iterator* right,
                                               fixed_size_pool* pool,
                                               bool right_marks_only)
    : left_(left),
      right_(right),
      pool_(pool),
      right_marks_only_(right_marks_only),
      empty_(false)
  {
  }

  fast_product_iterator::~fast_product_iterator()
  {
    delete left_;
    delete right_;
  }

  void fast_product_iterator::step()
  {
    // Example: left L0, L1 and right R0, R1 give (L0,R0), (L0,R1), then the right side is rewound
    // and the left advances to (L1,R0).
    right_->next();
    if (!right_->done())
      return;
    right_->first();
    left_->next();
  }

  void fast_product_iterator::skip_incompatible()
  {
    // A pair is dropped when one side requires a proposition true and the other false, e.g. a
    // against ! a.
    while (
      !done()
      && !(left_->current_condition() & right_->current_condition()).is_valid())
      step();
  }

  void fast_product_iterator::first()
  {
    left_->first();
    right_->first();
    // Without this flag done() would look only at the left side and the loops would read a right
    // iterator past its end.
    empty_ = right_->done();
    skip_incompatible();
  }

  void fast_product_iterator::next()
  {
    step();
    skip_incompatible();
  }

  bool fast_product_iterator::done() const
  {
    // The end comes only when the left side runs out, since step() rewinds the right side each
    // time it finishes.
    return empty_ || left_->done();
  }

  fast_product_state* fast_product_iterator::current_state() const
  {
    // Both component states arrive owned by the caller and are handed over to the new product
    // state, whose block comes from the shared pool.
    const fasttgba_state* l = left_->current_state();
    const fasttgba_state* r = right_->current_state();
    return new (pool_->allocate()) fast_product_state(l, r, pool_);
  }

  cube fast_product_iterator::current_condition() const
  {
    // Recomputed on each call; skip_incompatible() has already made sure the conjunction is valid.
    return left_->current_condition() & right_->current_condition();
  }

  markset fast_product_iterator::current_acceptance_marks() const
  {
    if (right_marks_only_)
      return right_->current_acceptance_marks();
    return left_->current_acceptance_marks()
           | right_->current_acceptance_marks();
  }

  // Every block of the pool holds exactly one product state.
  fasttgba_product::fasttgba_product(const fasttgba* left,
                                     const fasttgba* right,
                                     bool right_marks_only)
    : left_(left),
      right_(right),
      pool_(sizeof(fast_product_state)),
      right_marks_only_(right_marks_only)
  {
  }

  fasttgba_product::~fasttgba_product() {}

  fast_product_state* fasttgba_product::get_init_state() const
  {
    // Both initial states are owned by the caller and given over to the product state.
    const fasttgba_state* l = left_->get_init_state();
    const fasttgba_state* r = right_->get_init_state();
    return new (pool_.allocate()) fast_product_state(l, r, &pool_);
  }

  fast_product_iterator*
  fasttgba_product::succ_iter(const fasttgba_state* s) const
  {
    const fast_product_state* p = static_cast<const fast_product_state*>(s);
    // The component states are borrowed through left() and right(); the iterator shares the
    // product's pool, so the states it builds return to the same pool.
    fasttgba_succ_iterator* l = left_->succ_iter(p->left());
    fasttgba_succ_iterator* r = right_->succ_iter(p->right());
    return new fast_product_iterator(l, r, &pool_, right_marks_only_);
  }

  fast_product_iterator*
  fasttgba_product::swarm_succ_iter(const fasttgba_state* s, int seed) const
  {
    const fast_product_state* p = static_cast<const fast_product_state*>(s);
    // Both sides receive the same seed.
    fasttgba_succ_iterator* l = left_->swarm_succ_iter(p->left(), seed);
    fasttgba_succ_iterator* r = right_->swarm_succ_iter(p->right(), seed);
    return new fast_product_iterator(l, r, &pool_, right_marks_only_);
  }

  ap_dict* fasttgba_product::get_dict() const
  {
    return left_->get_dict();
  }

  acc_dict* fasttgba_product::get_acc() const
  {
    return left_->get_acc();
  }

  std::string fasttgba_product::format_state(const fasttgba_state* s) const
  {
    const fast_product_state* p = static_cast<const fast_product_state*>(s);
    // Example: components formatted as "1" and "G a" give "1 -- G a".
    return left_->format_state(p->left()) + " -- "
           + right_->format_state(p->right());
  }

  std::string fasttgba_product::transition_annotation(
    const fasttgba_succ_iterator* it) const
  {
    return transition_text(it);
  }

  fasttgba_state* fasttgba_product::project_state(const fasttgba_state*,
                                                  const fasttgba*) const
  {
    return nullptr;
  }

  markset fasttgba_product::all_acceptance_marks() const
  {
    return left_->all_acceptance_marks();
  }

  unsigned fasttgba_product::number_of_acceptance_marks() const
  {
    return left_->number_of_acceptance_marks();
  }
}
