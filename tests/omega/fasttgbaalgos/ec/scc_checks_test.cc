// The measured SCC decompositions of fast automata: their statistics
// lines on small shapes, and agreement with an SCC oracle on random
// automata.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fast_graph.hh"
#include "omega/fasttgbaalgos/ec/dijkstra_scc.hh"
#include "omega/fasttgbaalgos/ec/ingoing.hh"
#include "omega/fasttgbaalgos/ec/lazycheck.hh"
#include "omega/fasttgbaalgos/ec/tarjan_scc.hh"
#include "omega/fasttgbaalgos/ec/union_scc.hh"

namespace
{
  using test::edge_list;

  struct outcome
  {
    bool found;
    std::string csv;
  };

  // Runs one check on `g` and reads its line.
  typedef std::function<outcome(const edge_list& g, int marks)> runner;

  template <class Check> runner run_check(const std::string& option)
  {
    // Each call builds its own dictionary, automaton and instanciator, so runs on the same graph
    // are independent.
    return [option](const edge_list& g, int marks) {
      omega::acc_dict acc;
      test::fast_graph a(g, acc, marks);
      test::graph_instanciator inst(&a);
      outcome o;
      {
        Check c(&inst, option);
        o.found = c.check();
        o.csv = c.extra_info_csv();
        // A second check repeats the answer without searching again.
        EXPECT_EQ(c.check(), o.found);
        EXPECT_EQ(c.extra_info_csv(), o.csv);
      }
      // Once the check is destroyed, every state it created must have been released.
      EXPECT_EQ(test::graph_state::alive, 0);
      return o;
    };
  }

  // Field i (from 1) of a statistics line.
  int field(const std::string& csv, int i)
  {
    // Reads the comma-separated fields one by one and parses the i-th. The last field keeps the
    // line's newline, which stoi ignores because it stops at the first non-digit.
    std::istringstream is(csv);
    std::string f;
    for (int k = 0; k < i; ++k)
      std::getline(is, f, ',');
    return std::stoi(f);
  }

  struct shape_case
  {
    const char* what;
    runner run;
    edge_list g;
    const char* line;
  };

  // None of the four shapes has a mark on any edge, and every shape case runs with one declared
  // mark, so none of them can be accepting.
  const edge_list lone = {{}};
  const edge_list self_loop = {{{0, 0}}};
  const edge_list two_cycle = {{{1, 0}}, {{0, 0}}};
  const edge_list three_cycle = {{{1, 0}}, {{2, 0}}, {{0, 0}}};

  TEST(SccChecks, StatisticsLines)
  {
    // Fields 7, 8, 9 and 11 show the pattern. A lone state gives one closed single-state component
    // with no transition. A two-cycle gives one closed two-state component with two transitions
    // and no single-state component. The option "-ds " with a trailing space yields the same line
    // as no option, not the "-ds" line.
    const std::vector<shape_case> cases = {
      {"tarjan lone", run_check<omega::tarjan_scc>(""), lone,
       "1,0,1,1,0,0,1,0,1,4,1\n"},
      {"tarjan lone -ds", run_check<omega::tarjan_scc>("-ds"), lone,
       "1,0,1,0,0,0,1,0,1,4,1\n"},
      {"tarjan, almost -ds", run_check<omega::tarjan_scc>("-ds "), lone,
       "1,0,1,1,0,0,1,0,1,4,1\n"},
      {"tarjan self loop", run_check<omega::tarjan_scc>(""), self_loop,
       "1,0,1,1,1,0,1,1,1,4,1\n"},
      {"tarjan two-cycle", run_check<omega::tarjan_scc>(""), two_cycle,
       "2,0,2,2,1,0,1,2,2,8,0\n"},
      {"tarjan three-cycle -ds", run_check<omega::tarjan_scc>("-ds"),
       three_cycle, "3,0,3,0,1,0,1,3,3,12,0\n"},
      {"dijkstra lone", run_check<omega::dijkstra_scc>(""), lone,
       "1,1,1,1,0,0,1,0,1,4,1\n"},
      {"dijkstra lone -cs-ds", run_check<omega::dijkstra_scc>("-cs-ds"), lone,
       "1,1,1,0,0,0,1,0,1,4,1\n"},
      {"dijkstra two-cycle -cs+ds", run_check<omega::dijkstra_scc>("-cs+ds"),
       two_cycle, "2,2,2,2,1,1,1,2,2,8,0\n"},
      {"dijkstra three-cycle +cs-ds", run_check<omega::dijkstra_scc>("+cs-ds"),
       three_cycle, "3,1,3,0,1,2,1,3,3,10,0\n"},
      {"union self loop -cs-ds", run_check<omega::union_scc>("-cs-ds"),
       self_loop, "1,1,1,0,1,0,1,1,1,7,0\n"},
      {"union two-cycle", run_check<omega::union_scc>(""), two_cycle,
       "2,1,2,0,1,1,1,2,2,13,0\n"},
      {"lazy lone", run_check<omega::lazycheck>(""), lone,
       "1,0,1,1,0,0,1,0,1,5,1\n"},
      {"lazy two-cycle without mark", run_check<omega::lazycheck>("-ds"),
       two_cycle, "2,0,2,0,1,0,1,2,2,10,0\n"},
    };
    for (const shape_case& c: cases)
      {
        SCOPED_TRACE(c.what);
        outcome o = c.run(c.g, 1);
        EXPECT_FALSE(o.found);
        EXPECT_EQ(o.csv, c.line);
      }
  }

