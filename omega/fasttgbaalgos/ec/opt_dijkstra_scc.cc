// An iterative path-based (Dijkstra) search over a fast automaton.
#include "omega/fasttgbaalgos/ec/opt_dijkstra_scc.hh"

#include <algorithm>
#include <memory>

namespace omega
{
  opt_dijkstra_scc::opt_dijkstra_scc(instanciator* i, std::string option,
                                     bool swarm, int tid)
    : counterexample_found_(false),
      aut_(nullptr),
      stack_(nullptr),
      deadstore_(nullptr),
      inst_(nullptr),
      max_live_size_(0),
      max_dfs_size_(0),
      update_cpt_(0),
      update_loop_cpt_(0),
      roots_poped_cpt_(0),
      states_count_(0),
      transitions_count_(0),
      memory_cost_(0),
      trival_scc_(0),
      swarm_(swarm),
      tid_(tid)
  {
    // The instance and the root stack stay in unique_ptrs until the dead store is allocated, so a
    // throw on the way frees them; only then do the members take ownership.
    std::unique_ptr<instance_automaton> inst(i->new_instance());
    aut_ = inst->get_automaton(tid);
    std::unique_ptr<generic_stack> st(
      new_generic_stack(option, *aut_->get_acc()));
    deadstore_ = new deadstore();
    stack_ = st.release();
    inst_ = inst.release();
  }

  opt_dijkstra_scc::~opt_dijkstra_scc()
  {
    // The states are destroyed through live_map_, which owns its keys, after the root stack, dead
    // store and iterators are released.
    delete stack_;
    delete deadstore_;
    delete_iterators(dfs_);
    release_live_states(live_map_);
    delete inst_;
  }

  bool opt_dijkstra_scc::check()
  {
    // No guard keeps a first result: each call pushes the initial state and searches again.
    init();
    main();
    return counterexample_found_;
  }

  void opt_dijkstra_scc::init()
  {
    dfs_push(aut_->get_init_state());
  }

  void opt_dijkstra_scc::dfs_push(fasttgba_state* s)
  {
    ++states_count_;
    // The live number is the map's size before insertion, so numbers stay compact as closed
    // components leave the map. E.g. with 3 live states the new state gets 3, which position
    // stores as size() - 1.
    int n = static_cast<int>(live_map_.size());
    live_map_.emplace(s, n);
    max_live_size_
      = std::max(max_live_size_, static_cast<unsigned>(live_map_.size()));
    // Every new state opens its own component, whose root entry is indexed by the state's depth,
    // the size of dfs_ before the push.
    stack_->push_transient(static_cast<unsigned>(dfs_.size()));
    dfs_.push_back({s, nullptr, static_cast<uint64_t>(live_map_.size() - 1)});
    max_dfs_size_ = std::max(max_dfs_size_, static_cast<unsigned>(dfs_.size()));
    int cost
      = static_cast<int>(stack_->size() + live_.size() + 2 * live_map_.size()
                         + (deadstore_ ? deadstore_->size() : 0));
    memory_cost_ = std::max(memory_cost_, cost);
  }

  void opt_dijkstra_scc::dfs_pop()
  {
    pair_state_iter e = dfs_.back();
    dfs_.pop_back();
    delete e.succ;
    int n = static_cast<int>(dfs_.size());
    // After the pop, n is the depth of the popped state, and the top root entry names the depth of
    // the current component's root. When that depth differs from n, the state stays live and is
    // queued in live_ until its root closes.
    unsigned tpos = stack_->top(n).first;
    if (tpos != static_cast<unsigned>(n))
      {
        live_.push_back(e.state);
        return;
      }
    ++roots_poped_cpt_;
    // The popped state was a root: its entry is removed, and a true answer from
    // kill_live_component counts a trivial component.
    stack_->pop(n);
    if (kill_live_component(e.state, e.position, live_map_, live_, *deadstore_))
      ++trival_scc_;
  }

  bool opt_dijkstra_scc::merge_roots(const fasttgba_state* d, bool collect)
  {
    ++update_cpt_;
    uint64_t p = static_cast<uint64_t>(live_map_.find(d)->second);
    // The top entry belongs to the current state's component. Each round pops the entry just below
    // the current root depth k, merging components until the root's live number is no greater than
    // d's.
    auto r = stack_->pop(static_cast<int>(dfs_.size()) - 1);
    if (collect)
      r.second |= dfs_.back().succ->current_acceptance_marks();
    unsigned k = r.first;
    // E.g. four depths, each its own root, with live numbers 0 to 3 and a transition from depth 3
    // to live number 1: k goes 3, 2, 1, and the merged root is pushed at depth 1.
    while (dfs_[k].position > p)
      {
        ++update_loop_cpt_;
        auto r2 = stack_->pop(static_cast<int>(k) - 1);
        if (collect)
          {
            r.second |= r2.second;
            // dfs_[k - 1]'s iterator still points at the tree transition into the root at depth k,
            // whose marks belong to the merged component.
            r.second |= dfs_[k - 1].succ->current_acceptance_marks();
          }
        k = r2.first;
      }
    // The merged root goes back as a non-transient entry at depth k, carrying the gathered marks.
    stack_->push_non_transient(k, r.second);
    return collect && r.second.all();
  }

  bool opt_dijkstra_scc::merge(fasttgba_state* s)
  {
    // The plain decomposition gathers no marks, so a merge never stops its search.
    return merge_roots(s, false);
  }

  void opt_dijkstra_scc::main()
  {
    if (dfs_loop(
          dfs_, transitions_count_,
          [this](const fasttgba_state* s) {
            return successors(aut_, s, swarm_, tid_);
          },
          [this] {
            // Popping never stops the loop; only a merge that answers true does.
            dfs_pop();
            return false;
          },
          [this](const fasttgba_state* d) { return get_color(d); },
          [this](fasttgba_state* d) { dfs_push(d); },
          [this](fasttgba_state* d) { return merge(d); }, [] {}))
      counterexample_found_ = true;
  }

  int opt_dijkstra_scc::get_color(const fasttgba_state* s)
  {
    return live_state_color(live_map_, deadstore_, s);
  }

  std::string opt_dijkstra_scc::extra_info_csv()
  {
    // The second value is the largest size the root stack reached.
    return keyed_scc_csv({max_dfs_size_, stack_->max_size(), max_live_size_,
                          deadstore_ ? deadstore_->size() : 0, update_cpt_,
                          update_loop_cpt_, roots_poped_cpt_,
                          transitions_count_, states_count_, memory_cost_,
                          trival_scc_});
  }

  // -------------------------------------------------------------------

  opt_dijkstra_ec::opt_dijkstra_ec(instanciator* i, std::string option,
                                   bool swarm, int tid)
    : opt_dijkstra_scc(i, std::move(option), swarm, tid)
  {
  }

  opt_dijkstra_ec::~opt_dijkstra_ec() = default;

  bool opt_dijkstra_ec::merge(fasttgba_state* s)
  {
    // Gathering marks lets a merged component that holds every mark stop the search as a
    // counterexample.
    return merge_roots(s, true);
  }
}
