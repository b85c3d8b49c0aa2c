// Generalised Büchi automata with their acceptance moved onto states.
#include "omega/tgba/tgbasgba.hh"

#include "omega/ltlast/constant.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/bddprint.hh"
#include "omega/tgba/intmix.hh"

namespace omega
{
  namespace
  {
    // A view state: it owns a wrapped state, plus the acceptance conditions of the transition that
    // entered it. Two view states with the same wrapped state but different conditions are
    // distinct states.
    class state_sgba_proxy : public state
    {
    public:
      // Takes over `s`.
      state_sgba_proxy(state* s, bdd acc)
        : s_(s),
          acc_(acc)
      {
      }

      int compare(const state* other) const override
      {
        const state_sgba_proxy* o
          = dynamic_cast<const state_sgba_proxy*>(other);
        OMEGA_ASSERT(o);
        // Orders by wrapped state first, then by BDD node id. Equal BDDs share one node, so equal
        // ids mean equal conditions.
        int res = s_->compare(o->s_);
        if (res != 0)
          return res;
        return acc_.id() - o->acc_.id();
      }

      // Mixes the same two parts that compare() uses, so equal states hash alike.
      size_t hash() const override { return state_bdd_hash(s_->hash(), acc_); }

      state_sgba_proxy* clone() const override
      {
        // A deep copy: the wrapped state is cloned and nothing is shared.
        return new state_sgba_proxy(s_->clone(), acc_);
      }

      state* real_state() const { return s_; }

      const bdd& acceptance_cond() const { return acc_; }

    private:
      // Releasing the view state also releases the wrapped state it took over.
      ~state_sgba_proxy() override { s_->destroy(); }

      state* s_;
      bdd acc_;
    };

    class tgba_sgba_proxy_succ_iterator : public tgba_succ_iterator
    {
    public:
      explicit tgba_sgba_proxy_succ_iterator(tgba_succ_iterator* it)
        : it_(it)
      {
      }

      ~tgba_sgba_proxy_succ_iterator() override { delete it_; }

      void first() override { it_->first(); }

      void next() override { it_->next(); }

      bool done() const override { return it_->done(); }

      state* current_state() const override
      {
        // The entering transition's acceptance conditions become part of the destination state,
        // which is a new object for the caller.
        return new state_sgba_proxy(it_->current_state(),
                                    it_->current_acceptance_conditions());
      }

      bdd current_condition() const override
      {
        return it_->current_condition();
      }

      bdd current_acceptance_conditions() const override
      {
        // The transition still reports its conditions, as in the wrapped automaton.
        return it_->current_acceptance_conditions();
      }

    private:
      tgba_succ_iterator* it_;
    };

    // Only states made by this view are accepted; any other kind fails the assertion.
    const state_sgba_proxy* down(const state* s)
    {
      const state_sgba_proxy* st = dynamic_cast<const state_sgba_proxy*>(s);
      OMEGA_ASSERT(st);
      return st;
    }
  }

  tgba_sgba_proxy::tgba_sgba_proxy(const tgba* a, bool emulate)
    : a_(a),
      emulate_acc_cond_(false),
      acceptance_condition_(bddfalse)
  {
    bdd_dict* d = a->get_dict();
    // Emulation happens only when it is asked for and `a` has no acceptance conditions. Otherwise
    // the flag stays false and acceptance_condition_ stays bddfalse.
    if (emulate && a->number_of_acceptance_conditions() == 0)
      {
        emulate_acc_cond_ = true;
        int v = d->register_acceptance_variable(ltl::constant::true_instance(),
                                                this);
        acceptance_condition_ = bdd_ithvar(v);
      }
    // Co-owns `a`'s variables; the destructor releases these and the emulated variable together.
    d->register_all_variables_of(a, this);
  }

  tgba_sgba_proxy::~tgba_sgba_proxy()
  {
    get_dict()->unregister_all_my_variables(this);
  }

  state* tgba_sgba_proxy::get_init_state() const
  {
    // The initial state has no entering transition, so it carries no conditions (bddfalse).
    return new state_sgba_proxy(a_->get_init_state(), bddfalse);
  }

  tgba_succ_iterator*
  tgba_sgba_proxy::succ_iter(const state* local_state,
                             const state* global_state,
                             const tgba* global_automaton) const
  {
    return new tgba_sgba_proxy_succ_iterator(a_->succ_iter(
      down(local_state)->real_state(), global_state, global_automaton));
  }

  bdd_dict* tgba_sgba_proxy::get_dict() const
  {
    return a_->get_dict();
  }

  std::string tgba_sgba_proxy::format_state(const state* s) const
  {
    const state_sgba_proxy* st = down(s);
    std::string res = a_->format_state(st->real_state());
    // Under emulation every state shows the single condition, whatever it stores.
    std::string acc = bdd_format_accset(get_dict(), emulate_acc_cond_
                                                      ? acceptance_condition_
                                                      : st->acceptance_cond());
    if (!acc.empty())
      res += " " + acc;
    return res;
  }

  bdd tgba_sgba_proxy::all_acceptance_conditions() const
  {
    if (emulate_acc_cond_)
      return acceptance_condition_;
    return a_->all_acceptance_conditions();
  }

  bdd tgba_sgba_proxy::neg_acceptance_conditions() const
  {
    // The only condition is one variable, so its negation is that variable's negative literal.
    if (emulate_acc_cond_)
      return bdd_nithvar(bdd_var(acceptance_condition_));
    return a_->neg_acceptance_conditions();
  }

  bdd tgba_sgba_proxy::state_acceptance_conditions(const state* s) const
  {
    // Under emulation every state carries the condition, so every state is accepting.
    if (emulate_acc_cond_)
      return acceptance_condition_;
    return down(s)->acceptance_cond();
  }

  // The transitions are the wrapped automaton's, whatever is emulated, so
  // are the conditions they depend on.
  bdd tgba_sgba_proxy::compute_support_conditions(const state* s) const
  {
    return a_->support_conditions(down(s)->real_state());
  }

  bdd tgba_sgba_proxy::compute_support_variables(const state* s) const
  {
    return a_->support_variables(down(s)->real_state());
  }
}
