// Tests of the Graphviz form of a component map.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/graph_automaton.hh"
#include "tests/support/props.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/misc/escape.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/bddprint.hh"
#include "omega/tgba/formula2bdd.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/scc.hh"

namespace
{
  using omega::ltl::formula;

  // `dict` is declared before `aut` because `aut` keeps its address. Members are destroyed in
  // reverse order, so `aut` goes first.
  class SccDot : public ::testing::Test
  {
  protected:
    bdd var(const char* name) { return test::prop(dict, name, &aut); }

    // The text `dump_scc_dot` puts in a label, before escaping.
    std::string text(bdd b) { return omega::bdd_format_formula(&dict, b); }

    omega::bdd_dict dict;
    omega::tgba_explicit_string aut{&dict};
  };

  // The invisible node `i` points at the initial component 2; bold marks the accepting component
  // 0; arc labels are the escaped text of the conditions.
  TEST_F(SccDot, Plain)
  {
    // a -> b -> b (a loop, accepting since there is no condition to meet),
    // a -> c; components: b 0, c 1, a 2.
    bdd p = var("p");
    aut.create_transition("a", "b")->condition = p;
    aut.create_transition("b", "b");
    aut.create_transition("a", "c")->condition = !p;
    std::ostringstream os;
    // Given the automaton itself, `dump_scc_dot` builds the component map on its own.
    omega::dump_scc_dot(&aut, os);
    EXPECT_EQ(os.str(), "digraph G {\n"
                        "  i [label=\"\", style=invis, height=0]\n"
                        "  i -> 2\n"
                        "  2 [shape=box,label=\"2\"]\n"
                        "  2 -> 0 [label=\""
                          + omega::escape_str(text(p))
                          + "\"]\n"
                            "  2 -> 1 [label=\""
                          + omega::escape_str(text(!p))
                          + "\"]\n"
                            "  0 [shape=box,style=bold,label=\"0\"]\n"
                            "  1 [shape=box,label=\"1\"]\n"
                            "}\n");
  }

  // a -p-> b and b -> a carrying `acc` form one component of two states.
  TEST_F(SccDot, Verbose)
  {
    bdd p = var("p");
    formula* f = test::ap("f");
    aut.declare_acceptance_condition(f->clone());
    bdd acc = aut.get_acceptance_condition(f);
    aut.create_transition("a", "b")->condition = p;
    aut.create_transition("b", "a")->acceptance_conditions = acc;
    omega::scc_map m(&aut);
    m.build_map();
    std::ostringstream os;
    // The third argument asks for the verbose labels.
    omega::dump_scc_dot(m, os, true);
    // Conditions come in the order of their BDD nodes: true first.
    std::string expected_label
      = "0 (2 states)\\naccs="
        + omega::escape_str(omega::bdd_format_accset(&dict, acc)) + "\\nconds=["
        + omega::escape_str(text(bddtrue)) + ", " + omega::escape_str(text(p))
        + "]\\n AP=[" + omega::escape_str(omega::bdd_format_sat(&dict, bddtrue))
        + "]\\n APrec=["
        + omega::escape_str(omega::bdd_format_sat(&dict, bddtrue))
        + "]\\n useful=["
        + omega::escape_str(omega::bdd_format_accset(&dict, m.useful_acc_of(0)))
        + "]";
    // Only this node's line is searched for; on failure the whole output is printed.
    EXPECT_NE(os.str().find("  0 [shape=box,style=bold,label=\""
                            + expected_label + "\"]\n"),
              std::string::npos)
      << os.str();
  }
}
