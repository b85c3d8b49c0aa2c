// Degeneralisation, on the fly: views of a generalised Büchi automaton
// with a single acceptance condition.
//
// The acceptance conditions of the wrapped automaton are arranged in a
// cycle; a state of the view pairs a wrapped state with a position in the
// cycle, the next condition awaited.  The transition-based view marks the
// transitions that complete a turn of the cycle; the state-based view adds
// an accepting level after the last condition, and exactly the transitions
// leaving a state at that level are accepting.
//
// View states are unique: clone() answers the same object, destroy() does
// nothing, and they live until the view is destroyed.
#ifndef OMEGA_TGBA_TGBATBA_HH
#define OMEGA_TGBA_TGBATBA_HH

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "omega/tgba/tgba.hh"

namespace omega
{
  class state_tba_proxy;

  class tgba_tba_proxy : public tgba
  {
  public:
    // `a` is not owned and must outlive the view.
    explicit tgba_tba_proxy(const tgba* a);
    ~tgba_tba_proxy() override;

    state* get_init_state() const override;
    tgba_succ_iterator*
    succ_iter(const state* local_state, const state* global_state = nullptr,
              const tgba* global_automaton = nullptr) const override;
    bdd_dict* get_dict() const override;
    std::string format_state(const state* s) const override;
    state* project_state(const state* s, const tgba* t) const override;
    bdd all_acceptance_conditions() const override;
    bdd neg_acceptance_conditions() const override;

    // A position in the cycle of conditions.
    typedef unsigned position;

    // The unique view state of wrapped state `s` at `p`; takes over `s`.
    const state_tba_proxy* create_state(state* s, position p) const;

    // The acceptance conditions carried by every transition leaving the
    // wrapped state `s` (all of them when it has none).
    bdd common_acceptance_conditions_of_original_state(const state* s) const;
    // Those carried by at least one of them.
    bdd union_acceptance_conditions_of_original_state(const state* s) const;

  protected:
    bdd compute_support_conditions(const state* s) const override;
    bdd compute_support_variables(const state* s) const override;

    static const state_tba_proxy* down(const state* s);

    struct state_hash
    {
      size_t operator()(const state_tba_proxy& s) const;
    };
    struct state_equal
    {
      bool operator()(const state_tba_proxy& l, const state_tba_proxy& r) const;
    };
    typedef std::unordered_map<const state*, bdd, state_ptr_hash,
                               state_ptr_equal>
      cond_cache;

    std::vector<bdd> acc_cycle_;
    const tgba* a_;
    bdd the_acceptance_cond_;
    mutable cond_cache common_cache_;
    mutable cond_cache union_cache_;
    mutable std::unordered_set<state_tba_proxy, state_hash, state_equal> uniq_;

    friend class tgba_tba_proxy_succ_iterator;
  };

  class tgba_sba_proxy : public tgba_tba_proxy
  {
  public:
    explicit tgba_sba_proxy(const tgba* a);
    ~tgba_sba_proxy() override;

    state* get_init_state() const override;

    // Whether `s`, a state of this view, is at the accepting level.
    bool state_is_accepting(const state* s) const;

  protected:
    position cycle_start_;
  };

  // A state of the degeneralisation views.
  class state_tba_proxy : public state
  {
  public:
    // Does not take over `s`: the view does.
    state_tba_proxy(state* s, tgba_tba_proxy::position p, const bdd& cond)
      : s_(s),
        pos_(p),
        pos_id_(cond.id())
    {
    }
    ~state_tba_proxy() override {}

    // 0 for the same object, else the order of addresses.
    int compare(const state* other) const override;
    size_t hash() const override;
    state_tba_proxy* clone() const override
    {
      return const_cast<state_tba_proxy*>(this);
    }
    void destroy() const override {}

    state* real_state() const { return s_; }

    tgba_tba_proxy::position acceptance_iterator() const { return pos_; }

  private:
    state* s_;
    tgba_tba_proxy::position pos_;
    int pos_id_;
  };
}

#endif
