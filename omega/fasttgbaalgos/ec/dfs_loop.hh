// The search loop and the bookkeeping that the sequential checks of fast
// automata share.  Each check keeps its own virtual hooks; the loop only
// calls them, so a subclass that replaces a hook changes the search.
#ifndef OMEGA_FASTTGBAALGOS_EC_DFS_LOOP_HH
#define OMEGA_FASTTGBAALGOS_EC_DFS_LOOP_HH

#include <cstdint>
#include <vector>

#include "omega/fasttgbaalgos/ec/deadstore.hh"
#include "omega/fasttgbaalgos/ec/ec.hh"
#include "omega/fasttgbaalgos/ec/state_table.hh"

namespace omega
{
  // Live state -> live number; owns its keys.
  typedef fast_state_table<int> fast_live_map;

  // Runs the depth-first search whose stack is `dfs` (entries with a
  // `state` and a `succ` iterator, null until first visited):
  // - `open(state)` makes the iterator of an entry visited first;
  // - `pop()` pops the top entry and answers whether the search stops;
  // - `color_of(d)`, `push(d)` and `on_live(d)` handle a successor d,
  //   which the loop releases unless it was pushed; `on_live` answers
  //   whether d closes an accepting cycle;
  // - `step()` runs at the start of every round.
  // Returns true when `on_live` reported; the search then stops at once.
  template <class Entry, class Open, class Pop, class Color, class Push,
            class Live, class Step>
  bool dfs_loop(std::vector<Entry>& dfs, int& transitions, Open open, Pop pop,
                Color color_of, Push push, Live on_live, Step step)
  {
    while (!dfs.empty())
      {
        step();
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

  // The successors of s in the automaton's order, or with `swarm` in the
  // shuffled order seeded by `tid`.
  inline fasttgba_succ_iterator*
  successors(const fasttgba* aut, const fasttgba_state* s, bool swarm, int tid)
  {
    return swarm ? aut->swarm_succ_iter(s, tid) : aut->succ_iter(s);
  }

  // Deletes the successor iterators still held by the entries of `dfs`.
  template <class Entry> void delete_iterators(std::vector<Entry>& dfs)
  {
    for (Entry& e: dfs)
      delete e.succ;
  }

  // Moves the root s of a finished component (already out of the map)
  // and the states of `live_states` numbered above `position` from `map`
  // to `store`.  Answers whether s was alone in its component.
  inline bool kill_live_component(
    const fasttgba_state* s, uint64_t position, fast_live_map& map,
    std::vector<const fasttgba_state*>& live_states, deadstore& store)
  {
    map.erase(s);
    store.add(s);
    if (map.size() <= position)
      return true;
    while (position < map.size())
      {
        const fasttgba_state* l = live_states.back();
        live_states.pop_back();
        map.erase(l);
        store.add(l);
      }
    return false;
  }
}

#endif
