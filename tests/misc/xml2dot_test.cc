// The Graphviz writer: the declaration box, one cluster per template with
// flagged locations, the start arrow and labelled edges.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "misc/xml2dot.hh"
#include "tests/support/print_model.hh"

using namespace NTA;

namespace
{
  // emptyBox is the start of every graph up to the opening quote of the declaration label. The
  // global declarations, with \n escapes, go between it and boxEnd.
  const char* const emptyBox
    = "\ndigraph nta{"
      "\n\n    subgraph cluster_Decl { \n        label=\"globalDecl:\"  "
      "\n        lableloc = \"t\" \n        decl [label=\"";
  const char* const boxEnd = "\", lableloc = \"t\", shape = plaintext];  }";

  // The tail is copied just before the final closing brace, as the rankdir case shows.
  std::string graph(TimedAutomataSystem& system, const std::string& tail)
  {
    std::ostringstream out;
    xml2dot(out, system, tail);
    return out.str();
  }

  // Templates are numbered from 1. Each cluster starts with the invisible node name0, from which
  // the arrow to the initial location starts.
  std::string cluster(int number, const std::string& name)
  {
    return "\n\n    subgraph cluster_Proc" + std::to_string(number)
           + "{  \n        label=\"" + name + "\"   \n        lableloc = \"t\" "
           + "\n          " + name + "0  [label=\"\", style=invis, height=0]";
  }

  TEST(GraphvizWriter, SystemWithoutTemplates)
  {
    // Only the global clock: the declaration label is empty.
    TimedAutomataSystem system;
    EXPECT_EQ(std::string(emptyBox) + boxEnd + "\n}", graph(system, ""));
    EXPECT_EQ(std::string(emptyBox) + boxEnd + "\n  rankdir=LR;\n}",
              graph(system, "\n  rankdir=LR;"));
  }

  TEST(GraphvizWriter, LocationsFlagsAndEdgeLabels)
  {
    // The model has invariants, both flag orders, committed, uncontrollable and label-free edges,
    // and a template with a single location.
    Model m("const int N = 2; clock x; int v[N] = { 1, 2 }; chan c;\n"
            "void f() { }\n"
            "process P() { state a {x <= 3}, b, d, e; urgent b; buchi b;\n"
            "  buchi d; urgent d; commit e; init a;\n"
            "  trans a -> b { },\n"
            "        b -> d { guard x > 1; assign x = 0; },\n"
            "        d -u-> e { guard v[0] > 0; sync c!; assign v[1] = 2; },\n"
            "        e -> a { sync c?; };\n}\n"
            "process Q() { state q; init q; }\n"
            "system P, Q;");
    // The declaration box holds only variables, so f does not appear in it. The flags come in the
    // reverse of their declaration order: b is declared urgent and then buchi, so it reads
    // Buchi,Urgent. The guard, sync and assignment texts are joined by \n escapes, and the -u->
    // edge is drawn dashed.
    EXPECT_EQ(std::string(emptyBox)
                + "const int N = 2;\\nclock x;\\nint v[N] = { 1, 2 };\\n"
                  "chan c;\\n"
                + boxEnd + cluster(1, "P")
                + "\n          P_a [label=\" a\\nx <= 3\" ]; "
                  "\n          P_b [label=\" b\\nBuchi,Urgent\" ]; "
                  "\n          P_d [label=\" d\\nUrgent,Buchi\" ]; "
                  "\n          P_e [label=\" e\\nCommit\" ]; "
                  "\n \n         P0  -> P_a"
                  "\n         P_a -> P_b  [ label=\"\"]"
                  "\n         P_b -> P_d  [ label=\" x > 1 \\n x = 0 \"]"
                  "\n         P_d -> P_e  [ label=\" v[0] > 0 \\n c! \\n "
                  "v[1] = 2 \", style=dashed]"
                  "\n         P_e -> P_a  [ label=\" c? \"]"
                  "}\n"
                + cluster(2, "Q")
                + "\n          Q_q [label=\" q\" ]; "
                  "\n \n         Q0  -> Q_q}\n"
                  "\n}",
              graph(m.system, ""));
  }
}