  struct lazy_case
  {
    const char* what;
    edge_list g;
    int marks;
    bool found;
    // Fields 7 (components closed) and 11 (single-state ones).
    int closed, trivial;
  };

  TEST(LazyCheck, Verdicts)
  {
    // A check that finds an accepting cycle reports no closed component here, while a failed
    // search closes every component. With no mark declared, any cycle is accepting. With two
    // marks, both must occur in one component, which fails when each state's self loop carries
    // only one of them.
    const std::vector<lazy_case> cases = {
      {"mark on the discovering transition",
       {{{1, 1}}, {{0, 0}}},
       1,
       true,
       0,
       0},
      {"mark on the closing transition", {{{1, 0}}, {{0, 1}}}, 1, true, 0, 0},
      {"no mark on the cycle", {{{1, 0}}, {{0, 0}}}, 1, false, 1, 0},
      {"no mark at all: any cycle accepts",
       {{{1, 0}}, {{1, 0}}},
       0,
       true,
       0,
       0},
      {"acyclic, no mark at all", {{{1, 0}}, {}}, 0, false, 2, 2},
      {"marks split over two components",
       {{{0, 1}, {1, 0}}, {{1, 2}}},
       2,
       false,
       2,
       2},
      {"two marks gathered along a longer cycle",
       {{{1, 1}}, {{2, 0}}, {{0, 2}}},
       2,
       true,
       0,
       0},
    };
    for (const lazy_case& c: cases)
      for (const char* option: {"", "-ds"})
        {
          SCOPED_TRACE(std::string(c.what) + " " + option);
          outcome o = run_check<omega::lazycheck>(option)(c.g, c.marks);
          EXPECT_EQ(o.found, c.found);
          EXPECT_EQ(field(o.csv, 7), c.closed);
          EXPECT_EQ(field(o.csv, 11), c.trivial);
        }
  }

  TEST(LazyCheck, AgreesWithOracleOnRandomAutomata)
  {
    // A fixed seed makes the 600 automata the same on every run, and the number of marks cycles
    // from 0 to 3.
    std::mt19937 gen(4242);
    int nonempty = 0;
    for (int round = 0; round < 600; ++round)
      {
        int marks = round % 4;
        edge_list g = test::random_graph(gen, marks);
        SCOPED_TRACE("round " + std::to_string(round));
        bool expected = test::oracle_nonempty(g, marks);
        nonempty += expected;
        for (const char* option: {"", "-ds"})
          EXPECT_EQ(run_check<omega::lazycheck>(option)(g, marks).found,
                    expected)
            << option;
      }
    // The bounds make sure the generator yields both verdicts often enough for the agreement to
    // mean something.
    EXPECT_GT(nonempty, 100);
    EXPECT_LT(nonempty, 500);
  }

  struct ingoing_case
  {
    const char* what;
    edge_list g;
    const char* text;
  };

