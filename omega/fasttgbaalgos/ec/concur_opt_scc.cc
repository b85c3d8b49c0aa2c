// The checkers that each thread of the multi-threaded check runs.
#include "omega/fasttgbaalgos/ec/concur_opt_scc.hh"

#include <algorithm>

#include "omega/fasttgbaalgos/ec/concur_loop.hh"

namespace omega
{
  // duration_cast truncates toward zero, so 1.9 ms gives 1.
  int concur_elapsed_ms(concur_time a, concur_time b)
  {
    return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
  }

  namespace
  {
    uint64_t key_of(const fasttgba_state* s)
    {
      return reinterpret_cast<uint64_t>(s);
    }

    // Null when the state was never registered in the union-find; callers then treat it as not
    // dead.
    uf_node_t* node_of(uf* u, const fasttgba_state* s)
    {
      return reinterpret_cast<uf_node_t*>(
        ht_get(u->get_uf()->table, key_of(s)));
    }

    // The union-find's table keeps a clone of every state it holds as
    // key, so the pushing thread stays free to release its own.
    void register_shared(uf* u, const fasttgba_state* s, int tid,
                         unsigned& inserted)
    {
      int is_new = 0;
      // is_new is 1 only when this thread's spare node went in, so u->inserted counts each state
      // once over all threads.
      uf_make_set(u->get_uf(), key_of(s), &is_new, tid);
      if (is_new)
        {
          u->inserted.fetch_add(1);
          ++inserted;
        }
    }

    int shared_color(const fast_live_map& map, uf* u, const fasttgba_state* s)
    {
      // The thread's own live states come first; a state registered by another thread but not yet
      // dead reads as unvisited, so this thread may search it too.
      if (map.find(s) != map.end())
        return live;
      uf_node_t* n = node_of(u, s);
      if (n && uf_is_dead(u->get_uf(), n))
        return dead;
      return unvisited;
    }

    // Declares the component of root s dead and drops s and the states
    // of `live_states` numbered above `position` from the search.
    // Answers whether s was alone in its component.
    bool kill_shared(uf* u, const fasttgba_state* s, uint64_t position,
                     fast_live_map& map,
                     std::vector<const fasttgba_state*>& live_states)
    {
      if (uf_node_t* n = node_of(u, s))
        uf_make_dead(u->get_uf(), n);
      map.erase(s);
      s->destroy();
      // The states numbered above `position` were pushed after s. With position 3 and three
      // entries left after erasing s there are none, so s was alone; with five entries left, the
      // two top live states are dropped.
      if (map.size() <= position)
        return true;
      // Pops from the top of live_states until only `position` states remain in the map.
      while (position < map.size())
        {
          const fasttgba_state* l = live_states.back();
          live_states.pop_back();
          map.erase(l);
          l->destroy();
        }
      return false;
    }

    // Drops the entries whose states are dead from the top of `dfs`, with
    // `drop_element(depth, entry)` removing the entry's stack element, then
    // the live states numbered above the last entry removed.
    template <class Entry, class Drop>
    void drop_dead_top(uf* u, std::vector<Entry>& dfs, fast_live_map& map,
                       std::vector<const fasttgba_state*>& live_states,
                       Drop drop_element)
    {
      bool removed = false;
      uint64_t last = 0;
      while (!dfs.empty())
        {
          // Copied, because the entry is popped before its fields are last used.
          Entry e = dfs.back();
          uf_node_t* n = node_of(u, e.state);
          // Stops at the first state that is alive or was never registered.
          if (!n || !uf_is_dead(u->get_uf(), n))
            break;
          drop_element(dfs.size() - 1, e);
          dfs.pop_back();
          map.erase(e.state);
          e.state->destroy();
          delete e.succ;
          removed = true;
          // Entries leave from the top, so this ends as the lowest position removed.
          last = e.position;
        }
      if (!removed)
        return;
      // With the whole search gone, every live state is dropped.
      if (dfs.empty())
        last = 0;
      while (!live_states.empty())
        {
          auto it = map.find(live_states.back());
          // Stops at the first live state that is still in the map and numbered below `last`. For
          // example, with last 4 and numbers 1, 2, 5, 6 from bottom to top, 6 and 5 go and 2
          // stays. States already out of the map are popped without being destroyed.
          if (it != map.end() && static_cast<uint64_t>(it->second) < last)
            break;
          const fasttgba_state* l = live_states.back();
          live_states.pop_back();
          if (it != map.end())
            {
              map.erase(it);
              l->destroy();
            }
        }
    }
  }

