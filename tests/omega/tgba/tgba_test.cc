// Tests of the defaults of the automaton interface.
#include <gtest/gtest.h>

#include "tests/support/bdd_vars.hh"
#include "tests/support/graph_automaton.hh"
#include "omega/misc/bddop.hh"
#include "omega/tgba/tgba.hh"

namespace
{
  using test::graph;

  TEST(TgbaInterface, CountsAcceptanceConditionsOnce)
  {
    test::bdd_vars v(4);
    test::graph_automaton none(graph(1));
    EXPECT_EQ(none.number_of_acceptance_conditions(), 0u);

    test::graph_automaton three(graph(1));
    three.neg_ = !(v[0] | v[1] | v[2]);
    three.all_ = omega::compute_all_acceptance_conditions(three.neg_);
    EXPECT_EQ(three.number_of_acceptance_conditions(), 3u);
    // A condition declared after the first count is not counted.
    three.neg_ &= !v[3];
    three.all_ = omega::compute_all_acceptance_conditions(three.neg_);
    EXPECT_EQ(three.number_of_acceptance_conditions(), 3u);
  }

  TEST(TgbaInterface, SupportCacheHoldsOneState)
  {
    test::bdd_vars v(2);
    {
      test::graph_automaton a({{{0, v[0]}, {1, v[1]}}, {{0, !v[0]}}});
      omega::state* s0 = a.get_init_state();
      omega::state* s0b = s0->clone();
      omega::state* s1 = new test::int_state(1);
      EXPECT_EQ(a.support_conditions(s0), v[0] | v[1]);
      // Another object equal to the cached state: no recomputation.
      EXPECT_EQ(a.support_conditions(s0b), v[0] | v[1]);
      EXPECT_EQ(a.support_calls, 1);
      // Alternating states recompute each time.
      EXPECT_EQ(a.support_conditions(s1), !v[0]);
      EXPECT_EQ(a.support_conditions(s0), v[0] | v[1]);
      EXPECT_EQ(a.support_calls, 3);
      EXPECT_EQ(a.support_variables(s0), v[0] & v[1]);
      EXPECT_EQ(a.support_variables(s1), v[0]);
      // The cache kept its own clones: releasing ours is safe.
      s0->destroy();
      s0b->destroy();
      s1->destroy();
      omega::state* again = new test::int_state(0);
      EXPECT_EQ(a.support_conditions(again), v[0] | v[1]);
      again->destroy();
      EXPECT_EQ(test::int_state::live, 2); // the caches' own clones
    }
    // The automaton released the states held by its caches.
    EXPECT_EQ(test::int_state::live, 0);
  }

  TEST(TgbaInterface, Defaults)
  {
    test::graph_automaton a(graph{{{0}}});
    test::graph_automaton b(graph(1));
    omega::state* s = a.get_init_state();
    omega::state* p = a.project_state(s, &a);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, s);
    EXPECT_EQ(p->compare(s), 0);
    EXPECT_EQ(a.project_state(s, &b), nullptr);
    omega::tgba_succ_iterator* it = a.succ_iter(s);
    it->first();
    EXPECT_EQ(a.transition_annotation(it), "");
    delete it;
    p->destroy();
    s->destroy();
    EXPECT_EQ(test::int_state::live, 0);
  }
}
