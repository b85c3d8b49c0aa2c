// The SCC-annotating wrapper, the future conditions, the safety and
// guarantee tests and acceptance stripping.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "tests/support/small_automata.hh"
#include "omega/tgbaalgos/safety.hh"
#include "omega/tgbaalgos/stripacc.hh"
#include "omega/tgbaalgos/tgbascc.hh"
#include "tests/support/graph_automaton.hh"

namespace
{
  // s1 -a-> s1, s1 -b-> s2, s2 -c-> s2, s1 -> s3 (no transition from s3).
  struct chain
  {
    // The tests expect s1, the first state named, to be the initial state, and they expect each
    // state's edge list in the order the edges are added here.
    explicit chain(omega::bdd_dict& dict)
      : b(dict)
    {
      pa = b.p("a");
      pb = b.p("b");
      pc = b.p("c");
      b.edge("s1", "s1", pa);
      b.edge("s1", "s2", pb);
      b.edge("s2", "s2", pc);
      // s3 gets this edge and no outgoing one, so it is a component of its own without a cycle.
      // Its label a & b stays a separate entry in s1's future conditions rather than being
      // absorbed by a or b.
      b.edge("s1", "s3", pa & pb);
    }

    // Used as a lookup by name. The tests compare its result by pointer with the initial state, so
    // it must return the state already created under that name.
    omega::state* st(const char* name) { return b.aut->add_state(name); }

    test::builder b;
    bdd pa, pb, pc;
  };

  TEST(SccWrapper, StateTextsWithAndWithoutComponents)
  {
    omega::bdd_dict dict;
    chain c(dict);
    // With false, format_state gives the bare state name. With true it appends a literal
    // backslash-n and the component number, as checked on shown.
    omega::tgba_scc plain(c.b.aut.get(), false);
    omega::future_conditions_collector plain_fc(c.b.aut.get(), false);
    omega::tgba_scc shown(c.b.aut.get(), true);
    for (const char* n: {"s1", "s2", "s3"})
      {
        EXPECT_EQ(plain.format_state(c.st(n)), n);
        EXPECT_EQ(plain_fc.format_state(c.st(n)), n);
      }
    // Components close in order: s2 (0), s3 (1), then s1 (2).
    EXPECT_EQ(shown.format_state(c.st("s1")), "s1\\nSCC #2");
    // s3 has no cycle, yet it still receives a component number, here 1.
    EXPECT_EQ(shown.scc_of_state(c.st("s3")), 1u);
    // Everything else is the wrapped automaton's.
    omega::state* init = shown.get_init_state();
    EXPECT_EQ(init, c.st("s1"));
    // Iterating the wrapper yields exactly the wrapped automaton's edges, so the wrapper changes
    // only state texts and component queries.
    EXPECT_EQ(test::edges_of(&plain, init),
              test::edges_of(c.b.aut.get(), init));
    // The support is the disjunction of s1's outgoing labels: a | b | (a & b), which reduces to a
    // | b.
    EXPECT_EQ(shown.support_conditions(init), c.pa | c.pb);
    // The chain declares no acceptance condition, so the set of all conditions is false.
    EXPECT_EQ(shown.all_acceptance_conditions(), bddfalse);
    EXPECT_EQ(shown.get_dict(), &dict);
  }

  TEST(SccWrapper, FutureConditionsCloseOverTheComponentGraph)
  {
    omega::bdd_dict dict;
    chain c(dict);
    omega::future_conditions_collector fc(c.b.aut.get(), true);
    typedef omega::future_conditions_collector::cond_set cs;
    // s1 collects its own labels a, b and a & b, plus c, which is reachable through s2's
    // component. cond_set compares as a set, so order does not matter.
    EXPECT_EQ(fc.future_conditions(c.st("s1")),
              (cs{c.pa, c.pb, c.pc, c.pa & c.pb}));
    EXPECT_EQ(fc.future_conditions(c.st("s2")), cs{c.pc});
    // s3 has no successors, so its set is empty and prints as "[]" after the component line.
    EXPECT_TRUE(fc.future_conditions(c.st("s3")).empty());
    EXPECT_EQ(fc.format_state(c.st("s3")), "s3\\nSCC #1\\n[]");
    EXPECT_EQ(fc.format_state(c.st("s2")), "s2\\nSCC #0\\n[c]");
  }

