// Completion and explicit copies.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "tests/support/small_automata.hh"
#include "omega/tgbaalgos/complete.hh"
#include "omega/tgbaalgos/dupexp.hh"
#include "tests/support/graph_automaton.hh"

namespace
{
  // The transitions `test::edges_of` reports, in order.
  typedef std::vector<test::seen_edge> edges;

  // `add_state` is not const; it is called only with numbers the copy is expected to hold.
  const omega::state* st(const omega::tgba_explicit_number& a, int n)
  {
    return const_cast<omega::tgba_explicit_number&>(a).add_state(n);
  }

  // Complete input: no sink 0 is made, and states are renumbered from 1 starting at the initial
  // state.
  TEST(Completion, CompleteInputIsANumberedCopy)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x"});
    bdd x = b.acc("x");
    bdd a = b.p("a");
    b.edge("s", "t", a, x);
    b.edge("s", "t", !a, x);
    b.edge("t", "s", bddtrue);
    std::unique_ptr<omega::tgba_explicit_number> c(
      omega::tgba_complete(b.aut.get()));
    EXPECT_FALSE(c->has_state(0));
    EXPECT_EQ(c->num_states(), 2u);
    EXPECT_EQ(c->format_state(c->get_init_state()), "1");
    // The two transitions s -> t on `a` and on `!a` come out as one transition on true, still
    // carrying `x`.
    EXPECT_EQ(test::edges_of(c.get(), st(*c, 1)), (edges{{"2", bddtrue, x}}));
    EXPECT_EQ(test::edges_of(c.get(), st(*c, 2)),
              (edges{{"1", bddtrue, bddfalse}}));
    EXPECT_EQ(c->all_acceptance_conditions(),
              b.aut->all_acceptance_conditions());
  }

  TEST(Completion, MissingValuationsLeadToTheSink)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x", "y"});
    bdd x = b.acc("x");
    bdd y = b.acc("y");
    bdd a = b.p("a");
    bdd pb = b.p("b");
    b.edge("s", "t", a, x);
    b.edge("s", "s", pb & !a, y);
    b.state("t");
    std::unique_ptr<omega::tgba_explicit_number> c(
      omega::tgba_complete(b.aut.get()));
    // The completing transition comes first and carries the first
    // transition's acceptance conditions.
    EXPECT_EQ(test::edges_of(c.get(), st(*c, 1)),
              (edges{{"0", (!a) & (!pb), x}, {"2", a, x}, {"1", pb & !a, y}}));
    // A state without transitions goes to the sink under true, without
    // acceptance.
    EXPECT_EQ(test::edges_of(c.get(), st(*c, 2)),
              (edges{{"0", bddtrue, bddfalse}}));
    EXPECT_EQ(test::edges_of(c.get(), st(*c, 0)),
              (edges{{"0", bddtrue, bddfalse}}));
    // The sink is printed as its number, 0.
    EXPECT_EQ(c->format_state(st(*c, 0)), "0");
  }

  TEST(Completion, InputWithoutAcceptanceGetsOneCondition)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    bdd a = b.p("a");
    b.edge("s", "s", a);
    std::unique_ptr<omega::tgba_explicit_number> c(
      omega::tgba_complete(b.aut.get()));
    EXPECT_EQ(c->number_of_acceptance_conditions(), 1u);
    // Every transition of state 1 carries the added condition; the sink's loop carries none.
    bdd acc = c->all_acceptance_conditions();
    EXPECT_EQ(test::edges_of(c.get(), st(*c, 1)),
              (edges{{"0", !a, acc}, {"1", a, acc}}));
    EXPECT_EQ(test::edges_of(c.get(), st(*c, 0)),
              (edges{{"0", bddtrue, bddfalse}}));
  }

  // Whether every reachable state has a transition for every valuation.
  bool is_complete(const omega::tgba_explicit_number& a)
  {
    // Numbers run from 0 (the sink, if any) to `num_states()`, since states are numbered from 1;
    // `has_state` skips the numbers that are absent.
    for (int n = 0; n <= static_cast<int>(a.num_states()); ++n)
      if (a.has_state(n))
        {
          bdd all = bddfalse;
          for (const test::seen_edge& e: test::edges_of(&a, st(a, n)))
            all |= e.cond;
          // The conditions of all transitions joined must cover every valuation.
          if (all != bddtrue)
            return false;
        }
    return true;
  }

  TEST(Completion, SameLanguageOnRandomAutomata)
  {
    std::mt19937 gen(23);
    for (int i = 0; i < 100; ++i)
      {
        omega::bdd_dict dict;
        auto aut = test::build_random(dict, test::random_graph_desc(gen));
        std::unique_ptr<omega::tgba_explicit_number> c(
          omega::tgba_complete(aut.get()));
        EXPECT_TRUE(is_complete(*c));
        // Checks that the completion accepts the same random words as the input.
        test::expect_same_words(gen, aut.get(), {c.get()}, i);
      }
  }

  // i -> left, i -> right, left -> bottom, right -> bottom.
  struct diamond
  {
    explicit diamond(omega::bdd_dict& dict)
      : b(dict)
    {
      b.edge("i", "left");
      b.edge("i", "right");
      b.edge("left", "bottom");
      b.edge("right", "bottom");
    }
    test::builder b;
  };

  // Breadth first numbers i, left, right, bottom; depth first reaches bottom through left before
  // it visits right.
  TEST(Copies, BreadthAndDepthFirstNumbering)
  {
    omega::bdd_dict dict;
    diamond d(dict);
    struct ccase
    {
      bool bfs;
      std::vector<std::string> names; // of copies 1, 2, 3, 4
    };
    const ccase cases[] = {
      {true, {"i", "left", "right", "bottom"}},
      {false, {"i", "left", "bottom", "right"}},
    };
    for (const ccase& c: cases)
      {
        // `rel` maps each state of the copy to a state of the source.
        omega::dupexp_state_map rel;
        std::unique_ptr<omega::tgba_explicit_number> copy(
          c.bfs ? omega::tgba_dupexp_bfs(d.b.aut.get(), rel)
                : omega::tgba_dupexp_dfs(d.b.aut.get(), rel));
        ASSERT_EQ(rel.size(), 4u);
        for (int n = 1; n <= 4; ++n)
          {
            const omega::state* s = st(*copy, n);
            ASSERT_EQ(rel.count(s), 1u);
            EXPECT_EQ(d.b.aut->format_state(rel[s]), c.names[n - 1]);
            EXPECT_EQ(copy->format_state(s), std::to_string(n));
          }
        // The mapped states must be destroyed by the caller.
        for (auto& i: rel)
          i.second->destroy();
        std::unique_ptr<omega::tgba_explicit_number> plain(
          c.bfs ? omega::tgba_dupexp_bfs(d.b.aut.get())
                : omega::tgba_dupexp_dfs(d.b.aut.get()));
        EXPECT_EQ(test::count(plain.get()), test::count(d.b.aut.get()));
        // `left` is always 2; `right` is 3 breadth first and 4 depth first.
        EXPECT_EQ(test::edges_of(plain.get(), plain->get_init_state()),
                  (edges{{"2", bddtrue, bddfalse},
                         {c.bfs ? "3" : "4", bddtrue, bddfalse}}));
      }
  }

  TEST(Copies, InitialStateWithoutTransitions)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.state("alone");
    std::unique_ptr<omega::tgba_explicit_number> plain(
      omega::tgba_dupexp_dfs(b.aut.get()));
    // Without a map, a lone initial state without transitions yields a copy with no states.
    EXPECT_EQ(plain->num_states(), 0u);
    omega::dupexp_state_map rel;
    std::unique_ptr<omega::tgba_explicit_number> mapped(
      omega::tgba_dupexp_bfs(b.aut.get(), rel));
    // With a map, the same input yields one state numbered 1.
    EXPECT_EQ(mapped->num_states(), 1u);
    EXPECT_EQ(rel.size(), 1u);
    EXPECT_EQ(mapped->format_state(mapped->get_init_state()), "1");
  }

  TEST(Copies, KeepsParallelTransitionsAndUnusedConditions)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x", "unused"});
    bdd x = b.acc("x");
    bdd a = b.p("a");
    b.edge("s", "t", a, x);
    b.edge("s", "t", !a, x);
    b.edge("t", "t");
    std::unique_ptr<omega::tgba_explicit_number> c(
      omega::tgba_dupexp_bfs(b.aut.get()));
    // Unlike `tgba_complete`, the copy keeps the two parallel s -> t transitions apart.
    EXPECT_EQ(test::edges_of(c.get(), c->get_init_state()),
              (edges{{"2", a, x}, {"2", !a, x}}));
    EXPECT_EQ(c->all_acceptance_conditions(),
              b.aut->all_acceptance_conditions());
    // The declared but unused condition "unused" is kept as well.
    EXPECT_EQ(c->number_of_acceptance_conditions(), 2u);
  }

  TEST(Copies, MapOfAnOnTheFlySourceHoldsClones)
  {
    omega::bdd_dict dict;
    test::graph_automaton g({{{1}, {2}}, {{2}}, {{0}}}, &dict);
    // The source builds its states on the fly, so `live` is counted from here.
    int live = test::int_state::live;
    omega::dupexp_state_map rel;
    std::unique_ptr<omega::tgba_explicit_number> c(
      omega::tgba_dupexp_dfs(&g, rel));
    // The values stay usable after the call; the caller releases them.
    EXPECT_EQ(test::int_state::live, live + 3);
    std::vector<int> sources;
    for (int n = 1; n <= 3; ++n)
      sources.push_back(static_cast<const test::int_state*>(rel[st(*c, n)])->n);
    // Depth first from 0 the copy numbers 1, 2, 3 map to source states 0, 1, 2.
    EXPECT_EQ(sources, (std::vector<int>{0, 1, 2}));
    for (auto& i: rel)
      i.second->destroy();
    EXPECT_EQ(test::int_state::live, live);
  }

  TEST(Copies, SameLanguageOnRandomAutomata)
  {
    std::mt19937 gen(29);
    for (int i = 0; i < 80; ++i)
      {
        omega::bdd_dict dict;
        auto aut = test::build_random(dict, test::random_graph_desc(gen));
        std::unique_ptr<omega::tgba_explicit_number> bfs(
          omega::tgba_dupexp_bfs(aut.get()));
        std::unique_ptr<omega::tgba_explicit_number> dfs(
          omega::tgba_dupexp_dfs(aut.get()));
        EXPECT_EQ(bfs->number_of_acceptance_conditions(),
                  aut->number_of_acceptance_conditions());
        // Checks that both copies accept the same random words as the source.
        test::expect_same_words(gen, aut.get(), {bfs.get(), dfs.get()}, i);
      }
  }
}
