#include "omega/fasttgbaalgos/ec/opt_tarjan_scc.hh"

#include <algorithm>
#include <memory>
#include <sstream>

namespace omega
{
  namespace
  {
    generic_stack* make_stack(const std::string& option, acc_dict& acc)
    {
      if (option == "-cs")
        return new generic_stack(acc);
      return new compressed_generic_stack(acc);
    }
  }

  opt_tarjan_scc::opt_tarjan_scc(instanciator* i, std::string option,
                                 bool swarm, int tid)
    : stack_(nullptr), counterexample_found_(false), aut_(nullptr),
      deadstore_(nullptr), inst_(nullptr), dfs_size_(0), max_live_size_(0),
      max_dfs_size_(0), update_cpt_(0), roots_poped_cpt_(0),
      states_count_(0), transitions_count_(0), memory_cost_(0),
      trival_scc_(0), swarm_(swarm), tid_(tid)
  {
    std::unique_ptr<instance_automaton> inst(i->new_instance());
    aut_ = inst->get_automaton(tid);
    std::unique_ptr<deadstore> ds(new deadstore());
    stack_ = make_stack(option, *aut_->get_acc());
    deadstore_ = ds.release();
    inst_ = inst.release();
  }

  opt_tarjan_scc::~opt_tarjan_scc()
  {
    for (auto& e: dfs_)
      delete e.succ;
    for (auto& p: live_map_)
      p.first->destroy();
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
    int n = static_cast<int>(live_map_.size());
    live_map_.emplace(s, n);
    stack_->push_transient(n);
    dfs_.push_back({s, nullptr, static_cast<uint64_t>(live_map_.size() - 1)});
    ++states_count_;
    ++dfs_size_;
    max_dfs_size_ = std::max(max_dfs_size_, dfs_size_);
    max_live_size_ = std::max(max_live_size_,
                              static_cast<unsigned>(live_map_.size()));
    int cost = static_cast<int>(stack_->size() + live_.size()
                                + 2 * live_map_.size()
                                + (deadstore_ ? deadstore_->size() : 0));
    memory_cost_ = std::max(memory_cost_, cost);
  }

  bool opt_tarjan_scc::dfs_update(fasttgba_state* s)
  {
    ++update_cpt_;
    auto t = stack_->pop(static_cast<int>(dfs_.back().position));
    int ll = std::min(static_cast<int>(t.first), live_map_[s]);
    stack_->push_non_transient(ll, t.second);
    return false;
  }

  void opt_tarjan_scc::kill_component(const fasttgba_state* s,
                                      uint64_t position)
  {
    ++roots_poped_cpt_;
    live_map_.erase(s);
    deadstore_->add(s);
    if (position < live_map_.size())
      while (position < live_map_.size())
        {
          const fasttgba_state* l = live_.back();
          live_.pop_back();
          live_map_.erase(l);
          deadstore_->add(l);
        }
    else
      ++trival_scc_;
  }

  void opt_tarjan_scc::dfs_pop()
  {
    --dfs_size_;
    auto t = stack_->pop(static_cast<int>(dfs_.back().position));
    pair_state_iter e = dfs_.back();
    dfs_.pop_back();
    delete e.succ;
    if (e.position == t.first)
      {
        kill_component(e.state, e.position);
        return;
      }
    auto u = stack_->pop(static_cast<int>(dfs_.back().position));
    stack_->push_non_transient(std::min(u.first, t.first), u.second);
    live_.push_back(e.state);
  }

  void opt_tarjan_scc::main()
  {
    while (!dfs_.empty())
      {
        pair_state_iter& e = dfs_.back();
        if (!e.succ)
          {
            e.succ = swarm_ ? aut_->swarm_succ_iter(e.state, tid_)
                            : aut_->succ_iter(e.state);
            e.succ->first();
          }
        else
          e.succ->next();

        if (e.succ->done())
          {
            dfs_pop();
            if (counterexample_found_)
              return;
            continue;
          }

        ++transitions_count_;
        fasttgba_state* d = e.succ->current_state();
        switch (get_color(d))
          {
          case unvisited:
            dfs_push(d);
            break;
          case live:
            if (dfs_update(d))
              {
                counterexample_found_ = true;
                d->destroy();
                return;
              }
            d->destroy();
            break;
          default:
            d->destroy();
            break;
          }
      }
  }

  int opt_tarjan_scc::get_color(const fasttgba_state* s)
  {
    if (live_map_.find(s) != live_map_.end())
      return live;
    if (deadstore_ && deadstore_->contains(s))
      return dead;
    return unvisited;
  }

  std::string opt_tarjan_scc::extra_info_csv()
  {
    std::ostringstream os;
    os << "max_dfs_size:" << max_dfs_size_ << ",\n"
       << "stack_max_size:" << stack_->max_size() << ",\n"
       << "max_live_size:" << max_live_size_ << ",\n"
       << "deadstore_size:"
       << (deadstore_ ? static_cast<int>(deadstore_->size()) : 0) << ",\n"
       << "update_cpt:" << update_cpt_ << ",\n"
       << "update_loop_cpt:" << 0 << ",\n"
       << "roots_poped_cpt:" << roots_poped_cpt_ << ",\n"
       << "transitions_count:" << transitions_count_ << ",\n"
       << "states_count:" << states_count_ << ",\n"
       << "memory_cost:" << memory_cost_ << ",\n"
       << "trival_scc_:" << trival_scc_ << "\n";
    return os.str();
  }

  // -------------------------------------------------------------------

  opt_tarjan_ec::opt_tarjan_ec(instanciator* i, std::string option,
                               bool swarm, int tid)
    : opt_tarjan_scc(i, std::move(option), swarm, tid)
  {
  }

  opt_tarjan_ec::~opt_tarjan_ec() = default;

  bool opt_tarjan_ec::dfs_update(fasttgba_state* s)
  {
    ++update_cpt_;
    auto t = stack_->pop(static_cast<int>(dfs_.back().position));
    t.second |= dfs_.back().succ->current_acceptance_marks();
    int ll = std::min(static_cast<int>(t.first), live_map_[s]);
    stack_->push_non_transient(ll, t.second);
    return t.second.all();
  }

  void opt_tarjan_ec::dfs_pop()
  {
    --dfs_size_;
    auto t = stack_->pop(static_cast<int>(dfs_.back().position));
    pair_state_iter e = dfs_.back();
    dfs_.pop_back();
    delete e.succ;
    if (e.position == t.first)
      {
        kill_component(e.state, e.position);
        return;
      }
    auto u = stack_->pop(static_cast<int>(dfs_.back().position));
    u.second |= t.second;
    u.second |= dfs_.back().succ->current_acceptance_marks();
    stack_->push_non_transient(std::min(u.first, t.first), u.second);
    live_.push_back(e.state);
    if (u.second.all())
      counterexample_found_ = true;
  }
}
