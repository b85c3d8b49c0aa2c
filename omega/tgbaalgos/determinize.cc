// Determinisation of transition-based Büchi automata by subsets.
#include "omega/tgbaalgos/determinize.hh"

#include <cstdint>
#include <memory>
#include <set>

#include "omega/ltlast/unop.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/tgbaproduct.hh"
#include "omega/tgbaalgos/cycles.hh"
#include "omega/tgbaalgos/dtgbacomp.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/gtec/gtec.hh"
#include "omega/tgbaalgos/ltl2tgba_fm.hh"
#include "omega/tgbaalgos/sccfilter.hh"
#include "omega/tgbaalgos/powerset.hh"

namespace omega
{
  namespace
  {
    typedef tgba_explicit_number::transition trans;
    typedef std::set<trans*> trans_set;

    // Whether `a` has an accepting run.
    bool has_accepting_run(const tgba* a)
    {
      // couvreur99 with default options; check() answers null exactly when no accepting run
      // exists.
      std::unique_ptr<emptiness_check> ec(couvreur99(
        a, option_map(), numbered_state_heap_hash_map_factory::instance()));
      std::unique_ptr<emptiness_check_result> r(ec->check());
      return r != nullptr;
    }

    // Marks the transitions of the powerset `res` that lie on an accepting
    // cycle and on no rejecting one.
    class fix_scc_acceptance : public enumerate_cycles
    {
    public:
      fix_scc_acceptance(const scc_map& sm, tgba_explicit_number* res,
                         const tgba* input, const power_map& pm,
                         unsigned cycle_limit)
        : enumerate_cycles(sm),
          res_(res),
          input_(input),
          subsets_(pm),
          cycle_limit_(cycle_limit),
          remaining_cycles_(0)
      {
      }

      // True when the cycle bound was reached in SCC `m`.
      bool process_scc(unsigned m)
      {
        // Rejecting marks hold for one component only; accepting marks accumulate over all calls
        // and are applied again at the end of each call.
        rejecting_transitions_.clear();
        remaining_cycles_ = cycle_limit_;
        run(m);
        bdd all = res_->all_acceptance_conditions();
        for (trans* t: accepting_transitions_)
          t->acceptance_conditions = all;
        // With a limit of 0 the count never moves, so failure is reported only when a nonzero
        // limit was used up.
        return cycle_limit_ != 0 && remaining_cycles_ == 0;
      }

      bool cycle_found(const state* start) override
      {
        std::deque<dfs_entry>::const_iterator i = dfs_.begin();
        while (i->ts->first->compare(start) != 0)
          {
            ++i;
            OMEGA_ASSERT(i != dfs_.end());
          }
        trans_set cycle_transitions;
        // An accepting cycle adds its transitions that are not already rejecting. A rejecting
        // cycle marks its transitions rejecting and withdraws them from the accepting set, so one
        // rejecting cycle outweighs any number of accepting ones.
        if (is_cycle_accepting(i, start, cycle_transitions))
          {
            accepting_transitions_.insert(cycle_transitions.begin(),
                                          cycle_transitions.end());
          }
        else
          {
            for (trans* t: cycle_transitions)
              {
                rejecting_transitions_.insert(t);
                accepting_transitions_.erase(t);
              }
          }
        // Limit 3: the count goes 3 -> 2 and 2 -> 1 with true, then 1 -> 0 answers false and stops
        // run(). Reaching the bound counts as failure even when that was the last cycle.
        if (remaining_cycles_ == 0)
          return true;
        return --remaining_cycles_ != 0;
      }

