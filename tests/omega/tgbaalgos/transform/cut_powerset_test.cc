// SCC cutting, path splitting and the powerset construction.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "tests/support/small_automata.hh"
#include "omega/tgbaalgos/cutscc.hh"
#include "omega/tgbaalgos/powerset.hh"
#include "tests/support/graph_automaton.hh"
#include "tests/support/props.hh"

namespace
{
  // Expected edge lists are compared as whole vectors, so the order of entries matters unless a
  // test sorts them first.
  typedef std::vector<test::seen_edge> edges;

  // Components I, A, B (loops without the condition) and F (accepting):
  // I -> A -> F, I -> B -> F, and with `direct` I -> F.
  struct scc_diamond
  {
    // Only F's self-loop carries the condition x, so F's component is the only accepting one. The
    // SCC map is built last, once the graph is complete, so its numbering reflects every edge.
    scc_diamond(omega::bdd_dict& dict, bool direct)
      : b(dict)
    {
      b.acc_conds({"x"});
      bdd x = b.acc("x");
      bdd p = b.p("p");
      b.edge("I", "I", p);
      b.edge("I", "A", !p);
      b.edge("I", "A", p); // a parallel transition
      b.edge("I", "B");
      if (direct)
        b.edge("I", "F");
      b.edge("A", "A");
      b.edge("A", "F");
      b.edge("B", "B");
      b.edge("B", "F");
      b.edge("F", "F", bddtrue, x);
      // The map points into b's automaton. Because b is declared before m, m is destroyed first
      // and never outlives the automaton it reads.
      m.reset(new omega::scc_map(b.aut.get()));
      m->build_map();
    }

    // Calling add_state on a name that was already built returns that state, so this works as a
    // lookup.
    unsigned scc(const char* name)
    {
      return m->scc_of_state(b.aut->add_state(name));
    }

    // Names in the same component collapse into one number, so the set can be smaller than the
    // list of names.
    std::set<unsigned> sccs(std::initializer_list<const char*> names)
    {
      std::set<unsigned> res;
      for (const char* n: names)
        res.insert(scc(n));
      return res;
    }

    test::builder b;
    std::unique_ptr<omega::scc_map> m;
  };

  // Copies each path's component numbers in order, so paths can be compared by value without
  // touching the returned pointers.
  std::vector<std::set<unsigned>>
  sets_of(const std::vector<omega::sccs_set*>& v)
  {
    std::vector<std::set<unsigned>> res;
    for (const omega::sccs_set* p: v)
      res.push_back(p->scc_numbers);
    return res;
  }

  // The result of find_paths belongs to the caller: every sccs_set in every list is deleted, and
  // then the container itself.
  void free_all(omega::scc_paths* p)
  {
    for (auto& v: *p)
      for (omega::sccs_set* s: v)
        delete s;
    delete p;
  }

  // A must be numbered below B so that the expected order of the two paths, through A then through
  // B, is fixed. state_total is 3 because I, A and F each hold one state.
  TEST(CutScc, PathsOfADiamond)
  {
    omega::bdd_dict dict;
    scc_diamond d(dict, false);
    ASSERT_LT(d.scc("A"), d.scc("B"));
    omega::scc_paths* p = omega::find_paths(d.b.aut.get(), *d.m);
    EXPECT_EQ(sets_of((*p)[d.scc("I")]),
              (std::vector<std::set<unsigned>>{d.sccs({"I", "A", "F"}),
                                               d.sccs({"I", "B", "F"})}));
    EXPECT_EQ((*p)[d.scc("I")][0]->state_total, 3u);
    EXPECT_EQ(sets_of((*p)[d.scc("F")]),
              (std::vector<std::set<unsigned>>{d.sccs({"F"})}));
    free_all(p);
  }

  TEST(CutScc, SplittingMergesTheClosestPaths)
  {
    omega::bdd_dict dict;
    scc_diamond d(dict, false);
    // Two paths: with n = 1 (or 0) one sub-automaton holds everything.
    for (unsigned n: {0u, 1u})
      {
        std::list<omega::tgba*> parts
          = omega::split_tgba(d.b.aut.get(), *d.m, n);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(test::count(parts.front()), std::make_pair(4u, 9u));
        delete parts.front();
      }
    std::list<omega::tgba*> parts = omega::split_tgba(d.b.aut.get(), *d.m, 5);
    ASSERT_EQ(parts.size(), 2u);
    omega::tgba* first = parts.front();
    // Only the transitions inside the path, parallel ones kept apart.
    bdd p = d.b.p("p");
    EXPECT_EQ(
      test::init_edges(first),
      (edges{{"I", p, bddfalse}, {"A", !p, bddfalse}, {"A", p, bddfalse}}));
    EXPECT_EQ(test::count(first), std::make_pair(3u, 6u));
    // A part keeps the full set of acceptance conditions of the input, even though it drops
    // states.
    EXPECT_EQ(first->all_acceptance_conditions(),
              d.b.aut->all_acceptance_conditions());
    for (omega::tgba* t: parts)
      delete t;
  }

