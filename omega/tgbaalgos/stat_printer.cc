// Counts of sub-transitions, and statistics printed through %-directives.
#include "omega/tgbaalgos/stat_printer.hh"

#include "omega/ltlvisit/tostring.hh"
#include "omega/misc/bddext.hh"
#include "omega/tgbaalgos/isdet.hh"
#include "omega/tgbaalgos/reachiter.hh"
#include "omega/tgbaalgos/scc.hh"

namespace omega
{
  namespace
  {
    // Breadth-first count of the reachable states, transitions and sub-transitions.
    // Sub-transitions are counted over every proposition met so far, not only those on each
    // transition.
    class sub_stats_bfs : public tgba_reachable_iterator_breadth_first
    {
    public:
      sub_stats_bfs(const tgba* a, tgba_sub_statistics& s)
        : tgba_reachable_iterator_breadth_first(a),
          s_(s),
          seen_(bddtrue)
      {
      }

      void process_state(const state*, int, tgba_succ_iterator*) override
      {
        ++s_.states;
      }

      void process_link(const state*, int, const state*, int,
                        const tgba_succ_iterator* si) override
      {
        ++s_.transitions;
        bdd cond = si->current_condition();
        // The propositions of this condition that are not yet in seen_; bddtrue when there are
        // none.
        bdd newvars = bdd_exist(bdd_support_set(cond), seen_);
        if (newvars != bddtrue)
          {
            // seen_ grows only here, so earlier counts are scaled once per new proposition.
            // Example: after a transition on a, the count is 1. A transition on b makes seen_ a&b
            // and doubles the count to 2 (a&b, a&!b), then adds b's own two assignments, giving 4.
            seen_ &= newvars;
            // Each earlier count stands for twice as many assignments
            // per new proposition.
            for (bdd v = newvars; v != bddtrue; v = bdd_high(v))
              s_.sub_transitions <<= 1;
          }
        // Each round removes one full assignment of seen_ that satisfies cond, with unmentioned
        // variables taken positive. A condition true over three seen propositions therefore takes
        // eight rounds.
        while (cond != bddfalse)
          {
            cond -= bdd_satoneset(cond, seen_, bddtrue);
            ++s_.sub_transitions;
          }
      }

    private:
      tgba_sub_statistics& s_;
      // A cube of every proposition met so far; bddtrue before the first transition.
      bdd seen_;
    };
  }

  std::ostream& tgba_sub_statistics::dump(std::ostream& os) const
  {
    os << "sub trans.: " << sub_transitions << std::endl;
    return tgba_statistics::dump(os);
  }

  tgba_sub_statistics sub_stats_reachable(const tgba* g)
  {
    tgba_sub_statistics s;
    sub_stats_bfs d(g, s);
    d.run();
    return s;
  }

  void printable_formula::print(std::ostream& os, const char*) const
  {
    if (val_)
      ltl::to_string(val_, os);
  }

  stat_printer::stat_printer(std::ostream& os, const char* format)
    : format_(format)
  {
    // 'c' and 'S' are bound to the same value, so both print the one component count.
    bind('a', &acc_);
    bind('c', &scc_);
    bind('d', &deterministic_);
    bind('e', &edges_);
    bind('f', &form_);
    bind('n', &nondetstates_);
    bind('p', &complete_);
    bind('r', &run_time_);
    bind('s', &states_);
    bind('S', &scc_);
    bind('t', &trans_);
    set_stream(os);
    prime(format);
  }

  std::ostream& stat_printer::print(const tgba* aut, const ltl::formula* f,
                                    double run_time)
  {
    form_ = f;
    run_time_ = run_time;

    // One exploration fills all three counts, whichever of these directives asked for it.
    if (uses('t') || uses('e') || uses('s'))
      {
        tgba_sub_statistics s = sub_stats_reachable(aut);
        states_ = s.states;
        edges_ = s.transitions;
        trans_ = s.sub_transitions;
      }
    if (uses('a'))
      acc_ = aut->number_of_acceptance_conditions();
    if (uses('c') || uses('S'))
      {
        scc_map m(aut);
        m.build_map();
        scc_ = static_cast<unsigned>(m.scc_count());
      }
    // A nondeterministic-state count of zero means deterministic, so with %n the separate
    // is_deterministic test for %d is skipped.
    if (uses('n'))
      {
        unsigned n = count_nondet_states(aut);
        nondetstates_ = n;
        deterministic_ = n == 0;
      }
    else if (uses('d'))
      {
        deterministic_ = is_deterministic(aut);
      }
    if (uses('p'))
      complete_ = is_complete(aut);
    return format(format_);
  }
}
