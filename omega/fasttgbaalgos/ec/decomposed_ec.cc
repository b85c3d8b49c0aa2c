// Checkers of the parts of an automaton split by component strength.
#include "omega/fasttgbaalgos/ec/decomposed_ec.hh"

#include <algorithm>
#include <memory>
#include <sstream>

#include "omega/fasttgbaalgos/ec/concur_loop.hh"

namespace omega
{
  namespace
  {
    concur_time now()
    {
      return std::chrono::steady_clock::now();
    }

    uint64_t key_of(const fasttgba_state* s)
    {
      // The pointer itself is passed as the key; dead_share builds these tables with
      // fasttgba_state_key_type(), whose callbacks compare, hash, clone and free keys as states.
      return reinterpret_cast<uint64_t>(s);
    }

    void destroy_all(fast_state_set& set)
    {
      // The set owns its states, so each one is destroyed before the set is emptied; afterwards it
      // is empty and reusable.
      for (auto& e: set)
        e.first->destroy();
      set.clear();
    }

    template <class Dfs> void clear_dfs(Dfs& dfs)
    {
      // Each DFS entry pairs a state with its successor iterator, which is null until the entry is
      // first expanded. Only the iterators are deleted here, because the same states are also in
      // the live set and are destroyed through it.
      for (auto& e: dfs)
        delete e.second;
      dfs.clear();
    }
  }

  sharedhashtable::sharedhashtable(hashtable_t* ht, int n)
    : n(n),
      inserted(0),
      ht_(ht)
  {
  }

  sharedhashtable::~sharedhashtable()
  {
    // After release_quietly the table is already gone and there is nothing left to free.
    if (!ht_)
      return;
    // Reports on the table only when some thread stored a key in it.
    if (inserted.load() != 0)
      ht_print(ht_, true);
    ht_free(ht_);
  }

  void sharedhashtable::release_quietly()
  {
    // Frees the table without the report and nulls ht_, so the destructor that dead_share runs
    // next skips it.
    if (ht_)
      ht_free(ht_);
    ht_ = nullptr;
  }

  bool weak_test(const fasttgba_state*, const fasttgba_state*)
  {
    return false;
  }

  bool terminal_test(const fasttgba_state*)
  {
    return false;
  }

  // -------------------------------------------------------------------

  local_part_ec::local_part_ec(instanciator* i, int tid, std::atomic<int>* stop,
                               bool weak)
    : inst_(nullptr),
      aut_(nullptr),
      deadstore_(nullptr),
      tid_(tid),
      states_count_(0),
      stop_(stop),
      counterexample_found_(false),
      transitions_(0),
      max_depth_(0),
      memory_cost_(0),
      max_live_(0),
      weak_tests_(0),
      weak_(weak)
  {
    // The unique_ptr keeps the instance from leaking if choosing the automaton or allocating the
    // deadstore throws. It is released into inst_ only after both have succeeded.
    std::unique_ptr<instance_automaton> inst(i->new_instance());
    // The flag chooses the part automaton, so this one search serves both weak_ec and
    // reachability_ec.
    aut_ = weak ? inst->get_weak_automaton() : inst->get_terminal_automaton();
    deadstore_ = new deadstore();
    inst_ = inst.release();
  }

  local_part_ec::~local_part_ec()
  {
    clear_dfs(dfs_);
    destroy_all(live_);
    delete deadstore_;
    delete inst_;
  }

  void local_part_ec::push(fasttgba_state* s)
  {
    // The live set owns the state while it is on the stack. The peaks are updated on every push:
    // with 3 live and 5 dead states, memory_cost_ becomes at least 8.
    live_.insert(s);
    dfs_.emplace_back(s, nullptr);
    ++states_count_;
    max_depth_ = std::max(max_depth_, static_cast<unsigned>(dfs_.size()));
    max_live_ = std::max(max_live_, static_cast<unsigned>(live_.size()));
    memory_cost_ = std::max(
      memory_cost_, static_cast<unsigned>(live_.size() + deadstore_->size()));
    // In the terminal part, reaching such a state is the verdict. It raises the shared stop flag
    // for every other checker and stamps end_ here, which check() then leaves alone.
    if (!weak_ && terminal_test(s))
      {
        concur_raise(stop_);
        end_ = now();
        counterexample_found_ = true;
      }
  }

  void local_part_ec::pop()
  {
    // The entry is copied because pop_back would invalidate a reference to it. The state moves
    // from the live set into the deadstore, which takes it over.
    auto e = dfs_.back();
    dfs_.pop_back();
    delete e.second;
    live_.erase(e.first);
    deadstore_->add(e.first);
  }

