// The synchronous product of two automata sharing one dictionary, explored
// on the fly.  A product state is a pair of operand states; the successors
// of a pair are the pairs of operand successors whose conditions are
// compatible.  Acceptance is the union of both operands' acceptance
// conditions: an acceptance variable used by both operands is replaced, on
// the right side, by a clone variable of the dictionary.
//
// A Kripke structure operand is placed on the left; its state label is
// then conjoined once per transition of the other operand.
//
// The product holds pointers to its operands and never deletes them.
#ifndef OMEGA_TGBA_TGBAPRODUCT_HH
#define OMEGA_TGBA_TGBAPRODUCT_HH

#include <bdd.h>
#include <string>

#include "omega/misc/fixpool.hh"
#include "omega/tgba/tgba.hh"

namespace omega
{
  // A pair of operand states, reference counted and allocated from the
  // product's pool.  clone() shares the object; destroy() gives the block
  // back to the pool when the last reference goes.
  class state_product : public state
  {
  public:
    // Takes over one reference to each component.
    state_product(state* left, state* right, fixed_size_pool* pool)
      : left_(left),
        right_(right),
        count_(1),
        pool_(pool)
    {
    }

    int compare(const state* other) const override;
    size_t hash() const override;
    state_product* clone() const override;
    void destroy() const override;

    state* left() const { return left_; }

    state* right() const { return right_; }

  private:
    // Releases both components.
    ~state_product() override;

    state* left_;
    state* right_;
    mutable int count_;
    fixed_size_pool* pool_;
  };

  class tgba_product : public tgba
  {
  public:
    // Both operands must outlive the product and use the same dictionary.
    tgba_product(const tgba* left, const tgba* right);
    ~tgba_product() override;

    state* get_init_state() const override;
    tgba_succ_iterator*
    succ_iter(const state* local_state, const state* global_state = nullptr,
              const tgba* global_automaton = nullptr) const override;
    bdd_dict* get_dict() const override;
    std::string format_state(const state* s) const override;
    std::string
    transition_annotation(const tgba_succ_iterator* it) const override;
    state* project_state(const state* s, const tgba* t) const override;
    bdd all_acceptance_conditions() const override;
    bdd neg_acceptance_conditions() const override;

  protected:
    bdd compute_support_conditions(const state* s) const override;
    bdd compute_support_variables(const state* s) const override;

    bdd_dict* dict_;
    const tgba* left_;
    const tgba* right_;
    bool left_kripke_;
    bool right_shares_acc_; // right_common_acc_ renames something
    bdd left_neg_;
    bdd right_neg_;
    bdd all_acceptance_conditions_;
    bdd neg_acceptance_conditions_;
    bddPair* right_common_acc_; // null when left_kripke_
    mutable fixed_size_pool pool_;
  };

  // The same product, started from two given operand states.
  class tgba_product_init : public tgba_product
  {
  public:
    // The start states are borrowed and must outlive the product.  When
    // the right operand is moved to the left (a Kripke structure), the
    // start states follow their automata.
    tgba_product_init(const tgba* left, const tgba* right,
                      const state* left_init, const state* right_init);

    state* get_init_state() const override;

  private:
    const state* left_init_;
    const state* right_init_;
  };
}

#endif
