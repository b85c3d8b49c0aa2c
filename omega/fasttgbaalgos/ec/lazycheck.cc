#include "omega/fasttgbaalgos/ec/lazycheck.hh"

namespace omega
{
  lazycheck::lazycheck(instanciator* i, std::string option)
    : empty_marks(nullptr), counterexample_found(false),
      dead_store(nullptr), instance(i->new_instance()), dfs_size(0),
      max_live_size(0), max_dfs_size(0), update_cpt(0), roots_poped_cpt(0),
      states_count(0), transitions_count(0), memory_cost(0), trival_scc_(0)
  {
    automaton = instance->get_automaton();
    if (option != "-ds")
      dead_store = new deadstore();
    empty_marks = new markset(*automaton->get_acc());
  }

  lazycheck::~lazycheck()
  {
    for (stack_entry& e : root_stack)
      if (e.marks != empty_marks)
        delete e.marks;
    for (pair_state_iter& e : dfs_stack)
      delete e.succ;
    release_live_states(live_index);
    delete empty_marks;
    delete dead_store;
    delete instance;
  }

  bool lazycheck::check()
  {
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
      [this]() { dfs_pop(); return counterexample_found; },
      [this](const fasttgba_state* d) { return get_color(d); },
      [this](fasttgba_state* d) { dfs_push(d); },
      [this](fasttgba_state* d) { return dfs_update(d); },
      []() {});
    if (cycle)
      counterexample_found = true;
  }

  int lazycheck::get_color(const fasttgba_state* s)
  {
    return live_state_color(live_index, dead_store, s);
  }

  void lazycheck::dfs_push(fasttgba_state* s)
  {
    int p = static_cast<int>(live_stack.size());
    live_stack.push_back(s);
    live_index.emplace(s, p);
    root_stack.push_back({p, empty_marks});
    dfs_stack.push_back({s, nullptr, static_cast<unsigned>(p)});

    ++states_count;
    ++dfs_size;
    if (static_cast<unsigned>(dfs_size) > max_dfs_size)
      max_dfs_size = static_cast<unsigned>(dfs_size);
    if (live_index.size() > max_live_size)
      max_live_size = static_cast<unsigned>(live_index.size());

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
    int p = live_index.find(s)->second;
    if (p < top.lowlink)
      top.lowlink = p;
    markset m = dfs_stack.back().succ->current_acceptance_marks();
    if (!m.empty())
      {
        if (top.marks == empty_marks)
          top.marks = new markset(*automaton->get_acc());
        *top.marks |= m;
      }
    return top.marks->all();
  }

  void lazycheck::dfs_pop()
  {
    --dfs_size;
    stack_entry popped = root_stack.back();
    root_stack.pop_back();
    unsigned p = dfs_stack.back().position;
    delete dfs_stack.back().succ;
    dfs_stack.pop_back();

    if (popped.lowlink != static_cast<int>(p))
      {
        stack_entry& top = root_stack.back();
        if (popped.lowlink < top.lowlink)
          top.lowlink = popped.lowlink;
        markset u = *popped.marks
          | dfs_stack.back().succ->current_acceptance_marks();
        if (!u.empty())
          {
            if (top.marks == empty_marks)
              {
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
    if (close_live_states(live_stack, live_index, dead_store, p) == 1)
      ++trival_scc_;
    if (popped.marks != empty_marks)
      delete popped.marks;
  }

  std::string lazycheck::extra_info_csv()
  {
    return scc_csv({max_dfs_size, 0, max_live_size,
                    dead_store ? dead_store->size() : 0, update_cpt, 0,
                    roots_poped_cpt, transitions_count, states_count,
                    memory_cost, trival_scc_});
  }
}
