// The live stack, live index and optional dead store that the measured
// SCC decompositions of fast automata share.
#ifndef OMEGA_FASTTGBAALGOS_EC_LIVE_STATES_HH
#define OMEGA_FASTTGBAALGOS_EC_LIVE_STATES_HH

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "omega/fasttgbaalgos/ec/deadstore.hh"
#include "omega/fasttgbaalgos/ec/dfs_loop.hh"

namespace omega
{
  // Live (0) when `index` holds s with a position, dead (1) when it holds
  // s with -1 (no dead store) or when `store` holds it, else unvisited
  // (2).
  inline int live_state_color(const fast_live_map& index,
                              const deadstore* store,
                              const fasttgba_state* s)
  {
    auto it = index.find(s);
    if (it != index.end())
      return !store && it->second == -1 ? dead : live;
    if (store && store->contains(s))
      return dead;
    return unvisited;
  }

  // Closes the component made of the states at position p and above on
  // `stack`: each goes to `store`, or stays in `index` with position -1
  // without store.  Answers the number of states closed.
  inline int close_live_states(std::vector<const fasttgba_state*>& stack,
                               fast_live_map& index, deadstore* store,
                               size_t p)
  {
    int removed = 0;
    while (stack.size() > p)
      {
        const fasttgba_state* l = stack.back();
        stack.pop_back();
        ++removed;
        if (store)
          {
            index.erase(l);
            store->add(l);
          }
        else
          index[l] = -1;
      }
    return removed;
  }

  // The statistics line of the decompositions: the values in decimal,
  // joined by "," and ended by a line break.
  inline std::string scc_csv(std::initializer_list<int64_t> values)
  {
    std::string res;
    for (int64_t v : values)
      {
        if (!res.empty())
          res += ',';
        res += std::to_string(v);
      }
    return res + '\n';
  }

  // Releases the states of `index` (which owns its keys).
  inline void release_live_states(fast_live_map& index)
  {
    for (auto& p : index)
      p.first->destroy();
    index.clear();
  }
}

#endif