  int local_part_ec::get_color(const fasttgba_state* s) const
  {
    // pop erases a state from the live set before the deadstore gets it, so a state is never both
    // live and dead.
    if (live_.find(s) != live_.end())
      return live;
    if (deadstore_->contains(s))
      return dead;
    return unvisited;
  }

  bool local_part_ec::check()
  {
    // This is an iterative DFS. The top entry's iterator is created on its first visit and
    // advanced on later visits, and an exhausted entry is popped. An unvisited successor is
    // pushed; any other successor is destroyed, because an equal state is already stored.
    start_ = now();
    push(aut_->get_init_state());
    while (!dfs_.empty() && !concur_raised(stop_))
      {
        auto& e = dfs_.back();
        if (!e.second)
          {
            e.second = aut_->succ_iter(e.first);
            e.second->first();
          }
        else
          e.second->next();
        if (e.second->done())
          {
            pop();
            continue;
          }
        ++transitions_;
        fasttgba_state* d = e.second->current_state();
        int c = get_color(d);
        if (c == unvisited)
          {
            push(d);
            continue;
          }
        // Only the weak part tests edges that lead back into the stack, because those edges close
        // a cycle.
        if (c == live && weak_)
          {
            ++weak_tests_;
            if (weak_test(e.first, d))
              {
                counterexample_found_ = true;
                concur_raise(stop_);
              }
          }
        d->destroy();
      }
    // A reachability checker that found a counterexample already stamped end_ at that moment in
    // push. The weak checker always stamps here.
    if (!counterexample_found_ || weak_)
      end_ = now();
    return counterexample_found_;
  }

  bool local_part_ec::has_counterexample()
  {
    return counterexample_found_;
  }

  int local_part_ec::get_elapsed_time()
  {
    return concur_elapsed_ms(start_, end_);
  }

  unsigned local_part_ec::nb_inserted()
  {
    // Every push counts, the initial state included. dead_share sums these counts when it reports
    // running out of memory.
    return states_count_;
  }

  std::string local_part_ec::stats(unsigned weak_tests, const char* sep) const
  {
    std::ostringstream os;
    // The columns are fixed, with zeros in the unused ones. The separator splits the two groups:
    // "," for the weak checker and ",@" for reachability.
    os << max_depth_ << ",0," << max_live_ << ','
       << static_cast<int>(deadstore_->size()) << ',' << weak_tests << ",0,0"
       << sep << transitions_ << ',' << static_cast<int>(states_count_) << ','
       << memory_cost_ << ",0";
    return os.str();
  }

  weak_ec::weak_ec(instanciator* i, int tid, std::atomic<int>* stop)
    : local_part_ec(i, tid, stop, true)
  {
  }

  std::string weak_ec::csv()
  {
    return "weak_dfs," + stats(weak_tests_, ",");
  }

  reachability_ec::reachability_ec(instanciator* i, int tid,
                                   std::atomic<int>* stop)
    : local_part_ec(i, tid, stop, false)
  {
  }

  std::string reachability_ec::csv()
  {
    return "reachability," + stats(0, ",@");
  }

  // -------------------------------------------------------------------

  concur_weak_ec::concur_weak_ec(instanciator* i, sharedhashtable* table,
                                 int tid, std::atomic<int>* stop,
                                 std::atomic<int>* weak_done, std::string)
    : inst_(nullptr),
      aut_(nullptr),
      table_(table),
      tid_(tid),
      inserted_(0),
      stop_(stop),
      weak_done_(weak_done),
      counterexample_found_(false)
  {
    std::unique_ptr<instance_automaton> inst(i->new_instance());
    aut_ = inst->get_weak_automaton();
    inst_ = inst.release();
  }

  concur_weak_ec::~concur_weak_ec()
  {
    clear_dfs(dfs_);
    destroy_all(live_);
    delete inst_;
  }

  void concur_weak_ec::pop()
  {
    // A finished state is published in the shared table with value 1. A zero result counts as this
    // thread's insertion. The local state is destroyed after the table entry is made.
    auto e = dfs_.back();
    // The table keeps a clone of its own of the key it holds.
    if (ht_cas(table_->get_ht(), key_of(e.first), HT_EXPECT_NOT_EXISTS, 1,
               nullptr, nullptr)
        == 0)
      {
        table_->inserted.fetch_add(1);
        ++inserted_;
      }
    dfs_.pop_back();
    delete e.second;
    live_.erase(e.first);
    e.first->destroy();
  }

