// Run decoration for Graphviz: step numbers, colours, the transitions the
// run takes, and states that are equal or different without an order.
#include <gtest/gtest.h>

#include "tests/support/check_fixtures.hh"
#include "omega/tgbaalgos/rundotdec.hh"

namespace
{
  using test::edge;
  using test::graph;

  omega::tgba_run::step step(int n, bdd acc = bddfalse)
  {
    return omega::tgba_run::step{new test::int_state(n), bddtrue, acc};
  }

  // The decoration of the edge number `e` of state `src`.
  std::string link(omega::tgba_run_dotty_decorator& d, const omega::tgba* a,
                   int src, int e)
  {
    omega::shared_state s = omega::shared_state_of(new test::int_state(src));
    omega::tgba_succ_iterator* i = a->succ_iter(s.get());
    i->first();
    for (int k = 0; k < e; ++k)
      i->next();
    const omega::state* dst = i->current_state();
    std::string res = d.link_decl(a, s.get(), 0, dst, 0, i, "L");
    dst->destroy();
    delete i;
    return res;
  }

  std::string node(omega::tgba_run_dotty_decorator& d, const omega::tgba* a,
                   int n, bool accepting = false)
  {
    omega::shared_state s = omega::shared_state_of(new test::int_state(n));
    return d.state_decl(a, s.get(), 0, nullptr, "S", accepting);
  }

  TEST(RunDecorator, NumbersAndColours)
  {
    omega::bdd_dict dict;
    test::acc_conds acc(1);
    bdd a = acc.all();
    // s0 -> s1 -> s2 -> s1 -> s3 -> s2 ...; s1 also has an edge to s2
    // with other acceptance conditions.
    auto aut = test::aut_of(dict,
                            graph{{edge{1}},
                                  {edge{2}, edge{3}, edge{2, bddtrue, a}},
                                  {edge{1}},
                                  {edge{2, bddtrue, a}},
                                  {}},
                            acc);
    omega::tgba_run run;
    run.prefix = {step(0), step(1)};
    run.cycle = {step(2), step(1), step(3, a)};
    omega::tgba_run_dotty_decorator d(&run);

    EXPECT_EQ(node(d, aut.get(), 0),
              "[label=\"(1)\\nS\", style=bold, color=blue]");
    EXPECT_EQ(node(d, aut.get(), 1),
              "[label=\"(2; 4)\\nS\", style=bold, color=violet]");
    EXPECT_EQ(node(d, aut.get(), 2, true),
              "[label=\"(3)\\nS\", style=bold, color=red, peripheries=2]");
    EXPECT_EQ(node(d, aut.get(), 4, true), "[label=\"S\", peripheries=2]");
    // s1 -> s2 is taken in the prefix, s1 -> s3 in the cycle; the edge
    // with other acceptance conditions is not taken.
    EXPECT_EQ(link(d, aut.get(), 1, 0),
              "[label=\"(2)\\nL\", style=bold, color=blue]");
    EXPECT_EQ(link(d, aut.get(), 1, 1),
              "[label=\"(4)\\nL\", style=bold, color=red]");
    EXPECT_EQ(link(d, aut.get(), 1, 2), "[label=\"L\"]");
    // The last cycle step leads back to the first.
    EXPECT_EQ(link(d, aut.get(), 3, 0),
              "[label=\"(5)\\nL\", style=bold, color=red]");
    EXPECT_EQ(link(d, aut.get(), 0, 0),
              "[label=\"(1)\\nL\", style=bold, color=blue]");
  }

  TEST(RunDecorator, StatesWithoutOrderStayApart)
  {
    // Zone-like states of two locations compare unequal but never
    // negative: each keeps its own step numbers.
    std::vector<test::zone_node> nodes{{0, 0, 0}, {1, 0, 0}};
    test::zone_automaton za(nodes, graph{{edge{1}}, {edge{0}}});
    omega::tgba_run run;
    for (int n: {0, 1, 0})
      run.cycle.push_back(omega::tgba_run::step{
        new test::zone_state(&nodes, n, true), bddtrue, bddfalse});
    omega::tgba_run_dotty_decorator d(&run);
    omega::shared_state s0
      = omega::shared_state_of(new test::zone_state(&nodes, 0, true));
    omega::shared_state s1
      = omega::shared_state_of(new test::zone_state(&nodes, 1, true));
    EXPECT_EQ(d.state_decl(&za, s0.get(), 1, nullptr, "A", false),
              "[label=\"(1, 3)\\nA\", style=bold, color=red]");
    EXPECT_EQ(d.state_decl(&za, s1.get(), 2, nullptr, "B", false),
              "[label=\"(2)\\nB\", style=bold, color=red]");
  }
}
