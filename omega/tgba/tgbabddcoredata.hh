// The data shared by a symbolic automaton, its factory and its successor
// iterator: the whole transition relation as one BDD, the acceptance
// information, and one conjunction of variables per class of variables.
#ifndef OMEGA_TGBA_TGBABDDCOREDATA_HH
#define OMEGA_TGBA_TGBABDDCOREDATA_HH

#include <bdd.h>

namespace omega
{
  class bdd_dict;

  // A state variable comes as a pair: Now (the source of a transition)
  // and Next (its destination, the Now variable's number plus one).  A
  // state is a BDD over Now variables, a transition condition a BDD over
  // proposition variables.  Each *_set field is a conjunction of positive
  // literals (negative ones for negacc_set), usable as a variable set for
  // quantification; the sets only grow.
  class tgba_bdd_core_data
  {
  public:
    // Transitions, over Now, proposition and Next variables.
    bdd relation;
    // Which transitions carry which acceptance condition, over Now, Next,
    // proposition and acceptance variables.
    bdd acceptance_conditions;
    bdd acceptance_conditions_support;
    // The disjunction of the minterms of every acceptance condition.
    bdd all_acceptance_conditions;

    bdd now_set;
    bdd next_set;
    bdd nownext_set;
    // Everything but Now: Next, proposition and acceptance variables.
    bdd notnow_set;
    // Everything but Next: Now, proposition and acceptance variables.
    bdd notnext_set;
    // Proposition variables.
    bdd var_set;
    // Now, Next and acceptance variables.
    bdd notvar_set;
    bdd varandnext_set;
    bdd acc_set;
    // Now, Next and proposition variables.
    bdd notacc_set;
    // The conjunction of the negated acceptance variables.
    bdd negacc_set;

    // Not owned.
    bdd_dict* dict;

    explicit tgba_bdd_core_data(bdd_dict* dict);
    tgba_bdd_core_data(const tgba_bdd_core_data& copy) = default;
    tgba_bdd_core_data& operator=(const tgba_bdd_core_data& copy) = default;

    // The data of the synchronous product of two symbolic automata built
    // on one dictionary: relations and variable sets conjoined,
    // acceptance conditions joined.
    tgba_bdd_core_data(const tgba_bdd_core_data& left,
                       const tgba_bdd_core_data& right);

    // `now` and `next` are single positive variables.
    void declare_now_next(bdd now, bdd next);
    void declare_atomic_prop(bdd var);
    void declare_acceptance_condition(bdd acc);

    // The largest subset of the states `s` in which every state can reach,
    // along the state relation `er` without leaving the subset, a
    // transition carrying the acceptance condition `acc` (a minterm) back
    // into the subset.
    bdd infinitely_often(bdd s, bdd acc, bdd er) const;

    // Removes from the relation every transition leading to a state that
    // is not reachable from `init` in one step or more, or from which no
    // run can meet every acceptance condition infinitely often.
    void delete_unaccepting_scc(bdd init);
  };
}

#endif
