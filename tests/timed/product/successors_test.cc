// Tests of the successors of the timed model.
#include <gtest/gtest.h>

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

  // The zone is the last dim * dim four-byte entries of the state buffer, dim counting the
  // reference clock; with one clock that is the last 16 bytes.
  const raw_t* zone(rovozo::tgba_Gen& g, const omega::state* s)
  {
    const uint32_t dim = g.clockCount() + 1;
    return reinterpret_cast<const raw_t*>(buffer(s) + g.getStateSize()
                                          - 4 * dim * dim);
  }

  // The locations of the successors of the initial state, in order.
  std::vector<std::string> successors(product_setup& s)
  {
    const omega::tgba& a = s.model_only();
    std::vector<std::string> out;
    const omega::state* init = a.get_init_state();
    omega::tgba_succ_iterator* it = a.succ_iter(init);
    for (it->first(); !it->done(); it->next())
      {
        omega::state* d = it->current_state();
        out.push_back(s.gen().printLoction(buffer(d)));
        // Each successor and the initial state hold a reference that must be released, and the
        // iterator is deleted by hand.
        d->destroy();
      }
    delete it;
    init->destroy();
    return out;
  }

  // Expected counts: counter visits i = 0 to 3; interleaving gives the four pairs of A and B; the
  // committed A lets Q move only after P, giving AC, BC, BD; binary sync moves both at once; a
  // process cannot sync with itself; x < 0 never holds; timed has one zone per location.
  TEST(Successors, StateCountsOfSmallNetworks)
  {
    const struct
    {
      const char* name;
      const char* model;
      size_t states;
    } cases[] = {
      {"counter",
       "int[0,3] i;\nprocess P() { state A; init A;\n"
       "  trans A -> A { guard i < 3; assign i++; }; }\nsystem P;\n",
       4},
      {"interleaving",
       "process P() { state A, B; init A; trans A -> B {}; }\n"
       "Q = P();\nsystem P, Q;\n",
       4},
      {"committed",
       "process P() { state A, B; commit A; init A; trans A -> B {}; }\n"
       "process Q() { state C, D; init C; trans C -> D {}; }\n"
       "system P, Q;\n",
       3},
      {"binary sync",
       "chan a;\nprocess P() { state A, B; init A; trans A -> B { sync a!; }; "
       "}\n"
       "process Q() { state C, D; init C; trans C -> D { sync a?; }; }\n"
       "system P, Q;\n",
       2},
      {"sync within one process",
       "chan a;\nprocess P() { state A, B; init A;\n"
       "  trans A -> B { sync a!; }, A -> B { sync a?; }; }\nsystem P;\n",
       1},
      {"no enabled transition",
       "clock x;\nprocess P() { state A, B; init A;\n"
       "  trans A -> B { guard x < 0; }; }\nsystem P;\n",
       1},
      {"timed",
       "clock x;\nprocess P() { state A { x <= 5 }, B; init A;\n"
       "  trans A -> B { guard x >= 3; }, B -> A { assign x = 0; }; }\n"
       "system P;\n",
       2},
    };
    for (const auto& c: cases)
      {
        product_setup s(c.model);
        counts m = explore(s.model_only());
        counts p = explore(s.product());
        EXPECT_EQ(c.states, m.states) << c.name;
        EXPECT_EQ(c.states, p.states) << c.name;
        // The product must reach as many states and take as many transitions as the model alone.
        EXPECT_EQ(m.transitions, p.transitions) << c.name;
      }
  }

  TEST(Successors, BroadcastCombinesOneEdgePerReceivingProcess)
  {
    product_setup s(
      "broadcast chan b;\n"
      "process S() { state A, B; init A; trans A -> B { sync b!; },\n"
      "  A -> B { sync b?; }; }\n"
      "process R() { state A, B, C; init A;\n"
      "  trans A -> B { sync b?; }, A -> C { sync b?; }; }\n"
      "T = R();\nsystem S, R, T;\n");
    // The sender's own receiving edge is not used; R and T each pick one of their two receiving
    // edges, giving 2 x 2 successors, R's choice varying first.
    std::vector<std::string> expected
      = {"  Loc: [B,B,B,0]  ", "  Loc: [B,C,B,0]  ", "  Loc: [B,B,C,0]  ",
         "  Loc: [B,C,C,0]  "};
    EXPECT_EQ(expected, successors(s));

    product_setup alone("broadcast chan b;\n"
                        "process S() { state A, B; init A;\n"
                        "  trans A -> B { sync b!; }; }\nsystem S;\n");
    // With no receiver the broadcast still fires and moves the sender alone.
    EXPECT_EQ(std::vector<std::string>{"  Loc: [B,0]  "}, successors(alone));
  }

  TEST(Successors, CommittedProcessesTakePart)
  {
    product_setup s("chan a;\n"
                    "process P() { state A, B; commit A; init A; trans A -> B "
                    "{ sync a?; }; }\n"
                    "process Q() { state C, D, E; init C;\n"
                    "  trans C -> D { sync a!; }, C -> E {}; }\n"
                    "system P, Q;\n");
    // While P sits in the committed A, Q's internal C -> E is not offered; only the
    // synchronisation that moves P is.
    EXPECT_EQ(std::vector<std::string>{"  Loc: [B,D,0]  "}, successors(s));
  }

  TEST(Successors, LowerPriorityTransitionsTakeTheRestOfTheZone)
  {
    // Zones stay exact rather than extrapolated for as long as exact lives, here the whole test.
    timed_test::exact_zones exact;
    // b ranks below a; the b edge is enabled in every zone while the a edge needs x <= 2.
    product_setup s(
      "clock x;\nchan a, b;\nchan priority b < a;\n"
      "process P() { state A, B, C; init A;\n"
      "  trans A -> B { guard x <= 2; sync a!; }, A -> C { sync b!; }; }\n"
      "process Q() { state A; init A;\n"
      "  trans A -> A { sync a?; }, A -> A { sync b?; }; }\n"
      "system P, Q;\n");
    const omega::tgba& a = s.model_only();
    const omega::state* init = a.get_init_state();
    omega::tgba_succ_iterator* it = a.succ_iter(init);
    std::vector<std::string> locs;
    for (it->first(); !it->done(); it->next())
      {
        omega::state* d = it->current_state();
        locs.push_back(s.gen().printLoction(buffer(d)));
        if (locs.back() == "  Loc: [C,A,0]  ")
          {
            // Only where a is not enabled: x > 2.
            EXPECT_EQ(dbm_bound2raw(-2, true), zone(s.gen(), d)[1]);
          }
        d->destroy();
      }
    delete it;
    init->destroy();
    std::vector<std::string> expected
      = {"  Loc: [B,A,0]  ", "  Loc: [C,A,0]  "};
    // The higher-ranked a successor comes first.
    EXPECT_EQ(expected, locs);
  }

  TEST(Successors, UrgentAndCommittedTargetsAreNotDelayed)
  {
    timed_test::exact_zones exact;
    for (const char* mark: {"urgent B;", "commit B;", ""})
      {
        product_setup s(std::string("clock x;\nprocess P() { state A, B; ")
                        + mark
                        + " init A;\n"
                          "  trans A -> B { assign x = 0; }; }\nsystem P;\n");
        const omega::tgba& a = s.model_only();
        const omega::state* init = a.get_init_state();
        omega::tgba_succ_iterator* it = a.succ_iter(init);
        it->first();
        ASSERT_FALSE(it->done());
        omega::state* d = it->current_state();
        // Entry 2 is row 1, column 0, the upper bound of x; it stays infinite only when time may
        // pass in B after x is reset.
        const bool delayed = zone(s.gen(), d)[2] == dbm_LS_INFINITY;
        // *mark == 0 holds only for the empty mark, the one plain target that must be delayed.
        EXPECT_EQ(*mark == 0, delayed) << mark;
        d->destroy();
        delete it;
        init->destroy();
      }
  }

  TEST(Successors, EvaluationErrorsBecomeErrorStatesOfTheModelView)
  {
    const struct
    {
      const char* model;
      const char* text;
    } cases[] = {
      {"int v;\nprocess P() { state A, B; init A;\n"
       "  trans A -> B { assign v = 1 / v; }; }\nsystem P;\n",
       "Error:Divide by zero"},
      {"int[0,2] v;\nprocess P() { state A, B; init A;\n"
       "  trans A -> B { assign v = 5; }; }\nsystem P;\n",
       "Error:Out of range variable assignment"},
      {"int a[2]; int v = 3;\nprocess P() { state A, B; init A;\n"
       "  trans A -> B { guard a[v] == 0; }; }\nsystem P;\n",
       "Error:Array index out of bounds"},
    };
    for (const auto& c: cases)
      {
        product_setup s(c.model);
        std::vector<std::string> texts;
        // explore calls back once per reachable state; each model has one transition whose
        // evaluation fails, so the view holds the initial state and then one error state.
        explore(s.model_only(), [&](const omega::state* st) {
          texts.push_back(s.model_only().format_state(st));
        });
        ASSERT_EQ(2u, texts.size()) << c.text;
        EXPECT_EQ(c.text, texts[1]);
      }
  }

  TEST(Successors, InitialStateWhoseInvariantFailsIsAnErrorState)
  {
    product_setup s("int z = 1;\nprocess P() { state A { z == 0 }; init A; }\n"
                    "system P;\n");
    const omega::tgba& a = s.model_only();
    const omega::state* init = a.get_init_state();
    // z starts at 1, so A's invariant z == 0 fails at the initial state itself, which carries
    // error code 205 and the matching text.
    EXPECT_EQ(205, s.gen().getError(buffer(init)));
    EXPECT_EQ("Error:Invariant does not hold", a.format_state(init));
    init->destroy();
  }

  TEST(Successors, FischerKeepsMutualExclusion)
  {
    for (int n: {2, 3})
      {
        product_setup s(timed_test::fischer(n));
        size_t violations = 0;
        counts c = explore(s.model_only(), [&](const omega::state* st) {
          // The location indices sit at the start of the buffer as 16-bit values, one per process;
          // more than one process at index 3 at once counts as a violation.
          const uint16_t* locs = reinterpret_cast<const uint16_t*>(buffer(st));
          int in = 0;
          for (int i = 0; i < n; ++i)
            in += locs[i] == 3;
          violations += in > 1;
        });
        EXPECT_EQ(0u, violations) << n;
        // More than ten states shows the exploration went past the start; the product must reach
        // the same count.
        EXPECT_LT(size_t(10), c.states) << n;
        EXPECT_EQ(c.states, explore(s.product()).states) << n;
      }
  }
}

