// Degeneralisation views and the state-based generalised view.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <unordered_set>

#include "tests/support/small_automata.hh"
#include "omega/tgba/tgbasgba.hh"
#include "omega/tgba/tgbatba.hh"
#include "omega/tgbaalgos/reachiter.hh"
#include "tests/support/graph_automaton.hh"

namespace
{
  // One listed transition of a view: destination text, condition, and
  // whether it carries the view's condition.
  struct vedge
  {
    // Destination as format_state prints it, so view states compare by their text, including any
    // position suffix.
    std::string dst;
    bdd cond;
    bool acc;
    // Compares all three fields, so one EXPECT_EQ on two vectors checks the order, destinations,
    // conditions and acceptance of every listed transition at once.
    bool operator==(const vedge& o) const
    {
      return dst == o.dst && cond == o.cond && acc == o.acc;
    }
  };

  // Lists the transitions of view v from s in iteration order, turning acceptance into a flag: a
  // degeneralised view has a single condition, so each transition must carry either nothing or the
  // whole set, which the check inside the loop enforces per transition.
  std::vector<vedge> vedges(const omega::tgba* v, const omega::state* s)
  {
    std::vector<vedge> res;
    for (const test::seen_edge& e: test::edges_of(v, s))
      {
        EXPECT_TRUE(e.acc == bddfalse
                    || e.acc == v->all_acceptance_conditions());
        res.push_back({e.dst, e.cond, e.acc != bddfalse ? true : false});
      }
    return res;
  }

  // The view state of wrapped state `name` at position `p`.
  const omega::state* vstate(const omega::tgba_tba_proxy& v,
                             const test::builder& b, const char* name,
                             unsigned p)
  {
    // The wrapped state comes from the builder's automaton by name. Callers never destroy the
    // result: the uniqueness test below shows that equal requests return one shared object,
    // released with the view.
    return v.create_state(b.aut->add_state(name), p);
  }

