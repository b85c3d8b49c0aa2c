// The sequential checks of fast automata: their statistics texts on tiny
// automata, and agreement with an SCC oracle on random automata.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>

#include "tests/support/fast_graph.hh"
#include "omega/fasttgbaalgos/ec/dijkstracheck.hh"
#include "omega/fasttgbaalgos/ec/opt_dijkstra_scc.hh"
#include "omega/fasttgbaalgos/ec/opt_ndfs.hh"
#include "omega/fasttgbaalgos/ec/opt_tarjan_scc.hh"
#include "omega/fasttgbaalgos/ec/unioncheck.hh"

namespace
{
  using test::edge_list;

  struct outcome
  {
    bool found;
    std::string csv;
  };

  typedef std::function<outcome(omega::instanciator*)> runner;

  // Returns a runner that captures `args` by value and, on each call, builds a fresh check `C`
  // from the instanciator and those arguments, runs it, and returns its verdict and statistics
  // text. The check is a local, so it is destroyed before the runner returns.
  template <class C, class... A> runner run_check(A... args)
  {
    return [=](omega::instanciator* i) {
      // Constructed inside the call, so every run starts with empty stacks and counters, and the
      // check's destructor runs before `run_on` counts the live states.
      C c(i, args...);
      bool found = c.check();
      return outcome{found, c.extra_info_csv()};
    };
  }

  // Silences the trace of the nested DFS.
  struct quiet_stderr
  {
    // Members are initialised in declaration order, so `sink` is built before `old` takes
    // `sink.rdbuf()`. Reordering the two fields would hand `std::cerr` a buffer that does not
    // exist yet.
    quiet_stderr()
      : old(std::cerr.rdbuf(sink.rdbuf()))
    {
    }
    // Restores the saved buffer; otherwise `std::cerr` would keep writing into `sink` after it is
    // destroyed.
    ~quiet_stderr() { std::cerr.rdbuf(old); }
    std::ostringstream sink;
    std::streambuf* old;
  };

  // Runs `r` on the graph and checks that every state was released.
  outcome run_on(const runner& r, const edge_list& g, int marks)
  {
    omega::acc_dict acc;
    test::fast_graph aut(g, acc, marks);
    test::graph_instanciator inst(&aut);
    // The runner has already destroyed its check when it returns, so the live count below includes
    // states the check released in its destructor.
    outcome o = r(&inst);
    EXPECT_EQ(test::graph_state::alive, 0);
    return o;
  }

  // Each entry of an edge list is one state's outgoing edges as (target, mark bits). `single` is
  // one state with no edge, and `chain` is s0 -> s1 with no mark.
  const edge_list single = {{}};
  const edge_list chain = {{{1, 0}}, {}};
  // s0 -a-> s1 -b-> s0
  const edge_list split = {{{1, 1}}, {{0, 2}}};

  // Joins the values as "key:value" lines, each ending in ",\n" except the last, which ends in
  // "\n". For example, {1, 2} gives "max_dfs_size:1,\nstack_max_size:2\n". It takes at most as
  // many values as there are keys.
  std::string keyed(std::initializer_list<long> v)
  {
    static const char* keys[]
      = {"max_dfs_size:",    "stack_max_size:",    "max_live_size:",
         "deadstore_size:",  "update_cpt:",        "update_loop_cpt:",
         "roots_poped_cpt:", "transitions_count:", "states_count:",
         "memory_cost:",     "trival_scc_:"};
    std::string s;
    size_t k = 0;
    for (long x: v)
      {
        s += keys[k] + std::to_string(x);
        // Increments `k` before comparing it, so the separator depends on whether this value was
        // the last one.
        s += ++k == v.size() ? "\n" : ",\n";
      }
    return s;
  }

  struct stats_case
  {
    const char* name;
    runner run;
    edge_list graph;
    int marks;
    bool found;
    std::string csv;
  };

