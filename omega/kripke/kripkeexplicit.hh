// Explicit Kripke structures: named states, built by the caller state by
// state and transition by transition, each state labelled with the
// propositions that hold in it.
#ifndef OMEGA_KRIPKE_KRIPKEEXPLICIT_HH
#define OMEGA_KRIPKE_KRIPKEEXPLICIT_HH

#include <bdd.h>
#include <list>
#include <map>
#include <string>

#include "omega/kripke/kripke.hh"

namespace omega
{
  class bdd_dict;

  namespace ltl
  {
    class formula;
  }

  // A state of an explicit Kripke structure.  The structure owns it:
  // clone() answers the state itself, destroy() does nothing, and states
  // compare by identity.
  class state_kripke : public state
  {
    friend class kripke_explicit;

  public:
    state_kripke();

    int compare(const state* other) const override;
    size_t hash() const override;
    state_kripke* clone() const override;
    void destroy() const override;

    // The propositions that hold in this state.
    bdd as_bdd() const { return cond_; }

    // Narrows the condition by `f`.
    void add_conditions(bdd f);
    // Appends `to_add` to the successors (duplicates are kept).
    void add_succ(state_kripke* to_add);

    const std::list<state_kripke*>& get_succ() const { return succ_; }

  protected:
    ~state_kripke() override;

  private:
    bdd cond_;
    std::list<state_kripke*> succ_;
  };

  // Walks the successors of one state, in insertion order.
  class kripke_explicit_succ_iterator : public kripke_succ_iterator
  {
  public:
    kripke_explicit_succ_iterator(const state_kripke* s, const bdd& cond);

    void first() override;
    void next() override;
    bool done() const override;
    state_kripke* current_state() const override;

  private:
    const state_kripke* s_;
    std::list<state_kripke*>::const_iterator it_;
  };

  class kripke_explicit : public kripke
  {
  public:
    explicit kripke_explicit(bdd_dict* dict);
    // `init` becomes the initial state; it is owned by the structure only
    // once it is added under a name.
    kripke_explicit(bdd_dict* dict, state_kripke* init);
    ~kripke_explicit() override;

    // The initial state, null while there is none.
    state_kripke* get_init_state() const override;
    kripke_explicit_succ_iterator*
    succ_iter(const state* local_state, const state* global_state = nullptr,
              const tgba* global_automaton = nullptr) const override;
    bdd_dict* get_dict() const override;
    std::string format_state(const state* s) const override;

    bdd state_condition(const state* s) const override;
    bdd state_condition(const std::string& name) const;

    const std::map<const state_kripke*, std::string>& sn_get() const
    {
      return sn_nodes_;
    }

    // Enters `state` under `name`, unless the name is already taken; the
    // first state entered becomes the initial state when none is set.
    void add_state(const std::string& name, state_kripke* state);
    // Creates a state under `name` unless the name is already taken.
    void add_state(const std::string& name);

    void add_transition(state_kripke* source, const state_kripke* dest);
    // A source name not yet entered gets a new state first.
    void add_transition(const std::string& source, const state_kripke* dest);
    // Either name, when not yet entered, gets a new state first.
    void add_transition(const std::string& source, const std::string& dest);

    // Narrows the condition of a state by `f`, whose propositions must
    // already be registered in the dictionary.
    void add_conditions(bdd f, state_kripke* state);
    // A name not yet entered gets a new state first.
    void add_conditions(bdd f, const std::string& name);
    // Narrows the condition of the named state by the propositional
    // formula `f`, whose reference is taken over.
    void add_condition(const ltl::formula* f, const std::string& name);

  private:
    // The state entered under `name`, created when the name is new.
    state_kripke* state_named(const std::string& name);

    bdd_dict* dict_;
    state_kripke* init_;
    std::map<std::string, state_kripke*> ns_nodes_;
    std::map<const state_kripke*, std::string> sn_nodes_;
  };
}

#endif
