// The Graphviz form of a fast automaton.
#ifndef OMEGA_FASTTGBAALGOS_DOTTY_DFS_HH
#define OMEGA_FASTTGBAALGOS_DOTTY_DFS_HH

#include <iosfwd>

#include "omega/fasttgbaalgos/generic_dfs.hh"

namespace omega
{
  // Writes the reachable part of the automaton as a dot graph: an
  // invisible node 0 pointing at the initial state 1, one node per state
  // labelled by format_state, one edge per transition labelled by
  // transition_annotation.  Labels are written as the automaton gives
  // them.
  class dotty_dfs : public generic_dfs
  {
  public:
    // On the standard output.
    explicit dotty_dfs(const fasttgba* a);
    dotty_dfs(const fasttgba* a, std::ostream& os);

    bool want_state(const fasttgba_state* s) const override;
    void start() override;
    void end() override;
    void process_state(const fasttgba_state* s, int n,
                       fasttgba_succ_iterator* it) override;
    void process_link(const fasttgba_state* in, int in_n,
                      const fasttgba_state* out, int out_n,
                      const fasttgba_succ_iterator* it) override;

  private:
    std::ostream& os_;
  };
}

#endif
