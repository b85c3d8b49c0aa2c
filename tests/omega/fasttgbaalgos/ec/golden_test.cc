// Every sequential check of fast automata, pinned: its verdict, its
// statistics text and (for the nested DFS) its trace, on a small table of
// automata.  The expected texts live in golden/sequential_checks.txt; a run
// with TMC_UPDATE_GOLDEN=1 in the environment writes that file afresh
// instead of comparing (to be reviewed before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fast_graph.hh"
#include "omega/fasttgbaalgos/ec/dijkstra_scc.hh"
#include "omega/fasttgbaalgos/ec/dijkstracheck.hh"
#include "omega/fasttgbaalgos/ec/ingoing.hh"
#include "omega/fasttgbaalgos/ec/lazycheck.hh"
#include "omega/fasttgbaalgos/ec/opt_dijkstra_scc.hh"
#include "omega/fasttgbaalgos/ec/opt_ndfs.hh"
#include "omega/fasttgbaalgos/ec/opt_tarjan_scc.hh"
#include "omega/fasttgbaalgos/ec/scc_stats.hh"
#include "omega/fasttgbaalgos/ec/tarjan_scc.hh"
#include "omega/fasttgbaalgos/ec/union_scc.hh"
#include "omega/fasttgbaalgos/ec/unioncheck.hh"

namespace
{
  using test::edge_list;

  // The verdict, the statistics text and whatever went to the error
  // stream, as one block of text.
  typedef std::function<std::string(omega::instanciator*)> runner;

  // Builds a runner that keeps the constructor arguments by value, so one runner can be called for
  // each automaton and build a fresh checker every time.
  template <class C, class... A> runner run(A... args)
  {
    return [=](omega::instanciator* i) {
      std::ostringstream trace;
      // The error stream is redirected into a string stream while the check runs; whatever a check
      // writes there becomes the trace section.
      std::streambuf* old = std::cerr.rdbuf(trace.rdbuf());
      std::string res;
      {
        // The checker lives in its own scope so that anything its destructor writes still lands in
        // the captured stream, and so that its states are released before the caller checks the
        // alive counter.
        C c(i, args...);
        bool found = c.check();
        res = std::string(found ? "found" : "empty") + "\n" + c.extra_info_csv()
              + "\n";
      }
      // The old buffer is restored before the captured text is read. A "trace:" section is
      // appended only when something was written.
      std::cerr.rdbuf(old);
      if (!trace.str().empty())
        res += "trace:\n" + trace.str();
      return res;
    };
  }

  // One automaton of the table: for each state, its edges as a target and mark bits, plus the
  // number of acceptance marks declared for it.
  struct graph_case
  {
    const char* name;
    edge_list graph;
    int marks;
  };

  // Mark bits: 1 is m0, 2 is m1.
  const graph_case graphs[] = {
    {"lone state", {{}}, 1},
    {"two-cycle carrying both marks", {{{1, 1}}, {{0, 2}}}, 2},
    {"two-cycle, a third mark missing", {{{1, 1}}, {{0, 2}}}, 3},
    // A component {1, 2, 3} closed by two back edges (several roots merge),
    // a self-loop at 4 with m0 only, and edges into finished components.
    {"nested components, no accepting one",
     {{{1, 1}, {4, 0}},
      {{2, 0}},
      {{3, 2}, {1, 0}},
      {{1, 0}, {5, 0}},
      {{4, 1}, {5, 0}},
      {}},
     2},
    // A finished self-loop, then an accepting cycle that also reaches it.
    {"accepting cycle after a finished one",
     {{{1, 0}, {2, 0}}, {{1, 0}}, {{3, 1}}, {{1, 0}, {2, 0}}},
     1},
  };

  struct check_case
  {
    const char* name;
    runner r;
  };

