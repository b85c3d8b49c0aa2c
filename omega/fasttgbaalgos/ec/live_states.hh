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
                              const deadstore* store, const fasttgba_state* s)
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
                               fast_live_map& index, deadstore* store, size_t p)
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

  // The values in decimal, joined by ",".
  inline std::string csv_fields(std::initializer_list<int64_t> values)
  {
    std::string res;
    for (int64_t v: values)
      {
        if (!res.empty())
          res += ',';
        res += std::to_string(v);
      }
    return res;
  }

  // The statistics line of the checks: the values in decimal, joined by
  // "," and ended by a line break.
  inline std::string scc_csv(std::initializer_list<int64_t> values)
  {
    return csv_fields(values) + '\n';
  }

  // The statistics text of the optimised checks: the same eleven values,
  // each behind its key and a colon, one a line, joined by ",".
  inline std::string keyed_scc_csv(std::initializer_list<int64_t> values)
  {
    static const char* const keys[] = {
      "max_dfs_size", "stack_max_size",  "max_live_size",   "deadstore_size",
      "update_cpt",   "update_loop_cpt", "roots_poped_cpt", "transitions_count",
      "states_count", "memory_cost",     "trival_scc_"};
    std::string res;
    size_t k = 0;
    for (int64_t v: values)
      {
        if (k)
          res += ",\n";
        res += keys[k++];
        res += ':' + std::to_string(v);
      }
    return res + '\n';
  }

  // Releases the states of `index` (which owns its keys).
  inline void release_live_states(fast_live_map& index)
  {
    for (auto& p: index)
      p.first->destroy();
    index.clear();
  }

  // The dead store of the decompositions whose option "-ds" (exactly)
  // keeps closed states in the live index: null for "-ds", else a new
  // empty store owned by the caller.
  inline deadstore* dead_store_for(const std::string& option)
  {
    return option == "-ds" ? nullptr : new deadstore();
  }

  // Gives s the next live number (the size of `stack`), appends it to
  // `stack` and enters it in `index`, which takes it over.  Answers the
  // number.
  inline int push_live_state(std::vector<const fasttgba_state*>& stack,
                             fast_live_map& index, const fasttgba_state* s)
  {
    int p = static_cast<int>(stack.size());
    stack.push_back(s);
    index.emplace(s, p);
    return p;
  }

  // Lowers `lowlink` to p when p is lower.
  inline void lower_lowlink(int& lowlink, int p)
  {
    if (p < lowlink)
      lowlink = p;
  }

  // Pops the top entries of the lowlink stack `roots` and of the
  // depth-first stack `dfs` (whose iterator goes); the popped entry is
  // the root of its component when its lowlink is still its own live
  // number.  Otherwise its lowlink goes down to its parent's entry.
  // Answers the popped lowlink entry; `position` receives the popped
  // state's live number and `root` whether it was a root.
  template <class Root, class Entry>
  Root pop_lowlink_entry(std::vector<Root>& roots, std::vector<Entry>& dfs,
                         unsigned& position, bool& root)
  {
    Root top = roots.back();
    roots.pop_back();
    position = static_cast<unsigned>(dfs.back().position);
    delete dfs.back().succ;
    dfs.pop_back();
    root = top.lowlink == static_cast<int>(position);
    if (!root)
      lower_lowlink(roots.back().lowlink, top.lowlink);
    return top;
  }

  // Releases what a decomposition holds at its end: the iterators of
  // `dfs`, the live states, the dead store (and its states) and the
  // instance.
  template <class Entry>
  void release_search(std::vector<Entry>& dfs, fast_live_map& index,
                      deadstore* store, instance_automaton* inst)
  {
    delete_iterators(dfs);
    release_live_states(index);
    delete store;
    delete inst;
  }
}

#endif
