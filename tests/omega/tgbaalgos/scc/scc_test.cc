// Tests of the strongly connected components of automata.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "tests/support/bdd_vars.hh"
#include "tests/support/graph_automaton.hh"
#include "omega/misc/bddop.hh"
#include "omega/tgbaalgos/scc.hh"

namespace
{
  using test::edge;
  using test::graph;

  // State numbers as a set, so the order of the list does not matter.
  std::set<int> labels(const std::list<const omega::state*>& l)
  {
    std::set<int> res;
    for (const omega::state* s: l)
      res.insert(static_cast<const test::int_state*>(s)->n);
    return res;
  }

  // The lookup state is built only for `scc_of_state` and destroyed right after, which keeps
  // `live` at zero for `TearDown`.
  unsigned scc_of(const omega::scc_map& m, int n)
  {
    test::int_state* s = new test::int_state(n);
    unsigned res = m.scc_of_state(s);
    s->destroy();
    return res;
  }

  class SccMap : public ::testing::Test
  {
  protected:
    // Every test must release every state it met.
    void TearDown() override { EXPECT_EQ(test::int_state::live, 0); }

    test::bdd_vars v{3};
    bdd p = v[0], q = v[1], r = v[2];
  };

  TEST_F(SccMap, SingleStates)
  {
    {
      test::graph_automaton a(graph(1));
      omega::scc_map m(&a);
      m.build_map();
      ASSERT_EQ(m.scc_count(), 1u);
      EXPECT_EQ(m.initial(), 0u);
      // Trivial: one state without a self-loop.
      EXPECT_TRUE(m.trivial(0));
      EXPECT_FALSE(m.accepting(0));
      EXPECT_EQ(m.self_loops(), 0u);
      EXPECT_TRUE(m.cond_set_of(0).empty());
      EXPECT_EQ(m.ap_set_of(0), bddtrue);
      EXPECT_EQ(m.aprec_set_of(0), bddtrue);
      EXPECT_EQ(labels(m.states_of(0)), std::set<int>{0});
    }
    {
      // A self-loop without acceptance conditions in the automaton.
      test::graph_automaton a({{{0, p & !q}}});
      omega::scc_map m(&a);
      m.build_map();
      ASSERT_EQ(m.scc_count(), 1u);
      EXPECT_FALSE(m.trivial(0));
      // With no acceptance conditions in the automaton, any cycle is accepting.
      EXPECT_TRUE(m.accepting(0));
      EXPECT_EQ(m.self_loops(), 1u);
      EXPECT_EQ(m.cond_set_of(0), omega::scc_map::cond_set{p & !q});
      // The variables of `p & !q`, all positive: the support of its conditions.
      EXPECT_EQ(m.ap_set_of(0), p & q);
    }
  }

  TEST_F(SccMap, SelfLoopAcceptance)
  {
    // Acceptance conditions on r and q (as acceptance variables).
    bdd neg = !(q | r);
    // With `neg` being `!q & !r`, `all` is `q & !r | r & !q`, the two conditions written as full
    // products.
    bdd all = omega::compute_all_acceptance_conditions(neg);
    bdd acc_q = q & !r, acc_r = r & !q;
    struct
    {
      bdd acc;
      bool accepting;
    } cases[] = {
      {bddfalse, false},
      {acc_q, false},
      {acc_q | acc_r, true},
    };
    for (auto& c: cases)
      {
        test::graph_automaton a({{{0, p, c.acc}}});
        a.neg_ = neg;
        a.all_ = all;
        omega::scc_map m(&a);
        m.build_map();
        EXPECT_EQ(m.accepting(0), c.accepting);
        EXPECT_EQ(m.acc_set_of(0), c.acc);
        // Full-product form: the members' variables positive together.
        // Full-product form: the members' variables positive, the others
        // negative.
        EXPECT_EQ(m.useful_acc_of(0), c.acc == bddfalse ? neg
                                      : c.acc == acc_q  ? acc_q
                                                        : q & r);
      }
  }

