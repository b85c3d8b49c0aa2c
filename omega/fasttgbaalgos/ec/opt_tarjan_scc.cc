// An iterative Tarjan search over a fast automaton.
#include "omega/fasttgbaalgos/ec/opt_tarjan_scc.hh"

#include <algorithm>
#include <memory>

namespace omega
{
  opt_tarjan_scc::opt_tarjan_scc(instanciator* i, std::string option,
                                 bool swarm, int tid)
    : stack_(nullptr),
      counterexample_found_(false),
      aut_(nullptr),
      deadstore_(nullptr),
      inst_(nullptr),
      dfs_size_(0),
      max_live_size_(0),
      max_dfs_size_(0),
      update_cpt_(0),
      roots_poped_cpt_(0),
      states_count_(0),
      transitions_count_(0),
      memory_cost_(0),
      trival_scc_(0),
      swarm_(swarm),
      tid_(tid)
  {
    // Each owned object stays in a unique_ptr until all of them are made, so a throw from a later
    // step frees the earlier ones; aut_ comes from the instance for thread `tid`, and the instance
    // is kept until the destructor.
    std::unique_ptr<instance_automaton> inst(i->new_instance());
    aut_ = inst->get_automaton(tid);
    std::unique_ptr<deadstore> ds(new deadstore());
    stack_ = new_generic_stack(option, *aut_->get_acc());
    deadstore_ = ds.release();
    inst_ = inst.release();
  }

  opt_tarjan_scc::~opt_tarjan_scc()
  {
    // Iterators still held by entries left on dfs_ are freed and live states released before the
    // stores, and inst_ is deleted last since aut_ was obtained from it.
    delete_iterators(dfs_);
    release_live_states(live_map_);
    delete deadstore_;
    delete stack_;
    delete inst_;
  }

  bool opt_tarjan_scc::check()
  {
    init();
    main();
    return counterexample_found_;
  }

  void opt_tarjan_scc::init()
  {
    dfs_push(aut_->get_init_state());
  }

  void opt_tarjan_scc::dfs_push(fasttgba_state* s)
  {
    // The new state's number is the live count before insertion, so numbers stay dense as finished
    // components leave live_map_: with 3 live states, s gets number 3, its lowlink element starts
    // transient at 3 and dfs_ records position 3.
    int n = static_cast<int>(live_map_.size());
    live_map_.emplace(s, n);
    stack_->push_transient(n);
    dfs_.push_back({s, nullptr, static_cast<uint64_t>(live_map_.size() - 1)});
    ++states_count_;
    ++dfs_size_;
    max_dfs_size_ = std::max(max_dfs_size_, dfs_size_);
    max_live_size_
      = std::max(max_live_size_, static_cast<unsigned>(live_map_.size()));
    // memory_cost_ keeps the peak of an estimate that counts two units per live_map_ entry and one
    // per stack element, live_ state and dead-store entry.
    int cost
      = static_cast<int>(stack_->size() + live_.size() + 2 * live_map_.size()
                         + (deadstore_ ? deadstore_->size() : 0));
    memory_cost_ = std::max(memory_cost_, cost);
  }

  bool opt_tarjan_scc::update_top(const fasttgba_state* d, bool collect)
  {
    ++update_cpt_;
    // d must be in live_map_. The top's lowlink becomes the smaller of its own and d's number: the
    // top at position 5 with a transient element (lowlink 5) and d numbered 2 gives the
    // non-transient element (2, marks).
    auto t = stack_->pop(static_cast<int>(dfs_.back().position));
    if (collect)
      t.second |= dfs_.back().succ->current_acceptance_marks();
    int ll = std::min(static_cast<int>(t.first), live_map_.find(d)->second);
    stack_->push_non_transient(ll, t.second);
    return collect && t.second.all();
  }

  bool opt_tarjan_scc::dfs_update(fasttgba_state* s)
  {
    return update_top(s, false);
  }

  bool opt_tarjan_scc::pop_entry(bool collect)
  {
    --dfs_size_;
    // The top's element is popped while dfs_.back() is still the top, and the parent's only after
    // pop_back, so each pop gets its own entry's position.
    auto t = stack_->pop(static_cast<int>(dfs_.back().position));
    pair_state_iter e = dfs_.back();
    dfs_.pop_back();
    delete e.succ;
    // A lowlink equal to its own position marks a root: its component is finished and leaves the
    // live states.
    if (e.position == t.first)
      {
        ++roots_poped_cpt_;
        if (kill_live_component(e.state, e.position, live_map_, live_,
                                *deadstore_))
          ++trival_scc_;
        return false;
      }
    // Not a root: the parent takes the smaller lowlink (child 4 with lowlink 2 under parent 3 with
    // lowlink 3 gives the parent 2), and the state waits in live_ until its root is popped.
    auto u = stack_->pop(static_cast<int>(dfs_.back().position));
    if (collect)
      {
        u.second |= t.second;
        u.second |= dfs_.back().succ->current_acceptance_marks();
      }
    stack_->push_non_transient(std::min(u.first, t.first), u.second);
    live_.push_back(e.state);
    return collect && u.second.all();
  }

  void opt_tarjan_scc::dfs_pop()
  {
    pop_entry(false);
  }

  void opt_tarjan_scc::main()
  {
    // In opt_tarjan_scc, dfs_pop never sets counterexample_found_ and dfs_update always answers
    // false; opt_tarjan_ec's overrides reach these callbacks through the virtual calls.
    if (dfs_loop(
          dfs_, transitions_count_,
          [this](const fasttgba_state* s) {
            return successors(aut_, s, swarm_, tid_);
          },
          [this] {
            dfs_pop();
            return counterexample_found_;
          },
          [this](const fasttgba_state* d) { return get_color(d); },
          [this](fasttgba_state* d) { dfs_push(d); },
          [this](fasttgba_state* d) { return dfs_update(d); }, [] {}))
      counterexample_found_ = true;
  }

  int opt_tarjan_scc::get_color(const fasttgba_state* s)
  {
    return live_state_color(live_map_, deadstore_, s);
  }

  std::string opt_tarjan_scc::extra_info_csv()
  {
    // Eleven values in a fixed order; the sixth is always 0.
    return keyed_scc_csv({max_dfs_size_, stack_->max_size(), max_live_size_,
                          deadstore_ ? deadstore_->size() : 0, update_cpt_, 0,
                          roots_poped_cpt_, transitions_count_, states_count_,
                          memory_cost_, trival_scc_});
  }

  // -------------------------------------------------------------------

  opt_tarjan_ec::opt_tarjan_ec(instanciator* i, std::string option, bool swarm,
                               int tid)
    : opt_tarjan_scc(i, std::move(option), swarm, tid)
  {
  }

  opt_tarjan_ec::~opt_tarjan_ec() = default;

  bool opt_tarjan_ec::dfs_update(fasttgba_state* s)
  {
    return update_top(s, true);
  }

  void opt_tarjan_ec::dfs_pop()
  {
    // pop_entry(true) answers true when the parent holds every mark after taking the child's marks
    // and those of the tree transition; the flag set here is then what main's pop callback
    // answers.
    if (pop_entry(true))
      counterexample_found_ = true;
  }
}