  // The only component, i's loop, carries no condition, so there is no path to cut and no part is
  // produced.
  TEST(CutScc, NothingAcceptingGivesNoPart)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x"});
    b.edge("i", "i");
    b.edge("i", "j");
    omega::scc_map m(b.aut.get());
    m.build_map();
    EXPECT_TRUE(omega::split_tgba(b.aut.get(), m, 3).empty());
  }

  // i is accepting, yet its path does not stop there: it goes on to the accepting j, giving the
  // single path {i, j}.
  TEST(CutScc, AcceptingInitialComponentWithAcceptingSuccessor)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x"});
    b.edge("i", "i", bddtrue, b.acc("x"));
    b.edge("i", "j");
    b.edge("j", "j", bddtrue, b.acc("x"));
    omega::scc_map m(b.aut.get());
    m.build_map();
    omega::scc_paths* p = omega::find_paths(b.aut.get(), m);
    unsigned i = m.scc_of_state(b.aut->add_state("i"));
    unsigned j = m.scc_of_state(b.aut->add_state("j"));
    EXPECT_EQ(sets_of((*p)[i]), (std::vector<std::set<unsigned>>{{i, j}}));
    free_all(p);
  }

  // The direct edge adds the path I-F, making three paths from I. That path reaches no component
  // that I-A-F and I-B-F do not already cover, and the expected count is 2.
  TEST(CutScc, GreedyCover)
  {
    omega::bdd_dict dict;
    scc_diamond d(dict, true);
    omega::scc_paths* p = omega::find_paths(d.b.aut.get(), *d.m);
    EXPECT_EQ((*p)[d.scc("I")].size(), 3u);
    EXPECT_EQ(omega::max_spanning_paths(&(*p)[d.scc("I")], *d.m), 2u);
    free_all(p);
  }

  // The fixed seed makes every run the same. Asking for at most 2 parts caps the list size, and
  // the union of the parts must accept exactly the words the input accepts. The loop index i is
  // printed on a mismatch.
  TEST(CutScc, PartsTogetherAcceptTheLanguage)
  {
    std::mt19937 gen(37);
    for (int i = 0; i < 80; ++i)
      {
        omega::bdd_dict dict;
        auto aut = test::build_random(dict, test::random_graph_desc(gen, 8));
        omega::scc_map m(aut.get());
        m.build_map();
        std::list<omega::tgba*> parts = omega::split_tgba(aut.get(), m, 2);
        EXPECT_LE(parts.size(), 2u);
        for (int w = 0; w < 4; ++w)
          {
            test::lasso_word word = test::random_word(gen);
            bool any = false;
            for (omega::tgba* t: parts)
              any = any || test::accepts(t, word);
            EXPECT_EQ(any, test::accepts(aut.get(), word)) << i;
          }
        for (omega::tgba* t: parts)
          delete t;
      }
  }

  // Powerset states are numbered from 1: {s} is 1 and {s, t} is 2. From {s, t}, a leads back to
  // {s, t} through s, and !a also leads to {s, t} because s loops on true and t loops on !a. When
  // merging is on, these two edges become one edge labelled true.
  TEST(Powerset, SetsOfStatesReachedTogether)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.acc_conds({"x"});
    bdd a = b.p("a");
    b.edge("s", "s", bddtrue, b.acc("x"));
    b.edge("s", "t", a);
    b.edge("t", "t", !a);
    for (bool merge: {true, false})
      {
        omega::power_map pm;
        std::unique_ptr<omega::tgba_explicit_number> p(
          omega::tgba_powerset(b.aut.get(), pm, merge));
        EXPECT_EQ(p->number_of_acceptance_conditions(), 0u);
        // 1 = {s}, then a gives {s, t} (2), !a gives {s} again.
        ASSERT_EQ(pm.sets_.size(), 2u);
        EXPECT_EQ(pm.sets_[1].size(), 1u);
        EXPECT_EQ(pm.sets_[2].size(), 2u);
        EXPECT_EQ(test::edges_of(p.get(), p->add_state(1)),
                  (edges{{"2", a, bddfalse}, {"1", !a, bddfalse}}));
        // From {s, t}: a leads to {s, t}, !a to {s, t} as well.
        edges merged{{"2", bddtrue, bddfalse}};
        edges apart{{"2", a, bddfalse}, {"2", !a, bddfalse}};
        EXPECT_EQ(test::edges_of(p.get(), p->add_state(2)),
                  merge ? merged : apart);
      }
  }

  // From {s}, true leads to {t, u}, which is 2. From {t, u}, only t moves, back to {s}, which
  // gives 2 states and 2 transitions. In the second automaton the labels a&c and a&!c both reach t
  // and combine into a. The edges are sorted by destination so the comparison does not depend on
  // iteration order.
  TEST(Powerset, TrueLabelsAndDeterministicInputs)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.edge("s", "t");
    b.edge("s", "u");
    b.edge("t", "s");
    std::unique_ptr<omega::tgba_explicit_number> p(
      omega::tgba_powerset(b.aut.get()));
    EXPECT_EQ(test::init_edges(p.get()), (edges{{"2", bddtrue, bddfalse}}));
    EXPECT_EQ(test::count(p.get()), std::make_pair(2u, 2u));

    test::builder d(dict);
    bdd a = d.p("a");
    bdd c = d.p("c");
    d.edge("s", "t", a & c);
    d.edge("s", "t", a & !c);
    d.edge("s", "s", !a);
    std::unique_ptr<omega::tgba_explicit_number> pd(
      omega::tgba_powerset(d.aut.get()));
    std::vector<test::seen_edge> e = test::init_edges(pd.get());
    std::sort(e.begin(), e.end(),
              [](const test::seen_edge& l, const test::seen_edge& r) {
                return l.dst < r.dst;
              });
    EXPECT_EQ(e, (edges{{"1", !a, bddfalse}, {"2", a, bddfalse}}));
  }

  // An initial state with no successors leaves the result with no numbered states. The initial
  // state prints as "0", and the map records one set.
  TEST(Powerset, InitialStateWithoutTransitions)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    b.state("s");
    omega::power_map pm;
    std::unique_ptr<omega::tgba_explicit_number> p(
      omega::tgba_powerset(b.aut.get(), pm));
    EXPECT_EQ(p->num_states(), 0u);
    EXPECT_EQ(p->format_state(p->get_init_state()), "0");
    EXPECT_EQ(pm.sets_.size(), 1u);
  }

  // The live counter of int_state checks that every input state is released once the automaton and
  // the map are gone, whether or not the caller passes a map. From {0}, a gives {0, 1}. From {0,
  // 1}, a gives {0, 1} and !a gives {1}. From {1}, a gives {0} and !a gives {1}. That is 3 sets
  // and 5 transitions, built over only 2 distinct input states, each stored once.
  TEST(Powerset, StatesMadeAnewAreStoredOnce)
  {
    omega::bdd_dict dict;
    bdd a = test::prop(dict, "a", &dict);
    int live = test::int_state::live;
    test::graph g({{{0, a}, {1, a}}, {{0, a}, {1, !a}}});
    {
      test::graph_automaton aut(g, &dict);
      omega::power_map pm;
      std::unique_ptr<omega::tgba_explicit_number> p(
        omega::tgba_powerset(&aut, pm));
      // {0}, {0, 1} and {1}, over two stored states.
      EXPECT_EQ(pm.sets_.size(), 3u);
      EXPECT_EQ(pm.states_.size(), 2u);
      EXPECT_EQ(test::count(p.get()), std::make_pair(3u, 5u));
    }
    EXPECT_EQ(test::int_state::live, live);
    {
      test::graph_automaton aut(g, &dict);
      std::unique_ptr<omega::tgba_explicit_number> p(
        omega::tgba_powerset(&aut));
    }
    EXPECT_EQ(test::int_state::live, live);
    // The proposition was registered with dict as its owner, so this releases that registration.
    dict.unregister_all_my_variables(&dict);
  }

  // expect_same_words draws words from gen and compares the input with the powerset; i labels any
  // failure.
  TEST(Powerset, SameLanguageWithoutAcceptance)
  {
    // Without acceptance conditions a word is accepted when it has an
    // infinite run, that is when all its prefixes have runs.
    std::mt19937 gen(41);
    for (int i = 0; i < 80; ++i)
      {
        omega::bdd_dict dict;
        auto aut
          = test::build_random(dict, test::random_graph_desc(gen, 6, false));
        std::unique_ptr<omega::tgba_explicit_number> p(
          omega::tgba_powerset(aut.get()));
        test::expect_same_words(gen, aut.get(), {p.get()}, i);
      }
  }
}
