// The union of two automata.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "tests/support/small_automata.hh"
#include "omega/tgba/tgbaunion.hh"
#include "tests/support/graph_automaton.hh"

namespace
{
  // Each operand has one acceptance condition; in the union each condition is made exclusive of
  // the other, so x becomes x & !y and y becomes y & !x.
  TEST(Union, AcceptanceOfEachSideCarriesTheOthersConditions)
  {
    omega::bdd_dict dict;
    test::builder l(dict);
    test::builder r(dict);
    l.acc_conds({"x"});
    r.acc_conds({"y"});
    bdd x = l.acc("x");
    bdd y = r.acc("y");
    bdd a = l.p("a");
    l.edge("l0", "l1", a, x);
    l.edge("l1", "l1", !a);
    r.edge("r0", "r1", bddtrue, y);
    r.edge("r1", "r1", a);
    omega::tgba_union u(l.aut.get(), r.aut.get());
    bdd xm = x & !y;
    bdd ym = y & !x;
    EXPECT_EQ(u.all_acceptance_conditions(), xm | ym);
    EXPECT_EQ(u.neg_acceptance_conditions(), (!x) & (!y));
    EXPECT_EQ(u.number_of_acceptance_conditions(), 2u);
    // From the initial state: each side's own conditions, left first.
    omega::state* init = u.get_init_state();
    EXPECT_EQ(u.format_state(init), "initial");
    // From the initial state the operands' initial edges appear unchanged, the left one before the
    // right.
    EXPECT_EQ(test::edges_of(&u, init),
              (std::vector<test::seen_edge>{{"l1", a, x}, {"r1", bddtrue, y}}));
    EXPECT_EQ(u.support_conditions(init), bddtrue);
    // A transition under true depends on no variable.
    EXPECT_EQ(r.aut->support_variables(r.aut->add_state("r0")), bddtrue);
    // The union's support at the initial state is that of a alone, since the right edge is under
    // true.
    EXPECT_EQ(u.support_variables(init), bdd_support(a));
    // Inside each side: the other side's conditions are added.
    omega::tgba_succ_iterator* it = u.succ_iter(init);
    it->first();
    omega::state* l1 = it->current_state();
    it->next();
    omega::state* r1 = it->current_state();
    delete it;
    // A run that stays in the left side would never meet y; every left transition carries y & !x,
    // so there acceptance depends on x alone, and symmetrically on the right side.
    EXPECT_EQ(test::edges_of(&u, l1),
              (std::vector<test::seen_edge>{{"l1", !a, ym}}));
    EXPECT_EQ(test::edges_of(&u, r1),
              (std::vector<test::seen_edge>{{"r1", a, xm}}));
    EXPECT_EQ(u.support_conditions(l1), !a);
    // States: order, clones, projections.
    EXPECT_EQ(init->compare(l1), -1);
    EXPECT_EQ(l1->compare(init), 1);
    EXPECT_EQ(l1->compare(r1), -1);
    EXPECT_EQ(r1->compare(l1), 1);
    omega::state* c = l1->clone();
    EXPECT_EQ(c->compare(l1), 0);
    EXPECT_EQ(c->hash(), l1->hash());
    c->destroy();
    // The initial state has no counterpart to project onto, while a side state projects onto its
    // operand's state, or onto an equal state of the union itself, which must then be destroyed.
    EXPECT_EQ(u.project_state(init, &u), nullptr);
    omega::state* p = u.project_state(l1, l.aut.get());
    EXPECT_EQ(p, l.aut->add_state("l1"));
    omega::state* self = u.project_state(r1, &u);
    EXPECT_EQ(self->compare(r1), 0);
    self->destroy();
    l1->destroy();
    r1->destroy();
    init->destroy();
  }

  // Neither operand has acceptance conditions, so the union has none: all is bddfalse and neg is
  // bddtrue.
  TEST(Union, OperandsWithoutAcceptance)
  {
    omega::bdd_dict dict;
    test::builder l(dict);
    test::builder r(dict);
    l.edge("l0", "l0");
    r.state("r0");
    omega::tgba_union u(l.aut.get(), r.aut.get());
    EXPECT_EQ(u.all_acceptance_conditions(), bddfalse);
    EXPECT_EQ(u.neg_acceptance_conditions(), bddtrue);
    // The right initial state has no transition: the left ones remain.
    omega::state* init = u.get_init_state();
    std::vector<test::seen_edge> e = test::edges_of(&u, init);
    EXPECT_EQ(e, (std::vector<test::seen_edge>{{"l0", bddtrue, bddfalse}}));
    init->destroy();
  }

  TEST(Union, BothInitialStatesWithoutTransitions)
  {
    omega::bdd_dict dict;
    test::graph_automaton l({{}}, &dict);
    test::graph_automaton r({{}}, &dict);
    // The live count taken before the union is built must be unchanged after it and all its states
    // are gone.
    int live = test::int_state::live;
    {
      omega::tgba_union u(&l, &r);
      omega::state* init = u.get_init_state();
      omega::tgba_succ_iterator* it = u.succ_iter(init);
      it->first();
      EXPECT_TRUE(it->done());
      delete it;
      init->destroy();
    }
    EXPECT_EQ(test::int_state::live, live);
  }

  // On 120 random pairs, the union's emptiness and its verdict on 4 random words each must equal
  // the disjunction of the operands' verdicts.
  TEST(Union, AcceptsTheWordsOfEitherOperand)
  {
    std::mt19937 gen(17);
    for (int i = 0; i < 120; ++i)
      {
        omega::bdd_dict dict;
        auto l = test::build_random(dict, test::random_graph_desc(gen), "l");
        auto r = test::build_random(dict, test::random_graph_desc(gen), "r");
        omega::tgba_union u(l.get(), r.get());
        EXPECT_EQ(test::nonempty(&u),
                  test::nonempty(l.get()) || test::nonempty(r.get()));
        for (int w = 0; w < 4; ++w)
          {
            test::lasso_word word = test::random_word(gen);
            EXPECT_EQ(test::accepts(&u, word),
                      test::accepts(l.get(), word)
                        || test::accepts(r.get(), word))
              << i;
          }
      }
  }
}
