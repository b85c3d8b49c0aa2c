// Statistics on the strongly connected components of a fast automaton.
#include "omega/fasttgbaalgos/ec/scc_stats.hh"

#include <algorithm>

#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/fasttgba/fasttgba_product.hh"

namespace omega
{
  namespace
  {
    // The strength recorded on s, or on the right component of a product
    // state; -1 when there is none.
    int strength_of(const fasttgba_state* s)
    {
      if (auto p = dynamic_cast<const fast_product_state*>(s))
        s = p->right();
      if (auto e = dynamic_cast<const fast_explicit_state*>(s))
        return e->get_strength();
      return -1;
    }
  }

  // The automaton is taken from the instance without a thread number, and dead_store_for decides
  // from the option how closed states are kept.
  stats::stats(instanciator* i, std::string option, bool ignore)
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
      strength_states{0, 0, 0, 0},
      trivial_scc(0),
      self_loop_scc(0),
      accepting_self_loop_scc(0),
      non_accepting_scc(0),
      longest_trivial_chain(0),
      longest_chain(0),
      ignore_acceptance(ignore)
  {
    automaton = instance->get_automaton();
    dead_store = dead_store_for(option);
  }

  stats::~stats()
  {
    release_search(dfs_stack, live_index, dead_store, instance);
  }

  bool stats::check()
  {
    // The search runs once.
    if (states_count == 0)
      {
        init();
        main();
      }
    return counterexample_found;
  }

  void stats::init()
  {
    dfs_push(automaton->get_init_state());
  }

  void stats::main()
  {
    // The pop and update callbacks both answer false, so the loop explores every reachable state;
    // the colour callback runs once per transition followed, while root_stack.back() is still the
    // source's entry, because root_stack gets one entry with each dfs_stack entry.
    dfs_loop(
      dfs_stack, transitions_count,
      [this](const fasttgba_state* s) { return automaton->succ_iter(s); },
      [this]() {
        dfs_pop();
        return false;
      },
      [this](const fasttgba_state* d) {
        // Every transition followed counts in its source's out-degree.
        ++root_stack.back().out_degree;
        return get_color(d);
      },
      [this](fasttgba_state* d) { dfs_push(d); },
      [this](fasttgba_state* d) { return dfs_update(d); }, []() {});
  }

  int stats::get_color(const fasttgba_state* s)
  {
    return live_state_color(live_index, dead_store, s);
  }

  void stats::dfs_push(fasttgba_state* s)
  {
    int p = push_live_state(live_stack, live_index, s);
    // The lowlink starts at the state's own live position p, and the two chains and the out-degree
    // start at 0.
    root_stack.push_back({p, 0, 0, 0});
    dfs_stack.push_back({s, nullptr, static_cast<uint64_t>(p)});
    ++dfs_size;
    ++states_count;
    max_dfs_size = std::max(max_dfs_size, static_cast<unsigned>(dfs_size));
    max_live_size
      = std::max(max_live_size, static_cast<unsigned>(live_index.size()));
    // Strengths outside 0..3, including the -1 of states that carry none, are not counted.
    int st = strength_of(s);
    if (st >= 0 && st <= 3)
      ++strength_states[st];
  }

  bool stats::dfs_update(const fasttgba_state* s)
  {
    ++update_cpt;
    // s must be in live_index; the top's lowlink drops to s's position when that is smaller.
    lower_lowlink(root_stack.back().lowlink, live_index.find(s)->second);
    return false;
  }

