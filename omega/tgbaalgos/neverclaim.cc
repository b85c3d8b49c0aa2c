// The writer of Büchi automata as Promela never claims.
#include "omega/tgbaalgos/neverclaim.hh"

#include <ostream>
#include <stdexcept>
#include <string>

#include "omega/ltlvisit/tostring.hh"
#include "omega/tgba/formula2bdd.hh"
#include "omega/tgba/sba.hh"
#include "omega/tgbaalgos/reachiter.hh"

namespace omega
{
  namespace
  {
    class never_claim_bfs : public tgba_reachable_iterator_breadth_first
    {
    public:
      never_claim_bfs(const tgba* a, std::ostream& os, const ltl::formula* f,
                      bool comments)
        : tgba_reachable_iterator_breadth_first(a),
          os_(os),
          f_(f),
          accept_all_(-1),
          fi_needed_(false),
          init_(nullptr),
          comments_(comments),
          all_acc_conds_(a->all_acceptance_conditions()),
          sba_(dynamic_cast<const sba*>(a))
      {
      }

      // Keeps the initial state so that get_state_label can tell it apart; end() releases it, so
      // start() and end() must come in pairs.
      void start() override
      {
        os_ << "never {";
        if (f_)
          {
            os_ << " /* ";
            ltl::to_string(f_, os_, false);
            os_ << " */";
          }
        os_ << '\n';
        init_ = automata_->get_init_state();
      }

      void end() override
      {
        // Closes the block of the last state written.
        if (fi_needed_)
          os_ << "  fi;\n";
        // Every state that process_state folded into accept_all shares this one label, written
        // once here with the body `skip` instead of an if block.
        if (accept_all_ != -1)
          os_ << "accept_all:\n  skip\n";
        os_ << '}' << std::endl;
        init_->destroy();
        init_ = nullptr;
      }

      void process_state(const state* s, int n, tgba_succ_iterator*) override
      {
        tgba_succ_iterator* it = automata_->succ_iter(s);
        it->first();
        // A state without successors still needs a label because gotos may target it; its block
        // gets one branch whose guard (0) never holds, so it offers no move.
        if (it->done())
          {
            std::string label = get_state_label(s, n);
            open_block(s, label);
            os_ << "  :: (0) -> goto " << label << '\n';
          }
        else
          {
            const state* dest = it->current_state();
            // An accepting, non-initial state whose first transition is a true self-loop gets no
            // block of its own; get_state_label names it accept_all for its predecessors, and
            // process_link skips its links.
            if (state_is_accepting(s) && it->current_condition() == bddtrue
                && s->compare(init_) != 0 && dest->compare(s) == 0)
              // Written once, at the end.
              accept_all_ = n;
            else
              open_block(s, get_state_label(s, n));
            dest->destroy();
          }
        delete it;
      }

      void process_link(const state*, int in, const state* out_s, int out,
                        const tgba_succ_iterator* si) override
      {
        // The links of the state folded into accept_all are not written, since end() writes its
        // label.
        if (in == accept_all_)
          return;
        // The transition's BDD label is turned into a formula only for printing in Spin syntax,
        // and the formula is released after.
        ltl::formula* f
          = bdd_to_formula(si->current_condition(), automata_->get_dict());
        os_ << "  :: (";
        ltl::to_spin_string(f, os_, true);
        os_ << ") -> goto " << get_state_label(out_s, out) << '\n';
        f->destroy();
      }

    private:
      void open_block(const state* s, const std::string& label)
      {
        // Each new block closes the one before it, so the blocks come out one after another in the
        // order the walk visits their states.
        if (fi_needed_)
          os_ << "  fi;\n";
        os_ << label << ':';
        if (comments_)
          os_ << " /* " << automata_->format_state(s) << " */";
        os_ << "\n  if\n";
        fi_needed_ = true;
      }

      // An sba answers per state. Otherwise a state is accepting when its first outgoing
      // transition carries all acceptance conditions, and a state without successors is not
      // accepting.
      bool state_is_accepting(const state* s) const
      {
        if (sba_)
          return sba_->state_is_accepting(s);
        tgba_succ_iterator* it = automata_->succ_iter(s);
        it->first();
        bool res = !it->done()
                   && it->current_acceptance_conditions() == all_acc_conds_;
        delete it;
        return res;
      }

      // Whether the first transition of `s` is a true self-loop.
      bool loops_on_true(const state* s) const
      {
        tgba_succ_iterator* it = automata_->succ_iter(s);
        it->first();
        bool res = false;
        if (!it->done() && it->current_condition() == bddtrue)
          {
            const state* dest = it->current_state();
            res = dest->compare(s) == 0;
            dest->destroy();
          }
        delete it;
        return res;
      }

      // Labels starting with accept_ mark accepting states for Spin. For n = 3, a non-accepting
      // state is T0_S3, and an accepting one is accept_S3, or accept_all when its first transition
      // is a true self-loop.
      std::string get_state_label(const state* s, int n) const
      {
        bool accepting = state_is_accepting(s);
        if (s->compare(init_) == 0)
          return accepting ? "accept_init" : "T0_init";
        if (!accepting)
          return "T0_S" + std::to_string(n);
        if (loops_on_true(s))
          return "accept_all";
        return "accept_S" + std::to_string(n);
      }

      std::ostream& os_;
      const ltl::formula* f_;
      int accept_all_;
      bool fi_needed_;
      const state* init_;
      bool comments_;
      bdd all_acc_conds_;
      const sba* sba_;
    };
  }

  std::ostream& never_claim_reachable(std::ostream& os, const tgba* g,
                                      const ltl::formula* f, bool comments)
  {
    // Accept labels can mark only one acceptance set. An automaton with two conditions therefore
    // gets std::invalid_argument, with a message ending in "this one has 2".
    if (g->number_of_acceptance_conditions() > 1)
      throw std::invalid_argument(
        "a never claim needs an automaton with at most one acceptance "
        "condition; this one has "
        + std::to_string(g->number_of_acceptance_conditions()));
    never_claim_bfs n(g, os, f, comments);
    // The walk calls start(), then process_state and process_link for each reached state, then
    // end().
    n.run();
    return os;
  }
}
