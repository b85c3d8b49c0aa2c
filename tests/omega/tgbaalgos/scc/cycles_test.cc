// Circuits of components against a brute-force count on random graphs;
// determinism and completeness tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "tests/support/check_fixtures.hh"
#include "omega/tgbaalgos/cycles.hh"
#include "omega/tgbaalgos/isdet.hh"
#include "tests/support/bdd_vars.hh"

namespace
{
  using test::edge;
  using test::graph;

  // Records each circuit as the numbers of its states.
  class collect : public omega::enumerate_cycles
  {
  public:
    using enumerate_cycles::enumerate_cycles;

    // Walks `dfs_` from its bottom to the entry holding `start`; the entries from there to the top
    // of the stack form the circuit. The entries below `start` belong to the path that led into
    // the circuit.
    bool cycle_found(const omega::state* start) override
    {
      std::vector<int> c;
      auto i = dfs_.begin();
      while (i->ts->first != start)
        ++i;
      for (; i != dfs_.end(); ++i)
        c.push_back(static_cast<const test::int_state*>(i->ts->first)->n);
      // From its smallest state.
      std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
      circuits.push_back(c);
      // Returning false ends the enumeration; with `limit` 1 this happens right after the first
      // circuit, and a negative limit never stops it.
      return limit < 0 || static_cast<int>(circuits.size()) < limit;
    }

    std::vector<std::vector<int>> circuits;
    // Negative means no limit.
    int limit = -1;
  };

  // The number of elementary circuits of the component of the states in
  // `comp`: each counted from its smallest state.
  int brute_force(const graph& g, const std::set<int>& comp)
  {
    // Counts each elementary circuit once, from its smallest state `v`. The search only enters
    // states larger than `v` that are in `comp`, and every arc back to `v` closes one circuit; a
    // self-loop on `v` counts as one.
    int count = 0;
    for (int v: comp)
      {
        // `on` marks the states of the current path, so paths stay simple; it is reset for each
        // `v` and sized for every state of `g`.
        std::vector<bool> on(g.size(), false);
        // A `std::function` lets the lambda call itself.
        std::function<void(int)> dfs = [&](int u) {
          on[u] = true;
          for (const edge& e: g[u])
            if (e.dst == v)
              ++count;
            else if (e.dst > v && comp.count(e.dst) && !on[e.dst])
              dfs(e.dst);
          // Unmarking on return lets the state lie on other paths. This backtracking tries every
          // simple path, which is exponential, but the random graphs have at most 7 states.
          on[u] = false;
        };
        dfs(v);
      }
    return count;
  }

  TEST(Cycles, SmallComponents)
  {
    omega::bdd_dict dict;
    test::acc_conds none(0);
    // s0 loops on itself; s1 and s2 loop and are linked both ways; s3 lies
    // outside their component.
    auto aut = test::aut_of(dict,
                            graph{{edge{0}, edge{1}},
                                  {edge{1}, edge{2}, edge{3}},
                                  {edge{2}, edge{1}},
                                  {}},
                            none);
    omega::scc_map m(aut.get());
    m.build_map();
    {
      testing::internal::CaptureStdout();
      // The base class prints each circuit it finds; the component of s0 has only its self-loop,
      // giving "s0 \n".
      omega::enumerate_cycles e(m);
      e.run(m.initial());
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "s0 \n");
    }
    // A separate state numbered 1 is built only to look up its component; `shared_state` releases
    // it.
    omega::shared_state s1 = omega::shared_state_of(new test::int_state(1));
    collect c(m);
    c.run(m.scc_of_state(s1.get()));
    std::set<std::vector<int>> found(c.circuits.begin(), c.circuits.end());
    // The loops on 1 and on 2, and 1 -> 2 -> 1.
    EXPECT_EQ(c.circuits.size(), 3u);
    EXPECT_EQ(found, (std::set<std::vector<int>>{{1}, {1, 2}, {2}}));
    // Stopping at the first circuit.
    collect first(m);
    first.limit = 1;
    first.run(m.scc_of_state(s1.get()));
    EXPECT_EQ(first.circuits.size(), 1u);
  }

  TEST(Cycles, AgreeWithBruteForce)
  {
    omega::bdd_dict dict;
    test::acc_conds none(0);
    // A fixed seed makes every round reproducible.
    std::mt19937 gen(77);
    for (int round = 0; round < 300; ++round)
      {
        SCOPED_TRACE("round " + std::to_string(round));
        // From 1 to 7 states; each of the n * n arcs, self-loops included, is kept with
        // probability one third.
        int n = std::uniform_int_distribution<int>(1, 7)(gen);
        graph g(n);
        for (int s = 0; s < n; ++s)
          for (int d = 0; d < n; ++d)
            if (std::uniform_int_distribution<int>(0, 2)(gen) == 0)
              g[s].push_back(edge{d});
        auto aut = test::aut_of(dict, g, none);
        omega::scc_map m(aut.get());
        m.build_map();
        for (unsigned k = 0; k < m.scc_count(); ++k)
          {
            std::set<int> comp;
            for (const omega::state* s: m.states_of(k))
              comp.insert(static_cast<const test::int_state*>(s)->n);
            collect c(m);
            c.run(k);
            EXPECT_EQ(static_cast<int>(c.circuits.size()),
                      brute_force(g, comp));
            std::set<std::vector<int>> distinct(c.circuits.begin(),
                                                c.circuits.end());
            // No circuit is reported twice; the rotation in `collect` makes two reports of the
            // same circuit equal.
            EXPECT_EQ(distinct.size(), c.circuits.size());
          }
      }
  }

  TEST(Determinism, OverlapsAndCompleteness)
  {
    omega::bdd_dict dict;
    test::acc_conds none(0);
    test::bdd_vars v(2);
    bdd a = v[0], b = v[1];
    const struct
    {
      const char* name;
      graph g;
      bool det, complete;
      unsigned nondet;
    } cases[] = {
      {"a and not a", graph{{edge{0, a}, edge{1, !a}}, {edge{1}}}, true, true,
       0},
      {"a then a and b", graph{{edge{0, a}, edge{0, a & b}}}, false, false, 1},
      {"a and b then a", graph{{edge{0, a & b}, edge{0, a}}}, false, false, 1},
      {"no successor", graph{{edge{1}}, {}}, true, false, 0},
      {"two overlapping states",
       graph{{edge{1, a}, edge{1, bddtrue}},
             {edge{1, b}, edge{0, b}, edge{0, !b}}},
       false, true, 2},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.name);
        auto aut = test::aut_of(dict, c.g, none);
        EXPECT_EQ(omega::is_deterministic(aut.get()), c.det);
        EXPECT_EQ(omega::is_complete(aut.get()), c.complete);
        EXPECT_EQ(omega::count_nondet_states(aut.get()), c.nondet);
      }
    // Every `int_state` built by these automata was destroyed.
    EXPECT_EQ(test::int_state::live, 0);
  }
}