  TEST(FastChecks, StatisticsTexts)
  {
    // The optimised checks print the keyed multi-line text. The union-find and Dijkstra checks
    // print bare comma-separated numbers, with or without a final newline, so each expected text
    // is written out exactly.
    const stats_case cases[] = {
      {"tarjan single", run_check<omega::opt_tarjan_ec>(std::string("")),
       single, 1, false, keyed({1, 1, 1, 1, 0, 0, 1, 0, 1, 3, 1})},
      {"tarjan chain plain",
       run_check<omega::opt_tarjan_ec>(std::string("-cs")), chain, 1, false,
       keyed({2, 2, 2, 2, 0, 0, 2, 1, 2, 6, 2})},
      {"tarjan chain compressed",
       run_check<omega::opt_tarjan_ec>(std::string("")), chain, 1, false,
       keyed({2, 1, 2, 2, 0, 0, 2, 1, 2, 5, 2})},
      {"tarjan split marks", run_check<omega::opt_tarjan_ec>(std::string("")),
       split, 2, true, keyed({2, 2, 2, 0, 1, 0, 0, 2, 2, 5, 0})},
      {"dijkstra opt single",
       run_check<omega::opt_dijkstra_ec>(std::string("")), single, 1, false,
       keyed({1, 1, 1, 1, 0, 0, 1, 0, 1, 3, 1})},
      {"dijkstra opt split marks",
       run_check<omega::opt_dijkstra_ec>(std::string("")), split, 2, true,
       keyed({2, 1, 2, 0, 1, 1, 0, 2, 2, 5, 0})},
      {"unioncheck single", run_check<omega::unioncheck>(std::string("")),
       single, 1, false, "1,1,1,0,0,0,1,0,1,10,0"},
      {"tarjanunioncheck single",
       run_check<omega::tarjanunioncheck>(std::string("")), single, 1, false,
       "1,1,1,0,0,0,1,0,1,10,0\n"},
      {"unioncheck split, third mark missing",
       run_check<omega::unioncheck>(std::string("")), split, 3, false,
       "2,1,2,0,1,1,1,2,2,14,0"},
      {"dijkstracheck single", run_check<omega::dijkstracheck>(std::string("")),
       single, 1, false, "1,1,1,1,0,0,1,0,1,5,1\n"},
      {"dijkstracheck single without dead store",
       run_check<omega::dijkstracheck>(std::string("-cs-ds")), single, 1, false,
       "1,1,1,0,0,0,1,0,1,5,1\n"},
      {"dijkstracheck split marks",
       run_check<omega::dijkstracheck>(std::string("")), split, 2, true,
       "2,1,2,0,1,1,0,2,2,8,0\n"},
      {"dijkstracheck split, third mark missing",
       run_check<omega::dijkstracheck>(std::string("")), split, 3, false,
       "2,1,2,2,1,1,1,2,2,8,0\n"},
    };
    for (const stats_case& c: cases)
      {
        // Names the failing case in gtest's output, because every case shares the same two
        // assertions.
        SCOPED_TRACE(c.name);
        outcome o = run_on(c.run, c.graph, c.marks);
        EXPECT_EQ(o.found, c.found);
        EXPECT_EQ(o.csv, c.csv);
      }
  }

  // Shapes that every generalised check must report, or not.
  TEST(FastChecks, SmallShapes)
  {
    struct shape
    {
      const char* name;
      edge_list graph;
      int marks;
      bool found;
    };
    // Mark bits are per edge. With two marks, 3 carries both. In "marks split over two
    // components", state 0's self-loop has only bit 1 and state 1's self-loop has only bit 2, so
    // no component carries every mark. In the last shape, state 2's self-loop carries both marks
    // and is reached through an unmarked edge.
    const shape shapes[] = {
      {"self-loop with every mark", {{{0, 3}}}, 2, true},
      {"self-loop missing a mark", {{{0, 1}}}, 2, false},
      {"no mark at all: any cycle", {{{1, 0}}, {{0, 0}}}, 0, true},
      {"no mark, no cycle", {{{1, 0}}, {}}, 0, false},
      {"marks split over two components",
       {{{1, 1}, {0, 1}}, {{1, 2}}},
       2,
       false},
      {"edge into a dead component", {{{1, 3}, {2, 0}}, {}, {{2, 3}}}, 2, true},
    };
    const std::pair<const char*, runner> checks[] = {
      {"opt_tarjan_ec", run_check<omega::opt_tarjan_ec>(std::string(""))},
      {"opt_dijkstra_ec", run_check<omega::opt_dijkstra_ec>(std::string(""))},
      {"unioncheck", run_check<omega::unioncheck>(std::string(""))},
      {"tarjanunioncheck", run_check<omega::tarjanunioncheck>(std::string(""))},
      {"dijkstracheck", run_check<omega::dijkstracheck>(std::string(""))},
    };
    // Every shape is run through every check, so one disagreeing algorithm is reported with both
    // its name and the shape.
    for (const auto& s: shapes)
      for (const auto& c: checks)
        {
          SCOPED_TRACE(std::string(c.first) + ": " + s.name);
          EXPECT_EQ(run_on(c.second, s.graph, s.marks).found, s.found);
        }
  }

