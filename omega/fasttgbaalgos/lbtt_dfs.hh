// The reachable part of a fast automaton in LBTT's transition-based text
// format, written on the standard output once the walk is over.
#ifndef OMEGA_FASTTGBAALGOS_LBTT_DFS_HH
#define OMEGA_FASTTGBAALGOS_LBTT_DFS_HH

#include <sstream>

#include "omega/fasttgbaalgos/generic_dfs.hh"

namespace omega
{
  class lbtt_dfs : public generic_dfs
  {
  public:
    explicit lbtt_dfs(const fasttgba* a);

    bool want_state(const fasttgba_state* s) const override;
    void start() override;
    // Writes the header line and the body.
    void end() override;
    void process_state(const fasttgba_state* s, int n,
                       fasttgba_succ_iterator* it) override;
    void process_link(const fasttgba_state* in, int in_n,
                      const fasttgba_state* out, int out_n,
                      const fasttgba_succ_iterator* it) override;

  private:
    int states_;
    int transitions_;
    // Every line but the header.
    std::ostringstream body_;
  };
}

#endif
