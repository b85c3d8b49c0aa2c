// Tests of the state-space, Graphviz and file writers of the driver.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/fasttgbaalgos/dotty_dfs.hh"
#include "omega/fasttgbaalgos/reach_dfs.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgbaalgos/dotty.hh"
#include "src/writers.hh"
#include "tests/src/output_dir.hh"
#include "tests/support/graph_automaton.hh"
#include "tests/support/props.hh"
#include "tests/support/run_program.hh"

namespace
{
  using test::edge;
  using test::graph;

  // Lists g with the state-space visitor and checks that no int_state outlives the listing.
  std::string state_space_of(const graph& g)
  {
    test::graph_automaton a(g);
    // With annotate set, the expected listings carry each edge's label on the line after its
    // transition.
    a.annotate = true;
    std::ostringstream os;
    {
      XYZ::marking_graph_visitor v(&a, os);
      // The visitor is destroyed before live is counted and os is read.
      v.run();
    }
    EXPECT_EQ(test::int_state::live, 0);
    return os.str();
  }

  std::string totals(int states, int transitions)
  {
    // The footer's spacing and spelling must match the writer's text exactly.
    return "\nThe number of  states is         " + std::to_string(states)
           + "\nThe number of  transtions  is    " + std::to_string(transitions)
           + "\n";
  }

  TEST(StateSpace, DepthFirstListing)
  {
    struct
    {
      const char* name;
      graph g;
      std::string text;
    } cases[] = {
      {"single state without successor", graph(1),
       "\n\nState 1: s0\n" + totals(1, 0)},
      // Depth first: s1 is listed and left before the second edge of s0;
      // the edges back to known states reuse their numbers.
      {"back edges and a self-loop",
       {{{1, bddtrue, bddfalse, "a"}, {2, bddtrue, bddfalse, "b"}},
        {{0, bddtrue, bddfalse, "c"}},
        {{2, bddtrue, bddfalse, "d"}}},
       "\n\nState 1: s0\n"
       "\nTrantion 1:  1 -> 2\na\n"
       "\n\nState 2: s1\n"
       "\nTrantion 2:  2 -> 1\nc\n"
       "\nTrantion 3:  1 -> 3\nb\n"
       "\n\nState 3: s2\n"
       "\nTrantion 4:  3 -> 3\nd\n"
         + totals(3, 4)},
      // Two edges to one state are two transitions; unreachable s2 is
      // not listed.
      {"parallel edges",
       {{{1, bddtrue, bddfalse, "x"}, {1, bddtrue, bddfalse, "y"}}, {}, {{0}}},
       "\n\nState 1: s0\n"
       "\nTrantion 1:  1 -> 2\nx\n"
       "\n\nState 2: s1\n"
       "\nTrantion 2:  1 -> 2\ny\n"
         + totals(2, 2)},
    };
    // Each case compares the whole listing, so any change in order, spacing or numbering fails it.
    for (const auto& c: cases)
      EXPECT_EQ(state_space_of(c.g), c.text) << c.name;
  }

  TEST(StateSpace, FileIsReplacedAndUnwritableDirectoryFails)
  {
    test::temp_dir dir;
    ASSERT_FALSE(dir.path().empty());
    // The pre-written file is longer than the new listing, so an exact match below shows the
    // writer replaces it rather than overwriting its start.
    const std::string file = dir.path() + XYZ::state_space_file_name;
    {
      std::ofstream old(file);
      old << "an older and much longer state space than the new one\n";
    }
    test::graph_automaton a(graph(1));
    {
      test::output_dir out(dir.path());
      EXPECT_TRUE(XYZ::print_reachability_graph(&a));
    }
    EXPECT_EQ(tmc_test::read_file(file), "\n\nState 1: s0\n" + totals(1, 0));

    // This output_dir stays until the end of the test and points at a subdirectory that does not
    // exist.
    test::output_dir out(dir.path() + "missing/");
    // Writing there fails, and no state may remain after the failed attempt.
    EXPECT_FALSE(XYZ::print_reachability_graph(&a));
    EXPECT_EQ(test::int_state::live, 0);
  }