  bool concur_weak_ec::check()
  {
    start_ = now();
    fasttgba_state* init = aut_->get_init_state();
    live_.insert(init);
    dfs_.emplace_back(init, nullptr);
    while (!dfs_.empty() && !concur_raised(stop_) && !concur_raised(weak_done_))
      {
        auto& e = dfs_.back();
        if (!e.second)
          {
            e.second = aut_->swarm_succ_iter(e.first, tid_);
            e.second->first();
          }
        else
          e.second->next();
        if (e.second->done())
          {
            pop();
            continue;
          }
        fasttgba_state* d = e.second->current_state();
        // There are three cases. An edge into the stack gets the cycle test. A state already in
        // the shared table was finished by some thread and is skipped. Anything else is descended
        // into, and the live set owns it.
        if (live_.find(d) != live_.end())
          {
            if (weak_test(e.first, d))
              {
                counterexample_found_ = true;
                concur_raise(stop_);
              }
            d->destroy();
          }
        else if (ht_get(table_->get_ht(), key_of(d)) != 0)
          d->destroy();
        else
          {
            live_.insert(d);
            dfs_.emplace_back(d, nullptr);
          }
      }
    end_ = now();
    return counterexample_found_;
  }

  bool concur_weak_ec::has_counterexample()
  {
    return counterexample_found_;
  }

  std::string concur_weak_ec::csv()
  {
    return "weak_dfs";
  }

  int concur_weak_ec::get_elapsed_time()
  {
    return concur_elapsed_ms(start_, end_);
  }

  unsigned concur_weak_ec::nb_inserted()
  {
    return inserted_;
  }

  // -------------------------------------------------------------------

  concur_reachability_ec::concur_reachability_ec(
    instanciator* i, openset* os, int tid, int group_size,
    std::atomic<int>* stop, std::atomic<int>* terminal_done,
    std::atomic<int>& idle, std::string)
    : tid_(tid),
      group_size_(group_size),
      inserted_(0),
      already_put_(0),
      stop_(stop),
      terminal_done_(terminal_done),
      os_(os),
      aut_(nullptr),
      inst_(nullptr),
      counterexample_found_(false),
      idle_(idle)
  {
    // The same pattern as above: the instance is owned by the unique_ptr until the automaton has
    // been chosen.
    std::unique_ptr<instance_automaton> inst(i->new_instance());
    // Without a terminal part each thread explores its own copy: the
    // copies' states are not made to be shared between threads.
    aut_ = i->have_terminal() ? inst->get_terminal_automaton()
                              : inst->get_automaton(tid);
    inst_ = inst.release();
  }

  concur_reachability_ec::~concur_reachability_ec()
  {
    destroy_all(put_);
    delete inst_;
  }

  void concur_reachability_ec::put(fasttgba_state* s)
  {
    // The open set's table keeps a clone of its own of the key it holds;
    // the state of a cell this thread put stays in the local set until
    // the checker goes, since any thread of the group may expand it.
    bool fresh = open_set_find_or_put(os_->get_os(), s);
    // A state new to the open set is counted as inserted, and a repeat adds to already_put_.
    // Example: the second time a state is reached, it is not fresh, so already_put_ goes up by 1
    // and the state is destroyed.
    if (fresh)
      {
        os_->inserted.fetch_add(1);
        ++inserted_;
      }
    else
      ++already_put_;
    // The state stays in put_ only if it is fresh and not already held there; otherwise it is
    // destroyed at once.
    if (!fresh || !put_.insert(s).second)
      s->destroy();
  }

  bool concur_reachability_ec::check()
  {
    start_ = now();
    // Each round takes one state assigned to this thread from the shared open set and puts all of
    // its successors. The round ends early when a successor passes the terminal test, which stops
    // every checker.
    put(aut_->get_init_state());
    while (!concur_raised(stop_) && !concur_raised(terminal_done_))
      {
        // A null result means there was nothing for this thread, and the idle handshake below
        // begins.
        const fasttgba_state* s = open_set_get_one(os_->get_os(), tid_);
        if (s)
          {
            fasttgba_succ_iterator* it = aut_->succ_iter(s);
            for (it->first(); !it->done(); it->next())
              {
                fasttgba_state* d = it->current_state();
                if (terminal_test(d))
                  {
                    d->destroy();
                    concur_raise(stop_);
                    concur_raise(terminal_done_);
                    counterexample_found_ = true;
                    break;
                  }
                put(d);
              }
            delete it;
            continue;
          }
        // Nothing to expand: the group is done once every member is idle
        // at the same time.
        if (idle_.fetch_add(1) + 1 == group_size_)
          {
            // The member whose increment reaches the group size ends the group. With a group of 3,
            // counts 1 and 2 wait, and the third reaches 3 and raises the done flag.
            concur_raise(terminal_done_);
            break;
          }
        // The thread spins until another thread inserts a new state (new work), a flag rises, or
        // every member is idle. It then leaves the idle count and looks for work again.
        int seen = os_->inserted.load();
        while (os_->inserted.load() == seen && !concur_raised(stop_)
               && !concur_raised(terminal_done_))
          if (idle_.load() == group_size_)
            {
              concur_raise(terminal_done_);
              break;
            }
        idle_.fetch_sub(1);
      }
    end_ = now();
    return counterexample_found_;
  }

