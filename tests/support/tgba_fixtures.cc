// Automata for the tests of emptiness checks and runs, and random ones.
#include "tests/support/tgba_fixtures.hh"

#include <algorithm>
#include <functional>
#include <string>

#include "tests/support/props.hh"

namespace test
{
  // Each zone_state constructor raises this count and its destructor lowers it, so the count falls
  // back to zero once every zone state made has been destroyed.
  int zone_state::live = 0;

  random_aut make_random(std::mt19937& gen, int max_conds)
  {
    auto pick = [&gen](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(gen);
    };
    random_aut r;
    int n = pick(1, 12);
    r.conds = pick(0, max_conds);
    r.edges.resize(n);
    // With no conditions this mask is 0, so every mark comes out empty; with 2 conditions it is 3,
    // and a drawn 6 keeps only bit 1 (6 & 3 = 2).
    unsigned full = (1u << r.conds) - 1;
    for (int s = 0; s < n; ++s)
      {
        int out = pick(0, 3);
        for (int e = 0; e < out; ++e)
          {
            // One draw in six forces a self-loop; otherwise the destination is uniform over all
            // states, the source included.
            int dst = pick(0, 5) == 0 ? s : pick(0, n - 1);
            unsigned marks = static_cast<unsigned>(pick(0, 7)) & full;
            r.edges[s].emplace_back(dst, marks);
            // A parallel edge with other marks.
            if (pick(0, 5) == 0)
              r.edges[s].emplace_back(dst, ~marks & full);
          }
      }
    return r;
  }

  // Tarjan, recursive: the automata are small.
  bool oracle_nonempty(const random_aut& r)
  {
    int n = static_cast<int>(r.edges.size());
    unsigned full = (1u << r.conds) - 1;
    std::vector<int> idx(n, -1), low(n, 0), comp(n, -1);
    std::vector<int> stack;
    std::vector<bool> on(n, false);
    int counter = 0, ncomp = 0;
    std::function<void(int)> visit = [&](int v) {
      idx[v] = low[v] = counter++;
      stack.push_back(v);
      on[v] = true;
      for (const auto& e: r.edges[v])
        if (idx[e.first] < 0)
          {
            visit(e.first);
            low[v] = std::min(low[v], low[e.first]);
          }
        else if (on[e.first])
          low[v] = std::min(low[v], idx[e.first]);
      // v is the root of its SCC, so the stack is popped down to v and the popped states share
      // component ncomp.
      if (low[v] == idx[v])
        {
          int w;
          do
            {
              w = stack.back();
              stack.pop_back();
              on[w] = false;
              comp[w] = ncomp;
            }
          while (w != v);
          ++ncomp;
        }
    };
    // Only states reachable from state 0 are visited; the others keep comp -1 and are skipped
    // below.
    visit(0);
    std::vector<unsigned> marks(ncomp, 0);
    std::vector<bool> cyclic(ncomp, false);
    for (int v = 0; v < n; ++v)
      if (comp[v] >= 0)
        for (const auto& e: r.edges[v])
          if (comp[e.first] == comp[v])
            {
              cyclic[comp[v]] = true;
              marks[comp[v]] |= e.second;
            }
    for (int c = 0; c < ncomp; ++c)
      if (cyclic[c] && marks[c] == full)
        return true;
    return false;
  }

  bool run_is_accepting(const random_aut& r, const acc_conds& acc,
                        const omega::tgba_run& run)
  {
    std::vector<const omega::tgba_run::step*> steps;
    for (const auto& st: run.prefix)
      steps.push_back(&st);
    for (const auto& st: run.cycle)
      steps.push_back(&st);
    // The cycle check comes first, so steps is not empty when front() is read.
    if (run.cycle.empty()
        || static_cast<const int_state*>(steps.front()->s)->n != 0)
      return false;
    size_t cycle_start = run.prefix.size();
    bdd seen = bddfalse;
    for (size_t i = 0; i < steps.size(); ++i)
      {
        int src = static_cast<const int_state*>(steps[i]->s)->n;
        // The successor of the last step is the first cycle step, which closes the lasso.
        const omega::tgba_run::step* next
          = i + 1 < steps.size() ? steps[i + 1] : steps[cycle_start];
        int dst = static_cast<const int_state*>(next->s)->n;
        bool found = false;
        // Parallel edges to the same destination differ only by marks, so the step's acceptance
        // set picks which one it took.
        for (const auto& e: r.edges[src])
          if (e.first == dst && acc.marks(e.second) == steps[i]->acc
              && steps[i]->label == bddtrue)
            found = true;
        if (!found)
          return false;
        // Only cycle steps add to the union; prefix marks never make a run accepting.
        if (i >= cycle_start)
          seen |= steps[i]->acc;
      }
    return seen == acc.all();
  }

  graph graph_of(const random_aut& r, const acc_conds& acc)
  {
    graph g(r.edges.size());
    for (size_t s = 0; s < r.edges.size(); ++s)
      for (const auto& e: r.edges[s])
        g[s].push_back({e.first, bddtrue, acc.marks(e.second)});
    return g;
  }

  std::unique_ptr<omega::tgba_explicit_number>
  explicit_of(const random_aut& r, omega::bdd_dict& dict)
  {
    auto ex = std::make_unique<omega::tgba_explicit_number>(&dict);
    for (size_t s = 0; s < r.edges.size(); ++s)
      ex->add_state(static_cast<int>(s));
    std::vector<bdd> marks;
    for (int c = 0; c < r.conds; ++c)
      ex->declare_acceptance_condition(ap(("A" + std::to_string(c)).c_str()));
    for (int c = 0; c < r.conds; ++c)
      marks.push_back(
        ex->get_acceptance_condition(ap(("A" + std::to_string(c)).c_str())));
    for (size_t s = 0; s < r.edges.size(); ++s)
      for (const auto& e: r.edges[s])
        {
          // Bits 0b101 give marks[0] | marks[2]; no bits give bddfalse, a non-accepting
          // transition.
          bdd m = bddfalse;
          for (int c = 0; c < r.conds; ++c)
            if (e.second & (1u << c))
              m |= marks[c];
          ex->create_transition(static_cast<int>(s), e.first)
            ->acceptance_conditions
            = m;
        }
    return ex;
  }
}
