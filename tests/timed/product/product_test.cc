// Tests of the timed product of the model and the property automaton.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbm/constraints.hh"
#include "tests/support/product_setup.hh"

namespace
{
  using timed_test::counts;
  using timed_test::explore;
  using timed_test::product_setup;

  using timed_test::buffer;

  // One successor, kept by value: the full state bytes and the acceptance conditions of the step
  // reaching it.
  struct successor
  {
    std::vector<char> buf;
    bdd acceptance;
  };

  // Collects every successor of the initial state, copying each buffer before the state is
  // destroyed; when condition is given it is overwritten at each step, so it ends holding the last
  // transition's condition.
  std::vector<successor> successors(const omega::tgba& a,
                                    bdd* condition = nullptr)
  {
    std::vector<successor> out;
    const omega::state* init = a.get_init_state();
    omega::tgba_succ_iterator* it = a.succ_iter(init);
    for (it->first(); !it->done(); it->next())
      {
        omega::state* d = it->current_state();
        const auto* t = dynamic_cast<const XYZ::tgba_State*>(d);
        out.push_back(
          {std::vector<char>(t->buffer(), t->buffer() + t->total_length()),
           it->current_acceptance_conditions()});
        if (condition != nullptr)
          *condition = it->current_condition();
        d->destroy();
      }
    delete it;
    init->destroy();
    return out;
  }

  const char* const loop = "clock x;\nint v;\nprocess P() { state A; init A;\n"
                           "  trans A -> A { guard v < 1; }; }\nsystem P;\n";

  // The model's v starts at 0, so a property edge labelled v == 1 matches no move and its negation
  // matches the only one; the condition reported is then !p.
  TEST(Product, PropertyEdgesMatchTheSourceValuation)
  {
    const struct
    {
      bool negate;
      size_t expected;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c: cases)
      {
        product_setup s(loop);
        bdd p = s.prop("v == 1");
        s.edge("s0", "s0", c.negate ? !p : p);
        bdd cond = bddtrue;
        EXPECT_EQ(c.expected, successors(s.product(), &cond).size())
          << c.negate;
        if (c.expected)
          {
            EXPECT_EQ(!p, cond);
          }
      }
  }

  // Each block checks one way a property clock literal acts on the successor's zone.
  TEST(Product, ClockLiteralsAndResetsActOnTheSuccessorZone)
  {
    timed_test::exact_zones exact;
    // The model keeps x below 5; _x0 is the property clock.
    const char* model
      = "clock x;\nprocess P() { state A { x <= 5 }, B; init A;\n"
        "  trans A -> B {}; }\nsystem P;\n";
    {
      product_setup s(model, 1);
      // The property clock starts with x, and x stays at most 5 in A, so _x0 >= 7 can never hold
      // and nothing is produced.
      s.edge("s0", "s1", s.clock_constraint(0, ">=", 7));
      s.edge("s1", "s1", bddtrue);
      EXPECT_TRUE(successors(s.product()).empty());
    }
    {
      product_setup s(model, 1);
      s.edge("s0", "s1", s.clock_constraint(0, "<=", 2) & s.reset(0));
      s.edge("s1", "s1", bddtrue);
      std::vector<successor> succ = successors(s.product());
      ASSERT_EQ(1u, succ.size());
      rovozo::tgba_Gen& g = s.gen();
      // Property state 1 is s1, the target of the resetting edge.
      EXPECT_EQ(1, g.getPropState(succ[0].buf.data()));
      // The zone is the last nine entries of the state: a 3x3 matrix over the reference clock, x
      // and _x0.
      const raw_t* z = reinterpret_cast<const raw_t*>(
        succ[0].buf.data() + g.getStateSize() - 4 * 9);
      // x - _x0 <= 2 (the reset came where x <= 2), _x0 - x <= 0, delayed.
      EXPECT_EQ(dbm_bound2raw(2, false), z[1 * 3 + 2]);
      EXPECT_EQ(dbm_bound2raw(0, false), z[2 * 3 + 1]);
      // B has no invariant and the successor is delayed, so x is unbounded above.
      EXPECT_EQ(dbm_LS_INFINITY, z[1 * 3 + 0]);
    }
    {
      // Two cubes of one edge: two independent successors.
      product_setup s(model, 1);
      s.edge("s0", "s0",
             s.clock_constraint(0, "<=", 1) | s.clock_constraint(0, ">=", 3));
      // Each cube yields a zone of its own, and the two resulting buffers differ.
      std::vector<successor> succ = successors(s.product());
      ASSERT_EQ(2u, succ.size());
      EXPECT_NE(succ[0].buf, succ[1].buf);
    }
  }

  // The clock atom x > 3 is used as p | !p, so every move matches; evaluating conditions and
  // iterating must leave the stored bytes and the hash of the initial state unchanged, and every
  // successor equals it.
  TEST(Product, PropositionsOverClocksDoNotNarrowTheStoredZone)
  {
    product_setup s(loop);
    bdd p = s.prop("x > 3");
    s.edge("s0", "s0", p | !p);
    XYZ::tgba_prod_Tgba& prod = s.product();
    const omega::state* init = prod.get_init_state();
    const size_t h = init->hash();
    std::vector<char> before(buffer(init),
                             buffer(init) + s.gen().getStateSize());
    prod.current_condition(init);
    omega::tgba_succ_iterator* it = prod.succ_iter(init);
    for (it->first(); !it->done(); it->next())
      {
        omega::state* d = it->current_state();
        EXPECT_EQ(0, d->compare(init));
        d->destroy();
      }
    delete it;
    EXPECT_EQ(before, std::vector<char>(buffer(init),
                                        buffer(init) + s.gen().getStateSize()));
    EXPECT_EQ(h, init->hash());
    init->destroy();
  }