    private:
      bool is_cycle_accepting(std::deque<dfs_entry>::const_iterator begin,
                              const state* start, trans_set& ts) const
      {
        tgba_explicit_number loop_a(res_->get_dict());
        // `n` counts the entries from `start` to the top. loop_a has one state per entry, and
        // state k goes to k+1, wrapping to 0, under the label of the transition the entry's
        // iterator is on. Example: n = 1 gives a single self-loop on state 0.
        int n = static_cast<int>(dfs_.end() - begin);
        int k = 0;
        for (std::deque<dfs_entry>::const_iterator i = begin; i != dfs_.end();
             ++i, ++k)
          {
            // Each entry's iterator rests on the transition that leads to the next entry; the top
            // entry's iterator rests on the transition that closes the cycle back to `start`.
            trans* t = res_->get_transition(i->succ);
            trans* l = loop_a.create_transition(k, (k + 1) % n);
            l->condition = t->condition;
            if (rejecting_transitions_.find(t) == rejecting_transitions_.end())
              ts.insert(t);
          }
        const state* loop_a_init = loop_a.get_init_state();
        // The product must start at the beginning of the cycle, which is state 0 of loop_a.
        OMEGA_ASSERT(loop_a.get_label(loop_a_init) == 0);

        bool accepting = false;
        // Every input state in the subset that `start` stands for is tried. loop_a carries no
        // acceptance conditions, so acceptance comes from the input alone.
        int q = res_->get_label(start);
        for (const state* s: subsets_.states_of(q))
          {
            tgba_product_init p(&loop_a, input_, loop_a_init, s);
            if (has_accepting_run(&p))
              {
                accepting = true;
                break;
              }
          }
        // get_init_state() handed out a state that this method must release.
        loop_a_init->destroy();
        return accepting;
      }

      tgba_explicit_number* res_;
      const tgba* input_;
      const power_map& subsets_;
      trans_set rejecting_transitions_;
      trans_set accepting_transitions_;
      unsigned cycle_limit_;
      unsigned remaining_cycles_;
    };
  }

  tgba_explicit_number* tba_determinize(const tgba* aut, unsigned state_bound,
                                        unsigned cycle_bound)
  {
    // Destroyed last: it holds input states.
    power_map pm;
    tgba_explicit_number* res = tgba_powerset(aut, pm, false);

    // The product is computed in 64 bits so that a large bound cannot overflow. Example: bound 2
    // with 10 input states reached gives a limit of 20, so a powerset of 21 states is refused.
    if (state_bound != 0
        && static_cast<uint64_t>(pm.sets_.size())
             > static_cast<uint64_t>(state_bound) * pm.states_.size())
      {
        delete res;
        return nullptr;
      }

    res->copy_acceptance_conditions_of(aut);
    bool failed = false;
    {
      scc_map sm(res);
      sm.build_map();
      fix_scc_acceptance fix(sm, res, aut, pm, cycle_bound);
      for (unsigned m = 0; m < sm.scc_count() && !failed; ++m)
        if (!sm.trivial(m))
          failed = fix.process_scc(m);
    }
    if (failed)
      {
        delete res;
        return nullptr;
      }
    // Merging waits until the marks have been set on the powerset's individual transitions.
    res->merge_transitions();
    return res;
  }

  const tgba* tba_determinize_check(const tgba* aut, unsigned state_bound,
                                    unsigned cycle_bound, const ltl::formula* f,
                                    const tgba* negation)
  {
    // Inputs with more than one acceptance condition are not handled, and without `f` or
    // `negation` there is nothing to check against.
    if ((!f && !negation) || aut->number_of_acceptance_conditions() > 1)
      return nullptr;

    std::unique_ptr<tgba_explicit_number> det(
      tba_determinize(aut, state_bound, cycle_bound));
    if (!det)
      return nullptr;

    // Without an automaton for the negated property, one is translated.
    std::unique_ptr<tgba> own_negation;
    if (!negation)
      {
        // `nf` is destroyed on both paths, including when the translation throws.
        ltl::formula* nf = ltl::unop::instance(ltl::unop::Not, f->clone());
        std::unique_ptr<tgba_explicit_formula> t;
        try
          {
            t.reset(ltl_to_tgba_fm(nf, aut->get_dict(), false, true, false,
                                   false, nullptr, 0));
          }
        catch (...)
          {
            nf->destroy();
            throw;
          }
        nf->destroy();
        own_negation.reset(
          scc_filter(t.get(), true, nullptr, bddtrue, false, bddtrue));
        negation = own_negation.get();
      }

    // No word of the result may violate the property...
    {
      // A nonempty product means the result accepts a word that violates the property; `det` is
      // freed and the input is answered.
      tgba_product p(det.get(), negation);
      if (has_accepting_run(&p))
        return aut;
    }
    // ... and every word of the input must be accepted by the result.
    std::unique_ptr<tgba_explicit_number> comp(dtgba_complement(det.get()));
    tgba_product p(aut, comp.get());
    if (has_accepting_run(&p))
      return aut;
    // Ownership of the result passes to the caller.
    return det.release();
  }
}
