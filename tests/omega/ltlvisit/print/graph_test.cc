// Tests of the Graphviz and debug dumps of formulas.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/dotty.hh"
#include "omega/ltlvisit/dump.hh"
#include "tests/support/formula_fixtures.hh"

namespace
{
  using namespace omega::ltl;
  using fixtures::held;

  // Renders f with dotty into one string, so each case can compare the whole Graphviz text at
  // once.
  std::string graph(const formula* f)
  {
    std::ostringstream os;
    dotty(os, f);
    return os.str();
  }

  // The cases show that nodes are numbered 0, 1, ... in depth-first order of first visit.
  // Operators get a plain label and leaves get shape=box. A node reached again, like the shared a
  // of (U a a) or the p under both Or and W, is drawn once but gets a new edge each time. Timed
  // labels drop the clock name: U[x<=5] is drawn as U[<=5].
  TEST(Dotty, Graphs)
  {
    struct
    {
      const char* f;
      const char* graph;
    } cases[] = {
      {"a", "digraph G {\n  0 [label=\"a\", shape=box];\n}\n"},
      // A shared operand is drawn once, with one edge per occurrence.
      {"(U a a)", "digraph G {\n"
                  "  0 [label=\"U\"];\n"
                  "  0 -> 1;\n"
                  "  1 [label=\"a\", shape=box];\n"
                  "  0 -> 1;\n"
                  "}\n"},
      {"(& (X a) (! 1) (X a))", "digraph G {\n"
                                "  0 [label=\"And\"];\n"
                                "  0 -> 1;\n"
                                "  1 [label=\"X\"];\n"
                                "  1 -> 2;\n"
                                "  2 [label=\"a\", shape=box];\n"
                                "  0 -> 3;\n"
                                "  3 [label=\"Not\"];\n"
                                "  3 -> 4;\n"
                                "  4 [label=\"1\", shape=box];\n"
                                "}\n"},
      {"(U[x<=5] a b)", "digraph G {\n"
                        "  0 [label=\"U[<=5]\"];\n"
                        "  0 -> 1;\n"
                        "  1 [label=\"a\", shape=box];\n"
                        "  0 -> 2;\n"
                        "  2 [label=\"b\", shape=box];\n"
                        "}\n"},
      {"(SR[y>-1] 0 b)", "digraph G {\n"
                         "  0 [label=\"SR[>\"];\n"
                         "  0 -> 1;\n"
                         "  1 [label=\"0\", shape=box];\n"
                         "  0 -> 2;\n"
                         "  2 [label=\"b\", shape=box];\n"
                         "}\n"},
      {"(G (| (W p q) p))", "digraph G {\n"
                            "  0 [label=\"G\"];\n"
                            "  0 -> 1;\n"
                            "  1 [label=\"Or\"];\n"
                            "  1 -> 2;\n"
                            "  2 [label=\"p\", shape=box];\n"
                            "  1 -> 3;\n"
                            "  3 [label=\"W\"];\n"
                            "  3 -> 2;\n"
                            "  3 -> 4;\n"
                            "  4 [label=\"q\", shape=box];\n"
                            "}\n"},
    };
    for (const auto& c: cases)
      {
        held f(c.f);
        // The formula text follows a failure message so that the failing row can be told apart.
        EXPECT_EQ(graph(f), c.graph) << c.f;
      }
  }

  TEST(Dotty, TimedNextAndClockAtoms)
  {
    held t("(R[x<=5] a b)");
    // timed_next wraps a clone, so t keeps its own reference and can still be asked for its clock,
    // constraint and reset below.
    held n(timed_next::instance(t.get()->clone()));
    std::string g = graph(n);
    // Drawing the pending obligation numbers the operator's clock.
    int clock = static_cast<const tbinop*>(t.get())->generateClock();
    // The bound is rewritten as (-xN)+5, where N is the number generateClock returns once the
    // graph is drawn; with N = 3 the label reads R[<=(-x3)+5].
    EXPECT_EQ(g, "digraph G {\n"
                 "  0 [label=\"R[<=(-x"
                   + std::to_string(clock)
                   + ")+5]\"];\n"
                     "  0 -> 1;\n"
                     "  1 [label=\"a\", shape=box];\n"
                     "  0 -> 2;\n"
                     "  2 [label=\"b\", shape=box];\n"
                     "}\n");

    held cc(static_cast<const tbinop*>(t.get())->cc());
    held reset(static_cast<const tbinop*>(t.get())->reset());
    // Clones of both clock atoms go under one And, so a single graph shows them as two boxed
    // leaves.
    held both(
      multop::instance(multop::And, cc.get()->clone(), reset.get()->clone()));
    // The expected labels come from the atoms themselves, so the check does not depend on which
    // clock number was handed out.
    std::string label_cc
      = static_cast<const atomic_clock_constraint*>(cc.get())->str_for_cc();
    std::string label_reset
      = static_cast<const clock_reset*>(reset.get())->name();
    std::string gb = graph(both);
    // Only the presence of each boxed leaf is checked, not their order or node numbers.
    EXPECT_NE(gb.find("[label=\"" + label_cc + "\", shape=box]"),
              std::string::npos)
      << gb;
    EXPECT_NE(gb.find("[label=\"" + label_reset + "\", shape=box]"),
              std::string::npos)
      << gb;
  }

  // The debug text nests constructor-like wrappers (binop, unop, AP), with the operator name as
  // the first argument.
  TEST(Dump, DebugText)
  {
    held f("(U a (! b))");
    std::ostringstream os;
    dump(os, f);
    EXPECT_EQ(os.str(), "binop(U, AP(a), unop(Not, AP(b)))");
    held p("a");
    std::ostringstream os2;
    dump(os2, p);
    // A lone proposition prints as AP(name) with no outer wrapper.
    EXPECT_EQ(os2.str(), "AP(a)");
  }
}
