// Counts of the reachable states and transitions of a fast automaton.
#include "omega/fasttgbaalgos/stats_dfs.hh"

namespace omega
{
  // start() does not reset these, so a second run() adds to the first counts.
  stats_dfs::stats_dfs(const fasttgba* a)
    : generic_dfs(a),
      states_(0),
      transitions_(0)
  {
  }

  bool stats_dfs::want_state(const fasttgba_state*) const
  {
    return true;
  }

  void stats_dfs::start() {}

  void stats_dfs::end() {}

  void stats_dfs::process_state(const fasttgba_state*, int,
                                fasttgba_succ_iterator*)
  {
    // Every state is wanted, so this counts each reachable state once.
    ++states_;
  }

  void stats_dfs::process_link(const fasttgba_state*, int,
                               const fasttgba_state*, int,
                               const fasttgba_succ_iterator*)
  {
    // Counts links to new and already known states alike, self-loops included.
    ++transitions_;
  }

  std::string stats_dfs::dump() const
  {
    // Gives "states,transitions": three states and five transitions give "3,5".
    return std::to_string(states_) + "," + std::to_string(transitions_);
  }
}