  TEST(SccWrapper, LongChainsOfComponents)
  {
    // Component graphs deep or with many paths are handled in one pass.
    omega::bdd_dict dict;
    test::builder b(dict);
    bdd a = b.p("a");
    // This builds 20000 trivial components feeding a final loop on b. The 20000 copies of label a
    // collapse to one entry, so the initial state's set holds exactly a and b.
    const int n = 20000;
    for (int i = 0; i < n; ++i)
      b.edge(std::to_string(i), std::to_string(i + 1), a);
    b.edge(std::to_string(n), std::to_string(n), b.p("b"));
    omega::future_conditions_collector fc(b.aut.get());
    omega::state* init = fc.get_init_state();
    EXPECT_EQ(fc.future_conditions(init).size(), 2u);
  }

  TEST(Safety, GuaranteeAutomata)
  {
    // One table row per case: its description for messages, the expected result, and a builder
    // callback. The lambdas capture nothing, so they convert to the function pointer.
    struct acase
    {
      const char* what;
      bool expected;
      void (*build)(test::builder&);
    };
    // Going by the expected values, an automaton passes when it has no accepting cycle, or when
    // its accepting component is a single state whose only transition is a self-loop on true. A
    // two-state accepting cycle, a loop on a proposition, or an extra edge leaving the sink each
    // fail.
    const acase cases[] = {
      {"no accepting component", true,
       [](test::builder& b) {
         b.acc_conds({"x"});
         b.edge("i", "i", b.p("a"));
       }},
      {"no acceptance condition: every cycle accepts", false,
       [](test::builder& b) { b.edge("i", "i", b.p("a")); }},
      {"no transition at all", true, [](test::builder& b) { b.state("i"); }},
      {"accepting sink looping on true", true,
       [](test::builder& b) {
         b.acc_conds({"x"});
         b.edge("i", "i", b.p("a"));
         b.edge("i", "f", b.p("b"));
         b.edge("f", "f", bddtrue, b.acc("x"));
       }},
      {"accepting component of two states", false,
       [](test::builder& b) {
         b.acc_conds({"x"});
         b.edge("i", "f", bddtrue, b.acc("x"));
         b.edge("f", "i", bddtrue, b.acc("x"));
       }},
      {"loop on a proposition", false,
       [](test::builder& b) {
         b.acc_conds({"x"});
         b.edge("i", "f");
         b.edge("f", "f", b.p("a"), b.acc("x"));
       }},
      {"second transition", false,
       [](test::builder& b) {
         b.acc_conds({"x"});
         b.edge("i", "f");
         b.edge("f", "f", bddtrue, b.acc("x"));
         b.edge("f", "g");
       }},
    };
    for (const acase& c: cases)
      {
        omega::bdd_dict dict;
        test::builder b(dict);
        // Each case gets a fresh dictionary and builder, so propositions and conditions of one
        // case never reach another.
        c.build(b);
        EXPECT_EQ(omega::is_guarantee_automaton(b.aut.get()), c.expected)
          << c.what;
        // The second call passes a precomputed map, and it must agree with the call that builds
        // its own. build_map has to run before the map is handed over.
        omega::scc_map m(b.aut.get());
        m.build_map();
        EXPECT_EQ(omega::is_guarantee_automaton(b.aut.get(), &m), c.expected)
          << c.what;
      }
  }

