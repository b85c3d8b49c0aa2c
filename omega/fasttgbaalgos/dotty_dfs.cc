// The writer of a fast automaton as a Graphviz graph.
#include "omega/fasttgbaalgos/dotty_dfs.hh"

#include <iostream>

namespace omega
{
  // Writes to the standard output by handing std::cout to the stream constructor.
  dotty_dfs::dotty_dfs(const fasttgba* a)
    : dotty_dfs(a, std::cout)
  {
  }

  dotty_dfs::dotty_dfs(const fasttgba* a, std::ostream& os)
    : generic_dfs(a),
      os_(os)
  {
  }

  bool dotty_dfs::want_state(const fasttgba_state*) const
  {
    // Every reached state is accepted, so the whole reachable part of the automaton is drawn.
    return true;
  }

  void dotty_dfs::start()
  {
    // Node 0 has no label and no size, so only its edge shows, as the arrow into state 1, the
    // initial state.
    os_ << "digraph G {" << std::endl
        << "  0 [label=\"\", style=invis, height=0]" << std::endl
        << "  0 -> 1" << std::endl;
  }

  void dotty_dfs::end()
  {
    os_ << '}' << std::endl;
  }

  void dotty_dfs::process_state(const fasttgba_state* s, int n,
                                fasttgba_succ_iterator*)
  {
    // The label is put between quotes exactly as format_state returns it, with nothing escaped.
    os_ << "  " << n << " [label = \"" << a_->format_state(s) << "\"]"
        << std::endl;
  }

  void dotty_dfs::process_link(const fasttgba_state*, int in_n,
                               const fasttgba_state*, int out_n,
                               const fasttgba_succ_iterator* it)
  {
    // The edge label is written unescaped, just like the state labels.
    os_ << "  " << in_n << " -> " << out_n << " [label = \""
        << a_->transition_annotation(it) << "\"]" << std::endl;
  }
}
