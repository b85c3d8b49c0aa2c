#include "omega/fasttgbaalgos/ec/ingoing.hh"

namespace omega
{
  ingoing::ingoing(instanciator* i, std::string option)
    : dead_store(nullptr), instance(i->new_instance())
  {
    automaton = instance->get_automaton();
    if (option != "-ds")
      dead_store = new deadstore();
  }

  ingoing::~ingoing()
  {
    in_map.clear();
    for (pair_state_iter& e : dfs_stack)
      delete e.succ;
    release_live_states(live_index);
    delete dead_store;
    delete instance;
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
    in_map[s0].other_pred = true;
  }

  void ingoing::main()
  {
    int transitions = 0;
    dfs_loop(
      dfs_stack, transitions,
      [this](const fasttgba_state* s) { return automaton->succ_iter(s); },
      [this]() { dfs_pop(); return false; },
      [this](const fasttgba_state* d) {
        // A dead successor is recorded here, before the loop releases it.
        int c = get_color(d);
        if (c == dead)
          dfs_update(d);
        return c;
      },
      [this](fasttgba_state* d) { dfs_push(d, dfs_stack.back().state); },
      [this](fasttgba_state* d) { return dfs_update(d); },
      []() {});
  }

  int ingoing::get_color(const fasttgba_state* s)
  {
    return live_state_color(live_index, dead_store, s);
  }

  void ingoing::dfs_push(fasttgba_state* s, const fasttgba_state* from)
  {
    int p = static_cast<int>(live_stack.size());
    live_stack.push_back(s);
    live_index.emplace(s, p);
    root_stack.push_back({p});
    in_pair& info = in_map[s];
    info.other_pred = false;
    info.first_pred = from;
    info.lone_scc = false;
    dfs_stack.push_back({s, nullptr, static_cast<unsigned>(p)});
  }

  bool ingoing::dfs_update(const fasttgba_state* s)
  {
    in_pair& info = in_map.find(s)->second;
    if (!info.other_pred
        && dfs_stack.back().state->compare(info.first_pred) == 0)
      return false;
    info.other_pred = true;
    auto it = live_index.find(s);
    if (it == live_index.end() || it->second == -1)
      return false;
    if (it->second < root_stack.back().lowlink)
      root_stack.back().lowlink = it->second;
    return false;
  }

  void ingoing::dfs_pop()
  {
    int ll = root_stack.back().lowlink;
    root_stack.pop_back();
    const fasttgba_state* s = dfs_stack.back().state;
    unsigned p = dfs_stack.back().position;
    delete dfs_stack.back().succ;
    dfs_stack.pop_back();

    if (ll != static_cast<int>(p))
      {
        if (ll < root_stack.back().lowlink)
          root_stack.back().lowlink = ll;
        return;
      }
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
    for (auto& e : in_map)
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
