// The generator for fast products: product steps with cubes, valuations,
// model marks, clock bounds per property state, loading and the faults of
// the model met while states are expanded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbm/constraints.hh"
#include "tests/timed/fast_product/fast_setup.hh"

namespace
{
  using fast_test::buffer;
  using fast_test::explore;
  using fast_test::fast_setup;

  // The successor buffers of the initial state of the product.
  std::vector<std::vector<char>> successor_buffers(fast_setup& s)
  {
    // product() binds the setup on first use, so a setup without edges gets its one-state true
    // self-loop here.
    XYZ::fastta_Product& prod = s.product();
    std::vector<std::vector<char>> out;
    // The initial state and every successor are owned by the caller and destroyed here after use.
    const omega::fasttgba_state* init = prod.get_init_state();
    omega::fasttgba_succ_iterator* it = prod.succ_iter(init);
    for (it->first(); !it->done(); it->next())
      {
        omega::fasttgba_state* d = it->current_state();
        // The buffer belongs to the state, so its getStateSize bytes are copied before destroy().
        out.emplace_back(buffer(d), buffer(d) + s.gen().getStateSize());
        d->destroy();
      }
    delete it;
    init->destroy();
    return out;
  }

  // The zone sits at the end of the state buffer as a dim × dim matrix of 4-byte raw_t, where dim
  // counts the clocks plus the reference clock 0. For example, with one model and one property
  // clock, dim is 3 and the zone takes the last 36 bytes. Entry [i*dim+j] bounds clock i minus
  // clock j.
  const raw_t* zone(fast_setup& s, const std::vector<char>& buf)
  {
    const uint32_t dim = s.gen().clockCount() + 1;
    return reinterpret_cast<const raw_t*>(buf.data() + s.gen().getStateSize()
                                          - 4 * dim * dim);
  }

  // Each model is explored as a BDD-labelled product and as a fast product with no property edges,
  // so both have to match the bare model. Transition and state counts are compared for plain and
  // swarm (seed 3) iteration. The model-only automaton is compared on states only. The models
  // cover bounded integers, committed locations, binary and broadcast channels, invariants and
  // channel priorities.
  TEST(FastGenerator, StateSpacesMatchTheBddLabelledProduct)
  {
    const char* models[] = {
      "int[0,3] i;\nprocess P() { state A; init A;\n"
      "  trans A -> A { guard i < 3; assign i++; }; }\nsystem P;\n",
      "process P() { state A, B; commit A; init A; trans A -> B {}; }\n"
      "process Q() { state C, D; init C; trans C -> D {}; }\n"
      "system P, Q;\n",
      "chan a;\nprocess P() { state A, B; init A; trans A -> B { sync a!; }; "
      "}\n"
      "process Q() { state C, D; init C; trans C -> D { sync a?; }; }\n"
      "system P, Q;\n",
      "clock x;\nprocess P() { state A { x <= 5 }, B; init A;\n"
      "  trans A -> B { guard x >= 3; }, B -> A { assign x = 0; }; }\n"
      "system P;\n",
      "broadcast chan b;\nprocess S() { state A; init A;\n"
      "  trans A -> A { sync b!; }; }\n"
      "process R() { state A, B; init A; trans A -> B { sync b?; },\n"
      "  A -> A { sync b?; }, B -> A {}; }\nT = R();\nsystem S, R, T;\n",
      "chan a; chan b;\nchan priority a < b;\n"
      "process P() { state A, B, C; init A;\n"
      "  trans A -> B { sync a!; }, A -> C { sync b!; }; }\n"
      "process Q() { state A; init A; trans A -> A { sync a?; },\n"
      "  A -> A { sync b?; }; }\nsystem P, Q;\n",
    };
    for (const char* m: models)
      {
        timed_test::product_setup bdd_side(m);
        const timed_test::counts expected
          = timed_test::explore(bdd_side.product());
        fast_setup s(m);
        const fast_test::counts plain = explore(s.product());
        const fast_test::counts shuffled = explore(s.product(), 3);
        const fast_test::counts alone = explore(s.model_only());
        EXPECT_EQ(expected.states, plain.states) << m;
        EXPECT_EQ(expected.transitions, plain.transitions) << m;
        EXPECT_EQ(expected.states, shuffled.states) << m;
        EXPECT_EQ(expected.transitions, shuffled.transitions) << m;
        EXPECT_EQ(expected.states, alone.states) << m;
      }
    // A larger model, checked on state counts only.
    timed_test::product_setup bdd_side(timed_test::fischer(3));
    fast_setup s(timed_test::fischer(3));
    EXPECT_EQ(timed_test::explore(bdd_side.product()).states,
              explore(s.product()).states);
  }

