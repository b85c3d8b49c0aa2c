// A Tarjan emptiness check that stops once a component holds every mark.
#include "omega/fasttgbaalgos/ec/lazycheck.hh"

namespace omega
{
  // empty_marks is an empty set over the automaton's marks, shared by every root entry that has
  // recorded no mark yet; the shown code never writes to it.
  lazycheck::lazycheck(instanciator* i, std::string option)
    : empty_marks(nullptr),
      counterexample_found(false),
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
    empty_marks = new markset(*automaton->get_acc());
  }

  lazycheck::~lazycheck()
  {
    // Entries left when the search stops early may hold sets of their own; the shared placeholder
    // is deleted once, after them.
    for (stack_entry& e: root_stack)
      if (e.marks != empty_marks)
        delete e.marks;
    delete empty_marks;
    release_search(dfs_stack, live_index, dead_store, instance);
  }

  bool lazycheck::check()
  {
    // states_count becomes 1 on the first push, so a later call only returns the stored answer.
    if (states_count == 0)
      {
        init();
        main();
      }
    return counterexample_found;
  }

  void lazycheck::init()
  {
    dfs_push(automaton->get_init_state());
  }

  void lazycheck::main()
  {
    bool cycle = dfs_loop(
      dfs_stack, transitions_count,
      [this](const fasttgba_state* s) { return automaton->succ_iter(s); },
      [this]() {
        dfs_pop();
        // A complete mark set found while popping stops the loop at once.
        return counterexample_found;
      },
      [this](const fasttgba_state* d) { return get_color(d); },
      [this](fasttgba_state* d) { dfs_push(d); },
      [this](fasttgba_state* d) { return dfs_update(d); }, []() {});
    // A true result from dfs_loop is kept as a counterexample.
    if (cycle)
      counterexample_found = true;
  }

  int lazycheck::get_color(const fasttgba_state* s)
  {
    return live_state_color(live_index, dead_store, s);
  }

  void lazycheck::dfs_push(fasttgba_state* s)
  {
    int p = push_live_state(live_stack, live_index, s);
    // Each new root entry starts with its own live number as lowlink and the shared placeholder as
    // marks.
    root_stack.push_back({p, empty_marks});
    dfs_stack.push_back({s, nullptr, static_cast<unsigned>(p)});

    ++states_count;
    ++dfs_size;
    if (static_cast<unsigned>(dfs_size) > max_dfs_size)
      max_dfs_size = static_cast<unsigned>(dfs_size);
    if (live_index.size() > max_live_size)
      max_live_size = static_cast<unsigned>(live_index.size());

    // The memory estimate counts one unit per live-stack slot, two per index entry and per root
    // entry, and one per dead state. E.g. 3 live, 4 indexed, 2 roots and 5 dead give 3 + 2 * 6 + 5
    // = 20.
    int mem = static_cast<int>(live_stack.size()
                               + 2 * (live_index.size() + root_stack.size()))
              + static_cast<int>(dead_store ? dead_store->size() : 0);
    if (mem > memory_cost)
      memory_cost = mem;
  }

  bool lazycheck::dfs_update(fasttgba_state* s)
  {
    ++update_cpt;
    stack_entry& top = root_stack.back();
    // s is looked up without a check, so it must already be in live_index.
    lower_lowlink(top.lowlink, live_index.find(s)->second);
    // The marks of the transition being followed join the top component. A private set is
    // allocated only for the first non-empty marks, so the placeholder is never written.
    markset m = dfs_stack.back().succ->current_acceptance_marks();
    if (!m.empty())
      {
        if (top.marks == empty_marks)
          top.marks = new markset(*automaton->get_acc());
        *top.marks |= m;
      }
    // A true answer means the open component holds every mark, which stops the search.
    return top.marks->all();
  }

  void lazycheck::dfs_pop()
  {
    --dfs_size;
    unsigned p;
    bool root;
    stack_entry popped = pop_lowlink_entry(root_stack, dfs_stack, p, root);
    if (!root)
      {
        stack_entry& top = root_stack.back();
        // The marks of the popped component and of the tree transition from the parent into it
        // both go to the parent's entry.
        markset u
          = *popped.marks | dfs_stack.back().succ->current_acceptance_marks();
        if (!u.empty())
          {
            if (top.marks == empty_marks)
              {
                // When the parent has no set of its own, the child's set is handed over instead of
                // copied; resetting popped.marks keeps it from being deleted below.
                if (popped.marks != empty_marks)
                  {
                    top.marks = popped.marks;
                    popped.marks = empty_marks;
                  }
                else
                  top.marks = new markset(*automaton->get_acc());
              }
            *top.marks |= u;
          }
        if (top.marks->all())
          counterexample_found = true;
        if (popped.marks != empty_marks)
          delete popped.marks;
        return;
      }

    ++roots_poped_cpt;
    // A component of exactly one closed state counts as trivial.
    if (close_live_states(live_stack, live_index, dead_store, p) == 1)
      ++trival_scc_;
    if (popped.marks != empty_marks)
      delete popped.marks;
  }

  std::string lazycheck::extra_info_csv()
  {
    // The values follow the key order of keyed_scc_csv, with 0 for stack_max_size and
    // update_loop_cpt, which this check does not track.
    return scc_csv({max_dfs_size, 0, max_live_size,
                    dead_store ? dead_store->size() : 0, update_cpt, 0,
                    roots_poped_cpt, transitions_count, states_count,
                    memory_cost, trival_scc_});
  }
}
