// A plain listing of the reachable states and transitions of a fast automaton.
#include "omega/fasttgbaalgos/reach_dfs.hh"

#include <iostream>

namespace omega
{
  // Delegates to the stream constructor with the standard output.
  reach_dfs::reach_dfs(const fasttgba* a)
    : reach_dfs(a, std::cout)
  {
  }

  reach_dfs::reach_dfs(const fasttgba* a, std::ostream& os)
    : generic_dfs(a),
      os_(os),
      states_(0),
      transitions_(0)
  {
  }

  bool reach_dfs::want_state(const fasttgba_state*) const
  {
    return true;
  }

  void reach_dfs::start()
  {
    // The counts restart at zero whenever start() runs.
    states_ = 0;
    transitions_ = 0;
  }

  void reach_dfs::end()
  {
    // Written only after the last state and link, so the counts cover the whole visit.
    os_ << "\nNum of states:      " << states_
        << "\nNum of transitions: " << transitions_;
  }

  void reach_dfs::process_state(const fasttgba_state* s, int n,
                                fasttgba_succ_iterator*)
  {
    ++states_;
    // `n` is the number of first meeting, so with the stack order the listed numbers need not
    // increase; std::endl flushes after each state.
    os_ << "\n***state " << n << ":\n" << a_->format_state(s) << std::endl;
  }

  void reach_dfs::process_link(const fasttgba_state*, int in_n,
                               const fasttgba_state*, int out_n,
                               const fasttgba_succ_iterator* it)
  {
    ++transitions_;
    // Both numbers match the ones printed after "***state".
    os_ << "\n@@@transition  " << in_n << " -> " << out_n << "\n"
        << a_->transition_annotation(it) << std::endl;
  }
}