  TEST(DotGraph, WritesTheGraphvizFormOfThePropertyAutomaton)
  {
    omega::bdd_dict dict;
    {
      // The automaton lives in an inner scope so that its labels are released before the count at
      // the end.
      XYZ::formula_automaton a(&dict);
      // The automaton takes over the labels' references.
      auto* p = a.set_init_state(test::ap("p"));
      auto* q = a.add_state(test::ap("q"));
      a.add_condition(a.create_transition(p, q), test::ap("a"));
      a.create_transition(q, p);

      std::ostringstream expected;
      // The reference text comes straight from dotty_reachable, so the file must hold exactly that
      // text.
      omega::dotty_reachable(expected, &a);
      ASSERT_NE(expected.str().find("digraph"), std::string::npos);

      test::temp_dir dir;
      {
        test::output_dir out(dir.path());
        EXPECT_TRUE(XYZ::print_dot_graph(&a));
      }
      EXPECT_EQ(tmc_test::read_file(dir.path() + XYZ::dot_file_name),
                expected.str());

      test::output_dir out(dir.path() + "missing/");
      // An unwritable directory makes the writer return false.
      EXPECT_FALSE(XYZ::print_dot_graph(&a));
    }
    // Once the automaton is gone, no atomic proposition made for its labels remains.
    EXPECT_EQ(omega::ltl::atomic_prop::instance_count(), 0u);
  }

  // The two writers of fast automata, on a two-state cycle: the file
  // holds what the traversal prints, and a file that cannot be written
  // is reported.
  TEST(FastAutomatonWriters, WriteTheTraversalsText)
  {
    omega::ap_dict aps;
    omega::acc_dict accs;
    omega::fasttgbaexplicit a(&aps, &accs);
    // Registers one acceptance condition, F; mark 0 is set only on the edge 1 -> 2.
    accs.register_acc_for_aut("F", nullptr);
    omega::markset f(accs);
    f.set_mark(0);
    a.add_transition(1, 2, omega::cube(aps), f);
    a.add_transition(2, 1, omega::cube(aps), omega::markset(accs));

    std::ostringstream dot, listing;
    {
      omega::dotty_dfs d(&a, dot);
      d.run();
      omega::reach_dfs r(&a, listing);
      r.run();
    }
    ASSERT_EQ(dot.str().rfind("digraph", 0), 0u) << dot.str();
    // The listing must contain the back edge 2 -> 1.
    ASSERT_NE(listing.str().find("\n@@@transition  2 -> 1\n"),
              std::string::npos)
      << listing.str();

    test::temp_dir dir;
    {
      test::output_dir out(dir.path());
      EXPECT_TRUE(XYZ::print_dot_graph(&a));
      EXPECT_TRUE(XYZ::print_reach_graph(&a));
    }
    EXPECT_EQ(tmc_test::read_file(dir.path() + XYZ::fast_dot_file_name),
              dot.str());
    EXPECT_EQ(tmc_test::read_file(dir.path() + XYZ::state_space_file_name),
              listing.str());

    // Both fast-automaton writers must report the missing directory.
    test::output_dir out(dir.path() + "missing/");
    EXPECT_FALSE(XYZ::print_dot_graph(&a));
    EXPECT_FALSE(XYZ::print_reach_graph(&a));
  }

  TEST(WriteFile, ReportsFailures)
  {
    test::temp_dir dir;
    // A file in an existing directory is written with exactly the given text.
    EXPECT_TRUE(XYZ::write_file(dir.path() + "f", "text"));
    EXPECT_EQ(tmc_test::read_file(dir.path() + "f"), "text");
    EXPECT_FALSE(XYZ::write_file(dir.path() + "no/such/f", "text"));
    // A directory is no file.
    EXPECT_FALSE(XYZ::write_file(dir.path(), "text"));
    // A device that is always full.
    if (std::ifstream("/dev/full"))
      {
        // On Linux /dev/full opens but refuses every write, so 65536 bytes must make write_file
        // return false.
        EXPECT_FALSE(XYZ::write_file("/dev/full", std::string(1 << 16, 'x')));
      }
  }
}
