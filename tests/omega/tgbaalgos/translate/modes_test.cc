// The optional modes of the timed translation: what each changes in the
// automaton, and that the automaton keeps its meaning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <tuple>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/randomltl.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/tgbaalgos/ltl2tgba_fm.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"
#include "tests/support/automaton_view.hh"
#include "tests/support/lasso.hh"
#include "tests/support/expect.hh"

using namespace omega;
using namespace translate_test;

namespace
{
  struct modes
  {
    bool split_assignments = false;
    bool fair_loop_approx = false;
    const ltl::atomic_proposition_set* unobservable = nullptr;
    ltl::atomic_proposition_set* observable = nullptr;
    bool split_conditions = false;
  };

  tgba_explicit_formula* translate(const ltl::formula* f, bdd_dict& d,
                                   const modes& m)
  {
    return mtl_to_tgba_fm(f, &d, m.split_assignments, true, true,
                          m.fair_loop_approx, m.unobservable, 1, m.observable,
                          m.split_conditions);
  }

  struct mode_case
  {
    const char* name;
    const char* formula;
    modes m;
    std::vector<expected_transition> transitions;
  };
}

// Each mode on a formula where it shows; the same formula without the
// mode gives a different automaton.
TEST(TranslationModes, WhatEachModeChanges)
{
  proposition_set u({"u"});
  proposition_set b({"b"});
  modes split_assignments;
  split_assignments.split_assignments = true;
  modes fair_loops;
  fair_loops.fair_loop_approx = true;
  modes events;
  events.unobservable = &u.set;
  modes more_events = events;
  more_events.observable = &b.set;
  proposition_set au({"a", "u"});
  modes twice = events;
  twice.observable = &au.set;
  modes split_conditions;
  split_conditions.split_conditions = true;

  const mode_case cases[] = {
    // Every label fixes both propositions.
    {"split_assignments",
     "(a | X c) & (b | X d)",
     split_assignments,
     {{"(a | Xc) & (b | Xd)", "1", "a & b", {}},
      {"(a | Xc) & (b | Xd)", "c", "!a & b", {}},
      {"(a | Xc) & (b | Xd)", "d", "a & !b", {}},
      {"(a | Xc) & (b | Xd)", "c & d", "!a & !b", {}},
      {"c", "1", "c", {}},
      {"d", "1", "d", {}},
      {"c & d", "1", "c & d", {}},
      {"1", "1", "1", {}}}},
    // No state but true can lie on a fair loop: every other transition
    // postpones both promises.
    {"fair_loop_approx",
     "F a & F b",
     fair_loops,
     {{"Fa & Fb", "1", "a & b", {"a", "b"}},
      {"Fa & Fb", "Fa", "!a & b", {}},
      {"Fa & Fb", "Fb", "a & !b", {}},
      {"Fa & Fb", "Fa & Fb", "!a | !b", {}},
      {"Fa", "1", "a", {"a", "b"}},
      {"Fa", "Fa", "!a", {}},
      {"Fb", "1", "b", {"a", "b"}},
      {"Fb", "Fb", "!b", {}},
      {"1", "1", "1", {"a", "b"}}}},
    // One proposition per step; u stutters and postpones the promise.
    {"unobservable_props",
     "F a",
     events,
     {{"Fa", "1", "a & !u", {"a"}},
      {"Fa", "Fa", "u & !a", {}},
      {"1", "1", "a & !u | u & !a", {"a"}}}},
    // A proposition named twice is one event; u stays unobservable.
    {"observable_props twice",
     "F a",
     twice,
     {{"Fa", "1", "a & !u", {"a"}},
      {"Fa", "Fa", "u & !a", {}},
      {"1", "1", "a & !u | u & !a", {"a"}}}},
    {"observable_props",
     "F a",
     more_events,
     {{"Fa", "1", "a & !b & !u", {"a"}},
      {"Fa", "Fa", "b & !a & !u | u & !a & !b", {}},
      {"1", "1", "a & !b & !u | b & !a & !u | u & !a & !b", {"a"}}}},
    // One transition per cube, each with the promises of its condition.
    {"split_conditions",
     "(a | b) U c",
     split_conditions,
     {{"(b | a) U c", "1", "c", {"c"}},
      {"(b | a) U c", "(b | a) U c", "a & !c", {}},
      {"(b | a) U c", "(b | a) U c", "b & !c", {}},
      {"1", "1", "1", {"c"}}}},
  };
  for (const mode_case& c: cases)
    {
      SCOPED_TRACE(c.name);
      ltl::formula* f = parse(c.formula);
      bdd_dict d;
      std::unique_ptr<tgba_explicit_formula> a(translate(f, d, c.m));
      automaton_view v = view(a.get());
      expect_transitions(v, d, c.transitions);
      std::unique_ptr<tgba_explicit_formula> plain(translate(f, d, {}));
      EXPECT_NE(transition_set(v), transition_set(view(plain.get())))
        << "the mode changed nothing";
      plain.reset();
      a.reset();
      f->destroy();
    }
}