  TEST(FastChecks, NestedDfsTrace)
  {
    quiet_stderr q;
    // `quiet_stderr` is declared first, so the trace is captured for the whole run and the buffer
    // is restored only after `q.sink` has been read.
    outcome o = run_on(run_check<omega::opt_ndfs>(std::string("")), single, 1);
    EXPECT_FALSE(o.found);
    EXPECT_EQ(o.csv, "1,0");
    EXPECT_EQ(q.sink.str(), "Opt_Ndfs::Init\nPush \nMain \nPop \n");
  }

  TEST(FastChecks, NestedDfsShapes)
  {
    struct shape
    {
      const char* name;
      edge_list graph;
      bool found;
    };
    // One mark "m0": an edge is accepting when it carries it (bit 1).
    const shape shapes[] = {
      {"accepting self-loop", {{{0, 1}}}, true},
      {"accepting edge then plain edge back", {{{1, 1}}, {{0, 0}}}, true},
      {"chain", {{{1, 1}}, {}}, false},
      {"plain cycle", {{{1, 0}}, {{0, 0}}}, false},
      {"accepting edge into a finished cycle",
       {{{1, 0}, {2, 1}}, {{0, 0}}, {}},
       false},
      {"nested search from a blue state",
       {{{1, 0}}, {{2, 0}}, {{1, 0}, {3, 1}}, {{1, 0}}},
       true},
    };
    for (const auto& s: shapes)
      {
        // A fresh `quiet_stderr` per shape keeps each trace out of the test output, and it is
        // discarded unread.
        SCOPED_TRACE(s.name);
        quiet_stderr q;
        EXPECT_EQ(
          run_on(run_check<omega::opt_ndfs>(std::string("")), s.graph, 1).found,
          s.found);
      }
  }

  // The marks of field `line` of a keyed text.
  long keyed_field(const std::string& csv, int line)
  {
    std::istringstream is(csv);
    std::string l;
    for (int i = 0; i <= line; ++i)
      std::getline(is, l);
    // Parses the number after the colon. `std::stol` stops at the trailing comma.
    return std::stol(l.substr(l.find(':') + 1));
  }

  TEST(FastChecks, AgreeWithOracleOnRandomAutomata)
  {
    const std::pair<const char*, runner> checks[] = {
      {"opt_tarjan_ec -cs",
       run_check<omega::opt_tarjan_ec>(std::string("-cs"), false, 0)},
      {"opt_tarjan_ec", run_check<omega::opt_tarjan_ec>(std::string(""))},
      {"opt_tarjan_ec swarm",
       run_check<omega::opt_tarjan_ec>(std::string(""), true, 1)},
      {"opt_dijkstra_ec -cs",
       run_check<omega::opt_dijkstra_ec>(std::string("-cs"), false, 0)},
      {"opt_dijkstra_ec", run_check<omega::opt_dijkstra_ec>(std::string(""))},
      {"opt_dijkstra_ec swarm",
       run_check<omega::opt_dijkstra_ec>(std::string(""), true, 3)},
      {"unioncheck -cs", run_check<omega::unioncheck>(std::string("-cs"))},
      {"unioncheck", run_check<omega::unioncheck>(std::string(""))},
      {"tarjanunioncheck -cs",
       run_check<omega::tarjanunioncheck>(std::string("-cs"))},
      {"tarjanunioncheck", run_check<omega::tarjanunioncheck>(std::string(""))},
      {"dijkstracheck -cs-ds",
       run_check<omega::dijkstracheck>(std::string("-cs-ds"))},
      {"dijkstracheck -cs+ds",
       run_check<omega::dijkstracheck>(std::string("-cs+ds"))},
      {"dijkstracheck +cs-ds",
       run_check<omega::dijkstracheck>(std::string("+cs-ds"))},
      {"dijkstracheck", run_check<omega::dijkstracheck>(std::string(""))},
    };
    const std::pair<const char*, runner> scc_enumerations[] = {
      {"opt_tarjan_scc -cs",
       run_check<omega::opt_tarjan_scc>(std::string("-cs"), false, 0)},
      {"opt_tarjan_scc", run_check<omega::opt_tarjan_scc>(std::string(""))},
      {"opt_dijkstra_scc -cs",
       run_check<omega::opt_dijkstra_scc>(std::string("-cs"), false, 0)},
      {"opt_dijkstra_scc", run_check<omega::opt_dijkstra_scc>(std::string(""))},
    };
    runner ndfs = run_check<omega::opt_ndfs>(std::string(""));
    // A fixed seed makes the 600 automata, and any failing round, reproducible.
    std::mt19937 gen(20261212);
    int nonempty = 0, buchi_nonempty = 0;
    for (int round = 0; round < 600; ++round)
      {
        // Cycles the mark count through 0, 1, 2, 3, so the mark-free case, where any cycle counts,
        // is covered as well.
        int marks = round % 4;
        edge_list g = test::random_graph(gen, marks);
        SCOPED_TRACE("round " + std::to_string(round));
        bool expected = test::oracle_nonempty(g, marks);
        nonempty += expected;
        for (const auto& c: checks)
          EXPECT_EQ(run_on(c.second, g, marks).found, expected) << c.first;
        std::pair<int, int> counts = test::oracle_scc_counts(g);
        // The SCC enumerations must answer false. Their roots_poped_cpt (field 6) must equal the
        // oracle's first count and their trival_scc_ (field 10) its second.
        for (const auto& c: scc_enumerations)
          {
            outcome o = run_on(c.second, g, marks);
            EXPECT_FALSE(o.found) << c.first;
            EXPECT_EQ(keyed_field(o.csv, 6), counts.first) << c.first;
            EXPECT_EQ(keyed_field(o.csv, 10), counts.second) << c.first;
          }
        // The nested DFS is complete for edges carrying every mark.
        quiet_stderr q;
        // The nested DFS is compared with a separate oracle, which only counts edges carrying
        // every mark, not with the generalised one.
        bool buchi = test::oracle_buchi_nonempty(g, marks);
        buchi_nonempty += buchi;
        EXPECT_EQ(run_on(ndfs, g, marks).found, buchi);
      }
    // Both answers are well represented.
    EXPECT_GT(nonempty, 150);
    EXPECT_LT(nonempty, 450);
    EXPECT_GT(buchi_nonempty, 100);
  }
}