  // Components are numbered as they are completed: the sink 2 gets 0 and the initial state 0 gets
  // 2.
  TEST_F(SccMap, ChainAndStatistics)
  {
    // 0 -> 1 -> 2, plus a second transition 0 -> 1.
    test::graph_automaton a({{{1, p}, {1, q}}, {{2, r}}, {}});
    omega::scc_map m(&a);
    m.build_map();
    ASSERT_EQ(m.scc_count(), 3u);
    EXPECT_EQ(scc_of(m, 2), 0u);
    EXPECT_EQ(scc_of(m, 1), 1u);
    EXPECT_EQ(scc_of(m, 0), 2u);
    EXPECT_EQ(m.initial(), 2u);
    for (unsigned n = 0; n < 3; ++n)
      EXPECT_TRUE(m.trivial(n));
    // One entry per successor component, conditions joined.
    EXPECT_EQ(m.succ(2), (omega::scc_map::succ_type{{1, p | q}}));
    EXPECT_EQ(m.succ(1), (omega::scc_map::succ_type{{0, r}}));
    EXPECT_TRUE(m.succ(0).empty());
    // The variables of every condition reachable from the initial component: `p` and `q` from its
    // own arcs, `r` from 1 -> 2.
    EXPECT_EQ(m.aprec_set_of(2), bdd_support(p | q) & r);

    omega::scc_stats s = omega::build_scc_stats(m);
    EXPECT_EQ(s.scc_total, 3u);
    // No component is accepting, so all three count as dead, and the chain is a single path to the
    // one sink.
    EXPECT_EQ(s.dead_scc, 3u);
    EXPECT_EQ(s.acc_scc, 0u);
    EXPECT_EQ(s.dead_paths, 1u);
    EXPECT_EQ(s.acc_paths, 0u);
    EXPECT_EQ(s.useless, std::vector<bool>(3, true));
    std::ostringstream os;
    s.dump(os);
    EXPECT_EQ(os.str(), "total SCCs: 3\naccepting SCCs: 0\ndead SCCs: 3\n"
                        "accepting paths: 0\ndead paths: 1\n");
  }

  TEST_F(SccMap, CyclesMerge)
  {
    // 0 -> 1 -> 0 is one component; its ap_set comes from the arc that
    // closed the cycle (1 -> 0) only.
    test::graph_automaton a({{{1, p}}, {{0, q & r}}});
    omega::scc_map m(&a);
    m.build_map();
    ASSERT_EQ(m.scc_count(), 1u);
    EXPECT_EQ(labels(m.states_of(0)), (std::set<int>{0, 1}));
    // The set holds the conditions of both arcs of the cycle, while `ap_set_of` keeps only the
    // closing arc.
    EXPECT_EQ(m.cond_set_of(0), (omega::scc_map::cond_set{p, q & r}));
    EXPECT_EQ(m.ap_set_of(0), q & r);
    EXPECT_FALSE(m.trivial(0));
  }

