// A Tarjan decomposition that measures how states are entered.
#include "omega/fasttgbaalgos/ec/ingoing.hh"

namespace omega
{
  ingoing::ingoing(instanciator* i, std::string option)
    : dead_store(nullptr),
      instance(i->new_instance())
  {
    automaton = instance->get_automaton();
    dead_store = dead_store_for(option);
  }

  ingoing::~ingoing()
  {
    // in_map owns no states, so it is only emptied here; release_search then destroys the states
    // through live_index and the dead store.
    in_map.clear();
    release_search(dfs_stack, live_index, dead_store, instance);
  }

  bool ingoing::check()
  {
    // The search runs once.
    if (in_map.empty())
      {
        init();
        main();
      }
    return false;
  }

  void ingoing::init()
  {
    fasttgba_state* s0 = automaton->get_init_state();
    dfs_push(s0, nullptr);
    // dfs_push resets other_pred to false, so the initial state is marked only after it: it counts
    // as entered from outside and can never be counted as lone.
    in_map[s0].other_pred = true;
  }

  void ingoing::main()
  {
    int transitions = 0;
    dfs_loop(
      dfs_stack, transitions,
      [this](const fasttgba_state* s) { return automaton->succ_iter(s); },
      [this]() {
        // The pop callback always answers false, so the loop never stops early and the whole
        // reachable part is explored.
        dfs_pop();
        return false;
      },
      [this](const fasttgba_state* d) {
        // A dead successor is recorded here, before the loop releases it.
        int c = get_color(d);
        if (c == dead)
          dfs_update(d);
        return c;
      },
      [this](fasttgba_state* d) { dfs_push(d, dfs_stack.back().state); },
      [this](fasttgba_state* d) { return dfs_update(d); }, []() {});
  }

  int ingoing::get_color(const fasttgba_state* s)
  {
    return live_state_color(live_index, dead_store, s);
  }

  void ingoing::dfs_push(fasttgba_state* s, const fasttgba_state* from)
  {
    int p = push_live_state(live_stack, live_index, s);
    root_stack.push_back({p});
    in_pair& info = in_map[s];
    info.other_pred = false;
    // first_pred is the state on top of the depth-first stack at discovery, or null for the
    // initial state.
    info.first_pred = from;
    info.lone_scc = false;
    dfs_stack.push_back({s, nullptr, static_cast<unsigned>(p)});
  }

  bool ingoing::dfs_update(const fasttgba_state* s)
  {
    in_pair& info = in_map.find(s)->second;
    // A further transition from the discoverer itself changes nothing. first_pred is null only for
    // the initial state, whose other_pred is already true, so compare never receives null.
    // Skipping the lowlink step here loses nothing: s was pushed after its discoverer, so its live
    // number exceeds the top lowlink.
    if (!info.other_pred
        && dfs_stack.back().state->compare(info.first_pred) == 0)
      return false;
    info.other_pred = true;
    auto it = live_index.find(s);
    // A dead state is absent from live_index when there is a dead store, or holds -1 when there is
    // none; in either case it must not lower a lowlink.
    if (it == live_index.end() || it->second == -1)
      return false;
    lower_lowlink(root_stack.back().lowlink, it->second);
    return false;
  }

  void ingoing::dfs_pop()
  {
    // The state is read before pop_lowlink_entry removes the top entry.
    const fasttgba_state* s = dfs_stack.back().state;
    unsigned p;
    bool root;
    pop_lowlink_entry(root_stack, dfs_stack, p, root);
    if (!root)
      return;
    // The component is the popped root alone when it is the last live state, e.g. p = 4 with a
    // live_stack of size 5.
    if (live_stack.size() == p + 1)
      {
        in_pair& info = in_map.find(s)->second;
        if (!info.other_pred)
          info.lone_scc = true;
      }
    close_live_states(live_stack, live_index, dead_store, p);
  }

  std::string ingoing::extra_info_csv()
  {
    int k = 0, n = 0, l = 0;
    // Each visited state has one entry, so n counts the visited states, and l counts only states
    // already counted in k. E.g. 5 states, 3 entered only by their discoverer, one of those
    // closing alone, give "3/5 (1)".
    for (auto& e: in_map)
      {
        ++n;
        if (!e.second.other_pred)
          {
            ++k;
            if (e.second.lone_scc)
              ++l;
          }
      }
    return std::to_string(k) + "/" + std::to_string(n) + " ("
           + std::to_string(l) + ")";
  }
}
