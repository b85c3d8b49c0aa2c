// The union of the languages of two automata, on the fly.  A fresh initial
// state leads where the initial states of both operands lead; every other
// state is a state of one operand, and a run never leaves the operand it
// entered.  Each operand's transitions also carry every acceptance
// condition of the other, so that, for operands with distinct acceptance
// variables, a run is accepting exactly when it is in its operand.
#ifndef OMEGA_TGBA_TGBAUNION_HH
#define OMEGA_TGBA_TGBAUNION_HH

#include "omega/tgba/tgba.hh"

namespace omega
{
  // A state of the union: a state of the left operand, of the right one,
  // or neither (the initial state).
  class state_union : public state
  {
  public:
    // Takes over the component given (at most one may be non-null).
    state_union(state* left, state* right)
      : left_(left),
        right_(right)
    {
    }
    state_union(const state_union& o);
    state_union& operator=(const state_union&) = delete;

    int compare(const state* other) const override;
    size_t hash() const override;
    state_union* clone() const override;

    state* left() const { return left_; }

    state* right() const { return right_; }

  private:
    ~state_union() override;

    state* left_;
    state* right_;
  };

  class tgba_succ_iterator_union : public tgba_succ_iterator
  {
  public:
    // Takes over both iterators (either may be null).
    tgba_succ_iterator_union(tgba_succ_iterator* left,
                             tgba_succ_iterator* right, bdd right_part,
                             bdd left_part, bdd right_only_negation,
                             bdd left_only_negation);
    ~tgba_succ_iterator_union() override;

    void first() override;
    void next() override;
    bool done() const override;
    state* current_state() const override;
    bdd current_condition() const override;
    bdd current_acceptance_conditions() const override;

    // Sources of the operand iterators, released with the iterator.
    void keep_sources(state* left, state* right);

  private:
    void update_condition();

    tgba_succ_iterator* left_;
    tgba_succ_iterator* right_;
    bdd current_cond_;
    bdd right_acc_;
    bdd left_acc_;
    bdd right_neg_;
    bdd left_neg_;
    state* left_src_ = nullptr;
    state* right_src_ = nullptr;
  };

  class tgba_union : public tgba
  {
  public:
    // Both operands use one dictionary; they are not owned and must
    // outlive the union.
    tgba_union(const tgba* left, const tgba* right);
    ~tgba_union() override;

    state* get_init_state() const override;
    tgba_succ_iterator*
    succ_iter(const state* local_state, const state* global_state = nullptr,
              const tgba* global_automaton = nullptr) const override;
    bdd_dict* get_dict() const override;
    std::string format_state(const state* s) const override;
    state* project_state(const state* s, const tgba* t) const override;
    bdd all_acceptance_conditions() const override;
    bdd neg_acceptance_conditions() const override;

  protected:
    bdd compute_support_conditions(const state* s) const override;
    bdd compute_support_variables(const state* s) const override;

  private:
    bdd_dict* dict_;
    const tgba* left_;
    const tgba* right_;
    bdd right_acc_;
    bdd left_acc_;
    bdd left_neg_;
    bdd right_neg_;
    bdd right_only_neg_;
    bdd left_only_neg_;
    bdd all_acceptance_conditions_;
    bdd neg_acceptance_conditions_;
  };
}

#endif
