// Tests of the breadth-first search for the shortest path to a transition.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/tgba_fixtures.hh"
#include "omega/tgbaalgos/bfssteps.hh"

namespace
{
  using test::graph;
  using test::int_state;

  // Decides whether a step and its destination end the search.
  typedef std::function<bool(omega::tgba_run::step&, const omega::state*)>
    match_fun;

  // Keeps the states it hands out; `keep` tells which successors may be
  // entered.
  class test_bfs : public omega::bfs_steps
  {
  public:
    // With no `keep` function every successor is entered.
    test_bfs(const omega::tgba* a, match_fun m,
             std::function<bool(const omega::state*)> keep = nullptr)
      : bfs_steps(a),
        m_(m),
        keep_(keep)
    {
    }

    // The set is emptied before any state is destroyed, so it never holds a freed pointer.
    ~test_bfs() override
    {
      std::vector<const omega::state*> v(kept_.begin(), kept_.end());
      kept_.clear();
      for (const omega::state* s: v)
        s->destroy();
    }

    // Rejected states are destroyed and reported as nullptr, and the search then skips them. A
    // state equal to one already kept is destroyed and the kept copy is returned, so equal states
    // always map to one pointer.
    const omega::state* filter(const omega::state* s) override
    {
      if (keep_ && !keep_(s))
        {
          s->destroy();
          return nullptr;
        }
      auto r = kept_.insert(s);
      if (!r.second)
        s->destroy();
      return *r.first;
    }

    // Counts each transition offered to match before delegating to the test's function.
    bool match(omega::tgba_run::step& st, const omega::state* dest) override
    {
      ++offered;
      return m_(st, dest);
    }

    int offered = 0;

  private:
    match_fun m_;
    std::function<bool(const omega::state*)> keep_;
    omega::state_set kept_;
  };

  // Only valid for states of graph_automaton, which are int_state.
  int num(const omega::state* s)
  {
    return static_cast<const int_state*>(s)->n;
  }

  // Matches any transition whose destination has graph number n, whatever its source.
  match_fun reaches(int n)
  {
    return [n](omega::tgba_run::step&, const omega::state* d) {
      return num(d) == n;
    };
  }

  class BfsSteps : public ::testing::Test
  {
  protected:
    // Every test must release all of its states; a leak shows up as a nonzero count.
    void TearDown() override
    {
      EXPECT_EQ(int_state::live, 0);
      EXPECT_EQ(test::zone_state::live, 0);
    }

    // The graph numbers of the path that search() appends, or {-1} when
    // it finds nothing.
    std::vector<int> path(const graph& g, match_fun m,
                          std::function<bool(const omega::state*)> keep
                          = nullptr,
                          int* offered = nullptr)
    {
      test::graph_automaton a(g);
      omega::tgba_run run;
      std::vector<int> res;
      {
        // The search object lives in an inner scope, so its kept states are destroyed before the
        // automaton.
        test_bfs b(&a, m, keep);
        const omega::state* start = a.get_init_state();
        const omega::state* found = b.search(start, run.prefix);
        // The numbers are those of each step's source: for the graph 0 -> 1 with target 1 the path
        // is {0}.
        res = found ? test::numbers_of(run.prefix) : std::vector<int>{-1};
        if (offered)
          *offered = b.offered;
        start->destroy();
      }
      return res;
    }
  };

  // Each graph lists, per state, its edges by destination number. In "shortest of two", 0 -> 1 ->
  // 3 beats 0 -> 2 -> 4 -> 3. In "back to the start", only destinations are matched, so the start
  // itself does not count and the path is 0 -> 1 -> 0.
  TEST_F(BfsSteps, ShortestPaths)
  {
    const struct
    {
      const char* name;
      graph g;
      int target;
      std::vector<int> path;
    } cases[] = {
      {"first transition", {{{1}, {2}}, {}, {}}, 1, {0}},
      {"shortest of two", {{{1}, {2}}, {{3}}, {{4}}, {}, {{3}}}, 3, {0, 1}},
      {"nothing found", {{{1}}, {{0}}}, 5, {-1}},
      {"self-loop on the start", {{{0}, {1}}, {{2}}, {}}, 2, {0, 1}},
      {"back to the start", {{{1}}, {{0}}}, 0, {0, 1}},
    };
    for (const auto& c: cases)
      EXPECT_EQ(path(c.g, reaches(c.target)), c.path) << c.name;
  }

  TEST_F(BfsSteps, StepsCarryTheTransitionsTaken)
  {
    test::bdd_vars v(2);
    // Edge {1, v[0], v[1]} goes to state 1 under condition v[0] with acceptance v[1]; the path 0
    // -> 1 -> 2 therefore carries v[0]/v[1] and then !v[0].
    test::graph_automaton a({{{1, v[0], v[1]}}, {{0}, {2, !v[0]}}, {}});
    omega::tgba_run run;
    test_bfs b(&a, reaches(2));
    const omega::state* start = a.get_init_state();
    const omega::state* found = b.search(start, run.cycle);
    ASSERT_TRUE(found);
    EXPECT_EQ(num(found), 2);
    ASSERT_EQ(run.cycle.size(), 2u);
    EXPECT_EQ(run.cycle.front().label, v[0]);
    EXPECT_EQ(run.cycle.front().acc, v[1]);
    EXPECT_EQ(run.cycle.back().label, !v[0]);
    // The path holds clones, not the searched states.
    EXPECT_NE(run.cycle.front().s, start);
    start->destroy();
  }

  TEST_F(BfsSteps, MatchSeesEveryKeptTransition)
  {
    // A visited state is offered again; rejected ones never are.
    int offered = 0;
    std::vector<int> seen;
    auto m = [&seen](omega::tgba_run::step& st, const omega::state* d) {
      seen.push_back(num(d));
      return num(st.s) == 2 && num(d) == 1;
    };
    // Trace: from 0 the successors 1 and 2 are offered, while 3 is rejected before match; from 1,
    // the visited 2 is offered again; from 2, the step to 1 matches. That gives seen = {1, 2, 2,
    // 1} and the path {0, 2}.
    EXPECT_EQ(path(
                {{{1}, {2}, {3}}, {{2}}, {{1}}, {}}, m,
                [](const omega::state* s) { return num(s) != 3; }, &offered),
              (std::vector<int>{0, 2}));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 1}));
  }

  TEST_F(BfsSteps, StatesOnlyOrderedByInclusionStayApart)
  {
    // Their compare never answers a negative number.
    std::vector<test::zone_node> nodes
      = {{0, 0, 10}, {0, 0, 5}, {0, 2, 8}, {1, 0, 1}};
    // The search runs once with each value of the automaton's third argument; in both cases all
    // four nodes must stay distinct, so the path visits 0, 1 and 2 before reaching 3.
    for (bool loc_hash: {true, false})
      {
        test::zone_automaton a(nodes, {{{1}}, {{2}}, {{3}}, {}}, loc_hash);
        omega::tgba_run run;
        test_bfs b(&a, [](omega::tgba_run::step&, const omega::state* d) {
          return static_cast<const test::zone_state*>(d)->n == 3;
        });
        const omega::state* start = a.get_init_state();
        ASSERT_TRUE(b.search(start, run.prefix));
        std::vector<int> ns;
        for (const auto& st: run.prefix)
          ns.push_back(static_cast<const test::zone_state*>(st.s)->n);
        EXPECT_EQ(ns, (std::vector<int>{0, 1, 2}));
        start->destroy();
      }
  }
}
