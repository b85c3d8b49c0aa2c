// Emptiness checks that keep open components in a union-find.
#include "omega/fasttgbaalgos/ec/unioncheck.hh"

#include "omega/fasttgbaalgos/ec/dfs_loop.hh"
#include "omega/fasttgbaalgos/ec/live_states.hh"

#include <algorithm>
#include <memory>

namespace omega
{
  namespace
  {
    // The automaton, the union-find and the stack shared by both checks'
    // constructors; nothing leaks when one of them throws.
    void build_parts(instanciator* i, const std::string& option,
                     instance_automaton*& inst, const fasttgba*& aut,
                     union_find*& uf, generic_stack*& stack)
    {
      // Each part stays in a unique_ptr until every part is built. A throw from a later allocation
      // therefore frees the earlier parts, and the caller's references receive ownership only at
      // the end.
      std::unique_ptr<instance_automaton> in(i->new_instance());
      aut = in->get_automaton();
      acc_dict& acc = *aut->get_acc();
      // Both checks use the union-find variant with a dead store, whatever the option says. The
      // option only reaches the stack's choice.
      std::unique_ptr<union_find> u(new setOfDisjointSetsIPC_LRPC_MS_Dead(acc));
      stack = new_generic_stack(option, acc);
      uf = u.release();
      inst = in.release();
    }

    // The memory cost of a search: `weight` per union-find element, 2 per
    // stack element, 1 per state in the union-find's dead store.
    int memory_cost(int weight, union_find* uf, generic_stack* stack)
    {
      // E.g. weight 4, 10 union-find elements, 3 stack entries and 5 dead states give 40+6+5=51.
      return static_cast<int>(weight * uf->size() + 2 * stack->size()
                              + uf->dead_size());
    }

    template <class Entry>
    void release_parts(generic_stack* stack, union_find* uf,
                       std::vector<Entry>& dfs, instance_automaton* inst)
    {
      // Deletes the stack and the union-find, then the successor iterators still on the DFS stack,
      // then the instance.
      delete stack;
      delete uf;
      delete_iterators(dfs);
      delete inst;
    }
  }

  // -------------------------------------------------------------------
  // unioncheck

  unioncheck::unioncheck(instanciator* i, std::string option)
    : counterexample_found_(false),
      aut_(nullptr),
      stack_(nullptr),
      union_find_(nullptr),
      inst_(nullptr),
      max_dfs_size_(0),
      update_cpt_(0),
      update_loop_cpt_(0),
      roots_poped_cpt_(0),
      states_count_(0),
      transitions_count_(0),
      memory_cost_(0),
      trival_scc_(0),
      uf_weight_(4)
  {
    build_parts(i, option, inst_, aut_, union_find_, stack_);
  }

  unioncheck::~unioncheck()
  {
    release_parts(stack_, union_find_, dfs_, inst_);
  }

  bool unioncheck::check()
  {
    init();
    main();
    return counterexample_found_;
  }

  void unioncheck::init()
  {
    dfs_push(aut_->get_init_state());
  }

  void unioncheck::dfs_push(fasttgba_state* s)
  {
    ++states_count_;
    int index = 0;
    // The element number written to index is not used; this check identifies states by DFS
    // position.
    union_find_->add(s, &index);
    // Pushed before the DFS entry, so dfs_.size() is the new entry's position. The state starts as
    // its own transient root.
    stack_->push_transient(static_cast<unsigned>(dfs_.size()));
    dfs_.push_back({s, nullptr});
    max_dfs_size_ = std::max(max_dfs_size_, static_cast<unsigned>(dfs_.size()));
    memory_cost_
      = std::max(memory_cost_, memory_cost(uf_weight_, union_find_, stack_));
  }

  void unioncheck::dfs_pop()
  {
    pair_state_iter e = dfs_.back();
    dfs_.pop_back();
    delete e.succ;
    int n = static_cast<int>(dfs_.size());
    // n is the popped entry's position. If the stack's top still names n, the popped state was a
    // root and its whole component is closed.
    if (stack_->top(n).first == static_cast<unsigned>(n))
      {
        ++roots_poped_cpt_;
        // In the dead variant, this makes every element numbered from the root's element upward
        // dead at once.
        union_find_->make_dead(e.state);
        stack_->pop(n);
      }
  }

  bool unioncheck::merge(fasttgba_state* d)
  {
    ++update_cpt_;
    // Takes the top component's entry. Its marks gain those of the transition just taken from the
    // top state to d.
    auto r = stack_->pop(static_cast<int>(dfs_.size()) - 1);
    r.second |= dfs_.back().succ->current_acceptance_marks();
    unsigned p = r.first;
    // While d is not yet in the class of the root at position p, that component is absorbed. It is
    // united with d, its entry is popped, and its marks are added together with those of the
    // transition entering p, read from dfs_[p - 1]'s iterator.
    while (!union_find_->same_partition(d, dfs_[p].state))
      {
        ++update_loop_cpt_;
        union_find_->unite(d, dfs_[p].state);
        auto r2 = stack_->pop(static_cast<int>(p) - 1);
        r.second |= r2.second;
        r.second |= dfs_[p - 1].succ->current_acceptance_marks();
        p = r2.first;
      }
    // The merged component is stored as a single non-transient root at p, holding every mark
    // collected.
    stack_->push_non_transient(p, r.second);
    // True when the merged marks cover every acceptance mark, meaning an accepting cycle was
    // found.
    return r.second.all();
  }

