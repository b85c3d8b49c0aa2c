// Symbolic automata: the transition relation as one BDD.
#include "omega/tgba/tgbabddconcrete.hh"

#include "omega/misc/bddext.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/bddprint.hh"

namespace omega
{
  namespace
  {
    // Rejects, through the assertion, any state that is not a state_bdd, such as a state from
    // another automaton class; every caller below relies on it before reading the state's BDD.
    const state_bdd* down(const state* s)
    {
      const state_bdd* st = dynamic_cast<const state_bdd*>(s);
      OMEGA_ASSERT(st);
      return st;
    }
  }

  tgba_bdd_concrete::tgba_bdd_concrete(const tgba_bdd_factory& fact)
    : data_(fact.get_core_data()),
      init_(bddfalse)
  {
    // Makes this automaton a co-owner of all the factory's variables, so they stay registered
    // after the factory unregisters its own; the destructor drops exactly these.
    data_.dict->register_all_variables_of(&fact, this);
  }

  tgba_bdd_concrete::tgba_bdd_concrete(const tgba_bdd_factory& fact, bdd init)
    : tgba_bdd_concrete(fact)
  {
    set_init_state(init);
  }

  tgba_bdd_concrete::~tgba_bdd_concrete()
  {
    data_.dict->unregister_all_my_variables(this);
  }

  void tgba_bdd_concrete::set_init_state(bdd s)
  {
    // bdd_appex conjoins `s` with the relation and quantifies away Next, proposition and
    // acceptance variables, leaving the Now states that have some transition; conjoining with `s`
    // keeps only those. Example: if `s` covers states A and B and only A has a transition, init_
    // becomes A alone.
    init_ = s & bdd_appex(s, data_.relation, bddop_and, data_.notnow_set);
  }

  state_bdd* tgba_bdd_concrete::get_init_state() const
  {
    // A new state object wrapping init_ is built on each call.
    return new state_bdd(init_);
  }

  bdd tgba_bdd_concrete::get_init_bdd() const
  {
    return init_;
  }

  tgba_succ_iterator_concrete*
  tgba_bdd_concrete::succ_iter(const state* local, const state* global,
                               const tgba* global_automaton) const
  {
    // The transitions leaving `local`, still over Now, proposition and Next variables.
    bdd succ_set = data_.relation & down(local)->as_bdd();
    if (global_automaton)
      {
        // bdd_appexcomp conjoins with the global automaton's conditions and quantifies every
        // variable outside `used`, so variables that only the global automaton mentions vanish
        // while this automaton's variables remain.
        bdd used = bdd_support_set(succ_set);
        succ_set = bdd_appexcomp(succ_set,
                                 global_automaton->support_conditions(global),
                                 bddop_and, used);
      }
    return new tgba_succ_iterator_concrete(data_, succ_set);
  }

  bdd_dict* tgba_bdd_concrete::get_dict() const
  {
    return data_.dict;
  }

  std::string tgba_bdd_concrete::format_state(const state* s) const
  {
    return bdd_format_set(data_.dict, down(s)->as_bdd());
  }

  bdd tgba_bdd_concrete::all_acceptance_conditions() const
  {
    return data_.all_acceptance_conditions;
  }

  bdd tgba_bdd_concrete::neg_acceptance_conditions() const
  {
    return data_.negacc_set;
  }

  const tgba_bdd_core_data& tgba_bdd_concrete::get_core_data() const
  {
    return data_;
  }

  void tgba_bdd_concrete::delete_unaccepting_scc()
  {
    // Re-trimming the initial set drops initial states whose every transition was just removed.
    data_.delete_unaccepting_scc(init_);
    set_init_state(init_);
  }

  bdd tgba_bdd_concrete::compute_support_conditions(const state* s) const
  {
    // Quantifying Now, Next and acceptance variables leaves the disjunction of the state's
    // transition conditions, over proposition variables only.
    return bdd_appex(down(s)->as_bdd(), data_.relation, bddop_and,
                     data_.notvar_set);
  }

  bdd tgba_bdd_concrete::compute_support_variables(const state* s) const
  {
    bdd succ = data_.relation & down(s)->as_bdd();
    // The support is widened by all the acceptance conditions' variables, not only this state's,
    // before everything but proposition variables is quantified away.
    return bdd_exist(bdd_support_set(succ)
                       & data_.acceptance_conditions_support,
                     data_.notvar_set);
  }
}
