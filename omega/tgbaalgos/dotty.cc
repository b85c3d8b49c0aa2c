// The writer of the reachable part of an automaton as a Graphviz graph.
#include "omega/tgbaalgos/dotty.hh"

#include <ostream>
#include <string>

#include "omega/misc/escape.hh"
#include "omega/tgba/bddprint.hh"
#include "omega/tgba/sba.hh"
#include "omega/tgbaalgos/dottydec.hh"
#include "omega/tgbaalgos/reachiter.hh"

namespace omega
{
  namespace
  {
    class dotty_bfs : public tgba_reachable_iterator_breadth_first
    {
    public:
      dotty_bfs(std::ostream& os, const tgba* a, bool assume_sba,
                dotty_decorator* dd)
        : tgba_reachable_iterator_breadth_first(a),
          os_(os),
          assume_sba_(assume_sba),
          dd_(dd),
          sba_(dynamic_cast<const sba*>(a))
      {
      }

      void start() override
      {
        // States are numbered from 1, so the invisible node 0 with its edge marks state 1 as the
        // initial one.
        os_ << "digraph G {\n"
            << "  0 [label=\"\", style=invis, height=0]\n"
            << "  0 -> 1\n";
      }

      void end() override { os_ << '}' << std::endl; }

      void process_state(const state* s, int n, tgba_succ_iterator* si) override
      {
        bool accepting = false;
        // Acceptance is only worked out with `assume_sba`. An sba is asked directly; for any other
        // automaton the state counts as accepting when its first transition carries every
        // acceptance condition, and a state with no successor counts as rejecting.
        if (assume_sba_)
          {
            if (sba_)
              {
                accepting = sba_->state_is_accepting(s);
              }
            else
              {
                // The first transition tells.
                si->first();
                accepting = !si->done()
                            && si->current_acceptance_conditions()
                                 == automata_->all_acceptance_conditions();
              }
          }
        os_ << "  " << n << ' '
            << dd_->state_decl(automata_, s, n, si,
                               escape_str(automata_->format_state(s)),
                               accepting)
            << '\n';
      }

      void process_link(const state* in_s, int in, const state* out_s, int out,
                        const tgba_succ_iterator* si) override
      {
        const bdd_dict* dict = automata_->get_dict();
        // The label is the condition, a newline, then the acceptance set.
        std::string label
          = bdd_format_formula(dict, si->current_condition()) + "\n"
            + bdd_format_accset(dict, si->current_acceptance_conditions());
        std::string note = automata_->transition_annotation(si);
        if (!note.empty())
          {
            // A newline is added only when the label does not already end with one, so the
            // annotation always starts on a line of its own.
            if (label.back() != '\n')
              label += '\n';
            label += note;
          }
        // The label is escaped before it reaches the decorator, as the decorator's contract
        // expects.
        os_ << "  " << in << " -> " << out << ' '
            << dd_->link_decl(automata_, in_s, in, out_s, out, si,
                              escape_str(label))
            << '\n';
      }

    private:
      std::ostream& os_;
      bool assume_sba_;
      dotty_decorator* dd_;
      const sba* sba_;
    };
  }

  std::ostream& dotty_reachable(std::ostream& os, const tgba* g,
                                bool assume_sba, dotty_decorator* dd)
  {
    if (!dd)
      dd = dotty_decorator::instance();
    dotty_bfs d(os, g, assume_sba, dd);
    d.run();
    return os;
  }
}
