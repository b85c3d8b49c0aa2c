// The path-based decomposition of a fast automaton over a union-find.
#include "omega/fasttgbaalgos/ec/union_scc.hh"

#include "omega/fasttgbaalgos/ec/dfs_loop.hh"
#include "omega/fasttgbaalgos/ec/live_states.hh"

namespace omega
{
  union_scc::union_scc(instanciator* i, std::string option)
    : counterexample_found(false),
      root_stack(nullptr),
      partition(nullptr),
      instance(i->new_instance()),
      empty_marks(nullptr),
      max_dfs_size(0),
      update_cpt(0),
      update_loop_cpt(0),
      roots_poped_cpt(0),
      states_count(0),
      transitions_count(0),
      memory_cost(0),
      trival_scc_(0),
      words_per_entry(4)
  {
    automaton = instance->get_automaton();
    acc_dict& acc = *automaton->get_acc();
    roots_option o(option);
    // Without a dead part, the memory estimate weights each union-find entry as 3 words instead of
    // 4.
    if (!o.dead_store)
      {
        words_per_entry = 3;
        partition = new setOfDisjointSetsIPC_LRPC_MS(acc);
      }
    else
      partition = new setOfDisjointSetsIPC_LRPC_MS_Dead(acc);
    // o.plain picks the plain or the compressed stack of roots. The stack and the partition both
    // use the automaton's acceptance dictionary.
    root_stack = new_stack_of_roots(o.plain, acc);
    empty_marks = new markset(acc);
  }

  union_scc::~union_scc()
  {
    // Iterators still on the DFS stack are freed first. The instance is deleted last, after every
    // structure that used its automaton.
    delete_iterators(dfs_stack);
    delete empty_marks;
    delete root_stack;
    delete partition;
    delete instance;
  }

  bool union_scc::check()
  {
    // The search runs once; a later call answers the same.
    if (states_count == 0)
      {
        dfs_push(automaton->get_init_state());
        main();
      }
    return counterexample_found;
  }

  void union_scc::main()
  {
    bool cycle = dfs_loop(
      dfs_stack, transitions_count,
      [this](const fasttgba_state* s) { return automaton->succ_iter(s); },
      [this]() {
        dfs_pop();
        return false;
      },
      [this](const fasttgba_state* d) { return partition->get_color(d); },
      [this](fasttgba_state* d) { dfs_push(d); },
      [this](fasttgba_state* d) { return merge(d); }, []() {});
    if (cycle)
      counterexample_found = true;
  }

  void union_scc::dfs_push(fasttgba_state* s)
  {
    ++states_count;
    int unused;
    partition->add(s, &unused);
    dfs_stack.push_back({s, nullptr});
    if (dfs_stack.size() > max_dfs_size)
      max_dfs_size = static_cast<unsigned>(dfs_stack.size());
    // The new state starts as its own root. It is recorded by its DFS position, which is the size
    // minus one after the push.
    root_stack->push_trivial(static_cast<unsigned>(dfs_stack.size() - 1));

    // Peak estimate: one per root-stack entry, words_per_entry per union-find entry, and one per
    // dead state. E.g. 2 roots, 5 entries at weight 4 and 3 dead give 2+20+3=25.
    int mem = static_cast<int>(root_stack->size())
              + words_per_entry * static_cast<int>(partition->size())
              + static_cast<int>(partition->dead_size());
    if (mem > memory_cost)
      memory_cost = mem;
  }

  bool union_scc::merge(fasttgba_state* s)
  {
    ++update_cpt;
    unsigned r = root_stack->root_of_the_top();
    root_stack->pop();
    // Pops roots, newest first, uniting s with each root's state until s already shares a class
    // with one of them. That root's DFS position r then heads the merged component. E.g. with
    // roots at 0, 2 and 5 and s in the class of 2: 5 is popped and united, then 2 is popped and
    // found equal, so r is 2.
    while (!partition->same_partition(s, dfs_stack[r].state))
      {
        ++update_loop_cpt;
        partition->unite(s, dfs_stack[r].state);
        r = root_stack->root_of_the_top();
        root_stack->pop();
      }
    // The merged component goes back as a single non-trivial root carrying no marks, since this
    // search never collects acceptance marks.
    root_stack->push_non_trivial(r, *empty_marks,
                                 static_cast<unsigned>(dfs_stack.size() - 1));
    return false;
  }

  void union_scc::dfs_pop()
  {
    const fasttgba_state* s = dfs_stack.back().state;
    delete dfs_stack.back().succ;
    dfs_stack.pop_back();
    // After the pop, the size equals the popped entry's position. When the top root names that
    // position, the popped state was a root and its whole class is closed.
    if (root_stack->root_of_the_top() != dfs_stack.size())
      return;
    ++roots_poped_cpt;
    partition->make_dead(s);
    root_stack->pop();
  }

  std::string union_scc::extra_info_csv()
  {
    return scc_csv({max_dfs_size, root_stack->max_size(),
                    partition->max_alive(), partition->max_dead(), update_cpt,
                    update_loop_cpt, roots_poped_cpt, transitions_count,
                    states_count, memory_cost, trival_scc_});
  }
}
