// The subset construction.
#ifndef OMEGA_TGBAALGOS_POWERSET_HH
#define OMEGA_TGBAALGOS_POWERSET_HH

#include <map>
#include <set>

#include "omega/tgba/tgbaexplicit.hh"

namespace omega
{
  // What the states of a powerset automaton stand for.
  struct power_map
  {
    // A set of canonical input states (one object per distinct state, so
    // their addresses order them).
    typedef std::set<const state*> input_state_set;

    power_map() = default;
    power_map(const power_map&) = delete;
    power_map& operator=(const power_map&) = delete;

    // Releases the input states; destroy the map before the input
    // automaton.
    ~power_map()
    {
      for (const state* s: states_)
        s->destroy();
    }

    const input_state_set& states_of(int s) const { return sets_.at(s); }

    // Result state number -> the input states it stands for.
    std::map<int, input_state_set> sets_;
    // The canonical object of every input state met; owned.
    state_set states_;
  };

  // The deterministic automaton of the sets of states of `aut` reached by
  // the same finite words, without acceptance conditions, its states
  // numbered from 1 (the initial set) in breadth-first order.  Each
  // transition stands for one complete valuation of the variables the
  // member states depend on; with `merge`, the transitions of one state to
  // one destination are merged.  `pm`, empty on entry, receives the sets.
  // The caller owns the result.
  tgba_explicit_number* tgba_powerset(const tgba* aut, power_map& pm,
                                      bool merge = true);
  tgba_explicit_number* tgba_powerset(const tgba* aut);
}

#endif