  bool concur_reachability_ec::has_counterexample()
  {
    return counterexample_found_;
  }

  std::string concur_reachability_ec::csv()
  {
    // Reports how many puts found their state already in the open set.
    return "reachability\n" + std::to_string(already_put_);
  }

  int concur_reachability_ec::get_elapsed_time()
  {
    return concur_elapsed_ms(start_, end_);
  }

  unsigned concur_reachability_ec::nb_inserted()
  {
    return inserted_;
  }

  // -------------------------------------------------------------------

  template <class Base> bool single_ec<Base>::check()
  {
    // Times the base search: init() prepares it and main() runs it. The verdict is the base's own
    // flag.
    start_ = now();
    this->init();
    this->main();
    end_ = now();
    return this->counterexample_found_;
  }

  single_opt_tarjan_ec::single_opt_tarjan_ec(instanciator* i, int tid,
                                             std::atomic<int>* stop,
                                             std::string option)
    : single_ec("tarjan\n", tid, stop, i, std::move(option), false, 0)
  {
  }

  void single_opt_tarjan_ec::main()
  {
    // The pop callback returns the counterexample flag after each pop. States reached again go to
    // dfs_update.
    single_main(
      [this] {
        dfs_pop();
        return counterexample_found_;
      },
      [this](const fasttgba_state* d) { return get_color(d); },
      [this](fasttgba_state* d) { return dfs_update(d); });
  }

  single_opt_dijkstra_ec::single_opt_dijkstra_ec(instanciator* i, int tid,
                                                 std::atomic<int>* stop,
                                                 std::string option)
    : single_ec("dijkstra\n", tid, stop, i, std::move(option), false, 0)
  {
  }

  void single_opt_dijkstra_ec::main()
  {
    single_main(
      [this] {
        dfs_pop();
        // Unlike the Tarjan variant, pops never report here; a state reached again goes to merge
        // instead.
        return false;
      },
      [this](const fasttgba_state* d) { return get_color(d); },
      [this](fasttgba_state* d) { return merge(d); });
  }

  single_opt_ndfs_ec::single_opt_ndfs_ec(instanciator* i, int tid,
                                         std::atomic<int>* stop,
                                         std::string option)
    : single_ec("ndfs\n", tid, stop, i, std::move(option), false, 0)
  {
  }

  void single_opt_ndfs_ec::main()
  {
    single_main(
      [this] {
        dfs_pop();
        return counterexample_found_;
      },
      [this](const fasttgba_state* d) { return get_color(d); },
      [this](fasttgba_state* d) { return dfs_update(d); });
  }

  single_opt_uc13_ec::single_opt_uc13_ec(instanciator* i, int tid,
                                         std::atomic<int>* stop,
                                         std::string option)
    : single_ec("uc13\n", tid, stop, i, std::move(option))
  {
  }

  void single_opt_uc13_ec::main()
  {
    single_main(
      [this] {
        dfs_pop();
        return false;
      },
      [this](const fasttgba_state* d) { return union_find_->get_color(d); },
      [this](fasttgba_state* d) { return merge(d); });
  }

  single_opt_tuc13_ec::single_opt_tuc13_ec(instanciator* i, int tid,
                                           std::atomic<int>* stop,
                                           std::string option)
    : single_ec("tuc13\n", tid, stop, i, std::move(option))
  {
  }

  void single_opt_tuc13_ec::main()
  {
    single_main(
      [this] {
        dfs_pop();
        // Of the single checkers, only this one raises the shared stop flag itself when a pop
        // reveals a counterexample.
        if (counterexample_found_)
          concur_raise(stop_);
        return counterexample_found_;
      },
      [this](const fasttgba_state* d) { return union_find_->get_color(d); },
      [this](fasttgba_state* d) { return dfs_update(d); });
  }

  // check() is defined in this file, so every base that the checkers use is instantiated here to
  // make it linkable.
  template class single_ec<opt_tarjan_ec>;
  template class single_ec<opt_dijkstra_ec>;
  template class single_ec<opt_ndfs>;
  template class single_ec<unioncheck>;
  template class single_ec<tarjanunioncheck>;
}