  // -------------------------------------------------------------------
  // Common parts

  template <class Base>
  concur_checker<Base>::concur_checker(instanciator* i, uf* u, int tid,
                                       std::atomic<int>* stop,
                                       std::atomic<int>* finished, bool swarm,
                                       std::string option)
    : Base(i, std::move(option), swarm, tid),
      shared_{u, stop, finished},
      concur_tid_(tid),
      inserted_(0)
  {
  }

  template <class Base> bool concur_checker<Base>::check()
  {
    start_ = std::chrono::steady_clock::now();
    this->init();
    this->main();
    // Raised after main returns, whatever the outcome, so the other threads' loops end before
    // their next step.
    concur_raise(shared_.finished);
    end_ = std::chrono::steady_clock::now();
    return this->counterexample_found_;
  }

  template <class Base> void concur_checker<Base>::dfs_push(fasttgba_state* s)
  {
    // The base push runs first; registering afterwards puts the state in the shared table for the
    // other threads.
    Base::dfs_push(s);
    register_shared(shared_.union_find, s, concur_tid_, inserted_);
  }

  template <class Base>
  int concur_checker<Base>::get_color(const fasttgba_state* s)
  {
    // Replaces the base colour with one that also sees components finished by other threads.
    return shared_color(this->live_map_, shared_.union_find, s);
  }

  template class concur_checker<opt_tarjan_scc>;
  template class concur_checker<opt_dijkstra_scc>;

  // -------------------------------------------------------------------
  // Tarjan

  concur_opt_tarjan_scc::concur_opt_tarjan_scc(instanciator* i, uf* u, int tid,
                                               std::atomic<int>* stop,
                                               std::atomic<int>* finished,
                                               bool swarm, std::string option)
    : concur_checker(i, u, tid, stop, finished, swarm, std::move(option))
  {
  }

  std::string concur_opt_tarjan_scc::csv()
  {
    return "tarjan\n" + extra_info_csv();
  }

  bool concur_opt_tarjan_scc::shared_update(const fasttgba_state* d,
                                            bool collect)
  {
    ++update_cpt_;
    // Takes the top entry's lowlink and marks off the root stack so they can be pushed back
    // lowered.
    auto t = stack_->pop(static_cast<int>(dfs_.back().position));
    if (collect)
      t.second |= dfs_.back().succ->current_acceptance_marks();
    // The lowlink becomes the lesser of the entry's and d's number in the live map. d is always in
    // the map, since only states coloured live reach here.
    int ll = std::min(static_cast<int>(t.first), live_map_.find(d)->second);
    stack_->push_non_transient(ll, t.second);
    bool dead_class;
    // The shared class of d and the top state gets the marks gathered so far.
    shared_.union_find->unite(d, dfs_.back().state, t.second, dead_class);
    // Complete marks mean an accepting cycle; they are only looked at when collecting.
    return collect && t.second.all();
  }

  bool concur_opt_tarjan_scc::dfs_update(fasttgba_state* s)
  {
    shared_update(s, false);
    return false;
  }

