// Transition-based generalised Büchi automata whose transitions carry a
// condition and a set of acceptance conditions, both BDDs over variables of
// the run's dictionary.  Every automaton of the system is explored through
// this interface.
#ifndef OMEGA_TGBA_TGBA_HH
#define OMEGA_TGBA_TGBA_HH

#include <bdd.h>
#include <string>

#include "omega/tgba/state.hh"
#include "omega/tgba/succiter.hh"

namespace omega
{
  class bdd_dict;

  class tgba
  {
  protected:
    tgba();

  public:
    virtual ~tgba();

    tgba(const tgba&) = delete;
    tgba& operator=(const tgba&) = delete;

    // The initial state, owned by the caller.
    virtual state* get_init_state() const = 0;

    // A new iterator over the transitions leaving `local_state`, owned by
    // the caller.  `global_state` and `global_automaton` name the state
    // and the automaton of an enclosing product; others pass null.
    virtual tgba_succ_iterator*
    succ_iter(const state* local_state, const state* global_state = nullptr,
              const tgba* global_automaton = nullptr) const = 0;

    // The dictionary in which this automaton registered its variables.
    virtual bdd_dict* get_dict() const = 0;

    virtual std::string format_state(const state* s) const = 0;

    // A note on the transition `it` is positioned on; empty by default.
    virtual std::string
    transition_annotation(const tgba_succ_iterator* it) const;

    // The part of `s` that belongs to automaton `t`, owned by the caller,
    // or null.  By default a clone of `s` when `t` is this automaton.
    virtual state* project_state(const state* s, const tgba* t) const;

    // The disjunction of all acceptance conditions, each a minterm over
    // the acceptance variables with exactly one of them positive.
    virtual bdd all_acceptance_conditions() const = 0;

    // Counted once, at the first call, from all_acceptance_conditions().
    virtual unsigned number_of_acceptance_conditions() const;

    // The conjunction of the negations of all acceptance variables.
    virtual bdd neg_acceptance_conditions() const = 0;

    // Cached forms of compute_support_conditions and
    // compute_support_variables; each keeps the answer for one state.
    bdd support_conditions(const state* s) const;
    bdd support_variables(const state* s) const;

  protected:
    // The disjunction of the conditions of the transitions leaving `s`.
    virtual bdd compute_support_conditions(const state* s) const = 0;
    // A conjunction of the variables those conditions depend on.
    virtual bdd compute_support_variables(const state* s) const = 0;

    // Subclasses whose states die before this destructor runs reset
    // these to null first.
    mutable const state* last_support_conditions_input_;
    mutable const state* last_support_variables_input_;

  private:
    bdd cached_support(const state* s, const state*& last_input,
                       bdd& last_output,
                       bdd (tgba::*compute)(const state*) const) const;

    mutable bdd last_support_conditions_output_;
    mutable bdd last_support_variables_output_;
    mutable int num_acc_;
  };
}

#endif
