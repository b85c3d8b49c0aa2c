// Counts of the reachable states and transitions of a fast automaton.
#ifndef OMEGA_FASTTGBAALGOS_STATS_DFS_HH
#define OMEGA_FASTTGBAALGOS_STATS_DFS_HH

#include <string>

#include "omega/fasttgbaalgos/generic_dfs.hh"

namespace omega
{
  // Counts by overriding the traversal callbacks of generic_dfs instead of walking the automaton
  // itself, so the totals cover only what that traversal visits and reports to these hooks; dump
  // reads them back.
  class stats_dfs : public generic_dfs
  {
  public:
    explicit stats_dfs(const fasttgba* a);

    bool want_state(const fasttgba_state* s) const override;
    void start() override;
    void end() override;
    void process_state(const fasttgba_state* s, int n,
                       fasttgba_succ_iterator* it) override;
    void process_link(const fasttgba_state* in, int in_n,
                      const fasttgba_state* out, int out_n,
                      const fasttgba_succ_iterator* it) override;

    // "states,transitions" after run().
    std::string dump() const;

  private:
    int states_;
    int transitions_;
  };
}

#endif
