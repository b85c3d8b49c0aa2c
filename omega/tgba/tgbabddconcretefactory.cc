// The builder of symbolic automata.
#include "omega/tgba/tgbabddconcretefactory.hh"

#include "omega/misc/bddext.hh"
#include "omega/tgba/bdddict.hh"

namespace omega
{
  tgba_bdd_concrete_factory::tgba_bdd_concrete_factory(bdd_dict* dict)
    : data_(dict)
  {
  }

  tgba_bdd_concrete_factory::~tgba_bdd_concrete_factory()
  {
    // Releases the reference taken by clone() when each name entered the map.
    for (acc_map_::value_type& i: acc_)
      i.first->destroy();
    // Automata already built are co-owners, so the variables stay registered for them.
    get_dict()->unregister_all_my_variables(this);
  }

  void tgba_bdd_concrete_factory::declare_pair(int n)
  {
    // A Next variable is always its Now variable plus one.
    data_.declare_now_next(bdd_ithvar(n), bdd_ithvar(n + 1));
  }

  int tgba_bdd_concrete_factory::create_state(const ltl::formula* f)
  {
    // The dictionary returns the Now number and must have reserved num + 1 as its Next partner.
    int num = get_dict()->register_state(f, this);
    declare_pair(num);
    return num;
  }

  int tgba_bdd_concrete_factory::create_anonymous_state()
  {
    bdd_dict* d = get_dict();
    // Two consecutive anonymous variables carry no formula, so the Next-to-Now and Now-to-Next
    // rename pairs are installed here by hand for bdd_replace to use.
    int num = d->register_anonymous_variables(2, this);
    bdd_setpair(d->rename_next_as_now, num + 1, num);
    bdd_setpair(d->rename_now_as_next, num, num + 1);
    declare_pair(num);
    return num;
  }

  int tgba_bdd_concrete_factory::create_atomic_prop(const ltl::formula* f)
  {
    int num = get_dict()->register_proposition(f, this);
    data_.declare_atomic_prop(bdd_ithvar(num));
    return num;
  }

  void tgba_bdd_concrete_factory::constrain_relation(bdd new_rel)
  {
    // The relation starts at bddtrue, so without any constraint every valuation is a transition.
    data_.relation &= new_rel;
  }

  void
  tgba_bdd_concrete_factory::declare_acceptance_condition(bdd b,
                                                          const ltl::formula* f)
  {
    // Keys are formula pointers hashed with formula_ptr_hash; a name already present only narrows
    // its transitions and takes no new reference.
    acc_map_::iterator i = acc_.find(f);
    if (i != acc_.end())
      {
        i->second &= b;
        return;
      }
    // The map keeps its own reference to the name.
    acc_.emplace(f->clone(), b);
  }

  void tgba_bdd_concrete_factory::finish()
  {
    bdd_dict* d = get_dict();
    // Every acceptance variable is declared before any minterm is made,
    // so that each minterm mentions all of them.
    for (acc_map_::value_type& i: acc_)
      {
        // The variable is registered with this factory as owner and added to acc_set and
        // negacc_set.
        int num = d->register_acceptance_variable(i.first, this);
        data_.declare_acceptance_condition(bdd_ithvar(num));
      }
    for (acc_map_::value_type& i: acc_)
      {
        bdd_dict::fv_map::const_iterator v = d->acc_map.find(i.first);
        bdd o = bdd_ithvar(v->second);
        // The minterm of this condition: its variable positive, every other acceptance variable
        // negative. Example: with variables 5 and 7, negacc_set is !5 & !7, and for o = 5 the
        // quantification leaves !7, so m is 5 & !7.
        bdd m = o & bdd_exist(data_.negacc_set, o);
        // Tags the declared transitions with this condition's minterm.
        data_.acceptance_conditions |= i.second & m;
        data_.all_acceptance_conditions |= m;
      }
    // Recomputed once here, after every condition has been added.
    data_.acceptance_conditions_support
      = bdd_support_set(data_.acceptance_conditions);

    // Keep only the transitions whose destination has a successor (one
    // step, not a fixpoint).
    data_.relation &= bdd_replace(bdd_exist(data_.relation, data_.notnow_set),
                                  d->rename_now_as_next);
  }

  const tgba_bdd_core_data& tgba_bdd_concrete_factory::get_core_data() const
  {
    return data_;
  }

  bdd_dict* tgba_bdd_concrete_factory::get_dict() const
  {
    return data_.dict;
  }
}
