// A nested depth-first emptiness check of fast automata.
#include "omega/fasttgbaalgos/ec/opt_ndfs.hh"

#include "omega/fasttgbaalgos/ec/dfs_loop.hh"

#include <algorithm>
#include <iostream>
#include <memory>

namespace omega
{
  namespace
  {
    void trace(const char* text)
    {
      // std::endl flushes the stream after each trace line.
      std::cerr << text << std::endl;
    }
  }

  opt_ndfs::opt_ndfs(instanciator* i, std::string, bool swarm, int tid)
    : counterexample_found_(false),
      aut_(nullptr),
      inst_(nullptr),
      dfs_size_(0),
      max_dfs_size_(0),
      update_cpt_(0),
      states_count_(0),
      transitions_count_(0),
      swarm_(swarm),
      tid_(tid)
  {
    std::unique_ptr<instance_automaton> inst(i->new_instance());
    // option is not read; the search runs on the instance's Büchi automaton.
    aut_ = inst->get_ba_automaton();
    inst_ = inst.release();
  }

  opt_ndfs::~opt_ndfs()
  {
    // Iterators left on the outer stack are deleted first, then every state through the colour
    // map, which owns its keys.
    for (auto& e: dfs_)
      delete e.succ;
    for (auto& p: color_map_)
      p.first->destroy();
    delete inst_;
  }

  bool opt_ndfs::check()
  {
    // No guard keeps a first result; each call searches again.
    init();
    main();
    return counterexample_found_;
  }

  void opt_ndfs::init()
  {
    trace("Opt_Ndfs::Init");
    dfs_push(aut_->get_init_state());
  }

  void opt_ndfs::dfs_push(fasttgba_state* s)
  {
    trace("Push ");
    color_map_.emplace(s, cyan);
    // all_red starts true; it is cleared by a non-accepting transition to a visited state, or by a
    // successor that ends blue.
    dfs_.push_back({s, nullptr, true});
    ++states_count_;
    ++dfs_size_;
    max_dfs_size_ = std::max(max_dfs_size_, dfs_size_);
  }

  void opt_ndfs::dfs_pop()
  {
    trace("Pop ");
    --dfs_size_;
    pair_state_iter e = dfs_.back();
    dfs_.pop_back();
    rcol& c = color_map_.find(e.state)->second;
    // A state whose successors all left it red turns red without a nested search, and the initial
    // state, having no entering transition, just turns blue.
    if (e.all_red)
      c = red;
    else if (dfs_.empty())
      c = blue;
    else
      {
        pair_state_iter& f = dfs_.back();
        // The parent's iterator still points at the transition into e. When that transition
        // carries every mark, a cycle through it must lead from e back to a cyan state, so e is
        // made blue first and reaching e again is not reported.
        if (f.succ->current_acceptance_marks().all())
          {
            c = blue;
            nested_dfs(e.state);
            // e is red after the nested search; the parent's all_red stays unchanged because this
            // successor ended red.
            color_map_.find(e.state)->second = red;
          }
        else
          {
            c = blue;
            // A blue successor may still reach an accepting cycle, so the parent must not turn red
            // when popped.
            f.all_red = false;
          }
      }
    delete e.succ;
  }

  bool opt_ndfs::dfs_update(fasttgba_state* d)
  {
    trace("Update ");
    ++update_cpt_;
    // A non-accepting transition to a visited state keeps the top state from turning red, even
    // when d is red.
    if (!dfs_.back().succ->current_acceptance_marks().all())
      {
        dfs_.back().all_red = false;
        return false;
      }
    auto it = color_map_.find(d);
    // An accepting transition back into the outer stack closes an accepting cycle.
    if (it->second == cyan)
      return true;
    // The nested search starts from the map's own copy of d, which the map keeps alive.
    const fasttgba_state* stored = it->first;
    nested_dfs(stored);
    color_map_.find(stored)->second = red;
    return counterexample_found_;
  }

  void opt_ndfs::nested_dfs(const fasttgba_state* seed)
  {
    trace("Nested ");
    // A state pushed here that the colour map does not own (an equal one
    // was there already) is released when its pair leaves the stack.
    struct item
    {
      const fasttgba_state* state;
      fasttgba_succ_iterator* succ;
      bool owned;
    };
    std::vector<item> stack;
    stack.push_back({seed, aut_->succ_iter(seed), false});
    stack.back().succ->first();
    while (!stack.empty())
      {
        fasttgba_succ_iterator* it = stack.back().succ;
        if (it->done())
          {
            delete it;
            if (stack.back().owned)
              stack.back().state->destroy();
            stack.pop_back();
            continue;
          }
        fasttgba_state* d = it->current_state();
        it->next();
        // A state new to the map is inserted blue and owned by the map. When an equal state is
        // already there, d is a separate copy that this search must destroy.
        auto ins = color_map_.emplace(d, blue);
        bool owned = !ins.second;
        rcol& c = ins.first->second;
        // Reaching a cyan state closes a cycle through the seed's accepting transition. Every
        // remaining iterator and owned copy is released before returning.
        if (c == cyan)
          {
            counterexample_found_ = true;
            if (owned)
              d->destroy();
            for (auto& i: stack)
              {
                delete i.succ;
                if (i.owned)
                  i.state->destroy();
              }
            return;
          }
        if (c == blue)
          {
            // A state first met here becomes red at once, so the outer search later sees it as
            // dead.
            c = red;
            stack.push_back({d, aut_->succ_iter(d), owned});
            stack.back().succ->first();
            continue;
          }
        // A red state has been explored already and is skipped.
        if (owned)
          d->destroy();
      }
  }

  void opt_ndfs::main()
  {
    if (dfs_loop(
          dfs_, transitions_count_,
          [this](const fasttgba_state* s) {
            return successors(aut_, s, swarm_, tid_);
          },
          [this] {
            dfs_pop();
            // A counterexample found by a nested search during a pop stops the loop.
            return counterexample_found_;
          },
          [this](const fasttgba_state* d) { return get_color(d); },
          [this](fasttgba_state* d) { dfs_push(d); },
          [this](fasttgba_state* d) { return dfs_update(d); },
          [] { trace("Main "); }))
      counterexample_found_ = true;
  }

  int opt_ndfs::get_color(const fasttgba_state* s)
  {
    trace("Get_color ");
    auto it = color_map_.find(s);
    if (it == color_map_.end())
      return unvisited;
    // Blue and cyan states both count as live to the loop.
    return it->second == red ? dead : live;
  }

  std::string opt_ndfs::extra_info_csv()
  {
    // The second field is always 0.
    return std::to_string(max_dfs_size_) + ",0";
  }
}
