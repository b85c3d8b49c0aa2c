// The depth-first loop of the checkers that run in the threads of the
// multi-threaded check: the loop of the sequential checks, which also
// ends when the other threads ask it to, and which tells the other
// threads when it found an accepting cycle.
#ifndef OMEGA_FASTTGBAALGOS_EC_CONCUR_LOOP_HH
#define OMEGA_FASTTGBAALGOS_EC_CONCUR_LOOP_HH

#include <atomic>
#include <vector>

#include "omega/fasttgbaalgos/ec/ec.hh"

namespace omega
{
  inline bool concur_raised(const std::atomic<int>* flag)
  {
    return flag && flag->load(std::memory_order_acquire) != 0;
  }

  inline void concur_raise(std::atomic<int>* flag)
  {
    flag->store(1, std::memory_order_release);
  }

  // As dfs_loop, over the stack `dfs` whose entries have a `state` and a
  // `succ` iterator: ends before a step when `stop` or `finished` (either
  // may be null) is raised, and raises `stop` when `on_live` reports an
  // accepting cycle (the successor is then released and true returned).
  template <class Entry, class Open, class Pop, class Color, class Push,
            class Live>
  bool concur_dfs_loop(std::vector<Entry>& dfs, int& transitions,
                       std::atomic<int>* stop, std::atomic<int>* finished,
                       Open open, Pop pop, Color color_of, Push push,
                       Live on_live)
  {
    while (!dfs.empty() && !concur_raised(stop) && !concur_raised(finished))
      {
        Entry& e = dfs.back();
        if (!e.succ)
          {
            e.succ = open(e.state);
            e.succ->first();
          }
        else
          e.succ->next();
        if (e.succ->done())
          {
            if (pop())
              return false;
            continue;
          }
        ++transitions;
        fasttgba_state* d = e.succ->current_state();
        switch (color_of(d))
          {
          case unvisited:
            push(d);
            break;
          case live:
            if (on_live(d))
              {
                concur_raise(stop);
                d->destroy();
                return true;
              }
            d->destroy();
            break;
          default:
            d->destroy();
            break;
          }
      }
    return false;
  }
}

#endif
