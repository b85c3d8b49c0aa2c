// Completion of automata: every state gets a transition for every valuation.
#include "omega/tgbaalgos/complete.hh"

#include "omega/ltlast/constant.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgbaalgos/reachiter.hh"

namespace omega
{
  namespace
  {
    class tgbacomplete_iter : public tgba_reachable_iterator_depth_first_stack
    {
    public:
      tgbacomplete_iter(const tgba* a, tgba_explicit_number* out)
        : tgba_reachable_iterator_depth_first_stack(a),
          dict_(a->get_dict()),
          out_(out),
          extra_acc_(bddfalse)
      {
        // Conditions and acceptance sets are copied as they are: the
        // result owns every variable of the input.
        dict_->register_all_variables_of(a, out);
        // extra_acc_ stays false when the input has conditions, so OR-ing it in below changes
        // nothing; otherwise a fresh variable for the constant true becomes the single condition.
        if (a->number_of_acceptance_conditions() != 0)
          out->set_acceptance_conditions(a->all_acceptance_conditions());
        else
          {
            int v = dict_->register_acceptance_variable(
              ltl::constant::true_instance(), out);
            extra_acc_ = bdd_ithvar(v);
            out->set_acceptance_conditions(extra_acc_);
          }
      }

      void process_state(const state*, int n, tgba_succ_iterator* si) override
      {
        // Number 0 is kept for the sink, so input states must be numbered from 1.
        OMEGA_ASSERT(n > 0);
        // missing ends as the valuations no transition covers: transitions on p and p&q leave
        // !p&!(p&q), which is !p. A state without transitions keeps true and sends every valuation
        // to the sink.
        bdd missing = bddtrue;
        bdd acc = bddfalse;
        si->first();
        if (!si->done())
          acc = si->current_acceptance_conditions();
        for (; !si->done(); si->next())
          missing &= !si->current_condition();
        if (missing != bddfalse)
          {
            state_explicit_number* src = out_->add_state(n);
            state_explicit_number* sink = out_->add_state(0);
            tgba_explicit_number::transition* t
              = out_->create_transition(src, sink);
            t->condition = missing;
            t->acceptance_conditions = acc | extra_acc_;
          }
      }

      void process_link(const state*, int in, const state*, int out,
                        const tgba_succ_iterator* si) override
      {
        OMEGA_ASSERT(in > 0);
        OMEGA_ASSERT(out > 0);
        state_explicit_number* src = out_->add_state(in);
        state_explicit_number* dst = out_->add_state(out);
        tgba_explicit_number::transition* t = out_->create_transition(src, dst);
        t->condition = si->current_condition();
        t->acceptance_conditions
          = si->current_acceptance_conditions() | extra_acc_;
      }

      void end() override
      {
        // The sink's loop is added once, after merging, and only if some state needed the sink.
        out_->merge_transitions();
        if (out_->has_state(0))
          {
            state_explicit_number* sink = out_->add_state(0);
            out_->create_transition(sink, sink);
          }
      }

    private:
      bdd_dict* dict_;
      tgba_explicit_number* out_;
      bdd extra_acc_;
    };
  }

  tgba_explicit_number* tgba_complete(const tgba* aut)
  {
    tgba_explicit_number* res = new tgba_explicit_number(aut->get_dict());
    tgbacomplete_iter ci(aut, res);
    // The iterator writes into res as it explores; res goes to the caller, who owns it.
    ci.run();
    return res;
  }
}