  TEST(Ingoing, CountsOfSingleEntries)
  {
    // Both options must give the same text for each shape. None of these shapes has a cycle that
    // carries the declared mark.
    const std::vector<ingoing_case> cases = {
      {"lone state", lone, "0/1 (0)"},
      {"chain", {{{1, 0}}, {{2, 0}}, {}}, "2/3 (2)"},
      {"two transitions from the discoverer",
       {{{1, 0}, {1, 1}}, {}},
       "1/2 (1)"},
      {"self loop", {{{1, 0}}, {{1, 0}}}, "0/2 (0)"},
      {"cycle s0 s1 s2 s1", {{{1, 0}}, {{2, 0}}, {{1, 0}}}, "1/3 (0)"},
      {"dead state entered again", {{{1, 0}, {2, 0}}, {}, {{1, 0}}}, "1/3 (1)"},
    };
    for (const ingoing_case& c: cases)
      for (const char* option: {"", "-ds"})
        {
          SCOPED_TRACE(std::string(c.what) + " " + option);
          outcome o = run_check<omega::ingoing>(option)(c.g, 1);
          EXPECT_FALSE(o.found);
          EXPECT_EQ(o.csv, c.text);
        }
  }

  TEST(SccChecks, LineBeforeCheck)
  {
    omega::acc_dict acc;
    test::fast_graph a(lone, acc, 0);
    test::graph_instanciator inst(&a);
    omega::tarjan_scc t(&inst);
    // Before check() runs, every field of the line is zero.
    EXPECT_EQ(t.extra_info_csv(), "0,0,0,0,0,0,0,0,0,0,0\n");
  }

  TEST(SccChecks, AgreeWithOracleOnRandomAutomata)
  {
    const std::pair<const char*, runner> checks[] = {
      {"tarjan", run_check<omega::tarjan_scc>("")},
      {"tarjan -ds", run_check<omega::tarjan_scc>("-ds")},
      {"dijkstra -cs-ds", run_check<omega::dijkstra_scc>("-cs-ds")},
      {"dijkstra -cs+ds", run_check<omega::dijkstra_scc>("-cs+ds")},
      {"dijkstra +cs-ds", run_check<omega::dijkstra_scc>("+cs-ds")},
      {"dijkstra", run_check<omega::dijkstra_scc>("")},
      {"union -cs-ds", run_check<omega::union_scc>("-cs-ds")},
      {"union -cs+ds", run_check<omega::union_scc>("-cs+ds")},
      {"union +cs-ds", run_check<omega::union_scc>("+cs-ds")},
      {"union", run_check<omega::union_scc>("")},
    };
    // A fixed seed gives the same 400 automata on every run, each with 0 to 2 marks.
    std::mt19937 gen(1212);
    for (int round = 0; round < 400; ++round)
      {
        int marks = round % 3;
        edge_list g = test::random_graph(gen, marks);
        SCOPED_TRACE("round " + std::to_string(round));
        // The oracle gives the number of components and the number of single-state components.
        std::pair<int, int> counts = test::oracle_scc_counts(g);
        int states = 0, transitions = 0;
        {
          // The reachable part, straight from the edge lists.
          std::vector<bool> seen(g.size());
          // A walk from state 0 counts each reachable state once, along with each of its outgoing
          // transitions, including those into states already seen.
          std::vector<int> todo{0};
          seen[0] = true;
          while (!todo.empty())
            {
              int s = todo.back();
              todo.pop_back();
              ++states;
              for (auto& e: g[s])
                {
                  ++transitions;
                  if (!seen[e.first])
                    {
                      seen[e.first] = true;
                      todo.push_back(e.first);
                    }
                }
            }
        }
        // Each decomposition is expected to return false whatever the marks, and fields 7, 8 and 9
        // must match the oracle and the walk.
        for (const auto& c: checks)
          {
            outcome o = c.second(g, marks);
            EXPECT_FALSE(o.found) << c.first;
            EXPECT_EQ(field(o.csv, 7), counts.first) << c.first;
            // The union-based variants report 0 single-state components on every automaton; the
            // others must match the oracle.
            if (std::string(c.first).rfind("union", 0) == 0)
              EXPECT_EQ(field(o.csv, 11), 0) << c.first;
            else
              EXPECT_EQ(field(o.csv, 11), counts.second) << c.first;
            EXPECT_EQ(field(o.csv, 8), transitions) << c.first;
            EXPECT_EQ(field(o.csv, 9), states) << c.first;
          }
      }
  }
}
