// Counts of the reachable states and transitions of an automaton.
#include "omega/tgbaalgos/stats.hh"

#include <ostream>

#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/reachiter.hh"

namespace omega
{
  namespace
  {
    // Breadth-first walk that counts, into the caller's tgba_statistics, each state and each link
    // the iterator hands over.
    class stats_bfs : public tgba_reachable_iterator_breadth_first
    {
    public:
      stats_bfs(const tgba* a, tgba_statistics& s)
        : tgba_reachable_iterator_breadth_first(a),
          s_(s)
      {
      }

      void process_state(const state*, int, tgba_succ_iterator*) override
      {
        ++s_.states;
      }

      void process_link(const state*, int, const state*, int,
                        const tgba_succ_iterator*) override
      {
        ++s_.transitions;
      }

    private:
      tgba_statistics& s_;
    };
  }

  std::ostream& tgba_statistics::dump(std::ostream& os) const
  {
    os << "transitions: " << transitions << std::endl;
    os << "states: " << states << std::endl;
    return os;
  }

  tgba_statistics stats_reachable(const tgba* g)
  {
    tgba_statistics s;
    // The walker writes into s through a reference, so s must outlive run(); here both are local.
    stats_bfs d(g, s);
    d.run();
    return s;
  }

  unsigned count_states(const tgba* a)
  {
    // Both explicit kinds report num_states, narrowed from size_t to unsigned. Any other automaton
    // falls back to a full breadth-first exploration.
    if (const tgba_explicit_number* e
        = dynamic_cast<const tgba_explicit_number*>(a))
      return static_cast<unsigned>(e->num_states());
    if (const sba_explicit_number* e
        = dynamic_cast<const sba_explicit_number*>(a))
      return static_cast<unsigned>(e->num_states());
    return stats_reachable(a).states;
  }
}
