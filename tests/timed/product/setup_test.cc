// Tests of the setup of the timed generator.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/product_setup.hh"

namespace
{
  using timed_test::product_setup;

  // Names of the process instances in the evaluator's order.
  std::vector<std::string> processNames(rovozo::tgba_Gen& g)
  {
    std::vector<std::string> names;
    for (const auto& i: g.evaluator().instances)
      names.push_back(i.name);
    return names;
  }

  // For 0 or 1 property clocks the discrete part ends at 8; with 3 it ends at 12. The state size
  // is that offset plus one four-byte word and a dim-by-dim zone, where dim counts the reference
  // clock, x and the property clocks; for 3 clocks, 12 + 4 * (1 + 25) = 116.
  TEST(GeneratorSetup, LayoutAndPropertyClocks)
  {
    const struct
    {
      const char* system;
      int clocks;
      uint32_t offVar;
    } cases[] = {
      {"system P;", 0, 8},
      {"Q = P(); system P, Q;", 1, 8},
      {"Q = P(); R = P(); system P, Q, R;", 3, 12},
    };
    for (const auto& c: cases)
      {
        product_setup s(std::string("clock x;\nint[0,3] v;\n"
                                    "process P() { state A; init A; }\n")
                          + c.system,
                        c.clocks);
        rovozo::tgba_Gen& g = s.bind();
        EXPECT_EQ(c.offVar, g.getOffVar()) << c.system;
        std::vector<std::string> names = {"x"};
        for (int i = 0; i < c.clocks; ++i)
          names.push_back("_x" + std::to_string(i));
        // Property clocks are named _x0, _x1, and so on, after the model's x.
        EXPECT_EQ(names, g.evaluator().clocks.names) << c.system;
        const uint32_t dim = uint32_t(c.clocks) + 2;
        EXPECT_EQ(c.offVar + 4 * (1 + dim * dim), g.getStateSize());
      }
  }

  // Unbound parameters expand with the first parameter varying fastest, giving P[0,0], P[1,0],
  // P[0,1], P[1,1], then Q[0] to Q[2]; Q's select expands into three edges in the order j = 1, 2,
  // 3.
  TEST(GeneratorSetup, UnboundParametersAndSelectsAreExpandedInOrder)
  {
    product_setup s("process P(int[0,1] a, int[0,1] b) { state A; init A; }\n"
                    "process Q(int[0,2] i) { int[0,9] v; state A; init A;\n"
                    "  trans A -> A { select j : int[1,3]; assign v = j; }; }\n"
                    "system P, Q;\n");
    rovozo::tgba_Gen& g = s.bind();
    std::vector<std::string> expected
      = {"P[0,0]", "P[1,0]", "P[0,1]", "P[1,1]", "Q[0]", "Q[1]", "Q[2]"};
    EXPECT_EQ(expected, processNames(g));
    // Instance 4 is Q[0]; its location 0 holds the three expanded edges.
    const auto& edges = g.getStateInfos()[4][0].edges;
    ASSERT_EQ(3u, edges.size());
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ("v = " + std::to_string(j + 1),
                edges[size_t(j)].assign.toString())
        << j;
    // initial is run on a scratch buffer before showEdge1 is called.
    EXPECT_EQ("\n edge: (A, 1, , v = 1, A)", [&] {
      std::vector<char> buf(g.getStateSize());
      g.initial(buf.data());
      return g.showEdge1(&edges[0]);
    }());
  }

  // Without Büchi locations the model's acceptance is false and its negation true; with P and Q
  // each having one, R's entry is false, acceptance holds when exactly one of them is in a Büchi
  // location, and the negation holds when neither is.
  TEST(GeneratorSetup, ModelAcceptanceComesFromBuchiLocations)
  {
    {
      product_setup s("process P() { state A; init A; }\nsystem P;\n");
      rovozo::tgba_Gen& g = s.bind();
      EXPECT_EQ(bddtrue, g.getNegModelAcc());
      EXPECT_EQ(bddfalse, g.getModelAcc());
    }
    {
      product_setup s("process P() { state A, B; buchi B; init A; }\n"
                      "process R() { state C; init C; }\n"
                      "process Q() { state A; buchi A; init A; }\n"
                      "system P, R, Q;\n");
      rovozo::tgba_Gen& g = s.bind();
      ASSERT_EQ(3u, g.modelAcc.size());
      EXPECT_EQ(bddfalse, g.modelAcc[1]);
      bdd p = g.modelAcc[0], q = g.modelAcc[2];
      EXPECT_EQ((!p) & (!q), g.getNegModelAcc());
      EXPECT_EQ((p & !q) | (q & !p), g.getModelAcc());
    }
  }

  // Only clock atoms get a negated expression: x > 2 becomes x <= 2 and _x0 <= 4 becomes _x0 > 4,
  // which gives two entries; a reset atom is kept as the assignment _x0 = 0.
  TEST(GeneratorSetup, AtomsAreParsedWithNegationsForClockAtoms)
  {
    product_setup s("clock x;\nint v;\nprocess P() { state A; init A; }\n"
                    "system P;\n",
                    1);
    bdd plain = s.prop("v == 1");
    bdd onClock = s.prop("x > 2");
    bdd cc = s.clock_constraint(0, "<=", 4);
    bdd r = s.reset(0);
    rovozo::tgba_Gen& g = s.bind();
    EXPECT_EQ("v == 1", g.atomExprs[bdd_var(plain)].toString());
    EXPECT_EQ("x <= 2", g.negAtomExprs[bdd_var(onClock)].toString());
    EXPECT_EQ("_x0 > 4", g.negAtomExprs[bdd_var(cc)].toString());
    EXPECT_EQ("_x0 = 0", g.atomExprs[bdd_var(r)].toString());
    EXPECT_EQ(2u, g.negAtomExprs.size());
  }