  // Iterators hand their successor lists back to the product for reuse:
  // lists of live iterators are never shared, and more iterators than the
  // product keeps spare lists for leave nothing behind.
  TEST(FastGenerator, SuccessorListsAreReusedOnlyOnceTheirIteratorIsGone)
  {
    fast_setup s(timed_test::fischer(3));
    XYZ::fastta_Product& prod = s.product();
    // The expected list comes from an iterator that was never interleaved with others.
    const std::vector<std::vector<char>> expected = successor_buffers(s);
    // With at least two successors, a list overwritten or reordered by another iterator would
    // change what is seen.
    ASSERT_GT(expected.size(), 1u);
    const omega::fasttgba_state* init = prod.get_init_state();
    auto listed = [&](omega::fasttgba_succ_iterator* it) {
      std::vector<std::vector<char>> out;
      for (it->first(); !it->done(); it->next())
        {
          omega::fasttgba_state* d = it->current_state();
          out.emplace_back(buffer(d), buffer(d) + s.gen().getStateSize());
          d->destroy();
        }
      return out;
    };
    // The second round runs after the first round's 40 lists have been handed back, so it draws on
    // the product's spare lists.
    for (int round = 0; round < 2; ++round)
      {
        std::vector<omega::fasttgba_succ_iterator*> open;
        // Each of the 40 iterators stays open while a successor's iterator is created and deleted
        // at once, handing its list back. A product that gave that list out again while an open
        // iterator still used it would change that iterator's successors.
        for (int i = 0; i < 40; ++i)
          {
            open.push_back(prod.succ_iter(init));
            // A successor's list, taken and given back while the others
            // stay open.
            open.back()->first();
            omega::fasttgba_state* d = open.back()->current_state();
            delete prod.succ_iter(d);
            d->destroy();
          }
        // Every open iterator must still list exactly the expected buffers.
        for (omega::fasttgba_succ_iterator* it: open)
          {
            EXPECT_EQ(listed(it), expected);
            delete it;
          }
      }
    init->destroy();
  }

  // v flips between 0 and 1 on every step, starting at 0.
  const char* toggle = "int[0,1] v;\nprocess P() { state A; init A;\n"
                       "  trans A -> A { assign v = 1 - v; }; }\nsystem P;\n";

  // The property is 1 → 2 plus a true self-loop on 2. Only the 1 → 2 edge varies between cases.
  TEST(FastGenerator, TransitionsAreFilteredByTheSourcePropositions)
  {
    // Source v == 0: a transition requiring "v == 0" fires, one forbidding
    // it does not; a cube without plain literal always fires.
    const struct
    {
      bool literal;
      bool free;
      size_t successors;
    } cases[] = {
      {true, false, 1},
      {false, false, 0},
      {true, true, 1},
    };
    for (const auto& c: cases)
      {
        fast_setup s(toggle);
        // In the initial model state v is 0, so this atom holds there.
        const int p = s.prop("v == 0");
        if (c.free)
          s.edge(1, 2);
        else
          s.edge(1, 2, {{p, c.literal}});
        s.edge(2, 2);
        const auto succ = successor_buffers(s);
        ASSERT_EQ(c.successors, succ.size());
        if (!succ.empty())
          {
            // The single successor is in property state 2, which getPropState reports as 1.
            EXPECT_EQ(1, s.gen().getPropState(succ[0].data()));
          }
      }
  }

