// The reachable transition system of an automaton, without acceptance.
#include "omega/tgbaalgos/stripacc.hh"

#include "omega/tgbaalgos/reachiter.hh"

namespace omega
{
  namespace
  {
    // Depth-first walk that copies each link into out_. A state exists in out_ only once some link
    // names it.
    class strip_iter : public tgba_reachable_iterator_depth_first
    {
    public:
      strip_iter(const tgba* a, sba_explicit_number* out)
        : tgba_reachable_iterator_depth_first(a),
          out_(out)
      {
      }

      void process_link(const state*, int in, const state*, int out,
                        const tgba_succ_iterator* si) override
      {
        state_explicit_number* src = out_->add_state(in);
        state_explicit_number* dst = out_->add_state(out);
        // Each link gets its own transition, even when another one already joins the same two
        // states.
        sba_explicit_number::transition* t = out_->create_transition(src, dst);
        bdd cond = si->current_condition();
        // The propositions of cond are registered for out_ in the shared dictionary, so the new
        // automaton holds them as its own.
        out_->get_dict()->register_propositions(cond, out_);
        t->condition &= cond;
      }

    private:
      sba_explicit_number* out_;
    };
  }

  sba_explicit_number* strip_acceptance(const tgba* aut)
  {
    sba_explicit_number* res = new sba_explicit_number(aut->get_dict());
    strip_iter si(aut, res);
    si.run();
    return res;
  }
}