  // The atom names w, which the model does not declare, so binding exits with code 1.
  TEST(GeneratorSetupDeathTest, AnAtomThatIsNoModelExpressionEndsTheRun)
  {
    product_setup s("int v;\nprocess P() { state A; init A; }\nsystem P;\n");
    s.prop("w == 1");
    EXPECT_EXIT(s.bind(), ::testing::ExitedWithCode(1),
                "The property has syntax errors!");
  }

  // Three models overflow the layout: a large array, a parameter giving many instances, and a
  // property with more than 65535 states reached through 65536 chained edges, whose error names
  // that limit.
  TEST(GeneratorSetup, ModelsThatDoNotFitTheStateLayoutAreRejected)
  {
    product_setup big("int a[16384];\nprocess P() { state A; init A; }\n"
                      "system P;\n");
    EXPECT_THROW(big.bind(), std::runtime_error);

    product_setup processes("process P(int[0,100000] i) { state A; init A; }\n"
                            "system P;\n");
    EXPECT_THROW(processes.bind(), std::runtime_error);

    product_setup many("process P() { state A; init A; }\nsystem P;\n");
    for (int i = 0; i < 65536; ++i)
      many.edge("s" + std::to_string(i), "s" + std::to_string(i + 1), bddtrue);
    try
      {
        many.bind();
        ADD_FAILURE() << "no error";
      }
    catch (const std::runtime_error& e)
      {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("65535"));
      }
  }

  // A missing file, a syntax error and an initial value outside its range each raise
  // runtime_error; the last two carry the messages checked below.
  TEST(GeneratorSetup, ReadFailuresAreRuntimeErrors)
  {
    product_setup s("process P() { state A; init A; }\nsystem P;\n");
    s.bind();
    EXPECT_THROW(s.gen().read("/nonexistent/model.xta"), std::runtime_error);
    timed_test::model_file bad("int v = ;\nsystem Q;\n");
    try
      {
        s.gen().read(bad.path());
        ADD_FAILURE() << "no error";
      }
    catch (const std::runtime_error& e)
      {
        EXPECT_EQ("Error reading input model.", std::string(e.what()));
      }
    timed_test::model_file range(
      "int[0,3] v = 5;\nprocess P() { state A; init A; }\n"
      "system P;\n");
    try
      {
        s.gen().read(range.path());
        ADD_FAILURE() << "no error";
      }
    catch (const std::runtime_error& e)
      {
        EXPECT_EQ(0u, std::string(e.what()).find(
                        "Error when processing declarations: "));
      }
  }

  // A clock bound of a property state also applies to each state that reaches it over an edge
  // keeping the clock, but not over one resetting it: s0 gets s1's bound of 7 only when a
  // non-resetting edge leads there, and s2 stays below 7.
  TEST(GeneratorSetup, PropertyStateBoundsFollowTheEdgesThatDoNotReset)
  {
    // s1 compares _x0 with 7; s0 reaches s1 over a resetting edge and,
    // in the second model, over one more edge that keeps the clock.
    for (bool keep: {false, true})
      {
        product_setup s("process P() { state A; init A; }\nsystem P;\n", 1);
        bdd r = s.reset(0);
        bdd c = s.clock_constraint(0, "<=", 7);
        s.edge("s0", "s1", r);
        if (keep)
          s.edge("s0", "s1", bddtrue);
        s.edge("s1", "s2", c);
        s.edge("s2", "s2", bddtrue);
        rovozo::tgba_Gen& g = s.bind();
        const auto& limits = g.evaluator().propClockLimits;
        ASSERT_EQ(3u, limits.size());
        // Numbered depth-first: s0 = 0, s1 = 1, s2 = 2.
        EXPECT_EQ(7, limits[1][0].first);
        EXPECT_EQ(keep, limits[0][0].first == 7) << keep;
        EXPECT_GT(7, limits[2][0].first);
      }
  }
}

namespace
{
  TEST(GeneratorSetup, XmlModelsAreReadAndStatesPrinted)
  {
    timed_test::model_file xml(
      "<?xml version=\"1.0\"?><nta><declaration>int v = 2;</declaration>"
      "<template><name>P</name><location id=\"a\"><name>A</name></location>"
      "<init ref=\"a\"/></template><system>system P;</system></nta>",
      ".xml");
    omega::bdd_dict dict;
    omega::tgba_explicit_formula aut(&dict);
    aut.create_transition(timed_test::ap("s0"), timed_test::ap("t0"));
    // clock_max_count is global and set before the generator is built, and it stays set for the
    // tests that follow.
    omega::ltl::tbinop::clock_max_count = 0;
    rovozo::tgba_Gen g(&aut);
    g.read(xml.path());
    std::vector<char> buf(g.getStateSize());
    g.initial(buf.data());
    EXPECT_EQ(0u, g.printState(buf.data()).find("\n[A,0]; v=2; "));
    EXPECT_EQ(0u, g.showNode(buf.data()).find("P = A; v=2; "));
    EXPECT_EQ("  Loc: [A,0]  ", g.printLoction(buf.data()));
    // Once the buffer is turned into an error state, printState and showNode print only the error
    // text.
    g.makeErrState(buf.data(), 200);
    EXPECT_EQ("Error:Divide by zero", g.printState(buf.data()));
    EXPECT_EQ("Error:Divide by zero", g.showNode(buf.data()));
  }
}
