// Tarjan's decomposition of the reachable part of a fast automaton.
#include "omega/fasttgbaalgos/ec/tarjan_scc.hh"

namespace omega
{
  tarjan_scc::tarjan_scc(instanciator* i, std::string option)
    : counterexample_found(false),
      dead_store(nullptr),
      instance(i->new_instance()),
      dfs_size(0),
      max_live_size(0),
      max_dfs_size(0),
      update_cpt(0),
      roots_poped_cpt(0),
      states_count(0),
      transitions_count(0),
      memory_cost(0),
      trival_scc_(0)
  {
    automaton = instance->get_automaton();
    dead_store = dead_store_for(option);
  }

  tarjan_scc::~tarjan_scc()
  {
    // Frees the search's stacks, live index, dead store and instance in one call; automaton is not
    // passed to it because it was obtained from instance.
    release_search(dfs_stack, live_index, dead_store, instance);
  }

  bool tarjan_scc::check()
  {
    // The search runs once; a later call answers the same.
    if (states_count == 0)
      {
        init();
        main();
      }
    return counterexample_found;
  }

  void tarjan_scc::init()
  {
    dfs_push(automaton->get_init_state());
  }

  void tarjan_scc::main()
  {
    // One depth-first search drives the whole check. Successors come from the automaton, unvisited
    // states are pushed, edges to live states go to dfs_update, and backtracking goes to dfs_pop.
    // dfs_update always answers false, and counterexample_found is never set during the search.
    bool cycle = dfs_loop(
      dfs_stack, transitions_count,
      [this](const fasttgba_state* s) { return automaton->succ_iter(s); },
      [this]() {
        dfs_pop();
        return counterexample_found;
      },
      [this](const fasttgba_state* d) { return get_color(d); },
      [this](fasttgba_state* d) { dfs_push(d); },
      [this](fasttgba_state* d) { return dfs_update(d); }, []() {});
    if (cycle)
      counterexample_found = true;
  }

  int tarjan_scc::get_color(const fasttgba_state* s)
  {
    return live_state_color(live_index, dead_store, s);
  }

  void tarjan_scc::dfs_push(fasttgba_state* s)
  {
    // p is the state's position in the live stack. It becomes both the state's first lowlink and
    // the position kept in its DFS entry.
    int p = push_live_state(live_stack, live_index, s);
    root_stack.push_back({p});
    dfs_stack.push_back({s, nullptr, static_cast<unsigned>(p)});

    ++states_count;
    ++dfs_size;
    if (static_cast<unsigned>(dfs_size) > max_dfs_size)
      max_dfs_size = static_cast<unsigned>(dfs_size);
    if (live_index.size() > max_live_size)
      max_live_size = static_cast<unsigned>(live_index.size());

    // Peak memory estimate in words: one per live-stack entry, one per root-stack entry, two per
    // index entry, plus the dead store's size. E.g. 3 live states, 3 roots, 3 index entries and a
    // dead store of 4 give 3+3+6+4=16.
    int mem = static_cast<int>(live_stack.size() + root_stack.size()
                               + 2 * live_index.size())
              + static_cast<int>(dead_store ? dead_store->size() : 0);
    if (mem > memory_cost)
      memory_cost = mem;
  }

  bool tarjan_scc::dfs_update(fasttgba_state* s)
  {
    ++update_cpt;
    // s is live, so live_index holds its position. The top entry's lowlink drops to that position
    // when it is lower, as in Tarjan's algorithm.
    lower_lowlink(root_stack.back().lowlink, live_index.find(s)->second);
    return false;
  }

  void tarjan_scc::dfs_pop()
  {
    --dfs_size;
    unsigned p;
    bool root;
    // Sets p and root for the state just popped. Only a root closes a component, so for any other
    // state nothing more happens.
    pop_lowlink_entry(root_stack, dfs_stack, p, root);
    if (!root)
      return;
    ++roots_poped_cpt;
    // A closed component holding exactly one state counts as trivial.
    if (close_live_states(live_stack, live_index, dead_store, p) == 1)
      ++trival_scc_;
  }

  std::string tarjan_scc::extra_info_csv()
  {
    return scc_csv({max_dfs_size, 0, max_live_size,
                    dead_store ? dead_store->size() : 0, update_cpt, 0,
                    roots_poped_cpt, transitions_count, states_count,
                    memory_cost, trival_scc_});
  }
}