  void stats::dfs_pop()
  {
    --dfs_size;
    unsigned p;
    bool root;
    stack_entry top = pop_lowlink_entry(root_stack, dfs_stack, p, root);
    // Every popped state, root or not, adds one to the count of states with its out-degree.
    ++degree_table[top.out_degree];
    if (!root)
      return;

    // The strength flags come from live_stack.back(), the last live state pushed, which lies in
    // the component rooted at p.
    int st = strength_of(live_stack.back());
    int f[3] = {st == 0, st == 1, st == 2};

    ++roots_poped_cpt;
    markset marks(*automaton->get_acc());
    int size = 0, internal = 0, leaving = 0;
    // Live positions from p up to the top form the component, and each state's successors are
    // walked again; close_live_states runs only after this loop, so a target that reads live
    // counts as internal and adds its marks, any other as leaving, and every successor state is
    // destroyed.
    for (size_t i = live_stack.size(); i-- > p;)
      {
        ++size;
        fasttgba_succ_iterator* it = automaton->succ_iter(live_stack[i]);
        for (it->first(); !it->done(); it->next())
          {
            fasttgba_state* d = it->current_state();
            if (get_color(d) == live)
              {
                ++internal;
                if (!ignore_acceptance)
                  marks |= it->current_acceptance_marks();
              }
            else
              ++leaving;
            d->destroy();
          }
        delete it;
      }
    bool accepting = marks.all();

    stack_entry* parent = root_stack.empty() ? nullptr : &root_stack.back();
    auto chain_parent = [&]() {
      if (parent && !(top.trivial_chain + 1 < parent->chain))
        parent->chain = top.chain + 1;
    };
    // A single state without internal transitions is a trivial component and lengthens the
    // parent's trivial chain and chain; a component with one internal transition or an incomplete
    // mark set also passes its chain on, and counts as a self-loop when it has a single state,
    // while accepting components with any other internal count pass nothing on.
    if (size == 1 && internal == 0)
      {
        ++trivial_scc;
        longest_trivial_chain
          = std::max(longest_trivial_chain, top.trivial_chain + 1);
        longest_chain = std::max(longest_chain, top.chain + 1);
        if (parent)
          parent->trivial_chain
            = std::max(parent->trivial_chain, top.trivial_chain + 1);
        chain_parent();
      }
    else if (internal == 1 || !accepting)
      {
        chain_parent();
        if (internal == 1 && size == 1)
          {
            ++self_loop_scc;
            if (accepting)
              ++accepting_self_loop_scc;
          }
      }
    if (!accepting)
      ++non_accepting_scc;

    // Rows are keyed by state count: two components of size 3 with 4 and 5 internal transitions
    // give count 2 and internal 9.
    auto e = scc_table.find(size);
    if (e == scc_table.end())
      scc_table[size]
        = {1, internal, leaving, accepting ? 1 : 0, {f[0], f[1], f[2]}};
    else
      {
        stats_entry& s = e->second;
        ++s.count;
        s.internal += internal;
        s.leaving += leaving;
        s.accepting += accepting ? 1 : 0;
        for (int k = 0; k < 3; ++k)
          s.strength[k] += f[k];
      }

    // The component leaves the live states from p up only after every count above has read their
    // colours.
    close_live_states(live_stack, live_index, dead_store, p);
  }

  std::string stats::extra_info_csv()
  {
    // Accepting components are summed from the table rows, and marks is reported as 0 when
    // acceptance is ignored.
    int accepting = 0;
    for (auto& e: scc_table)
      accepting += e.second.accepting;
    unsigned marks
      = ignore_acceptance ? 0 : automaton->number_of_acceptance_marks();
    std::string res
      = std::to_string(states_count) + "," + std::to_string(transitions_count)
        + "," + std::to_string(marks) + "," + std::to_string(roots_poped_cpt)
        + "," + std::to_string(accepting) + ","
        + std::to_string(non_accepting_scc) + "," + std::to_string(update_cpt);
    // Four strength counts follow, then five component counts and two peaks, which makes eighteen
    // fields before the two tables.
    for (int s: strength_states)
      res += "," + std::to_string(s);
    for (int v: {trivial_scc, self_loop_scc, accepting_self_loop_scc,
                 longest_trivial_chain, longest_chain})
      res += "," + std::to_string(v);
    res += "," + std::to_string(max_live_size) + ","
           + std::to_string(max_dfs_size) + ",";
    bool first = true;
    // std::map iterates by increasing key, so rows come out by size and degrees come out
    // ascending.
    for (auto& e: scc_table)
      {
        if (!first)
          res += ' ';
        first = false;
        const stats_entry& s = e.second;
        res += "<" + std::to_string(e.first);
        for (int v: {s.count, s.internal, s.leaving, s.accepting, s.strength[0],
                     s.strength[1], s.strength[2]})
          res += ";" + std::to_string(v);
        res += ">";
      }
    res += ",";
    first = true;
    for (auto& e: degree_table)
      {
        if (!first)
          res += ' ';
        first = false;
        res += "<" + std::to_string(e.first) + ";" + std::to_string(e.second)
               + ">";
      }
    return res;
  }
}