  bool concur_opt_tarjan_scc::shared_pop(bool collect)
  {
    --dfs_size_;
    auto t = stack_->pop(static_cast<int>(dfs_.back().position));
    pair_state_iter e = dfs_.back();
    dfs_.pop_back();
    delete e.succ;
    // A lowlink equal to the entry's own position makes it the root of a component that is now
    // finished.
    if (e.position == t.first)
      {
        ++roots_poped_cpt_;
        if (kill_shared(shared_.union_find, e.state, e.position, live_map_,
                        live_))
          ++trival_scc_;
        return false;
      }
    // After the pop, dfs_.back() is the parent. Its element takes the lower lowlink and, when
    // collecting, the child's marks and those of the transition into the child.
    auto u = stack_->pop(static_cast<int>(dfs_.back().position));
    if (collect)
      {
        u.second |= t.second;
        u.second |= dfs_.back().succ->current_acceptance_marks();
      }
    stack_->push_non_transient(std::min(u.first, t.first), u.second);
    // A non-root stays live until its root is popped.
    live_.push_back(e.state);
    bool dead_class;
    // Uniting with the parent spreads the class over the component, so killing the root makes
    // every state of it dead for all threads.
    shared_.union_find->unite(e.state, dfs_.back().state, u.second, dead_class);
    return collect && u.second.all();
  }

  void concur_opt_tarjan_scc::dfs_pop()
  {
    shared_pop(false);
  }

  void concur_opt_tarjan_scc::main()
  {
    // concur_dfs_loop returns true only when on_live, here dfs_update, reports complete marks;
    // stop is then already raised.
    if (concur_dfs_loop(
          dfs_, transitions_count_, shared_.stop, shared_.finished,
          [this](const fasttgba_state* s) {
            // With swarm, the successor iterator depends on the thread number.
            return swarm_ ? aut_->swarm_succ_iter(s, tid_) : aut_->succ_iter(s);
          },
          [this] {
            dfs_pop();
            // Returning true ends the loop with counterexample_found_ as the pop set it; stop is
            // not raised, only `finished` later by check.
            return counterexample_found_;
          },
          [this](const fasttgba_state* d) { return get_color(d); },
          [this](fasttgba_state* d) { dfs_push(d); },
          [this](fasttgba_state* d) { return dfs_update(d); }))
      counterexample_found_ = true;
  }

  concur_opt_tarjan_ec::concur_opt_tarjan_ec(instanciator* i, uf* u, int tid,
                                             std::atomic<int>* stop,
                                             std::atomic<int>* finished,
                                             bool swarm, std::string option)
    : concur_opt_tarjan_scc(i, u, tid, stop, finished, swarm,
                            std::move(option)),
      fastbacktrack_cpt_(0)
  {
  }

  std::string concur_opt_tarjan_ec::csv()
  {
    return "tarjan_ec\n" + extra_info_csv();
  }

  void concur_opt_tarjan_ec::dfs_pop()
  {
    // Collecting pops can find the cycle while backtracking.
    if (shared_pop(true))
      counterexample_found_ = true;
  }

  bool concur_opt_tarjan_ec::dfs_update(fasttgba_state* s)
  {
    return shared_update(s, true);
  }

  void concur_opt_tarjan_ec::fastbacktrack()
  {
    ++fastbacktrack_cpt_;
    drop_dead_top(shared_.union_find, dfs_, live_map_, live_,
                  [this](size_t, const pair_state_iter& e) {
                    // Each dropped entry takes its root-stack element and its count in dfs_size_
                    // with it.
                    stack_->pop(static_cast<int>(e.position));
                    --dfs_size_;
                  });
  }

  // -------------------------------------------------------------------
  // Dijkstra

  concur_opt_dijkstra_scc::concur_opt_dijkstra_scc(
    instanciator* i, uf* u, int tid, std::atomic<int>* stop,
    std::atomic<int>* finished, bool swarm, std::string option)
    : concur_checker(i, u, tid, stop, finished, swarm, std::move(option))
  {
  }

  std::string concur_opt_dijkstra_scc::csv()
  {
    return "dijkstra\n" + extra_info_csv();
  }

  void concur_opt_dijkstra_scc::dfs_pop()
  {
    pair_state_iter e = dfs_.back();
    dfs_.pop_back();
    delete e.succ;
    int n = static_cast<int>(dfs_.size());
    // n is now the depth of the popped entry; the top root element points at n only when that
    // entry is a root.
    if (stack_->top(n).first != static_cast<unsigned>(n))
      {
        // Not a root: the state waits in live_ until its root is popped.
        live_.push_back(e.state);
        return;
      }
    ++roots_poped_cpt_;
    stack_->pop(n);
    if (kill_shared(shared_.union_find, e.state, e.position, live_map_, live_))
      ++trival_scc_;
  }

