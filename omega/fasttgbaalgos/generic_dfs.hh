// Visits of the reachable part of a fast automaton.  A subclass supplies
// the hooks and calls run().  Every state met is kept (and released when
// the traversal is destroyed); the states given to the hooks belong to the
// traversal.
#ifndef OMEGA_FASTTGBAALGOS_GENERIC_DFS_HH
#define OMEGA_FASTTGBAALGOS_GENERIC_DFS_HH

#include <deque>
#include <unordered_map>

#include "omega/fasttgba/fasttgba.hh"

namespace omega
{
  // States are numbered from 1 in the order they are first met, refused
  // states included.  With the default add_state and next_state the walk
  // is last-in first-out: all successors of a state are numbered and
  // stacked before the last of them is processed.
  class generic_dfs
  {
  public:
    explicit generic_dfs(const fasttgba* a);
    virtual ~generic_dfs();

    generic_dfs(const generic_dfs&) = delete;
    generic_dfs& operator=(const generic_dfs&) = delete;

    // One complete visit.
    void run();

    // Called with each state to visit.
    virtual void add_state(const fasttgba_state* s);
    // The next state to visit, or null when none is left.
    virtual const fasttgba_state* next_state();
    // Whether a newly met state is visited; a refused state is numbered
    // but gets no hook, and no link leads to it.
    virtual bool want_state(const fasttgba_state* s) const = 0;
    // Called once before and once after the visit.
    virtual void start() = 0;
    virtual void end() = 0;
    // Called once per visited state, with its iterator not yet positioned.
    virtual void process_state(const fasttgba_state* s, int n,
                               fasttgba_succ_iterator* it)
      = 0;
    // Called once per transition to a wanted state, with the iterator
    // positioned on it.
    virtual void process_link(const fasttgba_state* in, int in_n,
                              const fasttgba_state* out, int out_n,
                              const fasttgba_succ_iterator* it)
      = 0;

  protected:
    const fasttgba* a_;
    std::deque<const fasttgba_state*> pending;
    std::unordered_map<const fasttgba_state*, int, fasttgba_state_ptr_hash,
                       fasttgba_state_ptr_equal>
      seen;
  };
}

#endif
