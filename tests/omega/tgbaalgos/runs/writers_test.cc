// Tests of the run replay, the Graphviz writer, words and run projections.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "tests/support/tgba_fixtures.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/dotty.hh"
#include "omega/tgbaalgos/dottydec.hh"
#include "omega/tgbaalgos/projrun.hh"
#include "omega/tgbaalgos/replayrun.hh"
#include "omega/tgbaalgos/word.hh"
#include "tests/support/props.hh"

namespace
{
  // Every automaton here names its states by strings.
  typedef omega::tgba_explicit_string aut_t;

  // Each test builds on the automaton `a`, which uses the fixture's own dictionary, and TearDown
  // checks for leftover atomic propositions.
  class Writers : public ::testing::Test
  {
  protected:
    Writers() { a.reset(new aut_t(&dict)); }

    void TearDown() override
    {
      // Releasing the automaton first lets the count below be expected at zero.
      a.reset();
      EXPECT_EQ(omega::ltl::atomic_prop::instance_count(), 0u);
    }

    // Declares the acceptance conditions named in `names`.
    void declare(std::initializer_list<const char*> names)
    {
      for (const char* n: names)
        a->declare_acceptance_condition(test::ap(n));
    }

    bdd acc(const char* name)
    {
      return a->get_acceptance_condition(test::ap(name));
    }

    // A null `cond` leaves the transition's condition as created, which the Graphviz output prints
    // as 1; `accs` defaults to no acceptance condition.
    aut_t::transition* tr(const char* from, const char* to,
                          const char* cond = nullptr, bdd accs = bddfalse)
    {
      aut_t::transition* t = a->create_transition(from, to);
      if (cond)
        a->add_condition(t, test::ap(cond));
      t->acceptance_conditions = accs;
      return t;
    }

    // Registers `name` in the fixture's dictionary for `a` and returns its BDD.
    bdd prop(const char* name) { return test::prop(dict, name, a.get()); }

    // A step of state `name` with the transition's label and acceptance.
    omega::tgba_run::step step(const char* name, bdd label, bdd accs = bddfalse)
    {
      // add_state gives the state of that name, whether or not a transition created it first.
      return {a->add_state(name), label, accs};
    }

    // Returns what replay_tgba_run wrote; when `ok` is given it receives the call's result.
    std::string replay(const omega::tgba_run& run, bool debug,
                       bool* ok = nullptr)
    {
      std::ostringstream os;
      bool res = omega::replay_tgba_run(os, a.get(), &run, debug);
      if (ok)
        *ok = res;
      return os.str();
    }

    // With `assume_sba`, a state is drawn accepting from the acceptance conditions of its first
    // outgoing transition, as DotAcceptingStatesByFirstTransition shows.
    std::string dot(bool assume_sba = false)
    {
      std::ostringstream os;
      omega::dotty_reachable(os, a.get(), assume_sba);
      return os.str();
    }

    omega::bdd_dict dict;
    std::unique_ptr<aut_t> a;
  };

  // Replay

  TEST_F(Writers, ReplayOfARunWithPrefix)
  {
    declare({"x", "y"});
    tr("s0", "s1", "p");
    tr("s1", "s2", nullptr, acc("x"));
    tr("s2", "s1", nullptr, acc("y"));
    omega::tgba_run run;
    run.prefix.push_back(step("s0", prop("p")));
    run.cycle.push_back(step("s1", bddtrue, acc("x")));
    run.cycle.push_back(step("s2", bddtrue, acc("y")));
    bool ok = false;
    // In the plain form each cycle line gives the state, then the label and the acceptance set of
    // the transition leaving it, separated by a tab.
    EXPECT_EQ(replay(run, false, &ok), "Prefix:\n"
                                       "  s0Cycle:\n"
                                       "  |  p\t\n"
                                       "  s1  |  1\t{Acc[x]}\n"
                                       "  s2  |  1\t{Acc[y]}\n");
    EXPECT_TRUE(ok);
    // The debug form numbers states from 1 across prefix and cycle and ends by confirming that the
    // cycle met every acceptance condition, here {Acc[y], Acc[x]}.
    EXPECT_EQ(replay(run, true, &ok),
              "\nstate 1 in prefix: s0transition  with label = p and "
              "acc = \n"
              "\nstate 2 in cycle: s1transition  with label = 1 and "
              "acc = {Acc[x]}\n"
              "\nstate 3 in cycle: s2transition  with label = 1 and "
              "acc = {Acc[y]}\n"
              "all acceptance conditions ({Acc[y], Acc[x]}) have been "
              "seen\n");
    EXPECT_TRUE(ok);
  }

