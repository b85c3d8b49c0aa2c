// Dijkstra's path-based decomposition of a fast automaton.
#include "omega/fasttgbaalgos/ec/dijkstra_scc.hh"

namespace omega
{
  // The automaton comes from a fresh instance that this object owns. The option picks the kind of
  // root stack and whether finished states go to a dead store. `empty_marks` is the only mark set
  // ever handed to the root stack, so components never gather acceptance marks.
  dijkstra_scc::dijkstra_scc(instanciator* i, std::string option)
    : counterexample_found(false),
      root_stack(nullptr),
      dead_store(nullptr),
      instance(i->new_instance()),
      empty_marks(nullptr),
      max_live_size(0),
      max_dfs_size(0),
      update_cpt(0),
      update_loop_cpt(0),
      roots_poped_cpt(0),
      states_count(0),
      transitions_count(0),
      memory_cost(0),
      trival_scc_(0)
  {
    automaton = instance->get_automaton();
    acc_dict& acc = *automaton->get_acc();
    roots_option o(option);
    root_stack = new_stack_of_roots(o.plain, acc);
    if (o.dead_store)
      dead_store = new deadstore();
    empty_marks = new markset(acc);
  }

  dijkstra_scc::~dijkstra_scc()
  {
    // The mark set and the root stack go first; release_search then takes the search stack, the
    // live index, the dead store and the instance.
    delete empty_marks;
    delete root_stack;
    release_search(dfs_stack, live_index, dead_store, instance);
  }

  bool dijkstra_scc::check()
  {
    // The search runs once; a later call answers the same.
    if (states_count == 0)
      {
        dfs_push(automaton->get_init_state());
        main();
      }
    return counterexample_found;
  }

  void dijkstra_scc::main()
  {
    // Each pop answers false and merge always answers false, so `cycle` stays false and the loop
    // runs until the whole reachable part has been popped.
    bool cycle = dfs_loop(
      dfs_stack, transitions_count,
      [this](const fasttgba_state* s) { return automaton->succ_iter(s); },
      [this]() {
        dfs_pop();
        return false;
      },
      [this](const fasttgba_state* d) { return get_color(d); },
      [this](fasttgba_state* d) { dfs_push(d); },
      [this](fasttgba_state* d) { return merge(d); }, []() {});
    if (cycle)
      counterexample_found = true;
  }

  int dijkstra_scc::get_color(const fasttgba_state* s)
  {
    return live_state_color(live_index, dead_store, s);
  }

  void dijkstra_scc::dfs_push(fasttgba_state* s)
  {
    // `states_count` counts every push, so after the first search it is nonzero and check() does
    // not search again.
    ++states_count;
    // `p` is the live number of `s`. The entry keeps it so that merge can compare it with the live
    // number of a successor.
    unsigned p
      = static_cast<unsigned>(push_live_state(live_stack, live_index, s));
    if (live_index.size() > max_live_size)
      max_live_size = static_cast<unsigned>(live_index.size());
    dfs_stack.push_back({s, nullptr, p});
    if (dfs_stack.size() > max_dfs_size)
      max_dfs_size = static_cast<unsigned>(dfs_stack.size());
    // Every new state opens a trivial component whose root is its own index on the search stack.
    root_stack->push_trivial(static_cast<unsigned>(dfs_stack.size() - 1));

    // The live index is counted twice, once for the key and once for the number.
    int mem = static_cast<int>(root_stack->size() + live_stack.size()
                               + 2 * live_index.size())
              + static_cast<int>(dead_store ? dead_store->size() : 0);
    if (mem > memory_cost)
      memory_cost = mem;
  }

  bool dijkstra_scc::merge(fasttgba_state* s)
  {
    ++update_cpt;
    // Roots whose entry has a live number above `q` entered after `s`, so the new transition
    // merges them into the component of `s`. For example, with roots at stack indices 1, 2 and 3,
    // live numbers 1, 2 and 3, and q = 1: root 3 is popped unconditionally, root 2 is popped
    // because 2 > 1, root 1 stops the loop, and 1 is pushed back as a non-trivial root.
    unsigned q = static_cast<unsigned>(live_index.find(s)->second);
    unsigned r = root_stack->root_of_the_top();
    root_stack->pop();
    while (dfs_stack[r].position > q)
      {
        ++update_loop_cpt;
        r = root_stack->root_of_the_top();
        root_stack->pop();
      }
    root_stack->push_non_trivial(r, *empty_marks,
                                 static_cast<unsigned>(dfs_stack.size() - 1));
    return false;
  }

  void dijkstra_scc::dfs_pop()
  {
    // After the pop, a root index equal to the new stack size means the popped entry was the root
    // of the top component, so that component is finished.
    delete dfs_stack.back().succ;
    unsigned r = root_stack->root_of_the_top();
    unsigned p = dfs_stack.back().position;
    dfs_stack.pop_back();
    if (r != dfs_stack.size())
      return;
    ++roots_poped_cpt;
    root_stack->pop();
    // States with live numbers from `p` on leave the live set. A count of 1 is tallied in
    // `trival_scc_`.
    if (close_live_states(live_stack, live_index, dead_store, p) == 1)
      ++trival_scc_;
  }

  std::string dijkstra_scc::extra_info_csv()
  {
    return scc_csv({max_dfs_size, root_stack->max_size(), max_live_size,
                    dead_store ? dead_store->size() : 0, update_cpt,
                    update_loop_cpt, roots_poped_cpt, transitions_count,
                    states_count, memory_cost, trival_scc_});
  }
}
