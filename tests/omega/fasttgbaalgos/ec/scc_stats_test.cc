// The SCC statistics of fast automata, fast explicit automata with
// strengths and fast products.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fast_graph.hh"
#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/fasttgba/fasttgba_product.hh"
#include "omega/fasttgbaalgos/ec/scc_stats.hh"

namespace
{
  using test::edge_list;

  // Runs omega::stats on the automaton through the test's graph instanciator and returns its CSV
  // extra information. check() is called twice and must return false both times. The CSV is read
  // only after the second call, so the expected texts describe the object after a repeated check.
  std::string run_stats(const omega::fasttgba& a, const std::string& option,
                        bool ignore = false)
  {
    test::graph_instanciator inst(&a);
    omega::stats s(&inst, option, ignore);
    EXPECT_FALSE(s.check());
    EXPECT_FALSE(s.check());
    return s.extra_info_csv();
  }

  // One statistics scenario. g is the edge list of a test graph whose state count is
  // marks-independent, marks is the number of acceptance marks given to fast_graph, and option and
  // ignore are passed unchanged to omega::stats. text is the whole expected CSV.
  struct stats_case
  {
    const char* what;
    edge_list g;
    int marks;
    const char* option;
    bool ignore;
    const char* text;
  };

  TEST(SccStats, Texts)
  {
    // Each expected text is eighteen comma-separated numbers, then two space-separated groups in
    // angle brackets. The oracle test below ties field 3 and the sum of fields 4 and 5 to the
    // number of components.
    const std::vector<stats_case> cases = {
      {"lone state",
       {{}},
       1,
       "",
       false,
       "1,0,1,1,0,1,0,0,0,0,0,1,0,0,1,1,1,1,<1;1;0;0;0;0;0;0>,<0;1>"},
      {"accepting self loop",
       {{{0, 1}}},
       1,
       "",
       false,
       "1,1,1,1,1,0,1,0,0,0,0,0,1,1,0,0,1,1,<1;1;1;0;1;0;0;0>,<1;1>"},
      {"self loop, acceptance ignored",
       {{{0, 1}}},
       1,
       "",
       true,
       "1,1,0,1,0,1,1,0,0,0,0,0,1,0,0,0,1,1,<1;1;1;0;0;0;0;0>,<1;1>"},
      // Without any mark every component is accepting.
      {"chain",
       {{{1, 0}}, {{2, 0}}, {}},
       0,
       "",
       false,
       "3,2,0,3,3,0,0,0,0,0,0,3,0,0,3,3,3,3,<1;3;0;2;3;0;0;0>,"
       "<0;1> <1;2>"},
      {"chain with a mark, -ds",
       {{{1, 0}}, {{2, 0}}, {}},
       1,
       "-ds",
       false,
       "3,2,1,3,0,3,0,0,0,0,0,3,0,0,3,3,3,3,<1;3;0;2;0;0;0;0>,"
       "<0;1> <1;2>"},
      {"cycle, then a dead end",
       {{{1, 0}}, {{0, 0}, {2, 0}}, {}},
       1,
       "-ds",
       false,
       "3,3,1,2,0,2,1,0,0,0,0,1,0,0,1,1,3,3,"
       "<1;1;0;0;0;0;0;0> <2;1;2;1;0;0;0;0>,<0;1> <1;1> <2;1>"},
      {"two cycles in a row, dead store",
       {{{1, 0}}, {{0, 0}, {2, 0}}, {{3, 0}}, {{2, 0}}},
       0,
       "",
       false,
       "4,5,0,2,2,0,2,0,0,0,0,0,0,0,0,0,4,4,"
       "<2;2;4;1;2;0;0;0>,<1;3> <2;1>"},
    };
    // Each case gets a fresh acc_dict, so marks registered for one graph never leak into the next.
    for (const stats_case& c: cases)
      {
        SCOPED_TRACE(c.what);
        omega::acc_dict acc;
        test::fast_graph a(c.g, acc, c.marks);
        EXPECT_EQ(run_stats(a, c.option, c.ignore), c.text);
        // Once run_stats has returned and its stats object is gone, no test graph state may remain
        // alive, so the statistics release every state they obtained.
        EXPECT_EQ(test::graph_state::alive, 0);
      }
  }

  // The explicit automaton is 1 -> 2, 2 -> 2 and 2 -> 3, with state 3 also added on its own. Only
  // states 1 and 2 receive a strength.
  TEST(SccStats, StrengthsOfExplicitAndProductStates)
  {
    omega::ap_dict aps;
    omega::acc_dict acc;
    omega::fasttgbaexplicit e(&aps, &acc);
    e.add_transition(1, 2, omega::cube(aps), omega::markset(acc));
    e.add_transition(2, 2, omega::cube(aps), omega::markset(acc));
    e.add_state(3);
    e.add_transition(2, 3, omega::cube(aps), omega::markset(acc));
    e.get_state(1)->set_strength(omega::non_accepting_scc);
    e.get_state(2)->set_strength(omega::strong_scc);
    // State 3 keeps strength 4 and counts nowhere.
    std::string direct = run_stats(e, "");
    // Only the numeric prefix up to the first '<' is compared exactly. The groups are checked by
    // searching for one expected record.
    EXPECT_EQ(direct.substr(0, direct.find('<')),
              "3,3,0,3,3,0,1,1,0,0,1,2,1,1,1,3,3,3,");
    EXPECT_NE(direct.find("<1;3;1;2;3;1;0;0>"), std::string::npos);

    // A one-state graph with a single unmarked self loop. In the product it pairs with every state
    // of e without adding branches.
    test::fast_graph g({{{0, 0}}}, acc, 0);
    omega::fasttgba_product p(&g, &e);
    // With "-ds", the product must yield exactly the explicit automaton's CSV. This shows the
    // product's states carry the explicit states' strengths.
    EXPECT_EQ(run_stats(p, "-ds"), direct);
    EXPECT_EQ(test::graph_state::alive, 0);
  }

  // Three hundred random graphs from a fixed seed. The mark count cycles through 0, 1 and 2, and
  // the option alternates between "" and "-ds".
  TEST(SccStats, ComponentCountsAgreeWithOracle)
  {
    std::mt19937 gen(77);
    for (int round = 0; round < 300; ++round)
      {
        SCOPED_TRACE(round);
        int marks = round % 3;
        edge_list g = test::random_graph(gen, marks);
        omega::acc_dict acc;
        test::fast_graph a(g, acc, marks);
        std::istringstream is(run_stats(a, round % 2 ? "-ds" : ""));
        std::vector<int> f;
        std::string x;
        // Only the eighteen numeric fields are parsed. std::stoi throws if one of them is not a
        // number.
        for (int i = 0; i < 18 && std::getline(is, x, ','); ++i)
          f.push_back(std::stoi(x));
        std::pair<int, int> counts = test::oracle_scc_counts(g);
        // Field 3 must equal the oracle's component count. Fields 4 and 5 must add up to it, and
        // fields 11 and 12 together may not exceed the oracle's second count.
        EXPECT_EQ(f[3], counts.first);
        // Single-state components: trivial ones and self loops.
        EXPECT_LE(f[11] + f[12], counts.second);
        EXPECT_EQ(f[4] + f[5], counts.first);
      }
    EXPECT_EQ(test::graph_state::alive, 0);
  }
}