  void unioncheck::main()
  {
    // A true from the loop, which the update callback passes on from merge, is kept as the answer.
    // The pop callback always returns false here.
    if (dfs_loop(
          dfs_, transitions_count_,
          [this](const fasttgba_state* s) { return aut_->succ_iter(s); },
          [this] {
            dfs_pop();
            return false;
          },
          [this](const fasttgba_state* d) { return union_find_->get_color(d); },
          [this](fasttgba_state* d) { dfs_push(d); },
          [this](fasttgba_state* d) { return merge(d); }, [] {}))
      counterexample_found_ = true;
  }

  std::string unioncheck::extra_info_csv()
  {
    return csv_fields({max_dfs_size_, stack_->max_size(),
                       static_cast<int>(union_find_->max_alive()),
                       static_cast<int>(union_find_->max_dead()), update_cpt_,
                       update_loop_cpt_, roots_poped_cpt_, transitions_count_,
                       states_count_, memory_cost_, trival_scc_});
  }

  // -------------------------------------------------------------------
  // tarjanunioncheck

  tarjanunioncheck::tarjanunioncheck(instanciator* i, std::string option)
    : counterexample_found_(false),
      aut_(nullptr),
      stack_(nullptr),
      union_find_(nullptr),
      inst_(nullptr),
      max_dfs_size_(0),
      update_cpt_(0),
      update_loop_cpt_(0),
      roots_poped_cpt_(0),
      states_count_(0),
      transitions_count_(0),
      memory_cost_(0),
      trival_scc_(0),
      uf_weight_(4)
  {
    build_parts(i, option, inst_, aut_, union_find_, stack_);
  }

  tarjanunioncheck::~tarjanunioncheck()
  {
    release_parts(stack_, union_find_, dfs_, inst_);
  }

  bool tarjanunioncheck::check()
  {
    init();
    main();
    return counterexample_found_;
  }

  void tarjanunioncheck::init()
  {
    dfs_push(aut_->get_init_state());
  }

  void tarjanunioncheck::dfs_push(fasttgba_state* s)
  {
    ++states_count_;
    int n = 0;
    // n receives the state's element number in the union-find. It serves as the DFS entry's
    // position and as the state's first lowlink.
    union_find_->add(s, &n);
    dfs_.push_back({s, nullptr, n});
    max_dfs_size_ = std::max(max_dfs_size_, static_cast<unsigned>(dfs_.size()));
    // Lowlinks in this check are element numbers, not DFS depths.
    stack_->push_transient(static_cast<unsigned>(n));
    memory_cost_
      = std::max(memory_cost_, memory_cost(uf_weight_, union_find_, stack_));
  }

  void tarjanunioncheck::dfs_pop()
  {
    dfs_element e = dfs_.back();
    dfs_.pop_back();
    delete e.succ;
    // Pops the entry of the state being left. If its lowlink is still its own element number, the
    // state is a root and its component dies.
    auto t = stack_->pop(e.position);
    if (t.first == static_cast<unsigned>(e.position))
      {
        ++roots_poped_cpt_;
        union_find_->make_dead(e.state);
        return;
      }
    dfs_element& f = dfs_.back();
    // Otherwise the child belongs to its parent's component, so the two are united. The parent's
    // entry takes the child's marks, the marks of the parent-to-child transition, and the smaller
    // of the two lowlinks.
    union_find_->unite(e.state, f.state);
    auto u = stack_->pop(f.position);
    u.second |= t.second;
    u.second |= f.succ->current_acceptance_marks();
    stack_->push_non_transient(std::min(t.first, u.first), u.second);
    // The pop callback hands this flag back to the loop.
    if (u.second.all())
      counterexample_found_ = true;
  }

  bool tarjanunioncheck::dfs_update(fasttgba_state* d)
  {
    ++update_cpt_;
    dfs_element& top = dfs_.back();
    // d is live, so it belongs to an open component; the top state joins d's class.
    union_find_->unite(d, top.state);
    auto t = stack_->pop(top.position);
    t.second |= top.succ->current_acceptance_marks();
    // b is d's element number. The top entry's lowlink falls to b when b is lower, e.g. lowlink 7
    // and b = 4 give 4.
    int b = union_find_->live_get(d);
    stack_->push_non_transient(
      static_cast<unsigned>(std::min(static_cast<int>(t.first), b)), t.second);
    // True when the collected marks cover every acceptance mark.
    return t.second.all();
  }

  void tarjanunioncheck::main()
  {
    if (dfs_loop(
          dfs_, transitions_count_,
          [this](const fasttgba_state* s) { return aut_->succ_iter(s); },
          [this] {
            dfs_pop();
            return counterexample_found_;
          },
          [this](const fasttgba_state* d) { return union_find_->get_color(d); },
          [this](fasttgba_state* d) { dfs_push(d); },
          [this](fasttgba_state* d) { return dfs_update(d); }, [] {}))
      counterexample_found_ = true;
  }

  std::string tarjanunioncheck::extra_info_csv()
  {
    return scc_csv({max_dfs_size_, stack_->max_size(),
                    static_cast<int>(union_find_->max_alive()),
                    static_cast<int>(union_find_->max_dead()), update_cpt_,
                    update_loop_cpt_, roots_poped_cpt_, transitions_count_,
                    states_count_, memory_cost_, trival_scc_});
  }
}