  // The product's conditions are the model's when only the model has Büchi locations, the
  // property's when only it has some, and two distinct conditions when both use one name.
  TEST(Product, AcceptanceCombinesModelAndProperty)
  {
    const char* buchi = "process P() { state A; buchi A; init A;\n"
                        "  trans A -> A {}; }\nsystem P;\n";
    const char* plain = "process P() { state A; init A;\n"
                        "  trans A -> A {}; }\nsystem P;\n";
    {
      // Model acceptance only.
      product_setup s(buchi);
      XYZ::tgba_prod_Tgba& prod = s.product();
      EXPECT_EQ(s.gen().getModelAcc(), prod.all_acceptance_conditions());
      std::vector<successor> succ = successors(prod);
      ASSERT_EQ(1u, succ.size());
      EXPECT_EQ(s.gen().getModelAcc(), succ[0].acceptance);
    }
    {
      // Property acceptance only.
      product_setup s(plain);
      bdd f = s.acceptance("F");
      s.edge("s0", "s0", bddtrue, f);
      XYZ::tgba_prod_Tgba& prod = s.product();
      EXPECT_EQ(f, prod.all_acceptance_conditions());
      EXPECT_EQ(1u, prod.number_of_acceptance_conditions());
      std::vector<successor> succ = successors(prod);
      ASSERT_EQ(1u, succ.size());
      EXPECT_EQ(f, succ[0].acceptance);
    }
    {
      // Both name the same condition: the property's gets a clone.
      product_setup s(buchi);
      bdd f = s.acceptance("P");
      s.edge("s0", "s0", bddtrue, f);
      XYZ::tgba_prod_Tgba& prod = s.product();
      EXPECT_EQ(2u, prod.number_of_acceptance_conditions());
      std::vector<successor> succ = successors(prod);
      ASSERT_EQ(1u, succ.size());
      EXPECT_EQ(prod.all_acceptance_conditions(), succ[0].acceptance);
    }
  }

  TEST(Product, AutomatonInterfaceAnswers)
  {
    product_setup s(loop);
    XYZ::tgba_prod_Tgba& prod = s.product();
    XYZ::tgba_nta& nta = s.model_only();
    const omega::state* a = prod.get_init_state();
    const omega::state* b = prod.get_init_state();
    EXPECT_NE(a, b);
    EXPECT_EQ(0, a->compare(b));
    EXPECT_EQ(a->hash(), b->hash());
    omega::state* p = prod.project_state(a, &prod);
    EXPECT_EQ(a, p);
    p->destroy();
    EXPECT_EQ(nullptr, prod.project_state(a, &nta));
    // With a plain valuation property the support is true, and the annotation of a step is empty.
    EXPECT_EQ(bddtrue, prod.support_conditions(a));
    EXPECT_EQ(bddtrue, prod.support_variables(a));
    omega::tgba_succ_iterator* it = prod.succ_iter(a);
    it->first();
    ASSERT_FALSE(it->done());
    EXPECT_EQ("", prod.transition_annotation(it));
    delete it;
    // Exploring finds exactly one transition, the self-loop of A.
    EXPECT_EQ(0u, explore(s.product()).transitions - 1);
    EXPECT_EQ(&s.dict(), prod.get_dict());
    a->destroy();
    b->destroy();
  }

  // Expanding a state that carries an evaluation error, or meeting one
  // while a state's transitions are computed, ends the run with its code,
  // whether or not the model has Büchi locations.
  TEST(ProductDeathTest, ErrorsEndTheRunWithTheirCode)
  {
    // Each error model is bound first, so the exit comes from the exploration and carries that
    // model's code.
    for (const auto& c: timed_test::error_models())
      {
        product_setup s(c.model);
        s.bind();
        EXPECT_EXIT(explore(s.product()), ::testing::ExitedWithCode(c.code), "")
          << c.model;
      }
  }
}

namespace
{
  // A fault of the model met while successors are computed leaves the
  // request as an exception; nothing of the partial list is kept.
  TEST(Product, ModelFaultsDuringSuccessorsPassOut)
  {
    // The assignment of v to x on A -> C is the model fault met while computing successors; the A
    // -> B successor found alongside it must not survive.
    product_setup s("clock x;\nint[0,2000000000] v = 2000000000;\n"
                    "process P() { state A, B, C; init A;\n"
                    "  trans A -> B {}, A -> C { assign x = v; }; }\n"
                    "system P;\n");
    for (const omega::tgba* a:
         {static_cast<const omega::tgba*>(&s.product()),
          static_cast<const omega::tgba*>(&s.model_only())})
      {
        const omega::state* init = a->get_init_state();
        // succ_iter throws, so delete never runs and no iterator is leaked.
        EXPECT_THROW(delete a->succ_iter(init), std::runtime_error);
        init->destroy();
      }
  }
}
