// SCC filtering.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "tests/support/small_automata.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/tgbaalgos/sccfilter.hh"
#include "tests/support/graph_automaton.hh"
#include "tests/support/props.hh"

namespace
{
  typedef std::vector<test::seen_edge> edges;
  typedef std::unique_ptr<omega::tgba> aut_ptr;

  // scc_filter on a string-labelled input is expected to return a string-labelled explicit
  // automaton. The check records a failure when the cast yields null.
  const omega::tgba_explicit_string& as_string(const aut_ptr& a)
  {
    const omega::tgba_explicit_string* s
      = dynamic_cast<const omega::tgba_explicit_string*>(a.get());
    EXPECT_TRUE(s);
    return *s;
  }

  edges edges_from(const aut_ptr& a, const char* name)
  {
    // The const_cast is there because add_state is not const. It is only used here to look up an
    // existing state by name.
    omega::tgba_explicit_string& s
      = const_cast<omega::tgba_explicit_string&>(as_string(a));
    return test::edges_of(a.get(), s.add_state(name));
  }

  TEST(SccFilter, NothingAcceptingLeavesNoState)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x", "y"});
    // x occurs only on i's loop and y only on j's loop. No component sees both, so no cycle is
    // accepting and nothing survives. The result also declares no conditions.
    b.edge("i", "i", bddtrue, b.acc("x"));
    b.edge("i", "j");
    b.edge("j", "j", bddtrue, b.acc("y"));
    aut_ptr f(omega::scc_filter(b.aut.get()));
    EXPECT_EQ(as_string(f).num_states(), 0u);
    EXPECT_EQ(f->number_of_acceptance_conditions(), 0u);
    aut_ptr fs(omega::scc_filter_states(b.aut.get()));
    EXPECT_EQ(as_string(fs).num_states(), 0u);
  }

  TEST(SccFilter, WithoutAcceptanceEveryCycleAccepts)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    bdd a = b.p("a");
    // dead leads only to dead2, and neither lies on a cycle. Both are removed, which leaves i and
    // loop, the two states counted below.
    b.edge("i", "dead", a);
    b.edge("i", "loop", !a);
    b.edge("loop", "loop");
    b.edge("dead", "dead2");
    aut_ptr f(omega::scc_filter(b.aut.get()));
    EXPECT_EQ(f->number_of_acceptance_conditions(), 0u);
    EXPECT_EQ(as_string(f).num_states(), 2u);
    EXPECT_EQ(edges_from(f, "i"), (edges{{"loop", !a, bddfalse}}));
  }

  TEST(SccFilter, ConditionsPresentTogetherKeepOne)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x", "y"});
    bdd x = b.acc("x");
    bdd y = b.acc("y");
    bdd a = b.p("a");
    b.edge("i", "s", a, x);
    // Every transition inside s's component carries x and y together, so the two cannot be told
    // apart there and are replaced by one condition.
    b.edge("s", "s", a, x | y);
    b.edge("s", "s", !a, x | y); // merged with the first loop
    aut_ptr f(omega::scc_filter(b.aut.get()));
    EXPECT_EQ(f->number_of_acceptance_conditions(), 1u);
    bdd fx = f->all_acceptance_conditions();
    // The loops on a and on !a now carry the same single condition, so they become one edge
    // labelled true.
    EXPECT_EQ(edges_from(f, "s"), (edges{{"s", bddtrue, fx}}));
    // The entering transition keeps no condition: {x} is no combination
    // of the component.
    EXPECT_EQ(edges_from(f, "i"), (edges{{"s", a, bddfalse}}));
  }

  TEST(SccFilter, ImpliedConditionsAreDropped)
  {
    // Combinations a, ab, abc and bd in one component: c implies a and
    // b, so c and d remain, mapped onto the first two conditions.
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"a", "b", "c", "d"});
    bdd A = b.acc("a"), B = b.acc("b"), C = b.acc("c"), D = b.acc("d");
    bdd p = b.p("p"), q = b.p("q");
    b.edge("s", "s", p & q, A);
    b.edge("s", "s", p & !q, A | B);
    b.edge("s", "s", (!p) & q, A | B | C);
    b.edge("s", "s", (!p) & (!q), B | D);
    aut_ptr f(omega::scc_filter(b.aut.get()));
    // ASSERT stops the test here, so the name lookups and the edge comparison run only on a result
    // with exactly two conditions.
    ASSERT_EQ(f->number_of_acceptance_conditions(), 2u);
    // The result's conditions are named after a and b.
    std::unique_ptr<omega::tgba_explicit_string> names(
      new omega::tgba_explicit_string(&dict));
    names->declare_acceptance_condition(test::ap("a"));
    names->declare_acceptance_condition(test::ap("b"));
    bdd ra = names->get_acceptance_condition(test::ap("a"));
    bdd rb = names->get_acceptance_condition(test::ap("b"));
    EXPECT_EQ(f->all_acceptance_conditions(), ra | rb);
    // c becomes a, d becomes b; a and b are dropped.
    EXPECT_EQ(edges_from(f, "s"), (edges{{"s", (p & q) | (p & !q), bddfalse},
                                         {"s", (!p) & q, ra},
                                         {"s", (!p) & (!q), rb}}));
  }

  TEST(SccFilter, ComponentsShareOneSetOfConditions)
  {
    // The first component needs one condition, the second two: the
    // first maps a useless variable too.
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x", "y"});
    bdd x = b.acc("x"), y = b.acc("y");
    bdd p = b.p("p");
    b.edge("i", "s1", p);
    b.edge("i", "s2", !p);
    // s1's loop carries x | y, and the result gives it both of the shared conditions.
    b.edge("s1", "s1", p, x | y);
    b.edge("s2", "s2", p, x);
    b.edge("s2", "s2", !p, y);
    aut_ptr f(omega::scc_filter(b.aut.get()));
    EXPECT_EQ(f->number_of_acceptance_conditions(), 2u);
    EXPECT_EQ(edges_from(f, "s1"),
              (edges{{"s1", p, f->all_acceptance_conditions()}}));
  }

  TEST(SccFilter, AcceptanceOnTransitionsEnteringComponents)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x"});
    bdd x = b.acc("x");
    b.edge("i", "s", bddtrue, x);
    b.edge("s", "s", bddtrue, x);
    // Without remove_all, the edge from i, which lies on no cycle, keeps its condition. With it,
    // the condition is dropped, while the loop keeps it either way.
    for (bool remove_all: {false, true})
      {
        aut_ptr f(omega::scc_filter(b.aut.get(), remove_all));
        bdd fx = f->all_acceptance_conditions();
        EXPECT_EQ(edges_from(f, "i"),
                  (edges{{"s", bddtrue, remove_all ? bddfalse : fx}}));
        EXPECT_EQ(edges_from(f, "s"), (edges{{"s", bddtrue, fx}}));
      }
  }

  TEST(SccFilter, SuspendedVariables)
  {
    // 0 -p&s-> 1 -s-> 1 (accepting) ; 0 -p&s-> 2 -> 1; 2 has no cycle.
    omega::bdd_dict dict;
    // The variables are registered with the dictionary itself as owner, and the last line of the
    // test releases them with unregister_all_my_variables.
    bdd p = test::prop(dict, "p", &dict);
    bdd s = test::prop(dict, "s", &dict);
    test::graph_automaton g({{{1, p & s}, {2, p & s}}, {{1, s}}, {{1, s}}},
                            &dict);
    struct scase
    {
      bool keep_on_entry;
      bdd ignored;
      bdd into_loop; // condition of 1 -> 2 in the result
      bdd side;      // condition of 1 -> 3 (into a useful state)
      bdd loop;
    };
    // Row one drops s from both edges leaving the initial state, leaving p. Row two keeps p & s on
    // the edge into the loop. Row three also removes p through the ignored set, leaving true on
    // both.
    const scase cases[] = {
      {false, bddtrue, p, p, s},
      {true, bddtrue, p & s, p, s},
      {false, bdd_support(p), bddtrue, bddtrue, s},
    };
    for (const scase& c: cases)
      {
        // The fourth argument suspends s. The last two arguments come from the row.
        aut_ptr f(omega::scc_filter(&g, false, nullptr, bdd_support(s),
                                    c.keep_on_entry, c.ignored));
        omega::state* init = f->get_init_state();
        EXPECT_EQ(f->format_state(init), "1");
        edges e = test::edges_of(f.get(), init);
        ASSERT_EQ(e.size(), 2u);
        EXPECT_EQ(e[0].cond, c.into_loop);
        EXPECT_EQ(e[1].cond, c.side);
      }
    // Without suspension the ignored set does nothing.
    aut_ptr f(
      omega::scc_filter(&g, false, nullptr, bddtrue, false, bdd_support(p)));
    EXPECT_EQ(test::init_edges(f.get())[0].cond, p & s);
    dict.unregister_all_my_variables(&dict);
  }

  TEST(SccFilter, StringLabelsIgnoreSuspension)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    bdd s = b.p("s");
    b.edge("i", "j", s);
    b.edge("j", "j", s);
    // The edge from i is expected to keep s even though s is suspended.
    aut_ptr f(omega::scc_filter(b.aut.get(), false, nullptr, bdd_support(s)));
    EXPECT_EQ(edges_from(f, "i"), (edges{{"j", s, bddfalse}}));
  }

  TEST(SccFilter, NumbersAndFormulaLabels)
  {
    omega::bdd_dict dict;
    // Numbers: useless states take no number.
    test::graph_automaton g({{{1}, {2}}, {{1}}, {{2}}}, &dict);
    // Clearing the acceptance set makes both loops accepting. All 3 states and 4 transitions are
    // kept, as the count checks.
    g.all_ = bddfalse;
    aut_ptr nf(omega::scc_filter(&g));
    ASSERT_TRUE(dynamic_cast<omega::tgba_explicit_number*>(nf.get()));
    EXPECT_EQ(test::count(nf.get()), std::make_pair(3u, 4u));
    // Formula labels are kept, each with a reference of its own.
    std::unique_ptr<omega::tgba_explicit_formula> fa(
      new omega::tgba_explicit_formula(&dict));
    omega::ltl::formula* f1 = test::ap("f1");
    omega::ltl::formula* f2 = test::ap("f2");
    omega::state_explicit_formula* s1 = fa->add_state(f1);
    omega::state_explicit_formula* s2 = fa->add_state(f2);
    fa->create_transition(s1, s2);
    fa->create_transition(s2, s2);
    aut_ptr ff(omega::scc_filter(fa.get()));
    auto* r = dynamic_cast<omega::tgba_explicit_formula*>(ff.get());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->format_state(r->get_init_state()), "f1");
    aut_ptr fs(omega::scc_filter_states(fa.get()));
    EXPECT_TRUE(dynamic_cast<omega::tgba_explicit_formula*>(fs.get()));
    // The input is destroyed before the result's label is read again. This checks that the label
    // outlives the input automaton.
    fa.reset();
    EXPECT_EQ(r->format_state(r->get_init_state()), "f1");
  }

  TEST(SccFilter, SameLanguageOnRandomAutomata)
  {
    // A fixed seed makes the 150 random automata the same on every run.
    std::mt19937 gen(31);
    for (int i = 0; i < 150; ++i)
      {
        omega::bdd_dict dict;
        auto aut = test::build_random(dict, test::random_graph_desc(gen));
        aut_ptr f(omega::scc_filter(aut.get()));
        aut_ptr fr(omega::scc_filter(aut.get(), true));
        aut_ptr fs(omega::scc_filter_states(aut.get()));
        // Filtering may drop or merge conditions but never adds one.
        EXPECT_LE(f->number_of_acceptance_conditions(),
                  aut->number_of_acceptance_conditions());
        // All three filter variants are compared against the input on sampled words, with i
        // identifying the automaton in messages.
        test::expect_same_words(gen, aut.get(), {f.get(), fr.get(), fs.get()},
                                i);
      }
  }
}