namespace
{
  // The x - y entries, (1, 2) and (2, 1) of the 3 x 3 zone, of the
  // initial state's successors in the model below: B reads x - y <= 1.
  std::vector<std::pair<raw_t, raw_t>> diagonalSuccessors()
  {
    product_setup s(
      "clock x, y;\nprocess P() { state A { x <= 3 }, B, C; init A;\n"
      "  trans A -> B { assign y = 0; }, B -> C { guard x - y <= 1; }; }\n"
      "system P;\n");
    const omega::tgba& a = s.model_only();
    const omega::state* init = a.get_init_state();
    omega::tgba_succ_iterator* it = a.succ_iter(init);
    std::vector<std::pair<raw_t, raw_t>> diff;
    for (it->first(); !it->done(); it->next())
      {
        omega::state* d = it->current_state();
        const raw_t* z = zone(s.gen(), d);
        // In the 3 x 3 zone, entry (1, 2) bounds x - y and entry (2, 1) bounds y - x.
        diff.emplace_back(z[1 * 3 + 2], z[2 * 3 + 1]);
        d->destroy();
      }
    delete it;
    init->destroy();
    return diff;
  }

  // Extrapolated zones are split by the diagonal of the location they
  // enter, the constraint's side first; exact zones need no split.
  TEST(Successors, DiagonalConstraintsSplitSuccessorsConstraintFirst)
  {
    typedef std::pair<raw_t, raw_t> D;
    // y is reset while 0 <= x <= 3 and both then grow, so x - y lies in [0, 3] and y - x <= 0;
    // extrapolated, the successor is split at B's diagonal into x - y <= 1 first, then x - y > 1
    // with no upper bound.
    EXPECT_EQ(std::vector<D>({D(dbm_bound2raw(1, false), dbm_LE_ZERO),
                              D(dbm_LS_INFINITY, dbm_bound2raw(-1, true))}),
              diagonalSuccessors());
    timed_test::exact_zones exact;
    // Without extrapolation the single successor keeps x - y <= 3.
    EXPECT_EQ(std::vector<D>({D(dbm_bound2raw(3, false), dbm_LE_ZERO)}),
              diagonalSuccessors());
  }

