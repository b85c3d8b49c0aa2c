// Complementation of deterministic generalised Büchi automata.
#include "omega/tgbaalgos/dtgbacomp.hh"

#include "omega/ltlast/constant.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgbaalgos/reachiter.hh"

namespace omega
{
  namespace
  {
    class dtgbacomp_iter : public tgba_reachable_iterator_depth_first_stack
    {
    public:
      dtgbacomp_iter(const tgba* a, tgba_explicit_number* out)
        : tgba_reachable_iterator_depth_first_stack(a),
          all_acc_(a->all_acceptance_conditions()),
          neg_acc_(a->neg_acceptance_conditions()),
          acc_(bddfalse),
          num_acc_(static_cast<int>(a->number_of_acceptance_conditions())),
          dict_(a->get_dict()),
          out_(out)
      {
        // The copy shares every variable of `a`, plus one fresh acceptance variable, `acc_`, that
        // serves as its only condition.
        dict_->register_all_variables_of(a, out_);
        int v = dict_->register_acceptance_variable(
          ltl::constant::true_instance(), out_);
        acc_ = bdd_ithvar(v);
        out_->set_acceptance_conditions(acc_);
      }

      void process_state(const state*, int n, tgba_succ_iterator* si) override
      {
        // Complete the state on the fly towards the sink.
        bdd missing = bddtrue;
        // `missing` collects the letters with no transition. Example: conditions a and !a&b leave
        // !a&!b.
        for (si->first(); !si->done(); si->next())
          missing &= !si->current_condition();
        if (missing != bddfalse)
          {
            // Edges into the sink are not accepting; the sink's accepting self-loop is added in
            // end().
            tgba_explicit_number::state_t* src = out_->add_state(n);
            add(src, out_->add_state(0), missing, bddfalse);
          }
      }

      void process_link(const state*, int in, const state*, int out,
                        const tgba_succ_iterator* si) override
      {
        OMEGA_ASSERT(in > 0);
        OMEGA_ASSERT(out > 0);
        bdd cond = si->current_condition();
        bdd acc = si->current_acceptance_conditions();

        tgba_explicit_number::state_t* src = out_->add_state(in);
        add(src, out_->add_state(out), cond, bddfalse);

        // A transition that carries every condition lacks none, so it belongs to no copy.
        if (acc == all_acc_)
          return;
        // A transition into the search path closes a cycle: it may enter
        // the copies.
        bool closing = on_stack(out);
        // A transition with no condition stands for the conjunction of all negated conditions, so
        // every condition counts as absent.
        if (acc == bddfalse)
          acc = neg_acc_;
        int i = 0;
        // The BDD is walked down one variable per level, and `i` numbers the conditions. Example
        // with two conditions, acc = v0 & !v1: at v0 the low branch is false, so the walk takes
        // the high one with i = 1; at v1 the high branch is false, so condition 1 is absent and
        // the walk ends at true with i = 2.
        while (acc != bddtrue)
          {
            if (bdd_high(acc) == bddfalse)
              {
                // Condition i is absent from this transition.
                add(out_->add_state(i - num_acc_ * in),
                    out_->add_state(i - num_acc_ * out), cond, acc_);
                // Only transitions back into the search stack close a cycle, so only they enter a
                // copy.
                if (closing)
                  add(src, out_->add_state(i - num_acc_ * out), cond, bddfalse);
                acc = bdd_low(acc);
              }
            else if (bdd_low(acc) != bddfalse)
              acc = bdd_low(acc);
            else
              acc = bdd_high(acc);
            ++i;
          }
        OMEGA_ASSERT(i == num_acc_);
      }

      void end() override
      {
        // Only when some state was completed toward the sink does the sink get its accepting loop
        // on true.
        out_->merge_transitions();
        if (out_->has_state(0))
          {
            tgba_explicit_number::state_t* sink = out_->add_state(0);
            add(sink, sink, bddtrue, acc_);
          }
      }

    private:
      void add(tgba_explicit_number::state_t* src,
               const tgba_explicit_number::state_t* dst, bdd cond, bdd acc)
      {
        tgba_explicit_number::transition* t = out_->create_transition(src, dst);
        t->condition = cond;
        t->acceptance_conditions = acc;
      }

      bdd all_acc_;
      bdd neg_acc_;
      bdd acc_;
      int num_acc_;
      bdd_dict* dict_;
      tgba_explicit_number* out_;
    };
  }

  tgba_explicit_number* dtgba_complement(const tgba* aut)
  {
    tgba_explicit_number* res = new tgba_explicit_number(aut->get_dict());
    dtgbacomp_iter it(aut, res);
    it.run();
    return res;
  }
}