  std::string all_texts()
  {
    const std::string e;
    // Each entry pairs a block heading with a runner. The option texts are passed unchanged to the
    // check's constructor, and the swarm entries also pass true and 1.
    const check_case checks[] = {
      {"opt_tarjan_scc", run<omega::opt_tarjan_scc>(e)},
      {"opt_tarjan_scc -cs", run<omega::opt_tarjan_scc>(std::string("-cs"))},
      {"opt_tarjan_ec", run<omega::opt_tarjan_ec>(e)},
      {"opt_tarjan_ec -cs", run<omega::opt_tarjan_ec>(std::string("-cs"))},
      {"opt_tarjan_ec swarm", run<omega::opt_tarjan_ec>(e, true, 1)},
      {"opt_dijkstra_scc", run<omega::opt_dijkstra_scc>(e)},
      {"opt_dijkstra_scc -cs",
       run<omega::opt_dijkstra_scc>(std::string("-cs"))},
      {"opt_dijkstra_ec", run<omega::opt_dijkstra_ec>(e)},
      {"opt_dijkstra_ec -cs", run<omega::opt_dijkstra_ec>(std::string("-cs"))},
      {"opt_dijkstra_ec swarm", run<omega::opt_dijkstra_ec>(e, true, 1)},
      {"unioncheck", run<omega::unioncheck>(e)},
      {"unioncheck -cs", run<omega::unioncheck>(std::string("-cs"))},
      {"tarjanunioncheck", run<omega::tarjanunioncheck>(e)},
      {"tarjanunioncheck -cs",
       run<omega::tarjanunioncheck>(std::string("-cs"))},
      {"dijkstracheck", run<omega::dijkstracheck>(e)},
      {"dijkstracheck -cs-ds",
       run<omega::dijkstracheck>(std::string("-cs-ds"))},
      {"dijkstracheck -cs+ds",
       run<omega::dijkstracheck>(std::string("-cs+ds"))},
      {"dijkstracheck +cs-ds",
       run<omega::dijkstracheck>(std::string("+cs-ds"))},
      {"opt_ndfs", run<omega::opt_ndfs>(e)},
      {"opt_ndfs swarm", run<omega::opt_ndfs>(e, true, 1)},
      {"tarjan_scc", run<omega::tarjan_scc>(e)},
      {"tarjan_scc -ds", run<omega::tarjan_scc>(std::string("-ds"))},
      {"dijkstra_scc", run<omega::dijkstra_scc>(e)},
      {"dijkstra_scc -cs-ds", run<omega::dijkstra_scc>(std::string("-cs-ds"))},
      {"dijkstra_scc -cs+ds", run<omega::dijkstra_scc>(std::string("-cs+ds"))},
      {"dijkstra_scc +cs-ds", run<omega::dijkstra_scc>(std::string("+cs-ds"))},
      {"union_scc", run<omega::union_scc>(e)},
      {"union_scc -cs-ds", run<omega::union_scc>(std::string("-cs-ds"))},
      {"union_scc -cs+ds", run<omega::union_scc>(std::string("-cs+ds"))},
      {"union_scc +cs-ds", run<omega::union_scc>(std::string("+cs-ds"))},
      {"lazycheck", run<omega::lazycheck>(e)},
      {"lazycheck -ds", run<omega::lazycheck>(std::string("-ds"))},
      {"ingoing", run<omega::ingoing>(e)},
      {"ingoing -ds", run<omega::ingoing>(std::string("-ds"))},
      {"stats", run<omega::stats>(e)},
      {"stats -ds", run<omega::stats>(std::string("-ds"))},
      {"stats ignoring acceptance", run<omega::stats>(e, true)},
    };
    std::string out;
    // Every check runs on every graph, with a fresh dictionary, automaton and instanciator for
    // each pair, so nothing carries over between blocks. The heading names both, so a mismatch
    // points to a single pair.
    for (const check_case& c: checks)
      for (const graph_case& g: graphs)
        {
          omega::acc_dict acc;
          test::fast_graph aut(g.graph, acc, g.marks);
          test::graph_instanciator inst(&aut);
          out += std::string("== ") + c.name + " on " + g.name + "\n";
          out += c.r(&inst);
          // Every state a check created must be gone once its block is done.
          EXPECT_EQ(test::graph_state::alive, 0) << c.name << " on " << g.name;
        }
    return out;
  }

  // The blocks of a text, each starting with a "== " line.
  std::vector<std::string> blocks(const std::string& text)
  {
    std::vector<std::string> res;
    std::istringstream is(text);
    std::string line;
    while (std::getline(is, line))
      {
        // rfind from position 0 can match only at the start, so this tests for a leading "== ".
        // Lines before the first heading still get a block of their own.
        if (line.rfind("== ", 0) == 0 || res.empty())
          res.emplace_back();
        res.back() += line + "\n";
      }
    return res;
  }

  TEST(FastChecksGolden, StatisticsAndTracesStayPut)
  {
    const std::string path
      = TMC_SOURCE_DIR "/tests/omega/fasttgbaalgos/ec/golden/"
                       "sequential_checks.txt";
    // The texts are computed before the environment is read, so an update run writes exactly what
    // a comparing run would check.
    std::string now = all_texts();
    const char* update = std::getenv("TMC_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the file; any other value, or none, compares.
    if (update && std::string(update) == "1")
      {
        std::ofstream(path) << now;
        GTEST_SKIP() << "wrote " << path;
      }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "cannot read " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    std::vector<std::string> want = blocks(expected.str());
    std::vector<std::string> got = blocks(now);
    // Comparing block by block makes a failure show only the pair that changed. The count is
    // checked first, and fatally, so the loop never indexes past either vector.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i], want[i]);
  }
}
