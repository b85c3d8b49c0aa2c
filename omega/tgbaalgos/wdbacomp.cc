// Complementation of weak deterministic Büchi automata, as a view.
#include "omega/tgbaalgos/wdbacomp.hh"

#include "omega/ltlast/constant.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"

namespace omega
{
  namespace
  {
    // A state of the input, or the sink when it wraps none.
    class state_wdba_comp_proxy : public state
    {
    public:
      // `s` is owned from here on and destroyed with the proxy; a null `s` makes this proxy the
      // sink.
      explicit state_wdba_comp_proxy(state* s)
        : s_(s)
      {
      }

      const state* real_state() const { return s_; }

      // Orders the sink after every wrapped state and makes it equal only to another sink. Two
      // wrapped states compare as the input compares them, so sets and maps of the view keep one
      // entry per input state plus one for the sink.
      int compare(const state* other) const override
      {
        const state_wdba_comp_proxy* o
          = dynamic_cast<const state_wdba_comp_proxy*>(other);
        OMEGA_ASSERT(o);
        if (!o->s_)
          return s_ ? -1 : 0;
        if (!s_)
          return 1;
        return s_->compare(o->s_);
      }

      // The sink hashes to 0. A wrapped state may share that hash, and compare() then tells them
      // apart.
      size_t hash() const override { return s_ ? s_->hash() : 0; }

      // A deep copy: the wrapped state is cloned as well, because the destructor destroys it.
      state_wdba_comp_proxy* clone() const override
      {
        return new state_wdba_comp_proxy(s_ ? s_->clone() : nullptr);
      }

    protected:
      // Protected, so proxies are released through destroy(), the same way this destructor
      // releases the wrapped state.
      ~state_wdba_comp_proxy() override
      {
        if (s_)
          s_->destroy();
      }

    private:
      state* s_;
    };

    const state_wdba_comp_proxy* down(const state* s)
    {
      const state_wdba_comp_proxy* p
        = dynamic_cast<const state_wdba_comp_proxy*>(s);
      OMEGA_ASSERT(p);
      return p;
    }

    // Yields the input's transitions of the state, then, if any valuations are left, one
    // transition to the sink labelled by the valuations that none of them matched. For the sink
    // (`it_` null) that single transition is labelled true.
    class tgba_wdba_comp_proxy_succ_iterator : public tgba_succ_iterator
    {
    public:
      // `it` (owned, may be null for the sink) iterates over the input's
      // transitions of the wrapped state.
      tgba_wdba_comp_proxy_succ_iterator(tgba_succ_iterator* it, bdd the_acc)
        : it_(it),
          the_acc_(the_acc),
          left_(bddtrue)
      {
      }

      ~tgba_wdba_comp_proxy_succ_iterator() override { delete it_; }

      // Example: input transitions labelled a and !a&b leave left_ = !a&!b, so a third transition
      // goes to the sink with !a&!b. With transitions a and !a, next() after the second one
      // empties left_, and the iteration stops without a sink transition.
      void first() override
      {
        if (it_)
          it_->first();
        left_ = bddtrue;
      }

      // The shown condition is removed before advancing, which makes the sink transition's label
      // the remainder. On the sink transition itself this empties left_ and ends the iteration.
      void next() override
      {
        left_ &= !current_condition();
        if (live())
          it_->next();
      }

      // Done once the transitions shown cover every valuation.
      bool done() const override { return left_ == bddfalse; }

      state* current_state() const override
      {
        OMEGA_ASSERT(!done());
        if (live())
          return new state_wdba_comp_proxy(it_->current_state());
        return new state_wdba_comp_proxy(nullptr);
      }

      bdd current_condition() const override
      {
        OMEGA_ASSERT(!done());
        if (live())
          return it_->current_condition();
        return left_;
      }

      // Swaps acceptance: an input transition with any condition becomes rejecting, and one
      // without becomes accepting. Every transition to the sink is accepting, so the sink's loop
      // accepts.
      bdd current_acceptance_conditions() const override
      {
        OMEGA_ASSERT(!done());
        if (live() && it_->current_acceptance_conditions() != bddfalse)
          return bddfalse;
        return the_acc_;
      }

    private:
      // Whether the iterator stands on an input transition rather than on
      // the transition to the sink.
      bool live() const { return it_ && !it_->done(); }

      tgba_succ_iterator* it_;
      bdd the_acc_;
      // Valuations not covered by the transitions passed so far.
      bdd left_;
    };

    class tgba_wdba_comp_proxy : public tgba
    {
    public:
      // When the input has no acceptance condition, every one of its transitions rejects. A fresh
      // condition, registered for the constant true and owned by this view, then gives the view
      // something to mark transitions accepting with.
      explicit tgba_wdba_comp_proxy(const tgba* a)
        : a_(a),
          the_acc_(a->all_acceptance_conditions())
      {
        if (the_acc_ == bddfalse)
          {
            int v = get_dict()->register_acceptance_variable(
              ltl::constant::true_instance(), this);
            the_acc_ = bdd_ithvar(v);
          }
      }

      // Releases the variable registered in the constructor, if one was registered.
      ~tgba_wdba_comp_proxy() override
      {
        get_dict()->unregister_all_my_variables(this);
      }

      state* get_init_state() const override
      {
        return new state_wdba_comp_proxy(a_->get_init_state());
      }

      // A sink state gets an iterator over no input transitions, which yields only its
      // true-labelled loop.
      tgba_succ_iterator* succ_iter(const state* local_state,
                                    const state* global_state,
                                    const tgba* global_automaton) const override
      {
        const state* s = down(local_state)->real_state();
        tgba_succ_iterator* it = nullptr;
        if (s)
          it = a_->succ_iter(s, global_state, global_automaton);
        return new tgba_wdba_comp_proxy_succ_iterator(it, the_acc_);
      }

      bdd_dict* get_dict() const override { return a_->get_dict(); }

      std::string format_state(const state* ostate) const override
      {
        const state* s = down(ostate)->real_state();
        if (!s)
          return "(*)";
        return a_->format_state(s);
      }

      // The sink has no counterpart in another automaton, hence null.
      state* project_state(const state* s, const tgba* t) const override
      {
        const state_wdba_comp_proxy* s2 = down(s);
        if (t == this)
          return s2->clone();
        if (!s2->real_state())
          return nullptr;
        return a_->project_state(s2->real_state(), t);
      }

      bdd all_acceptance_conditions() const override { return the_acc_; }

      bdd neg_acceptance_conditions() const override { return !the_acc_; }

    protected:
      // Every state is completed, so every valuation labels some outgoing transition.
      bdd compute_support_conditions(const state*) const override
      {
        return bddtrue;
      }

      // The sink's only transition is labelled true and uses no variable.
      bdd compute_support_variables(const state* ostate) const override
      {
        const state* s = down(ostate)->real_state();
        if (!s)
          return bddtrue;
        return a_->support_variables(s);
      }

    private:
      const tgba* a_;
      bdd the_acc_;
    };
  }

  // The view keeps only the pointer `aut`.
  tgba* wdba_complement(const tgba* aut)
  {
    return new tgba_wdba_comp_proxy(aut);
  }
}