  // A single step A → B leads into an urgent location, so the successor's zone shows the step's
  // constraint without being relaxed by delay.
  const char* urgent_step
    = "clock x;\nprocess P() { state A, B; urgent B; init A;\n"
      "  trans A -> B {}; }\nsystem P;\n";

  // A model clock atom (kind 2) or a property clock atom (kind 4) is required true or false on the
  // one edge. Required false applies the complement. For false x < 5, the lower bound on x becomes
  // -5 and the upper bound stays infinite. For false _x0 <= 4, the lower bound becomes -4.
  TEST(FastGenerator, ClockAtomsConstrainTheZoneWithTheirComplementWhenFalse)
  {
    timed_test::exact_zones exact;
    // x < 5 from a model clock (kind 2) and _x0 <= 4 of a property clock.
    const struct
    {
      bool model;
      bool value;
      raw_t upper;
      raw_t lower;
    } cases[] = {
      {true, true, dbm_bound2raw(5, true), dbm_bound2raw(0, false)},
      {true, false, dbm_LS_INFINITY, dbm_bound2raw(-5, false)},
      {false, true, dbm_bound2raw(4, false), dbm_bound2raw(0, false)},
      {false, false, dbm_LS_INFINITY, dbm_bound2raw(-4, true)},
    };
    for (const auto& c: cases)
      {
        // One property clock, so the zone has dimension 3: reference, x, _x0.
        fast_setup s(urgent_step, 1);
        const int a
          = c.model ? s.prop("x < 5") : s.clock_constraint(0, "<=", 4);
        s.edge(1, 1, {{a, c.value}});
        const auto succ = successor_buffers(s);
        ASSERT_EQ(1u, succ.size());
        EXPECT_EQ(c.model ? 2 : 4, s.aps().get_type(a));
        // Zone index 1 is x, 2 is _x0; the atom's clock is the checked one.
        const uint32_t k = c.model ? 1 : 2;
        const raw_t* z = zone(s, succ[0]);
        // Row k, column 0 is the clock's upper bound; row 0, column k is its negated lower bound.
        EXPECT_EQ(c.upper, z[k * 3 + 0]) << c.model << c.value;
        EXPECT_EQ(c.lower, z[0 * 3 + k]) << c.model << c.value;
      }
  }

  // Only a reset required true bounds _x0 above by 0 in the successor. A reset required false, or
  // left free, leaves it unbounded.
  TEST(FastGenerator, ResetsRequiredTrueSetTheirClockAndFreeAtomsDoNothing)
  {
    timed_test::exact_zones exact;
    const struct
    {
      int reset;
      raw_t upper;
    } cases[] = {
      {1, dbm_bound2raw(0, false)}, // required true
      {0, dbm_LS_INFINITY},         // required false
      {-1, dbm_LS_INFINITY},        // free
    };
    for (const auto& c: cases)
      {
        fast_setup s(urgent_step, 1);
        const int r = s.reset(0);
        // The constraint is in the dictionary but in no cube. The unbounded results in the false
        // and free cases show that an unused atom adds no bound.
        s.clock_constraint(0, ">", 9); // free everywhere
        if (c.reset < 0)
          s.edge(1, 1);
        else
          s.edge(1, 1, {{r, c.reset == 1}});
        const auto succ = successor_buffers(s);
        ASSERT_EQ(1u, succ.size());
        EXPECT_EQ(c.upper, zone(s, succ[0])[2 * 3 + 0]) << c.reset;
      }
  }