  TEST(SuccessorsDeathTest, PropositionsThatCannotBeEvaluatedEndTheRun)
  {
    product_setup s("int a[2]; int v = 3;\nprocess P() { state A; init A; }\n"
                    "system P;\n");
    // v = 3 is outside a's indices 0 and 1, so the proposition cannot be evaluated and the run
    // exits with code 201 instead of returning.
    s.prop("a[v] == 0");
    s.bind();
    EXPECT_EXIT(explore(s.product()), ::testing::ExitedWithCode(201), "");
  }
}

namespace
{
  // A diagonal constraint whose constant fails to evaluate (an index out
  // of its array) splits no zone: its two clocks are left out of
  // extrapolation instead, and the guard's error is met where the guard
  // is evaluated, as an error successor.
  TEST(Successors, AnErrorInADiagonalConstraintMakesAnErrorSuccessor)
  {
    product_setup s("clock x, y;\nint a[2]; int i = 5;\n"
                    "process P() { state A, B; init A;\n"
                    "  trans A -> B { guard x - y <= a[i]; }; }\nsystem P;\n");
    const omega::tgba& a = s.model_only();
    // No split is recorded for the diagonal, since its constant a[5] cannot be evaluated.
    EXPECT_TRUE(s.gen().evaluator().cuts.empty());
    const omega::state* init = a.get_init_state();
    // The initial state carries no error; the failure waits for the guard.
    EXPECT_EQ(0, s.gen().getError(buffer(init)));
    omega::tgba_succ_iterator* it = a.succ_iter(init);
    std::vector<int> errors;
    for (it->first(); !it->done(); it->next())
      {
        omega::state* d = it->current_state();
        errors.push_back(s.gen().getError(buffer(d)));
        d->destroy();
      }
    delete it;
    init->destroy();
    // The only successor is the error one, with code 201.
    EXPECT_EQ(std::vector<int>{201}, errors);
  }
}

namespace
{
  TEST(Successors, ProcessPrioritiesOrderInternalMoves)
  {
    const struct
    {
      const char* system;
      std::vector<std::string> locs;
    } cases[] = {
      {"system P < Q;", {"  Loc: [A,D,0]  "}},
      {"system P, Q < R;", {"  Loc: [B,C,E,0]  ", "  Loc: [A,D,E,0]  "}},
    };
    // In P < Q, Q outranks P so only Q's C -> D is offered; in P, Q < R, P and Q share a level
    // below R, which has no edges, so both move, P's successor first.
    for (const auto& c: cases)
      {
        product_setup s(
          std::string("process P() { state A, B; init A; trans A -> B {}; }\n"
                      "process Q() { state C, D; init C; trans C -> D {}; }\n"
                      "process R() { state E; init E; }\n")
          + c.system + "\n");
        EXPECT_EQ(c.locs, successors(s)) << c.system;
      }
  }
}
