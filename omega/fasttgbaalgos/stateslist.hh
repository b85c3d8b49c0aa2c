// The reachable states of a fast explicit automaton, in processing order.
#ifndef OMEGA_FASTTGBAALGOS_STATESLIST_HH
#define OMEGA_FASTTGBAALGOS_STATESLIST_HH

#include <vector>

#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/fasttgbaalgos/generic_dfs.hh"

namespace omega
{
  class stateslist : public generic_dfs
  {
  public:
    // run() appends to `states`: the automaton's own states, no new
    // references, or null for a state that is not a fast explicit one.
    stateslist(const fasttgba* a,
               std::vector<const fast_explicit_state*>& states);

    bool want_state(const fasttgba_state* s) const override;
    void start() override;
    void end() override;
    void process_state(const fasttgba_state* s, int n,
                       fasttgba_succ_iterator* it) override;
    void process_link(const fasttgba_state* in, int in_n,
                      const fasttgba_state* out, int out_n,
                      const fasttgba_succ_iterator* it) override;

  private:
    std::vector<const fast_explicit_state*>& states_;
  };
}

#endif
