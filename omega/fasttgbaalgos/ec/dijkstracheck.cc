// Dijkstra's path-based emptiness check of a fast automaton.
#include "omega/fasttgbaalgos/ec/dijkstracheck.hh"

#include <algorithm>
#include <memory>

namespace omega
{
  // The unique_ptrs free the instance and the root stack if a later step throws. The members take
  // ownership only at the end.
  dijkstracheck::dijkstracheck(instanciator* i, std::string option)
    : counterexample_found_(false),
      aut_(nullptr),
      roots_(nullptr),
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
      trival_scc_(0)
  {
    std::unique_ptr<instance_automaton> inst(i->new_instance());
    aut_ = inst->get_automaton();
    acc_dict& acc = *aut_->get_acc();
    roots_option o(option);
    std::unique_ptr<stack_of_roots> roots(new_stack_of_roots(o.plain, acc));
    if (o.dead_store)
      deadstore_ = new deadstore();
    roots_ = roots.release();
    inst_ = inst.release();
  }

  dijkstracheck::~dijkstracheck()
  {
    delete roots_;
    delete deadstore_;
    delete_iterators(dfs_);
    release_live_states(live_map_);
    delete inst_;
  }

  bool dijkstracheck::check()
  {
    // Each call starts a new search from the initial state.
    dfs_push(aut_->get_init_state());
    main();
    return counterexample_found_;
  }

  void dijkstracheck::dfs_push(fasttgba_state* s)
  {
    ++states_count_;
    live_.push_back(s);
    // `n` is the index of `s` in `live_`, which serves as its live number.
    int n = static_cast<int>(live_.size() - 1);
    live_map_[s] = n;
    max_live_size_
      = std::max(max_live_size_, static_cast<unsigned>(live_map_.size()));
    dfs_.push_back({s, nullptr, static_cast<uint64_t>(n)});
    max_dfs_size_ = std::max(max_dfs_size_, static_cast<unsigned>(dfs_.size()));
    roots_->push_trivial(static_cast<unsigned>(dfs_.size() - 1));
    // Roots and live map entries count twice, and live stack entries and dead states count once.
    int cost
      = static_cast<int>(live_.size() + 2 * (roots_->size() + live_map_.size())
                         + (deadstore_ ? deadstore_->size() : 0));
    memory_cost_ = std::max(memory_cost_, cost);
  }

  void dijkstracheck::dfs_pop()
  {
    delete dfs_.back().succ;
    unsigned r = roots_->root_of_the_top();
    // `q` is read before the pop. When the popped entry was the root, it is the first live number
    // of the finished component.
    uint64_t q = dfs_[r].position;
    dfs_.pop_back();
    if (r != dfs_.size())
      return;
    ++roots_poped_cpt_;
    roots_->pop();
    if (close_live_states(live_, live_map_, deadstore_, q) == 1)
      ++trival_scc_;
  }

  int dijkstracheck::get_color(const fasttgba_state* s)
  {
    return live_state_color(live_map_, deadstore_, s);
  }

  bool dijkstracheck::merge(fasttgba_state* s)
  {
    ++update_cpt_;
    // The merged component's marks are the union of the marks of every root popped, of the closing
    // transition and of each transition entering a popped root. For example, with roots at indices
    // 3 and 5 and `p` below position 3, the union covers root 5's marks, the closing transition,
    // the marks of the iterator at 4 (the edge into 5), root 3's marks, and the iterator at 2 (the
    // edge into 3).
    uint64_t p = static_cast<uint64_t>(live_map_.find(s)->second);
    unsigned r = roots_->root_of_the_top();
    markset acc = *roots_->top_acceptance();
    acc |= dfs_.back().succ->current_acceptance_marks();
    roots_->pop();
    while (dfs_[r].position > p)
      {
        ++update_loop_cpt_;
        acc |= dfs_[r - 1].succ->current_acceptance_marks();
        r = roots_->root_of_the_top();
        acc |= *roots_->top_acceptance();
        roots_->pop();
      }
    // A complete set means the merged component holds an accepting cycle. Answering true makes
    // dfs_loop stop at once.
    bool all = acc.all();
    roots_->push_non_trivial(r, std::move(acc),
                             static_cast<unsigned>(dfs_.size() - 1));
    return all;
  }

  void dijkstracheck::main()
  {
    if (dfs_loop(
          dfs_, transitions_count_,
          [this](const fasttgba_state* s) { return aut_->succ_iter(s); },
          [this] {
            dfs_pop();
            return false;
          },
          [this](const fasttgba_state* d) { return get_color(d); },
          [this](fasttgba_state* d) { dfs_push(d); },
          [this](fasttgba_state* d) { return merge(d); }, [] {}))
      counterexample_found_ = true;
  }

  std::string dijkstracheck::extra_info_csv()
  {
    return scc_csv({max_dfs_size_, roots_->max_size(), max_live_size_,
                    deadstore_ ? deadstore_->size() : 0, update_cpt_,
                    update_loop_cpt_, roots_poped_cpt_, transitions_count_,
                    states_count_, memory_cost_, trival_scc_});
  }
}
