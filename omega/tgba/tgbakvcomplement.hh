// Complementation of generalised Büchi automata with ranks, built on the
// fly.
#ifndef OMEGA_TGBA_TGBAKVCOMPLEMENT_HH
#define OMEGA_TGBA_TGBAKVCOMPLEMENT_HH

#include <vector>

#include "omega/tgba/tgba.hh"

namespace omega
{
  class tgba_sgba_proxy;

  // An acceptance variable and its position in the acceptance list.
  struct bdd_ordered
  {
    int bddvar;
    int order;
  };

  typedef std::vector<bdd_ordered> acc_list_t;

  // The release of a state shared by several handles.
  void shared_state_deleter(const state* s);

  // The automaton accepting exactly the words that `a` rejects.  A state
  // ranks every input state that a run may be in after the word read so
  // far and keeps the even-ranked states that have yet to reach an odd
  // rank (the odd-less set); a transition is accepting when it leaves a
  // state whose odd-less set is empty.  Transitions are labelled by
  // minterms over the propositions of the input's transitions, at most 31
  // per state.  The input is read through the state-based view, which
  // must outlive nothing but the input: `a` must outlive the complement.
  class tgba_kv_complement : public tgba
  {
  public:
    explicit tgba_kv_complement(const tgba* a);
    ~tgba_kv_complement() override;

    state* get_init_state() const override;
    tgba_succ_iterator*
    succ_iter(const state* local_state, const state* global_state = nullptr,
              const tgba* global_automaton = nullptr) const override;
    bdd_dict* get_dict() const override;
    std::string format_state(const state* s) const override;
    bdd all_acceptance_conditions() const override;
    bdd neg_acceptance_conditions() const override;

  protected:
    bdd compute_support_conditions(const state* s) const override;
    bdd compute_support_variables(const state* s) const override;

  private:
    void get_acc_list();

    tgba_sgba_proxy* automaton_;
    bdd the_acceptance_cond_;
    unsigned nb_states_;
    acc_list_t acc_list_;
  };
}

#endif
