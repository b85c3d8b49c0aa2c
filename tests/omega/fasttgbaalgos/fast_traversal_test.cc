// The LBTT writer, the state list and the counts of fast automata.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fast_graph.hh"
#include "tests/support/fasttgba_fixtures.hh"
#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/fasttgbaalgos/lbtt_dfs.hh"
#include "omega/fasttgbaalgos/stateslist.hh"
#include "omega/fasttgbaalgos/stats_dfs.hh"

namespace
{
  using test::make_cube;
  using test::make_marks;

  // One entry of an explicit automaton description. A dst of 0 does not make a transition; it only
  // adds state src. lits and marks are turned into a cube and a mark set by the fixture helpers.
  struct edge
  {
    int src, dst;
    std::vector<int> lits;
    std::vector<int> marks;
  };

  class FastTraversals : public ::testing::Test
  {
  protected:
    // Builds from the fixture's own aps and accs, using the same dst == 0 rule as the loop in
    // LbttTextAndCounts.
    void build(omega::fasttgbaexplicit& a, const std::vector<edge>& es)
    {
      for (const edge& e: es)
        if (e.dst == 0)
          a.add_state(e.src);
        else
          a.add_transition(e.src, e.dst, make_cube(aps, e.lits),
                           make_marks(accs, e.marks));
    }

    // What the LBTT writer prints.
    static std::string lbtt(const omega::fasttgba& a)
    {
      // std::cout is pointed at a string buffer so the writer's output can be captured.
      std::ostringstream out;
      std::streambuf* old = std::cout.rdbuf(out.rdbuf());
      {
        // The writer lives in an inner block, so anything it prints when destroyed is still
        // captured before std::cout is restored.
        omega::lbtt_dfs w(&a);
        w.run();
      }
      std::cout.rdbuf(old);
      return out.str();
    }

    omega::ap_dict aps;
    omega::acc_dict accs;
  };

  struct lbtt_case
  {
    const char* what;
    int marks;
    std::vector<edge> edges;
    const char* text;
    const char* counts;
  };

  // The atomic propositions a and b come from the fixture and are shared by all cases. The
  // stats_dfs dump is "states,transitions", e.g. "2,2" for the loop on 1 plus 1 -> 2.
  TEST_F(FastTraversals, LbttTextAndCounts)
  {
    test::register_aps(aps, {"a", "b"});
    const std::vector<lbtt_case> cases = {
      {"lone initial state", 1, {{1, 0, {}, {}}}, "1 1t\n0 1\n-1\n", "1,0"},
      {"loop with a mark, then a plain transition",
       1,
       {{1, 1, {0}, {0}}, {1, 2, {}, {}}},
       "2 1t\n0 1\n0 0 -1 \"a\"\n1 -1 t\n-1\n1 0\n-1\n",
       "2,2"},
      {"several marks, two literals",
       6,
       {{1, 2, {0, -2}, {2, 5}}, {2, 2, {-1}, {}}},
       "2 6t\n0 1\n1 2 5 -1 & \"a\" ! \"b\"\n-1\n1 0\n1 -1 ! \"a\"\n-1\n",
       "2,2"},
      {"unreachable states are left out",
       0,
       {{1, 1, {}, {}}, {2, 1, {}, {}}},
       "1 0t\n0 1\n0 -1 t\n-1\n",
       "1,1"},
    };
    for (const lbtt_case& c: cases)
      {
        SCOPED_TRACE(c.what);
        // A fresh acc_dict per case registers exactly c.marks marks named m0, m1, ..., so mark
        // numbers restart at zero in each case.
        omega::acc_dict acc;
        for (int i = 0; i < c.marks; ++i)
          acc.register_acc_for_aut("m" + std::to_string(i), nullptr);
        omega::fasttgbaexplicit a(&aps, &acc);
        for (const edge& e: c.edges)
          if (e.dst == 0)
            a.add_state(e.src);
          else
            a.add_transition(e.src, e.dst, make_cube(aps, e.lits),
                             make_marks(acc, e.marks));
        EXPECT_EQ(lbtt(a), c.text);
        omega::stats_dfs st(&a);
        st.run();
        EXPECT_EQ(st.dump(), c.counts);
      }
  }

  // 5 -> 1 is the only edge into or out of 5, and nothing reaches 5 from the initial state 1, so 5
  // never appears in the list.
  TEST_F(FastTraversals, StatesListInProcessingOrder)
  {
    omega::fasttgbaexplicit a(&aps, &accs);
    build(a, {{1, 2, {}, {}},
              {1, 3, {}, {}},
              {3, 4, {}, {}},
              {2, 1, {}, {}},
              {5, 1, {}, {}}});
    std::vector<const omega::fast_explicit_state*> states;
    omega::stateslist l(&a, states);
    l.run();
    std::vector<int> labels;
    for (const omega::fast_explicit_state* s: states)
      labels.push_back(s->label());
    // Last in, first out: 3 (and then 4) before 2.
    EXPECT_EQ(labels, (std::vector<int>{1, 3, 4, 2}));
    // The list stores the automaton's own state objects, not copies.
    EXPECT_EQ(states[0], a.get_state(1));
  }

  TEST_F(FastTraversals, StatesListOfOtherStatesHoldsNulls)
  {
    // Edges 0 -> 1, 1 -> 0 and 1 -> 1: two states and three transitions, which is the "2,3" dumped
    // below.
    test::fast_graph g({{{1, 0}}, {{0, 0}, {1, 0}}}, accs, 0);
    std::vector<const omega::fast_explicit_state*> states;
    {
      omega::stateslist l(&g, states);
      l.run();
    }
    // Test graph states are not explicit states, so stateslist records a null for each of the two
    // states it reaches.
    EXPECT_EQ(states,
              (std::vector<const omega::fast_explicit_state*>(2, nullptr)));
    // The state list's inner block has ended, so every state it obtained must be released by now.
    EXPECT_EQ(test::graph_state::alive, 0);

    omega::stats_dfs st(&g);
    st.run();
    EXPECT_EQ(st.dump(), "2,3");
  }
}