  TEST(FastGenerator, ConditionsValuePlainPropositionsOnly)
  {
    fast_setup s("clock x;\nint v = 1;\nprocess P() { state A; init A; }\n"
                 "system P;\n",
                 1);
    const int p = s.prop("v == 1");
    const int q = s.prop("v == 2");
    const int c = s.prop("x < 5");
    const int cc = s.clock_constraint(0, "<=", 3);
    s.edge(1, 1);
    XYZ::fastta_Product& prod = s.product();
    const omega::fasttgba_state* init = prod.get_init_state();
    // The condition of a state values only plain propositions. With v = 1, p is true and q false.
    // Both clock atoms, of the model and of the property, stay free.
    omega::cube cond = prod.current_condition(init);
    EXPECT_TRUE(cond.get_true_var(size_t(p)));
    EXPECT_TRUE(cond.get_false_var(size_t(q)));
    for (int free: {c, cc})
      EXPECT_FALSE(cond.get_true_var(size_t(free))
                   || cond.get_false_var(size_t(free)));
    init->destroy();

    // A model with no registered propositions yields the empty cube as condition.
    fast_setup empty(toggle);
    XYZ::fastta_Product& e = empty.product();
    const omega::fasttgba_state* i = e.get_init_state();
    EXPECT_EQ(omega::cube(empty.aps()).dump(), e.current_condition(i).dump());
    // toggle reaches two states, v = 0 and v = 1.
    EXPECT_EQ(1u, explore(e).states - 1);
    i->destroy();
  }

  TEST(FastGenerator, ValuationsNeverNarrowTheStoredZone)
  {
    fast_setup s("clock x;\nprocess P() { state A; init A;\n"
                 "  trans A -> A {}; }\nsystem P;\n");
    // One edge needs x > 3 true and the other false, so expanding the state applies both a
    // constraint and its complement.
    const int p = s.prop("x > 3");
    s.edge(1, 1, {{p, true}});
    s.edge(1, 1, {{p, false}});
    XYZ::fastta_Product& prod = s.product();
    const omega::fasttgba_state* init = prod.get_init_state();
    const size_t h = init->hash();
    const std::vector<char> before(buffer(init),
                                   buffer(init) + s.gen().getStateSize());
    // Computing the condition and building the successor iterator must leave the stored buffer and
    // its hash unchanged. Otherwise the state would move within hash-based sets of visited states.
    prod.current_condition(init);
    delete prod.succ_iter(init);
    EXPECT_EQ(before, std::vector<char>(buffer(init),
                                        buffer(init) + s.gen().getStateSize()));
    EXPECT_EQ(h, init->hash());
    init->destroy();
  }

  TEST(FastGenerator, ModelMarksNameTheProcessesInBuchiLocations)
  {
    fast_setup s("process P() { state A, B; buchi B; init A;\n"
                 "  trans A -> B {}, B -> A {}; }\n"
                 "process Q() { state C; buchi C; init C; }\nsystem P, Q;\n");
    // The model marks are registered in the constructor, so P gets 0, Q gets 1 and the property
    // mark F gets 2, which makes three marks in all.
    const int f = s.mark("F");
    s.edge(1, 1, {}, {f});
    XYZ::fastta_Product& prod = s.product();
    const omega::fasttgba_state* init = prod.get_init_state();
    // At the initial state only Q is in a Büchi location.
    EXPECT_EQ("1[Q] ", prod.acceptance_marks4model(init).dump());
    EXPECT_EQ(3u, prod.number_of_acceptance_marks());
    EXPECT_TRUE(prod.all_acceptance_marks().all());
    const auto succ = fast_test::successors(prod, init);
    ASSERT_EQ(1u, succ.size());
    // The step's marks are Q's, from the source state, plus F from the property edge. P is not
    // included although it enters B on this step.
    EXPECT_EQ("1[Q] 2[F] ", succ[0].marks);
    init->destroy();
  }