  TEST_F(Writers, ReplayWithoutPrefixNamesRecurringStates)
  {
    tr("s0", "s1");
    tr("s1", "s0");
    omega::tgba_run run;
    for (const char* s: {"s0", "s1", "s0", "s1"})
      run.cycle.push_back(step(s, bddtrue));
    bool ok = false;
    std::string plain = replay(run, false, &ok);
    EXPECT_EQ(plain.substr(0, 18), "No prefix.\nCycle:\n");
    EXPECT_TRUE(ok);
    std::string debug = replay(run, true, &ok);
    EXPECT_TRUE(ok);
    // Step 4 repeats the state of step 2, and the debug form says so with "== 2".
    EXPECT_NE(debug.find("\nstate 4 in cycle == 2: s1"), std::string::npos);
    // No acceptance condition: complete after the first cycle step.
    EXPECT_NE(debug.find("label = 1 and acc = \nall acceptance conditions "
                         "() have been seen\n\nstate 2"),
              std::string::npos);
  }

  TEST_F(Writers, ReplayFailures)
  {
    declare({"x", "y"});
    tr("s0", "s1", "p");
    // Two transitions s0 -> s1 share the label p and differ only in acceptance, so replay has to
    // match the acceptance set as well as the label.
    tr("s0", "s1", "p", acc("x"));
    tr("s1", "s1");
    bool ok = true;

    omega::tgba_run wrong_start;
    wrong_start.cycle.push_back(step("s1", bddtrue));
    // A cycle that starts away from the initial state fails at once; only the debug form explains
    // why, while the plain form prints just its headers.
    EXPECT_EQ(replay(wrong_start, true, &ok),
              "ERROR: First state of run (in cycle): s1\n"
              "does not match initial state of automata: s0\n");
    EXPECT_FALSE(ok);
    EXPECT_EQ(replay(wrong_start, false, &ok), "No prefix.\nCycle:\n");
    EXPECT_FALSE(ok);

    // The label matches, the acceptance conditions do not.
    omega::tgba_run missing;
    missing.prefix.push_back(step("s0", prop("p"), acc("y")));
    missing.cycle.push_back(step("s1", bddtrue));
    // On a mismatch the error lists every transition leaving the state, with label, acceptance set
    // and target.
    EXPECT_EQ(replay(missing, true, &ok),
              "\nstate 1 in prefix: s0ERROR: no transition with label=p "
              "and acc={Acc[y]} leaving state 1 for state s1\n"
              "The following transitions leave state 1:\n"
              "  * label = p and acc =  going to s1\n"
              "  * label = p and acc = {Acc[x]} going to s1\n");
    EXPECT_FALSE(ok);

    // A valid walk whose cycle misses a condition.
    omega::tgba_run incomplete;
    incomplete.prefix.push_back(step("s0", prop("p"), acc("x")));
    incomplete.cycle.push_back(step("s1", bddtrue));
    // Each transition exists, but the only x comes in the prefix and the cycle meets neither
    // condition, so the run is not accepting.
    std::string out = replay(incomplete, true, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("ERROR: The cycle's acceptance conditions () do "
                       "not\nmatch those of the automata ({Acc[y], Acc[x]}\n"),
              std::string::npos);

    omega::tgba_run empty;
    // An empty run writes nothing and is refused.
    EXPECT_EQ(replay(empty, true, &ok), "");
    EXPECT_FALSE(ok);
  }

  // Graphviz

  TEST_F(Writers, DotOfASingleState)
  {
    a->add_state("only");
    // An invisible node 0 points at the initial state, which is numbered 1.
    EXPECT_EQ(dot(), "digraph G {\n"
                     "  0 [label=\"\", style=invis, height=0]\n"
                     "  0 -> 1\n"
                     "  1 [label=\"only\"]\n"
                     "}\n");
  }

