// Sub-transition counts and the statistics printer's directives.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/check_fixtures.hh"
#include "omega/tgbaalgos/stat_printer.hh"
#include "tests/support/bdd_vars.hh"
#include "tests/support/props.hh"

namespace
{
  using test::edge;
  using test::graph;

  TEST(StatPrinter, SubTransitionsAndDirectives)
  {
    omega::bdd_dict dict;
    test::acc_conds acc(1);
    test::bdd_vars v(2);
    bdd a = v[0], b = v[1];
    // b is met after earlier transitions were counted: their counts
    // double.
    auto aut = test::aut_of(
      dict, graph{{edge{1, a}}, {edge{0, bddtrue}, edge{1, b}}}, acc);
    // The automaton has three transitions over two states but eight sub-transitions, and dump
    // writes the three counts one per line in that order.
    omega::tgba_sub_statistics s = omega::sub_stats_reachable(aut.get());
    EXPECT_EQ(s.sub_transitions, 8u);
    std::ostringstream d;
    s.dump(d);
    EXPECT_EQ(d.str(), "sub trans.: 8\ntransitions: 3\nstates: 2\n");

    const struct
    {
      const char* format;
      const char* text;
    } cases[] = {
      {"no directive", "no directive"},
      {"%t", "8"},
      {"%s states, %e edges, %t sub", "2 states, 3 edges, 8 sub"},
      {"%a %c %S", "1 1 1"},
      {"%d %n %p", "0 1 0"},
      {"%d", "0"},
      {"%f in %r s, 100%%, %x", "p in 1.5 s, 100%, %x"},
    };
    omega::ltl::formula* f = test::ap("p");
    // Each case builds a new printer on the same automaton, formula and time 1.5: %t, %s and %e
    // give the counts above, %f the formula, %r the time, %% a single percent sign, and an unknown
    // directive such as %x is copied unchanged.
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.format);
        std::ostringstream os;
        omega::stat_printer sp(os, c.format);
        sp.print(aut.get(), f, 1.5);
        EXPECT_EQ(os.str(), c.text);
      }
    f->destroy();

    // Without propositions every transition is one sub-transition.
    auto plain = test::aut_of(dict, graph{{edge{1}, edge{0}}, {edge{0}}}, acc);
    s = omega::sub_stats_reachable(plain.get());
    EXPECT_EQ(s.sub_transitions, s.transitions);
    EXPECT_EQ(s.transitions, 3u);
    // Both walks must leave no test::int_state alive.
    EXPECT_EQ(test::int_state::live, 0);
  }
}
