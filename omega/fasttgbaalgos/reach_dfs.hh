// A plain listing of the reachable states and transitions of a fast
// automaton, with their counts.
#ifndef OMEGA_FASTTGBAALGOS_REACH_DFS_HH
#define OMEGA_FASTTGBAALGOS_REACH_DFS_HH

#include <iosfwd>

#include "omega/fasttgbaalgos/generic_dfs.hh"

namespace omega
{
  class reach_dfs : public generic_dfs
  {
  public:
    // On the standard output.
    explicit reach_dfs(const fasttgba* a);
    reach_dfs(const fasttgba* a, std::ostream& os);

    bool want_state(const fasttgba_state* s) const override;
    void start() override;
    // The two counts, without a line end after them.
    void end() override;
    void process_state(const fasttgba_state* s, int n,
                       fasttgba_succ_iterator* it) override;
    void process_link(const fasttgba_state* in, int in_n,
                      const fasttgba_state* out, int out_n,
                      const fasttgba_succ_iterator* it) override;

  private:
    std::ostream& os_;
    int states_;
    int transitions_;
  };
}

#endif