  // propClockLimits holds, per property state, the bound on each property clock, at index state
  // number minus 1. State 2 compares _x0 with 7. That bound reaches state 1 only when some edge
  // from 1 to 2 keeps the clock. State 3 never tests it, so its bound stays below 7.
  TEST(FastGenerator, PropertyStateBoundsFollowTheTransitionsThatDoNotReset)
  {
    // State 2 compares _x0 with 7; state 1 reaches 2 over a resetting
    // transition and, in the second property, over one that keeps it.
    for (bool keep: {false, true})
      {
        fast_setup s("process P() { state A; init A; }\nsystem P;\n", 1);
        const int r = s.reset(0);
        const int c = s.clock_constraint(0, "<=", 7);
        s.edge(1, 2, {{r, true}});
        if (keep)
          s.edge(1, 2);
        s.edge(2, 3, {{c, true}});
        s.edge(3, 3);
        rovozo::ftgba_Gen& g = s.bind();
        const auto& limits = g.evaluator().propClockLimits;
        ASSERT_EQ(3u, limits.size());
        EXPECT_EQ(7, limits[1][0].first);
        EXPECT_EQ(keep, limits[0][0].first == 7) << keep;
        EXPECT_GT(7, limits[2][0].first);
      }
  }

  TEST(FastGenerator, PropertiesAndStatesThatDoNotFitTheLayoutAreRefused)
  {
    {
      fast_setup s("process P() { state A; init A; }\nsystem P;\n");
      // The loop names states 1 to 65536, one past the limit that the error message must mention.
      for (int i = 1; i <= 0xFFFF; ++i)
        s.edge(i, i + 1);
      try
        {
          s.bind();
          ADD_FAILURE() << "a property of 65536 states was read";
        }
      catch (const std::runtime_error& e)
        {
          EXPECT_NE(std::string::npos, std::string(e.what()).find("65535"));
        }
    }
    // The model-only generator refuses such a model as well.
    EXPECT_THROW(fast_setup("int a[16400];\nprocess P() { state A; init A; }\n"
                            "system P;\n"),
                 std::runtime_error);
    {
      // Büchi locations without the marks of the model-only generator.
      fast_setup s("process P() { state A; buchi A; init A; }\nsystem P;\n");
      // The marks set by the constructor are dropped, so the model's Büchi location has no mark,
      // and bind must throw.
      s.accs().process_marks_.clear();
      EXPECT_THROW(s.bind(), std::runtime_error);
    }
    {
      // A generator over no fast explicit automaton.
      rovozo::ftgba_Gen g(nullptr);
      // A generator built over a null automaton throws from read.
      EXPECT_THROW(g.read("model.xta"), std::runtime_error);
    }
  }

  TEST(FastGeneratorDeathTest, AtomTextsThatDoNotParseEndTheRun)
  {
    fast_setup s(toggle);
    // w is no declared name, so reading the atom texts at bind ends the run with code 1.
    s.prop("w == 1");
    EXPECT_EXIT(s.bind(), ::testing::ExitedWithCode(1),
                "The property has syntax errors!");
  }

  // Expanding a state that carries an evaluation error, or meeting one
  // while a state's transitions are computed, ends the run with its code,
  // whether or not the model has Büchi locations.
  TEST(FastGeneratorDeathTest, ErrorsEndTheRunWithTheirCode)
  {
    // Each error model comes with the exit code it must produce, checked with and without a
    // property.
    for (const auto& c: timed_test::error_models())
      {
        fast_setup s(c.model);
        s.bind();
        EXPECT_EXIT(explore(s.product()), ::testing::ExitedWithCode(c.code), "")
          << c.model;
        EXPECT_EXIT(explore(s.model_only()), ::testing::ExitedWithCode(c.code),
                    "")
          << c.model;
      }
  }

  TEST(FastGeneratorDeathTest, PropositionsThatCannotBeEvaluatedEndTheRun)
  {
    fast_setup s("int a[2]; int v = 3;\nprocess P() { state A; init A;\n"
                 "  trans A -> A {}; }\nsystem P;\n");
    // With v = 3 the element lies outside a[2]. Evaluating the proposition ends the run with code
    // 201.
    s.prop("a[v] == 0");
    s.edge(1, 1);
    s.bind();
    EXPECT_EXIT(explore(s.product()), ::testing::ExitedWithCode(201), "");
  }
}