  bool concur_opt_dijkstra_scc::shared_merge(const fasttgba_state* d,
                                             bool collect)
  {
    ++update_cpt_;
    uf* u = shared_.union_find;
    bool dead_class;
    // p is d's number; the roots whose position is above p lie on the cycle closed by the
    // transition to d.
    uint64_t p = static_cast<uint64_t>(live_map_.find(d)->second);
    // The top root element covers the top entry; r.first is the depth of its root.
    auto r = stack_->pop(static_cast<int>(dfs_.size()) - 1);
    if (collect)
      r.second |= dfs_.back().succ->current_acceptance_marks();
    unsigned k = r.first;
    // Every root merged here joins d's class, the first one included:
    // otherwise its states would be neither live nor dead for this thread
    // once the component is finished, and would be searched again.
    if (dfs_[k].position > p)
      u->unite(d, dfs_[k].state, markset(r.second), dead_class);
    while (dfs_[k].position > p)
      {
        ++update_loop_cpt_;
        // The element covering the entry just below root k. Its marks, and those of the transition
        // from dfs_[k-1] into root k, join the merged component.
        auto r2 = stack_->pop(static_cast<int>(k) - 1);
        if (collect)
          {
            r.second |= r2.second;
            r.second |= dfs_[k - 1].succ->current_acceptance_marks();
          }
        k = r2.first;
        u->unite(d, dfs_[k].state, markset(r.second), dead_class);
      }
    // For example, take d numbered 2 and roots at depths 1, 3 and 5 whose positions equal their
    // depths. Roots 5, 3 and 1 are united with d, and a single element for root 1 is pushed back
    // with the marks of all three.
    stack_->push_non_transient(k, r.second);
    return collect && r.second.all();
  }

  bool concur_opt_dijkstra_scc::merge(fasttgba_state* s)
  {
    return shared_merge(s, false);
  }

  void concur_opt_dijkstra_scc::main()
  {
    if (concur_dfs_loop(
          dfs_, transitions_count_, shared_.stop, shared_.finished,
          [this](const fasttgba_state* s) {
            return swarm_ ? aut_->swarm_succ_iter(s, tid_) : aut_->succ_iter(s);
          },
          [this] {
            dfs_pop();
            // Popping never reports a cycle here; only merge can.
            return false;
          },
          [this](const fasttgba_state* d) { return get_color(d); },
          [this](fasttgba_state* d) { dfs_push(d); },
          [this](fasttgba_state* d) { return merge(d); }))
      counterexample_found_ = true;
  }

  concur_opt_dijkstra_ec::concur_opt_dijkstra_ec(instanciator* i, uf* u,
                                                 int tid,
                                                 std::atomic<int>* stop,
                                                 std::atomic<int>* finished,
                                                 bool swarm, std::string option)
    : concur_opt_dijkstra_scc(i, u, tid, stop, finished, swarm,
                              std::move(option)),
      fastbacktrack_cpt_(0)
  {
  }

  std::string concur_opt_dijkstra_ec::csv()
  {
    return "dijkstra_ec\n" + extra_info_csv();
  }

  bool concur_opt_dijkstra_ec::merge(fasttgba_state* s)
  {
    return shared_merge(s, true);
  }

  void concur_opt_dijkstra_ec::fastbacktrack()
  {
    ++fastbacktrack_cpt_;
    drop_dead_top(shared_.union_find, dfs_, live_map_, live_,
                  [this](size_t depth, const pair_state_iter&) {
                    int n = static_cast<int>(depth);
                    // Only a depth that is a root owns a root-stack element to pop.
                    if (stack_->top(n).first == static_cast<unsigned>(n))
                      stack_->pop(n);
                  });
  }
}