#include "omega/fasttgba/fasttgba_explicit.hh"

namespace
{
  // The checks on the explicit fast automaton, whose states are shared
  // and counted: after each check every state holds only the automaton's
  // reference again.
  TEST(FastChecks, ExplicitAutomatonReferencesBalance)
  {
    std::mt19937 gen(7);
    for (int round = 0; round < 60; ++round)
      {
        // Uses one to three marks, never zero, so every automaton registers at least one
        // acceptance name.
        int marks = 1 + round % 3;
        edge_list g = test::random_graph(gen, marks);
        omega::ap_dict aps;
        omega::acc_dict acc;
        for (int i = 0; i < marks; ++i)
          acc.register_acc_for_aut("m" + std::to_string(i), nullptr);
        omega::fasttgbaexplicit aut(&aps, &acc);
        // All states are added before any transition, so each transition's target already exists.
        for (size_t v = 0; v < g.size(); ++v)
          aut.add_state(static_cast<int>(v));
        for (size_t v = 0; v < g.size(); ++v)
          for (auto& e: g[v])
            {
              omega::markset m(acc);
              // An edge with no bits keeps the empty markset `m`; otherwise its bits are or-ed in.
              aut.add_transition(static_cast<int>(v), e.first, omega::cube(aps),
                                 e.second ? m | e.second : m);
            }
        // The instanciator receives the same automaton twice, so every instance shares its states
        // and their reference counts.
        std::vector<const omega::fasttgba*> v = {&aut, &aut};
        omega::simple_instanciator inst(v);
        bool expected = test::oracle_nonempty(g, marks);
        const runner checks[] = {
          run_check<omega::opt_tarjan_ec>(std::string("")),
          run_check<omega::opt_dijkstra_ec>(std::string("")),
          run_check<omega::unioncheck>(std::string("")),
          run_check<omega::tarjanunioncheck>(std::string("")),
          run_check<omega::dijkstracheck>(std::string("")),
        };
        // The checks run one after another on one automaton, so a reference a check fails to drop
        // would show up as `refs_` above 1 before the next check starts.
        for (const runner& r: checks)
          {
            EXPECT_EQ(r(&inst).found, expected) << "round " << round;
            for (size_t s = 0; s < g.size(); ++s)
              EXPECT_EQ(aut.get_state(static_cast<int>(s))->refs_, 1);
          }
      }
  }
}