  // With no acceptance condition the view still reports one, and every transition carries it. The
  // state text has no suffix and the state-based view marks its initial state accepting.
  TEST(Degeneralisation, WithoutAcceptanceEveryTransitionAccepts)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    bdd a = b.p("a");
    b.edge("s", "t", a);
    b.edge("t", "t");
    omega::tgba_tba_proxy tba(b.aut.get());
    omega::tgba_sba_proxy sba(b.aut.get());
    EXPECT_EQ(tba.number_of_acceptance_conditions(), 1u);
    // tgba_sba_proxy is used through a tgba_tba_proxy pointer, so one loop checks that both views
    // agree on the initial state and its single transition.
    const omega::tgba_tba_proxy* views[] = {&tba, &sba};
    for (const omega::tgba_tba_proxy* v: views)
      {
        omega::state* init = v->get_init_state();
        EXPECT_EQ(v->format_state(init), "s");
        EXPECT_EQ(vedges(v, init), (std::vector<vedge>{{"t", a, true}}));
        init->destroy();
      }
    omega::state* init = sba.get_init_state();
    EXPECT_TRUE(sba.state_is_accepting(init));
  }

  // q's transition to full carries no c yet is accepting, because full carries c on each of its
  // transitions; the one to none is not. Accepting transitions come first, in reverse order of
  // their first occurrence (full before d), then the others.
  TEST(Degeneralisation, OneConditionTransitionBased)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"c"});
    bdd c = b.acc("c");
    bdd a = b.p("a");
    b.edge("q", "d", a, c);       // carries c
    b.edge("q", "full", !a);      // every transition of full carries c
    b.edge("q", "none", bddtrue); // none carries c
    b.edge("full", "none", bddtrue, c);
    b.edge("none", "none");
    omega::tgba_tba_proxy v(b.aut.get());
    EXPECT_EQ(vedges(&v, v.get_init_state()),
              (std::vector<vedge>{{"full {Acc[c]}", !a, true},
                                  {"d {Acc[c]}", a, true},
                                  {"none {Acc[c]}", bddtrue, false}}));
  }

  // From m at position 1, which waits for x: the p and !p transitions carrying x merge into one
  // transition on true, which completes the cycle and lands at e waiting for y. x|y completes it
  // too and, having y as well, lands waiting for x. y alone does not advance, so p&r stays at x
  // and is not accepting.
  TEST(Degeneralisation, TwoConditionsTurnTheCycle)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x", "y"});
    bdd x = b.acc("x");
    bdd y = b.acc("y");
    bdd p = b.p("p");
    bdd r = b.p("r");
    b.edge("i", "m", bddtrue, y);
    b.edge("m", "e", p, x);
    b.edge("m", "e", r, x | y);
    b.edge("m", "e", p & r, y);
    b.edge("m", "e", !p, x); // merged with the first one
    b.edge("e", "e");
    omega::tgba_tba_proxy v(b.aut.get());
    // The cycle waits for y first, then x.
    omega::state* init = v.get_init_state();
    // The initial transition carries y, which moves i's successor on to waiting for x without
    // accepting.
    EXPECT_EQ(v.format_state(init), "i {Acc[y]}");
    EXPECT_EQ(vedges(&v, init),
              (std::vector<vedge>{{"m {Acc[x]}", bddtrue, false}}));
    const omega::state* m = vstate(v, b, "m", 1);
    EXPECT_EQ(vedges(&v, m),
              (std::vector<vedge>{{"e {Acc[x]}", r, true},
                                  {"e {Acc[y]}", bddtrue, true},
                                  {"e {Acc[x]}", p & r, false}}));
  }

  TEST(Degeneralisation, ManyParallelTransitionsAreMerged)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    bdd a = b.p("a");
    const int n = 40;
    // Round 0 adds each s -> ti on a and round 1 on !a, so every destination receives two
    // transitions whose conditions together cover true.
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < n; ++i)
        b.edge("s", "t" + std::to_string(i), round ? !a : a);
    omega::tgba_tba_proxy v(b.aut.get());
    std::vector<vedge> e = vedges(&v, v.get_init_state());
    // 80 wrapped transitions merge into 40, one per destination, each on true as the loop below
    // checks.
    ASSERT_EQ(e.size(), static_cast<size_t>(n));
    // Accepting transitions come in the reverse order of their first
    // occurrence.
    EXPECT_EQ(e.front().dst, "t" + std::to_string(n - 1));
    for (const vedge& t: e)
      EXPECT_EQ(t.cond, bddtrue);
  }

  TEST(Degeneralisation, StateBasedOneCondition)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"c"});
    bdd c = b.acc("c");
    bdd a = b.p("a");
    b.edge("i", "q");
    b.edge("q", "d", a, c);
    b.edge("q", "q", !a, c);
    b.edge("d", "q", bddtrue);
    // At position 0 the view waits for c; at position 1, the accepting level, states print without
    // a suffix.
    omega::tgba_sba_proxy v(b.aut.get());
    // No loop on i carries every condition: i starts waiting for c.
    omega::state* init = v.get_init_state();
    EXPECT_FALSE(v.state_is_accepting(init));
    EXPECT_EQ(v.format_state(init), "i {Acc[c]}");
    // Every transition of q carries c: entering q reaches the level.
    EXPECT_EQ(vedges(&v, init), (std::vector<vedge>{{"q", bddtrue, false}}));
    // A transition carrying c reaches the level without being accepting.
    EXPECT_EQ(vedges(&v, vstate(v, b, "q", 0)),
              (std::vector<vedge>{{"d", a, false}, {"q", !a, false}}));
    // From the accepting level: q carries c on every transition, d on
    // none, so the way to d waits for c again.
    const omega::state* acc_q = vstate(v, b, "q", 1);
    EXPECT_TRUE(v.state_is_accepting(acc_q));
    EXPECT_EQ(vedges(&v, acc_q),
              (std::vector<vedge>{{"q", !a, true}, {"d {Acc[c]}", a, true}}));
    // An accepting self-loop on the initial state starts at the level.
    omega::bdd_dict dict2;
    // A separate dictionary and builder, so this automaton's initial state q is independent of the
    // first one.
    test::builder l(dict2);
    l.acc_conds({"c"});
    l.edge("q", "q", bddtrue, l.acc("c"));
    omega::tgba_sba_proxy lv(l.aut.get());
    init = lv.get_init_state();
    EXPECT_TRUE(lv.state_is_accepting(init));
    EXPECT_EQ(lv.format_state(init), "q");
  }

  // Every transition of the state-based view is accepting exactly when
  // its source is at the accepting level.
  void check_state_based(const omega::tgba_sba_proxy& v)
  {
    struct walker : omega::tgba_reachable_iterator_breadth_first
    {
      // The walker keeps a reference to the view, so it must not outlive it; here it lives only
      // inside check_state_based.
      explicit walker(const omega::tgba_sba_proxy& v)
        : tgba_reachable_iterator_breadth_first(&v),
          v(v)
      {
      }
      // Called for every link the breadth-first walk finds. The ints are state numbers and are not
      // needed; the source state s is all the check uses.
      void process_link(const omega::state* s, int, const omega::state*, int,
                        const omega::tgba_succ_iterator* it) override
      {
        EXPECT_EQ(it->current_acceptance_conditions() != bddfalse,
                  v.state_is_accepting(s));
      }
      const omega::tgba_sba_proxy& v;
    };
    walker w(v);
    w.run();
  }

  TEST(Degeneralisation, SameLanguageOnRandomAutomata)
  {
    // A fixed seed makes each failing automaton reproducible; the round index i is passed on to
    // expect_same_words.
    std::mt19937 gen(3);
    for (int i = 0; i < 150; ++i)
      {
        omega::bdd_dict dict;
        auto aut = test::build_random(dict, test::random_graph_desc(gen));
        omega::tgba_tba_proxy tba(aut.get());
        omega::tgba_sba_proxy sba(aut.get());
        // Checked before emptiness and word comparisons, across every reachable transition of the
        // state-based view.
        check_state_based(sba);
        bool ne = test::nonempty(aut.get());
        EXPECT_EQ(test::nonempty(&tba), ne);
        EXPECT_EQ(test::nonempty(&sba), ne);
        test::expect_same_words(gen, aut.get(), {&tba, &sba}, i);
      }
  }

  TEST(Degeneralisation, ViewStatesAreUniqueAndReleasedWithTheView)
  {
    omega::bdd_dict dict;
    int live = test::int_state::live;
    {
      // State 0 has two transitions to 1 and state 1 one back to 0. The graph lives inside the
      // block, so the final live count covers its states as well.
      test::graph_automaton g({{{1}, {1}}, {{0}}}, &dict);
      omega::tgba_tba_proxy v(&g);
      const omega::state* s1 = v.create_state(new test::int_state(1), 0);
      const omega::state* s2 = v.create_state(new test::int_state(1), 0);
      // Equal wrapped states at the same position yield one view object, and clone returns that
      // same pointer. The live count grows by one only, so the second int_state handed in is not
      // kept.
      EXPECT_EQ(s1, s2);
      EXPECT_EQ(s1->clone(), s1);
      EXPECT_EQ(test::int_state::live, live + 1);
      // Parallel transitions to one view state are listed once.
      omega::state* init = v.get_init_state();
      EXPECT_EQ(test::edges_of(&v, init).size(), 1u);
      // Projections.
      EXPECT_EQ(v.project_state(s1, &v), s1);
      // Projecting onto the view itself gives s1 back, but projecting onto the wrapped graph gives
      // a fresh int_state that the caller must destroy.
      omega::state* p = v.project_state(s1, &g);
      EXPECT_EQ(static_cast<test::int_state*>(p)->n, 1);
      p->destroy();
      EXPECT_EQ(v.support_conditions(init), bddtrue);
      omega::tgba_sba_proxy sv(&g);
      omega::state* si = sv.get_init_state();
      EXPECT_EQ(sv.support_conditions(si), bddtrue);
    }
    EXPECT_EQ(test::int_state::live, live);
  }

  // s reaches t three times (a with x, !a with y, true with x) and loops on itself. Each
  // transition yields its own successor: succ[0] and succ[2] are distinct objects equal by compare
  // and hash, succ[1] differs because it was entered with y, and succ[3] equals the initial state.
  TEST(StateBasedView, EntryConditionsBecomeStateConditions)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x", "y"});
    bdd x = b.acc("x");
    bdd y = b.acc("y");
    bdd a = b.p("a");
    b.edge("s", "t", a, x);
    b.edge("s", "t", !a, y);
    b.edge("s", "t", bddtrue, x);
    b.edge("s", "s");
    omega::tgba_sgba_proxy v(b.aut.get());
    omega::state* init = v.get_init_state();
    // The initial state is entered by no transition, so it carries no condition.
    EXPECT_EQ(v.state_acceptance_conditions(init), bddfalse);
    EXPECT_EQ(v.format_state(init), "s");
    EXPECT_EQ(v.all_acceptance_conditions(),
              b.aut->all_acceptance_conditions());
    EXPECT_EQ(v.support_conditions(init), bddtrue);
    omega::tgba_succ_iterator* it = v.succ_iter(init);
    std::vector<omega::state*> succ;
    for (it->first(); !it->done(); it->next())
      {
        succ.push_back(it->current_state());
        EXPECT_EQ(v.state_acceptance_conditions(succ.back()),
                  it->current_acceptance_conditions());
      }
    delete it;
    ASSERT_EQ(succ.size(), 4u);
    EXPECT_EQ(v.format_state(succ[0]), "t {Acc[x]}");
    EXPECT_NE(succ[0]->compare(succ[1]), 0);
    EXPECT_EQ(succ[0]->compare(succ[2]), 0);
    EXPECT_EQ(succ[0]->hash(), succ[2]->hash());
    EXPECT_EQ(succ[3]->compare(init), 0);
    omega::state* c = succ[1]->clone();
    EXPECT_EQ(c->compare(succ[1]), 0);
    c->destroy();
    // Unlike the plain proxy, this view projects to nothing on the wrapped automaton and to an
    // equal copy on itself; both the copy and every successor are destroyed here.
    EXPECT_EQ(v.project_state(init, b.aut.get()), nullptr);
    omega::state* self = v.project_state(init, &v);
    EXPECT_EQ(self->compare(init), 0);
    self->destroy();
    for (omega::state* s: succ)
      s->destroy();
    init->destroy();
  }

  TEST(StateBasedView, Emulation)
  {
    struct vcase
    {
      bool emulate;
      bool with_conditions;
      unsigned count;
    };
    // Emulation only adds a condition when the wrapped automaton has none: with x present the
    // count stays 1 either way, and without emulation or x it is 0.
    const vcase cases[] = {
      {true, false, 1},
      {false, false, 0},
      {true, true, 1},
      {false, true, 1},
    };
    for (const vcase& c: cases)
      {
        omega::bdd_dict dict;
        test::builder b(dict);
        bdd x = bddfalse;
        if (c.with_conditions)
          {
            b.acc_conds({"x"});
            x = b.acc("x");
          }
        b.edge("s", "s", b.p("a"), x);
        omega::tgba_sgba_proxy v(b.aut.get(), c.emulate);
        EXPECT_EQ(v.number_of_acceptance_conditions(), c.count);
        omega::state* init = v.get_init_state();
        if (c.emulate && !c.with_conditions)
          {
            bdd e = v.all_acceptance_conditions();
            EXPECT_NE(e, bddfalse);
            EXPECT_EQ(v.neg_acceptance_conditions(), !e);
            EXPECT_EQ(v.state_acceptance_conditions(init), e);
            // The emulated condition sits only on states; the state text shows it while the
            // transitions still carry bddfalse.
            EXPECT_EQ(v.format_state(init), "s {Acc[1]}");
            // Transitions still carry what the wrapped automaton gives.
            EXPECT_EQ(test::edges_of(&v, init)[0].acc, bddfalse);
          }
        else
          {
            EXPECT_EQ(v.all_acceptance_conditions(),
                      b.aut->all_acceptance_conditions());
            EXPECT_EQ(v.neg_acceptance_conditions(),
                      b.aut->neg_acceptance_conditions());
            EXPECT_EQ(v.state_acceptance_conditions(init), bddfalse);
          }
        init->destroy();
      }
  }

  TEST(StateBasedView, SameLanguageOnRandomAutomata)
  {
    std::mt19937 gen(5);
    // 60 random automata from seed 5, each compared with its state-based view on random words.
    for (int i = 0; i < 60; ++i)
      {
        omega::bdd_dict dict;
        auto aut = test::build_random(dict, test::random_graph_desc(gen));
        omega::tgba_sgba_proxy v(aut.get());
        test::expect_same_words(gen, aut.get(), {&v}, i);
      }
  }
}