// A timed operator may stay pending on a fair loop: the release below
// stays pending while time stops and b holds, and c was seen before.
TEST(TranslationModes, PendingTimedOperatorsLieOnFairLoops)
{
  const struct
  {
    const char* formula;
    const char* word; // letters over a, b, c with their delays
    bool holds;
  } cases[] = {
    {"(a R[<=1] b) & F c", "bc/0 | b/0", true},
    {"(a R[>=1] b) & F c", "bc/0 | b/0", true},
    {"G(a U[>=1] b) & F c", "abc/1 | ab/1", true},
    {"(a U[<=1] b) & F c", "ac/0 | a/0", false},
  };
  modes fair_loops;
  fair_loops.fair_loop_approx = true;
  for (const auto& c: cases)
    {
      lasso w = parse_lasso({"a", "b", "c"}, c.word);
      ltl::formula* f = parse(c.formula);
      EXPECT_EQ(c.holds, holds(f, w)) << c.formula;
      bdd_dict d;
      std::unique_ptr<tgba_explicit_formula> a(translate(f, d, fair_loops));
      EXPECT_EQ(c.holds, accepts(a.get(), w)) << c.formula << " on " << c.word;
      a.reset();
      f->destroy();
    }
}

namespace
{
  struct meaning_case
  {
    const char* name;
    bool split_assignments, fair_loop_approx, split_conditions;
  };
}

class ModeMeaning : public testing::TestWithParam<meaning_case>
{
};

// Each mode keeps the language: the automaton accepts a random timed word
// exactly when the formula holds on it.
TEST_P(ModeMeaning, RandomFormulas)
{
  const meaning_case& c = GetParam();
  std::srand(777);
  const std::vector<std::string> names{"a", "b", "c"};
  proposition_set aps(names);
  ltl::random_ltl rl(&aps.set);
  int failures = 0;
  for (int k = 0; k < 120 && failures < 5; ++k)
    {
      ltl::formula* f
        = k % 2 ? random_timed_formula(rl, 1 + k % 4) : rl.generate(1 + k % 12);
      bdd_dict d;
      std::unique_ptr<tgba_explicit_formula> a(mtl_to_tgba_fm(
        f, &d, c.split_assignments, true, true, c.fair_loop_approx, nullptr, 1,
        nullptr, c.split_conditions));
      failures += compare_on_words(
        f, a.get(), 20, [&names]() { return random_lasso(names, 3, 4, 2); });
      // Words on which time stops once the loop is reached.
      failures += compare_on_words(f, a.get(), 10, [&names]() {
        return random_lasso(names, 3, 4, 2, true);
      });
      if (c.split_conditions)
        for (auto& o: view(a.get()).out)
          for (const transition_view& t: o.second)
            {
              EXPECT_TRUE(is_cube(t.cond)) << ltl::to_string(f);
            }
      a.reset();
      f->destroy();
    }
}

INSTANTIATE_TEST_SUITE_P(
  Modes, ModeMeaning,
  testing::Values(meaning_case{"split_assignments", true, false, false},
                  meaning_case{"fair_loop_approx", false, true, false},
                  meaning_case{"split_conditions", false, false, true},
                  meaning_case{"all", true, true, true}),
  [](const testing::TestParamInfo<meaning_case>& i) { return i.param.name; });

// Under the event semantics the automaton reads words whose every letter
// is one proposition; the unobservable letters u are skipped, so a word
// is accepted exactly when the formula holds on the word without them.
TEST(EventSemantics, UnobservableLettersAreSkipped)
{
  std::srand(31);
  const std::vector<std::string> names{"a", "b", "u"};
  proposition_set observable({"a", "b"});
  proposition_set unobservable({"u"});
  ltl::random_ltl rl(&observable.set);
  int failures = 0;
  for (int k = 0; k < 150 && failures < 5; ++k)
    {
      ltl::formula* f = rl.generate(1 + k % 12);
      bdd_dict d;
      // The untimed translation reads only the formula's propositions:
      // both are named in what it translates.
      ltl::formula* both = ltl::multop::instance(ltl::multop::And, f->clone(),
                                                 parse("(a | !a) & (b | !b)"));
      std::unique_ptr<tgba_explicit_formula> a(
        k % 2 ? mtl_to_tgba_fm(f, &d, false, true, true, false,
                               &unobservable.set, 1, &observable.set, false)
              : ltl_to_tgba_fm(both, &d, false, true, true, false,
                               &unobservable.set, 0));
      both->destroy();
      auto draw = [&names]() {
        lasso word;
        word.names = names;
        std::size_t prefix = std::rand() % 3;
        std::size_t cycle = 1 + std::rand() % 4;
        for (std::size_t i = 0; i < prefix + cycle; ++i)
          word.letters.push_back(1u << (std::rand() % 3));
        // At least one observable letter in the loop.
        word.letters.back() = 1u << (std::rand() % 2);
        word.delays.assign(word.letters.size(), 0);
        word.loop = prefix;
        return word;
      };
      auto without_u = [](const lasso& word) {
        lasso seen;
        seen.names = word.names;
        seen.loop = 0;
        for (std::size_t i = 0; i < word.size(); ++i)
          {
            if (i == word.loop)
              seen.loop = seen.size();
            if (word.letters[i] != 4u)
              {
                seen.letters.push_back(word.letters[i]);
                seen.delays.push_back(0);
              }
          }
        return seen;
      };
      failures += compare_on_words(f, a.get(), 20, draw, without_u);
      a.reset();
      f->destroy();
    }
}