  TEST_F(Writers, DotLabelsAndNumbers)
  {
    declare({"x"});
    tr("a\"b", "c\\d\ne");
    tr("a\"b", "f", "p", acc("x"));
    tr("c\\d\ne", "f");
    // States are numbered in the order first reached; labels escape quotes, backslashes and
    // newlines, and each edge label holds the condition, an escaped newline, then the acceptance
    // set.
    EXPECT_EQ(dot(), "digraph G {\n"
                     "  0 [label=\"\", style=invis, height=0]\n"
                     "  0 -> 1\n"
                     "  1 [label=\"a\\\"b\"]\n"
                     "  1 -> 2 [label=\"1\\n\"]\n"
                     "  1 -> 3 [label=\"p\\n{Acc[x]}\"]\n"
                     "  2 [label=\"c\\\\d\\ne\"]\n"
                     "  2 -> 3 [label=\"1\\n\"]\n"
                     "  3 [label=\"f\"]\n"
                     "}\n");
  }

  TEST_F(Writers, DotAcceptingStatesByFirstTransition)
  {
    declare({"x"});
    tr("s0", "s1", nullptr, acc("x"));
    tr("s0", "s0");
    tr("s1", "s0");
    tr("s1", "s1", nullptr, acc("x"));
    a->add_state("s2");
    tr("s1", "s2");
    // s0's first transition carries x, so s0 gets a double border; s1's first goes to s0 without
    // x, so s1 gets none although its self-loop carries x.
    std::string out = dot(true);
    EXPECT_NE(out.find("  1 [label=\"s0\", peripheries=2]\n"),
              std::string::npos);
    EXPECT_NE(out.find("  2 [label=\"s1\"]\n"), std::string::npos);
    EXPECT_NE(out.find("  3 [label=\"s2\"]\n"), std::string::npos);
    // Without assume_sba no state gets a double border.
    EXPECT_EQ(dot(false).find("peripheries"), std::string::npos);
  }

  // Words and projections

  TEST_F(Writers, WordsSimplify)
  {
    bdd p = prop("p"), q = prop("q");
    a->add_state("s");
    omega::tgba_run run;
    run.prefix.push_back(step("s", !p));
    run.prefix.push_back(step("s", q));
    run.cycle.push_back(step("s", p));
    run.cycle.push_back(step("s", !p));
    omega::tgba_word w(&run);
    std::ostringstream before;
    // Before simplification the word prints the prefix letters, then the cycle's letters inside
    // cycle{...}, all separated by semicolons.
    w.print(before, &dict);
    EXPECT_EQ(before.str(), "!p; q; cycle{p; !p}");
    w.simplify();
    // The cycle's letters clash; q moves into the cycle with !p.
    ASSERT_EQ(w.prefix.size(), 1u);
    ASSERT_EQ(w.cycle.size(), 2u);
    EXPECT_EQ(w.cycle.front(), (!p) & q);
    EXPECT_EQ(w.cycle.back(), p);

    omega::tgba_run loop;
    loop.cycle.push_back(step("s", p | q));
    loop.cycle.push_back(step("s", p));
    omega::tgba_word one(&loop);
    // The letters p | q and p reduce to a one-letter cycle p, with no prefix.
    one.simplify();
    ASSERT_EQ(one.cycle.size(), 1u);
    EXPECT_EQ(one.cycle.front(), p);
    EXPECT_TRUE(one.prefix.empty());
  }

  TEST_F(Writers, ProjectionKeepsLabels)
  {
    a->add_state("s");
    omega::tgba_run run;
    run.cycle.push_back(step("s", bddtrue, bddfalse));
    std::unique_ptr<omega::tgba_run> same(
      omega::project_tgba_run(a.get(), a.get(), &run));
    // Projecting onto the run's own automaton keeps each step's state pointer.
    ASSERT_EQ(same->cycle.size(), 1u);
    EXPECT_EQ(same->cycle.front().s, run.cycle.front().s);
    aut_t other(&dict);
    // `other` has no states, and the projected step's state is null.
    std::unique_ptr<omega::tgba_run> none(
      omega::project_tgba_run(a.get(), &other, &run));
    EXPECT_EQ(none->cycle.front().s, nullptr);
  }
}
