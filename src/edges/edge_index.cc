// Building the property automaton's edge table by a traversal.
#include "src/edges/edge_index.hh"

#include "omega/misc/invariant.hh"

namespace XYZ
{
  // Keeps a reference to `edges`, so the caller's table is filled in place.
  construct_StateSet::construct_StateSet(
    omega::explicit_conf<omega::tgba_explicit<omega::state_explicit_formula>,
                         omega::state_explicit_formula>* automaton,
    std::vector<std::vector<edge_tgba>>& edges)
    : tgba_reachable_iterator_depth_first(automaton),
      tgba_automaton_(edges)
  {
  }

  // Nothing to prepare or finish: the caller sizes the table, and only process_link fills it.
  void construct_StateSet::start() {}

  void construct_StateSet::end() {}

  void construct_StateSet::process_state(const omega::state*, int,
                                         omega::tgba_succ_iterator*)
  {
  }

  // `in` and `out` are traversal numbers counted from 1, shifted here to 0-based positions. Each
  // state's edges are appended in the order its successor iterator yields them.
  void construct_StateSet::process_link(const omega::state*, int in,
                                        const omega::state*, int out,
                                        const omega::tgba_succ_iterator* si)
  {
    const size_t size = tgba_automaton_.size();
    OMEGA_ASSERT((in >= 1) && (static_cast<size_t>(in) <= size));
    // Every destination must index an entry too: the generator follows it.
    OMEGA_ASSERT((out >= 1) && (static_cast<size_t>(out) <= size));
    tgba_automaton_[in - 1].push_back(edge_tgba{
      si->current_condition(), si->current_acceptance_conditions(), out - 1});
  }
}