  TEST(Safety, SafetyAutomata)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x", "y"});
    bdd all = b.aut->all_acceptance_conditions();
    // Every edge carries both x and y, which is what makes the first check pass.
    b.edge("1", "2", b.p("a"), all);
    b.edge("2", "1", bddtrue, all);
    b.edge("2", "3", bddtrue, all);
    b.edge("3", "3", bddtrue, all);
    EXPECT_TRUE(omega::is_safety_mwdba(b.aut.get()));
    // One reachable transition without condition y.
    b.edge("3", "1", bddtrue, b.acc("x"));
    EXPECT_FALSE(omega::is_safety_mwdba(b.aut.get()));
    // An unreachable one does not count.
    omega::bdd_dict dict2;
    test::builder u(dict2);
    u.acc_conds({"x"});
    u.edge("1", "1", bddtrue, u.acc("x"));
    u.edge("9", "1", bddtrue, bddfalse);
    EXPECT_TRUE(omega::is_safety_mwdba(u.aut.get()));
    // Without acceptance conditions every transition carries them all.
    omega::bdd_dict dict3;
    test::builder n(dict3);
    n.edge("1", "2");
    n.edge("2", "1");
    EXPECT_TRUE(omega::is_safety_mwdba(n.aut.get()));
  }

  TEST(Safety, StatesOfOnTheFlyAutomataAreReleased)
  {
    omega::bdd_dict dict;
    test::graph_automaton g({{{1}, {2}}, {{2}}, {{2}}}, &dict);
    // This takes the count of live int_state objects before the checks. Equality afterwards means
    // every state either check obtained from the on-the-fly automaton was released.
    int live = test::int_state::live;
    EXPECT_TRUE(omega::is_safety_mwdba(&g));
    EXPECT_TRUE(omega::is_guarantee_automaton(&g));
    EXPECT_EQ(test::int_state::live, live);
  }

  TEST(StripAcceptance, CopiesTransitionsWithoutAcceptance)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x"});
    bdd a = b.p("a");
    // i reaches j twice, on a with x and on !a. The stripped result keeps the two as separate
    // edges rather than merging them into true.
    b.edge("i", "j", a, b.acc("x"));
    b.edge("i", "j", !a);
    b.edge("j", "j", bddtrue, b.acc("x"));
    b.edge("j", "i", a);
    std::unique_ptr<omega::sba_explicit_number> s(
      omega::strip_acceptance(b.aut.get()));
    EXPECT_EQ(s->number_of_acceptance_conditions(), 0u);
    EXPECT_EQ(s->all_acceptance_conditions(), bddfalse);
    omega::state* init = s->get_init_state();
    // The result numbers its states from 1 in place of the input's names, so i becomes 1 and j
    // becomes 2.
    EXPECT_EQ(s->format_state(init), "1");
    std::vector<test::seen_edge> from1
      = {{"2", a, bddfalse}, {"2", !a, bddfalse}};
    EXPECT_EQ(test::edges_of(s.get(), init), from1);
    std::vector<test::seen_edge> from2
      = {{"2", bddtrue, bddfalse}, {"1", a, bddfalse}};
    // add_state(2) looks up the state numbered 2, the image of j, which keeps its loop on true and
    // its edge back to 1 on a.
    EXPECT_EQ(test::edges_of(s.get(), s->add_state(2)), from2);
    EXPECT_EQ(s->num_states(), 2u);
  }

  TEST(StripAcceptance, InitialStateWithoutTransitions)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.state("lonely");
    std::unique_ptr<omega::sba_explicit_number> s(
      omega::strip_acceptance(b.aut.get()));
    // The lone initial state has no transition, and the expected result holds no state at all.
    EXPECT_EQ(s->num_states(), 0u);
  }

  TEST(StripAcceptance, SameRunsOnRandomAutomata)
  {
    // The stripped automaton accepts exactly the words on which the input
    // has an infinite run; with no acceptance condition that is every
    // word the input accepts when the input has none either.
    std::mt19937 gen(11);
    for (int i = 0; i < 40; ++i)
      {
        omega::bdd_dict dict;
        auto aut
          = test::build_random(dict, test::random_graph_desc(gen, 6, false));
        std::unique_ptr<omega::sba_explicit_number> s(
          omega::strip_acceptance(aut.get()));
        test::expect_same_words(gen, aut.get(), {s.get()}, i, 5);
      }
  }
}
