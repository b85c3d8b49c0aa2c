// The data shared by a symbolic automaton, its factory and its iterator.
#include "omega/tgba/tgbabddcoredata.hh"

#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"

namespace omega
{
  // Each set starts as bddtrue, the empty conjunction, and grows one literal per declared
  // variable; acceptance starts empty.
  tgba_bdd_core_data::tgba_bdd_core_data(bdd_dict* dict)
    : relation(bddtrue),
      acceptance_conditions(bddfalse),
      acceptance_conditions_support(bddtrue),
      all_acceptance_conditions(bddfalse),
      now_set(bddtrue),
      next_set(bddtrue),
      nownext_set(bddtrue),
      notnow_set(bddtrue),
      notnext_set(bddtrue),
      var_set(bddtrue),
      notvar_set(bddtrue),
      varandnext_set(bddtrue),
      acc_set(bddtrue),
      notacc_set(bddtrue),
      negacc_set(bddtrue),
      dict(dict)
  {
  }

  // Conjoining two conjunctions of literals gives the union of their variables; acceptance tags
  // and all_acceptance_conditions are joined by disjunction.
  tgba_bdd_core_data::tgba_bdd_core_data(const tgba_bdd_core_data& left,
                                         const tgba_bdd_core_data& right)
    : relation(left.relation & right.relation),
      acceptance_conditions(left.acceptance_conditions
                            | right.acceptance_conditions),
      acceptance_conditions_support(left.acceptance_conditions_support
                                    & right.acceptance_conditions_support),
      all_acceptance_conditions(left.all_acceptance_conditions
                                | right.all_acceptance_conditions),
      now_set(left.now_set & right.now_set),
      next_set(left.next_set & right.next_set),
      nownext_set(left.nownext_set & right.nownext_set),
      notnow_set(left.notnow_set & right.notnow_set),
      notnext_set(left.notnext_set & right.notnext_set),
      var_set(left.var_set & right.var_set),
      notvar_set(left.notvar_set & right.notvar_set),
      varandnext_set(left.varandnext_set & right.varandnext_set),
      acc_set(left.acc_set & right.acc_set),
      notacc_set(left.notacc_set & right.notacc_set),
      negacc_set(left.negacc_set & right.negacc_set),
      dict(left.dict)
  {
    OMEGA_ASSERT(dict == right.dict);
  }

  void tgba_bdd_core_data::declare_now_next(bdd now, bdd next)
  {
    // A Now variable is also outside Next, propositions and acceptance, so it enters notnext_set,
    // notvar_set and notacc_set.
    now_set &= now;
    notnext_set &= now;
    next_set &= next;
    notnow_set &= next;
    varandnext_set &= next;
    bdd both = now & next;
    nownext_set &= both;
    notvar_set &= both;
    notacc_set &= both;
  }

  void tgba_bdd_core_data::declare_atomic_prop(bdd var)
  {
    notnow_set &= var;
    notnext_set &= var;
    notacc_set &= var;
    var_set &= var;
    varandnext_set &= var;
  }

  void tgba_bdd_core_data::declare_acceptance_condition(bdd acc)
  {
    notnow_set &= acc;
    notnext_set &= acc;
    notvar_set &= acc;
    acc_set &= acc;
    // negacc_set collects the negated literal, unlike every other set.
    negacc_set &= !acc;
  }

  bdd tgba_bdd_core_data::infinitely_often(bdd s, bdd acc, bdd er) const
  {
    // An empty set cannot contain any cycle.
    if (s == bddfalse)
      return bddfalse;
    // The transitions that carry `acc`.
    bdd ta = acc & relation & acceptance_conditions;
    bdd result = bddfalse;
    bdd candidate = s;
    // result starts at bddfalse, so at least one pass runs; each pass can only shrink the
    // candidate, and the loop stops when a pass keeps every state.
    while (candidate != result)
      {
        result = candidate;
        // The states of `result` with an `acc` transition into `result`.
        bdd into = bdd_replace(result, dict->rename_now_as_next);
        // Sources of `acc` transitions landing in `result`, after Next and proposition variables
        // are quantified out, restricted to sources inside `result`.
        bdd a = bdd_exist(bdd_exist(into & ta, next_set), var_set) & result;
        // Removing the acceptance variables leaves `b` over Now variables only.
        bdd b = bdd_exist(a, acc_set);
        // Every state of `result` that reaches `b` inside `result`.
        bdd previous = bddfalse;
        while (b != previous)
          {
            previous = b;
            // One backward step along `er`: the states with a step into `b`.
            bdd pred = bdd_exist(er & bdd_replace(b, dict->rename_now_as_next),
                                 next_set);
            // Predecessors outside `result` are ignored; `b` only grows and stays inside `result`,
            // so the loop ends.
            b = (pred & result) | b;
          }
        candidate = b;
      }
    return result;
  }

  void tgba_bdd_core_data::delete_unaccepting_scc(bdd init)
  {
    // State-to-state steps, with the propositions quantified away.
    bdd er = bdd_exist(relation, var_set);

    // The states reachable from `init` in one step or more.
    bdd reached
      = bdd_replace(bdd_exist(bdd_exist(init & relation, var_set), now_set),
                    dict->rename_next_as_now);
    // Forward fixpoint: `reached` holds the successors of `init`, so `init` itself is included
    // only if some cycle returns to it.
    bdd seen = bddfalse;
    while (seen != reached)
      {
        seen = reached;
        reached = seen
                  | bdd_replace(bdd_exist(seen & er, now_set),
                                dict->rename_next_as_now);
      }

    // Keep only the states from which every acceptance condition can be
    // met infinitely often, until a whole pass changes nothing.
    if (seen != bddfalse && all_acceptance_conditions != bddfalse)
      {
        bdd before;
        do
          {
            before = seen;
            bdd left = all_acceptance_conditions;
            while (left != bddfalse)
              {
                // Each minterm mentions every acceptance variable, so bdd_satone picks out exactly
                // one condition.
                bdd c = bdd_satone(left);
                left &= !c;
                // Pruning for one condition may remove states another condition needed, hence the
                // outer repetition until nothing changes.
                seen = infinitely_often(seen, c, er);
              }
          }
        while (seen != before);
      }

    // Only destinations are restricted; transitions leaving a removed state stay in the relation.
    relation &= bdd_replace(seen, dict->rename_now_as_next);
  }
}