  TEST_F(SccMap, ConstantConditionsAddNoVariable)
  {
    // A condition true (or false) depends on no variable: it leaves the
    // sets as the other conditions make them, never false.
    const struct
    {
      const char* name;
      graph g;
      bdd ap;    // of the component of 0
      bdd aprec; // of the initial component
    } cases[] = {
      {"true self-loop", {{{0}}}, bddtrue, bddtrue},
      {"cycle closed by true", {{{1, p}}, {{0}}}, bddtrue, bddtrue},
      {"true arc to a component", {{{1}}, {{1, p}}}, bddtrue, p},
      {"true and false arcs beside a condition",
       {{{1}, {2, q}, {3, bddfalse}}, {}, {}, {}},
       bddtrue,
       q},
      {"cycle closed by true and by q", {{{1, p}}, {{0}, {1, q}}}, q, q},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.name);
        test::graph_automaton a(c.g);
        omega::scc_map m(&a);
        m.build_map();
        EXPECT_EQ(m.ap_set_of(scc_of(m, 0)), c.ap);
        EXPECT_EQ(m.aprec_set_of(m.initial()), c.aprec);
      }
  }

  TEST_F(SccMap, NestedComponentsAndPaths)
  {
    // Components: {0,1,2} (cycles 0->1->0 and 0->1->2->0), the trivial
    // {3}, the accepting {4,5} reached from {0,1,2} directly and through
    // {3}, and the dead sink {6}.
    bdd neg = !r;
    bdd acc = r;
    test::graph_automaton a({
      {{1, p}, {3, bddtrue}},            // 0
      {{2, q}, {0, !p}},                 // 1
      {{0, bddtrue}, {6, p}, {4, q}},    // 2
      {{4, bddtrue}},                    // 3
      {{5, q, acc}},                     // 4
      {{4, bddtrue, acc}, {6, bddtrue}}, // 5
      {},                                // 6
    });
    a.neg_ = neg;
    a.all_ = acc;
    omega::scc_map m(&a);
    m.build_map();
    ASSERT_EQ(m.scc_count(), 4u);
    unsigned c012 = scc_of(m, 0), c3 = scc_of(m, 3), c45 = scc_of(m, 4),
             c6 = scc_of(m, 6);
    EXPECT_EQ(scc_of(m, 1), c012);
    EXPECT_EQ(scc_of(m, 2), c012);
    EXPECT_EQ(scc_of(m, 5), c45);
    // Four components numbered 0 to 3; the initial one is completed last, so it gets 3.
    EXPECT_EQ(m.initial(), 3u);
    EXPECT_EQ(c012, 3u);
    // Successors always have smaller numbers.
    for (unsigned n = 0; n < m.scc_count(); ++n)
      for (auto& s: m.succ(n))
        EXPECT_LT(s.first, n);
    EXPECT_TRUE(m.accepting(c45));
    EXPECT_FALSE(m.accepting(c012));
    EXPECT_TRUE(m.trivial(c3));
    EXPECT_EQ(labels(m.states_of(c012)), (std::set<int>{0, 1, 2}));
    // Conditions are kept as a set, so the two `bddtrue` arcs (0 -> 3 and 2 -> 0) count once.
    EXPECT_EQ(m.cond_set_of(c012).size(), 4u); // p, q, !p, true

    // This overload builds the component map from the automaton itself.
    omega::scc_stats s = omega::build_scc_stats(&a);
    EXPECT_EQ(s.scc_total, 4u);
    EXPECT_EQ(s.acc_scc, 1u);
    EXPECT_EQ(s.dead_scc, 1u); // {6}
    // Paths from the initial component: via {3} or directly to {4,5}
    // (accepting), and to {6} directly or through {3}, {4,5}.
    EXPECT_EQ(s.acc_paths, 2u);
    EXPECT_EQ(s.dead_paths, 3u);
    EXPECT_TRUE(s.useless[c6]);
    EXPECT_FALSE(s.useless[c3]);
    EXPECT_FALSE(s.useless[c012]);
    // `r` is the only acceptance condition met inside an accepting component.
    EXPECT_EQ(s.useful_acc, r);
    EXPECT_EQ(s.self_loops, 0u);
  }

  TEST_F(SccMap, LongChainsNeedNoDeepRecursion)
  {
    // One component per state, so a traversal that recursed once per state would go 100000 calls
    // deep.
    const int n = 100000;
    graph g(n);
    for (int i = 0; i + 1 < n; ++i)
      g[i].push_back(edge{i + 1, i % 2 ? p : q});
    test::graph_automaton a(g);
    omega::scc_map m(&a);
    m.build_map();
    EXPECT_EQ(m.scc_count(), static_cast<size_t>(n));
    // The conditions alternate between `p` and `q`, so both variables are reachable from the
    // initial state.
    EXPECT_EQ(m.aprec_set_of(m.initial()), p & q);
    omega::scc_stats s = omega::build_scc_stats(m);
    // The chain is one path ending in one sink, and no component is accepting.
    EXPECT_EQ(s.dead_paths, 1u);
    EXPECT_EQ(s.dead_scc, static_cast<unsigned>(n));
  }
}
