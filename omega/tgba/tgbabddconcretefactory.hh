// The builder of symbolic automata: declare state variables, propositions
// and acceptance conditions, constrain the relation, then finish() and
// hand the factory to the automaton's constructor.
#ifndef OMEGA_TGBA_TGBABDDCONCRETEFACTORY_HH
#define OMEGA_TGBA_TGBABDDCONCRETEFACTORY_HH

#include <unordered_map>

#include "omega/ltlast/formula.hh"
#include "omega/tgba/tgbabddfactory.hh"

namespace omega
{
  // Every variable made here is registered in the dictionary with the
  // factory as owner; automata made from the factory become owners too,
  // so the factory may die first.
  class tgba_bdd_concrete_factory : public tgba_bdd_factory
  {
  public:
    explicit tgba_bdd_concrete_factory(bdd_dict* dict);
    ~tgba_bdd_concrete_factory() override;

    tgba_bdd_concrete_factory(const tgba_bdd_concrete_factory&) = delete;
    tgba_bdd_concrete_factory& operator=(const tgba_bdd_concrete_factory&)
      = delete;

    // The Now variable of the state named `f` (Next is the one after).
    int create_state(const ltl::formula* f);
    // The Now variable of a new state without a name.
    int create_anonymous_state();
    // The variable of the proposition `f`.
    int create_atomic_prop(const ltl::formula* f);

    void constrain_relation(bdd new_rel);

    // The transitions `b` (over Now, Next and proposition variables)
    // carry the acceptance condition named `f`.  Declaring one name
    // several times conjoins the transition sets.
    void declare_acceptance_condition(bdd b, const ltl::formula* f);

    // Turns the declared acceptance conditions into the core data's
    // acceptance fields and drops the transitions into states that have no
    // outgoing transition.  Called once, before any automaton is made.
    void finish();

    const tgba_bdd_core_data& get_core_data() const override;
    bdd_dict* get_dict() const;

  private:
    void declare_pair(int n);

    typedef std::unordered_map<const ltl::formula*, bdd, ltl::formula_ptr_hash>
      acc_map_;

    tgba_bdd_core_data data_;
    // Name of an acceptance condition -> the transitions that carry it;
    // holds one reference on each name.
    acc_map_ acc_;
  };
}

#endif
