// The synchronous product of two fast automata, itself a fast automaton:
// a state is a pair of component states, and a transition a pair of
// component transitions with compatible cubes, labelled by the conjunction
// of both cubes and by the union of both mark sets (or, on request, by the
// right component's marks alone).
//
// Both components must share one proposition dictionary and one mark
// dictionary; the product reports the left one's.  The components are not
// owned and must outlive the product.
#ifndef OMEGA_FASTTGBA_FASTTGBA_PRODUCT_HH
#define OMEGA_FASTTGBA_FASTTGBA_PRODUCT_HH

#include <string>

#include "omega/fasttgba/fasttgba.hh"
#include "omega/misc/fixpool.hh"

namespace omega
{
  // A pair of component states, reference counted and allocated from the
  // product's pool: clone() shares the object, and the last destroy()
  // releases both components and gives the block back.
  class fast_product_state : public fasttgba_state
  {
  public:
    // Takes over one reference to each component.
    fast_product_state(const fasttgba_state* left, const fasttgba_state* right,
                       fixed_size_pool* pool)
      : left_(left),
        right_(right),
        count_(1),
        pool_(pool)
    {
    }

    int compare(const fasttgba_state* other) const override;
    size_t hash() const override;
    fast_product_state* clone() const override;
    void external_information() const override;
    void destroy() const override;

    // The components, without a new reference.
    const fasttgba_state* left() const { return left_; }

    const fasttgba_state* right() const { return right_; }

  private:
    ~fast_product_state() override;

    const fasttgba_state* left_;
    const fasttgba_state* right_;
    mutable int count_;
    fixed_size_pool* pool_;
  };

  // Walks the pairs of component transitions, left outer and right inner,
  // skipping the pairs whose cubes contradict each other.
  class fast_product_iterator : public fasttgba_succ_iterator
  {
  public:
    // Takes over both iterators.
    fast_product_iterator(fasttgba_succ_iterator* left,
                          fasttgba_succ_iterator* right, fixed_size_pool* pool,
                          bool right_marks_only);
    ~fast_product_iterator() override;

    fast_product_iterator(const fast_product_iterator&) = delete;
    fast_product_iterator& operator=(const fast_product_iterator&) = delete;

    void first() override;
    void next() override;
    bool done() const override;
    fast_product_state* current_state() const override;
    cube current_condition() const override;
    markset current_acceptance_marks() const override;

    virtual fasttgba_succ_iterator* left() const { return left_; }

    virtual fasttgba_succ_iterator* right() const { return right_; }

  private:
    // One move in left-outer, right-inner order.
    void step();
    // Moves forward until a compatible pair or the end.
    void skip_incompatible();

    fasttgba_succ_iterator* left_;
    fasttgba_succ_iterator* right_;
    fixed_size_pool* pool_;
    bool right_marks_only_;
    // Set by first() when the right side has no transition at all.
    bool empty_;
  };

  class fasttgba_product : public fasttgba
  {
  public:
    // With `right_marks_only`, transitions carry the right component's
    // marks alone.
    fasttgba_product(const fasttgba* left, const fasttgba* right,
                     bool right_marks_only = false);
    // Every product state must have been released before.
    ~fasttgba_product() override;

    fast_product_state* get_init_state() const override;
    fast_product_iterator* succ_iter(const fasttgba_state* s) const override;
    fast_product_iterator* swarm_succ_iter(const fasttgba_state* s,
                                           int seed) const override;
    ap_dict* get_dict() const override;
    acc_dict* get_acc() const override;
    // "left -- right".
    std::string format_state(const fasttgba_state* s) const override;
    // The cube's text, then " \nAcc { " (a backslash and an n, not a line
    // break), the marks' text and "}" when the transition has marks.
    std::string
    transition_annotation(const fasttgba_succ_iterator* it) const override;
    // Products answer no projection: always null.
    fasttgba_state* project_state(const fasttgba_state* s,
                                  const fasttgba* t) const override;
    markset all_acceptance_marks() const override;
    unsigned number_of_acceptance_marks() const override;

  private:
    const fasttgba* left_;
    const fasttgba* right_;
    mutable fixed_size_pool pool_;
    bool right_marks_only_;
  };
}

#endif
