// The reachable states of a fast explicit automaton, in processing order.
#include "omega/fasttgbaalgos/stateslist.hh"

namespace omega
{
  // The vector is held by reference, so it must outlive any run() of this object.
  stateslist::stateslist(const fasttgba* a,
                         std::vector<const fast_explicit_state*>& states)
    : generic_dfs(a),
      states_(states)
  {
  }

  bool stateslist::want_state(const fasttgba_state*) const
  {
    return true;
  }

  void stateslist::start() {}

  void stateslist::end() {}

  void stateslist::process_state(const fasttgba_state* s, int,
                                 fasttgba_succ_iterator*)
  {
    // States are appended in processing order, which is the stack order rather than numbering
    // order; dynamic_cast stores null for a state that is not explicit.
    states_.push_back(dynamic_cast<const fast_explicit_state*>(s));
  }

  // Links are ignored; only states are collected.
  void stateslist::process_link(const fasttgba_state*, int,
                                const fasttgba_state*, int,
                                const fasttgba_succ_iterator*)
  {
  }
}
