#include "omega/fasttgbaalgos/ec/opt_dijkstra_scc.hh"

#include <algorithm>
#include <memory>
#include <sstream>

namespace omega
{
  opt_dijkstra_scc::opt_dijkstra_scc(instanciator* i, std::string option,
                                     bool swarm, int tid)
    : counterexample_found_(false), aut_(nullptr), stack_(nullptr),
      deadstore_(nullptr), inst_(nullptr), max_live_size_(0),
      max_dfs_size_(0), update_cpt_(0), update_loop_cpt_(0),
      roots_poped_cpt_(0), states_count_(0), transitions_count_(0),
      memory_cost_(0), trival_scc_(0), swarm_(swarm), tid_(tid)
  {
    std::unique_ptr<instance_automaton> inst(i->new_instance());
    aut_ = inst->get_automaton(tid);
    std::unique_ptr<generic_stack> st;
    if (option == "-cs")
      st.reset(new generic_stack(*aut_->get_acc()));
    else
      st.reset(new compressed_generic_stack(*aut_->get_acc()));
    deadstore_ = new deadstore();
    stack_ = st.release();
    inst_ = inst.release();
  }

  opt_dijkstra_scc::~opt_dijkstra_scc()
  {
    delete stack_;
    delete deadstore_;
    for (auto& e: dfs_)
      delete e.succ;
    for (auto& p: live_map_)
      p.first->destroy();
    delete inst_;
  }

  bool opt_dijkstra_scc::check()
  {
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
    int n = static_cast<int>(live_map_.size());
    live_map_.emplace(s, n);
    max_live_size_ = std::max(max_live_size_,
                              static_cast<unsigned>(live_map_.size()));
    stack_->push_transient(static_cast<unsigned>(dfs_.size()));
    dfs_.push_back({s, nullptr, static_cast<uint64_t>(live_map_.size() - 1)});
    max_dfs_size_ = std::max(max_dfs_size_,
                             static_cast<unsigned>(dfs_.size()));
    int cost = static_cast<int>(stack_->size() + live_.size()
                                + 2 * live_map_.size()
                                + (deadstore_ ? deadstore_->size() : 0));
    memory_cost_ = std::max(memory_cost_, cost);
  }

  void opt_dijkstra_scc::dfs_pop()
  {
    pair_state_iter e = dfs_.back();
    dfs_.pop_back();
    delete e.succ;
    int n = static_cast<int>(dfs_.size());
    unsigned tpos = stack_->top(n).first;
    if (tpos != static_cast<unsigned>(n))
      {
        live_.push_back(e.state);
        return;
      }
    ++roots_poped_cpt_;
    stack_->pop(n);
    if (kill_live_component(e.state, e.position, live_map_, live_,
                            *deadstore_))
      ++trival_scc_;
  }

  bool opt_dijkstra_scc::merge_roots(const fasttgba_state* d, bool collect)
  {
    ++update_cpt_;
    uint64_t p = static_cast<uint64_t>(live_map_.find(d)->second);
    auto r = stack_->pop(static_cast<int>(dfs_.size()) - 1);
    if (collect)
      r.second |= dfs_.back().succ->current_acceptance_marks();
    unsigned k = r.first;
    while (dfs_[k].position > p)
      {
        ++update_loop_cpt_;
        auto r2 = stack_->pop(static_cast<int>(k) - 1);
        if (collect)
          {
            r.second |= r2.second;
            r.second |= dfs_[k - 1].succ->current_acceptance_marks();
          }
        k = r2.first;
      }
    stack_->push_non_transient(k, r.second);
    return collect && r.second.all();
  }

  bool opt_dijkstra_scc::merge(fasttgba_state* s)
  {
    return merge_roots(s, false);
  }

  void opt_dijkstra_scc::main()
  {
    if (dfs_loop(dfs_, transitions_count_,
                 [this](const fasttgba_state* s)
                 {
                   return swarm_ ? aut_->swarm_succ_iter(s, tid_)
                                 : aut_->succ_iter(s);
                 },
                 [this] { dfs_pop(); return false; },
                 [this](const fasttgba_state* d) { return get_color(d); },
                 [this](fasttgba_state* d) { dfs_push(d); },
                 [this](fasttgba_state* d) { return merge(d); },
                 [] {}))
      counterexample_found_ = true;
  }

  int opt_dijkstra_scc::get_color(const fasttgba_state* s)
  {
    if (live_map_.find(s) != live_map_.end())
      return live;
    if (deadstore_ && deadstore_->contains(s))
      return dead;
    return unvisited;
  }

  std::string opt_dijkstra_scc::extra_info_csv()
  {
    std::ostringstream os;
    os << "max_dfs_size:" << max_dfs_size_ << ",\n"
       << "stack_max_size:" << stack_->max_size() << ",\n"
       << "max_live_size:" << max_live_size_ << ",\n"
       << "deadstore_size:"
       << (deadstore_ ? static_cast<int>(deadstore_->size()) : 0) << ",\n"
       << "update_cpt:" << update_cpt_ << ",\n"
       << "update_loop_cpt:" << update_loop_cpt_ << ",\n"
       << "roots_poped_cpt:" << roots_poped_cpt_ << ",\n"
       << "transitions_count:" << transitions_count_ << ",\n"
       << "states_count:" << states_count_ << ",\n"
       << "memory_cost:" << memory_cost_ << ",\n"
       << "trival_scc_:" << trival_scc_ << "\n";
    return os.str();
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
    return merge_roots(s, true);
  }
}
