// The deterministic translation: one successor per assignment, the merge
// of the cubes of an assignment, whether the merges were exact, and that
// an automaton said to be exact keeps the formula's meaning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/randomltl.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/tgbaalgos/mtl2dtgba_fm.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"
#include "tests/support/automaton_view.hh"
#include "tests/support/lasso.hh"
#include "tests/support/expect.hh"

using namespace omega;
using namespace translate_test;

namespace
{
  const std::string exact_text
    = "\n The output automaton in the file `dot_output.gv' is an exact"
      " deterministic timed automaton for the input formula! Thank you!\n";
  const std::string inexact_text
    = "\n The output automaton is in the file `dot_output.gv'. Thank you!\n";

  struct options
  {
    bool split_assignments = false;
    bool merge_equivalent_states = true;
    bool join_same_label = true;
    bool fair_loop_approx = false;
    int reduce_options = 1;
    bool split_conditions = false;
  };

  // The automaton of `f` and whether the translation called it exact.
  struct result
  {
    std::unique_ptr<tgba_explicit_formula> a;
    bool exact;
  };

  result translate(const ltl::formula* f, bdd_dict& d, const options& o)
  {
    testing::internal::CaptureStdout();
    tgba_explicit_formula* a
      = mtl_to_dtgba_fm(f, &d, o.split_assignments, o.merge_equivalent_states,
                        o.join_same_label, o.fair_loop_approx, nullptr,
                        o.reduce_options, nullptr, o.split_conditions);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out == exact_text || out == inexact_text) << out;
    return {std::unique_ptr<tgba_explicit_formula>(a), out == exact_text};
  }

  // The conjunction of the clock-reset variables the dictionary knows.
  bdd reset_variables(const bdd_dict& d)
  {
    bdd res = bddtrue;
    for (auto& i: d.var_formula_map)
      if (dynamic_cast<const ltl::clock_reset*>(i.second))
        res &= bdd_ithvar(i.first);
    return res;
  }

  // The pairs of transitions of a state that one assignment of the
  // propositions and clock constraints enables but that lead to different
  // destinations or carry different promises or resets.
  int nondeterministic_pairs(const tgba_explicit_formula* a, const bdd_dict& d)
  {
    bdd resets = reset_variables(d);
    automaton_view v = view(a);
    int res = 0;
    for (auto& o: v.out)
      for (std::size_t i = 0; i < o.second.size(); ++i)
        for (std::size_t j = i + 1; j < o.second.size(); ++j)
          {
            const transition_view& t = o.second[i];
            const transition_view& u = o.second[j];
            if ((bdd_exist(t.cond, resets) & bdd_exist(u.cond, resets))
                  != bddfalse
                && (t.dst != u.dst || t.acc != u.acc
                    || bdd_existcomp(t.cond, resets)
                         != bdd_existcomp(u.cond, resets)))
              ++res;
          }
    return res;
  }

  void expect_deterministic(const tgba_explicit_formula* a, const bdd_dict& d,
                            const std::string& what)
  {
    EXPECT_EQ(0, nondeterministic_pairs(a, d)) << what;
  }
}

// Formulas whose assignments merge several cubes, timed and untimed, and
// the one whose merged destination is true while a promise is kept.
TEST(DeterministicTranslation, OneSuccessorPerAssignment)
{
  const char* const formulas[] = {
    "a U b",
    "F a | F b",
    "G F a",
    "F G a",
    "(a | X c) & (b | X d)",
    "X a | X b | X !a",
    "(a U b) R (c W !a)",
    "G(a -> F b)",
    "a U[<=2] b",
    "a U[>=1] b | F c",
    "G(a -> b U[<3] c)",
    "(a R[<=2] b) | X c",
    "a SU[>=1] b | a SR[<2] c",
    "!(a U[>2] X b)",
    "((a U b) & X p) | X !p | X (p & q) | X (p & !q)",
    "G(a U[>=2] b)",
    "![][>=5] X !(a -> a)",
  };
  for (const char* text: formulas)
    for (bool split: {false, true})
      for (bool fair_loops: {false, true})
        {
          std::string what = std::string(text) + (split ? " split" : "")
                             + (fair_loops ? " fair loops" : "");
          SCOPED_TRACE(what);
          ltl::formula* f = parse(text);
          bdd_dict d;
          options o;
          o.split_assignments = split;
          o.fair_loop_approx = fair_loops;
          result r = translate(f, d, o);
          expect_deterministic(r.a.get(), d, what);
          r.a.reset();
          f->destroy();
        }
  // The tableau itself is not deterministic on these formulas.
  for (const char* text: {"F a | F b", "(a R[<=2] b) | X c"})
    {
      ltl::formula* f = parse(text);
      bdd_dict d;
      std::unique_ptr<tgba_explicit_formula> a(
        mtl_to_tgba_fm(f, &d, false, true, true, false, nullptr, 0));
      EXPECT_LT(0, nondeterministic_pairs(a.get(), d)) << text;
      a.reset();
      f->destroy();
    }
}

namespace
{
  struct random_case
  {
    const char* name;
    bool split_assignments;
    bool split_conditions;
  };
}

class DeterministicRandom : public testing::TestWithParam<random_case>
{
};

// On random formulas the automaton is deterministic, and where the
// translation calls it exact it accepts a random timed word exactly when
// the formula holds on it.
TEST_P(DeterministicRandom, DeterministicAndExactMeansEqualLanguage)
{
  const random_case& c = GetParam();
  std::srand(2026);
  const std::vector<std::string> names{"a", "b", "c"};
  proposition_set aps(names);
  ltl::random_ltl rl(&aps.set);
  int failures = 0;
  int exact = 0;
  for (int k = 0; k < 200 && failures < 5; ++k)
    {
      ltl::formula* f = k % 2
                          ? random_timed_formula(rl, 1 + k % 3, ltl::multop::Or)
                          : rl.generate(1 + k % 12);
      std::string text = ltl::to_string(f);
      bdd_dict d;
      options o;
      o.split_assignments = c.split_assignments;
      o.split_conditions = c.split_conditions;
      result r = translate(f, d, o);
      expect_deterministic(r.a.get(), d, text);
      if (r.exact)
        {
          ++exact;
          failures += compare_on_words(f, r.a.get(), 20, [&names]() {
            return random_lasso(names, 3, 4, 2);
          });
        }
      r.a.reset();
      f->destroy();
    }
  // Enough exact automata to mean something.
  EXPECT_GE(exact, 40);
}

INSTANTIATE_TEST_SUITE_P(
  Modes, DeterministicRandom,
  testing::Values(random_case{"intersections", false, false},
                  random_case{"unions", true, false},
                  random_case{"split_conditions", false, true}),
  [](const testing::TestParamInfo<random_case>& i) { return i.param.name; });

// On words whose loop takes no time a pending upper-bounded until is never
// fulfilled, as in the tableau it is built from.
TEST(DeterministicTranslation, UpperBoundedUntilsOnWordsWhereTimeStops)
{
  std::srand(1212);
  const std::vector<std::string> names{"a", "b", "c"};
  int exact = 0;
  for (const char* text:
       {"a U[<=2] b", "a U[<1] (b | c)", "a SU[<=1] b", "G(a -> b U[<=1] c)",
        "!(a R[<2] b)", "<>[<=1] b & [][<=2] a"})
    {
      SCOPED_TRACE(text);
      ltl::formula* f = parse(text);
      bdd_dict d;
      result r = translate(f, d, options());
      if (r.exact)
        {
          ++exact;
          EXPECT_EQ(0, compare_on_words(f, r.a.get(), 40, [&names]() {
                      return random_lasso(names, 3, 4, 2, true);
                    }));
        }
      r.a.reset();
      f->destroy();
    }
  EXPECT_GE(exact, 4);
}

// An assignment with a single cube is not merged: the automaton is the one
// the tableau gives with split assignments, and it is exact.
TEST(DeterministicTranslation, SingleCubesAsTheTableauSplitsThem)
{
  for (const char* text: {"a U b", "G a", "a R b", "X a", "a U[<=2] b"})
    {
      SCOPED_TRACE(text);
      ltl::formula* f = parse(text);
      bdd_dict d;
      result r = translate(f, d, options());
      EXPECT_TRUE(r.exact);
      std::unique_ptr<tgba_explicit_formula> split(
        mtl_to_tgba_fm(f, &d, true, true, true));
      EXPECT_EQ(transition_set(view(split.get())),
                transition_set(view(r.a.get())));
      split.reset();
      r.a.reset();
      f->destroy();
    }
}

namespace
{
  struct merge_case
  {
    const char* name;
    const char* formula;
    options o;
    bool exact;
    std::vector<expected_transition> transitions;
  };
}

// What a merge keeps of the promises of its cubes, and when it is exact.
TEST(DeterministicTranslation, MergedPromises)
{
  options no_reduction;
  no_reduction.reduce_options = 0;
  options unions_no_reduction = no_reduction;
  unions_no_reduction.split_assignments = true;
  const merge_case cases[] = {
    // Under !a & !b the two cubes promise a and b: only the common
    // promises (none) are kept, or all of them.
    {"different promises, intersections",
     "F a | F b",
     no_reduction,
     false,
     {{"Fa | Fb", "1", "a | b", {}},
      {"Fa | Fb", "Fa | Fb", "!a & !b", {}},
      {"1", "1", "1", {}}}},
    {"different promises, unions",
     "F a | F b",
     unions_no_reduction,
     false,
     {{"Fa | Fb", "1", "a | b", {"a", "b"}},
      {"Fa | Fb", "Fa | Fb", "!a & !b", {}},
      {"1", "1", "1", {"a", "b"}}}},
    // Every assignment has one cube.
    {"single cubes",
     "a U b",
     {},
     true,
     {{"a U b", "1", "b", {"b"}},
      {"a U b", "a U b", "a & !b", {}},
      {"1", "1", "1", {"b"}}}},
    // Nothing satisfies the formula: no transition, and nothing merged.
    {"false expansion", "a & !a", no_reduction, true, {}},
    {"false", "0", {}, true, {}},
  };
  for (const merge_case& c: cases)
    {
      SCOPED_TRACE(c.name);
      ltl::formula* f = parse(c.formula);
      bdd_dict d;
      result r = translate(f, d, c.o);
      EXPECT_EQ(c.exact, r.exact);
      expect_transitions(view(r.a.get()), d, c.transitions);
      r.a.reset();
      f->destroy();
    }
}

// Under !a & b the release starts (its clock is reset) on two cubes, and
// the third, X c, needs no reset: the intersection drops the reset and is
// not exact, the union keeps it and is.
TEST(DeterministicTranslation, RuleResetOfOneCube)
{
  ltl::formula* f = parse("(a R[<=2] b) | X c");
  for (bool split: {false, true})
    {
      SCOPED_TRACE(split ? "unions" : "intersections");
      bdd_dict d;
      options o;
      o.split_assignments = split;
      result r = translate(f, d, o);
      EXPECT_EQ(split, r.exact);
      bdd resets = reset_variables(d);
      bdd starts = condition(d, "!a & b");
      automaton_view v = view(r.a.get());
      int merged = 0;
      for (const transition_view& t: v.out[v.init])
        if ((bdd_exist(t.cond, resets) & starts) != bddfalse)
          {
            ++merged;
            EXPECT_EQ(split, bdd_existcomp(t.cond, resets) != bddtrue);
          }
      EXPECT_EQ(1, merged);
      r.a.reset();
    }
  f->destroy();
}

// Under !b & !d the two cubes promise b and d, which clears the flag, and
// their destinations both require c and !c: the merged destination reduces
// (by syntactic implication) to false and gives no transition, but the
// cleared flag stays.
TEST(DeterministicTranslation, TargetReducedToFalseStillCounts)
{
  ltl::formula* f = parse("X c & ((X !c U b) | (X (!c & e) U d))");
  bdd_dict d;
  options o;
  o.reduce_options = 3;
  result r = translate(f, d, o);
  EXPECT_FALSE(r.exact);
  automaton_view v = view(r.a.get());
  bdd stuck = condition(d, "!b & !d");
  for (const transition_view& t: v.out[v.init])
    EXPECT_EQ(bddfalse, t.cond & stuck) << "to " << t.dst;
  r.a.reset();
  f->destroy();
}

// Every cube of every assignment leads into true, one of them with the
// promise of b: the arc to true is still one transition without promise.
TEST(DeterministicTranslation, MergedIntoTrueWithAPromise)
{
  ltl::formula* f = parse("((a U b) & X p) | X !p | X (p & q) | X (p & !q)");
  for (int reduce_options: {0, 1})
    for (bool split: {true, false})
      {
        SCOPED_TRACE("reduce " + std::to_string(reduce_options)
                     + (split ? " unions" : " intersections"));
        bdd_dict d;
        options o;
        o.split_assignments = split;
        o.reduce_options = reduce_options;
        result r = translate(f, d, o);
        EXPECT_FALSE(r.exact);
        automaton_view v = view(r.a.get());
        expect_transitions(
          v, d, {{v.init.c_str(), "1", "1", {}}, {"1", "1", "1", {}}});
        r.a.reset();
      }
  f->destroy();
}

// merge_equivalent_states and join_same_label are not read.
TEST(DeterministicTranslation, IgnoresMergeAndJoinSwitches)
{
  for (const char* text: {"F a | F b", "G(a -> F b)", "(a | X c) & (b | X d)",
                          "(a R[<=2] b) | X c", "G(a -> b U[<3] c)"})
    for (bool split: {false, true})
      {
        SCOPED_TRACE(text);
        ltl::formula* f = parse(text);
        bdd_dict d;
        options o;
        o.split_assignments = split;
        result plain = translate(f, d, o);
        for (int m = 0; m < 3; ++m)
          {
            o.merge_equivalent_states = m & 1;
            o.join_same_label = m & 2;
            result r = translate(f, d, o);
            EXPECT_EQ(plain.exact, r.exact);
            EXPECT_EQ(transition_set(view(plain.a.get())),
                      transition_set(view(r.a.get())));
          }
        plain.a.reset();
        f->destroy();
      }
}

// The message comes once per call, and each call starts exact again.
TEST(DeterministicTranslation, OneMessagePerCall)
{
  ltl::formula* inexact = parse("F G a");
  ltl::formula* exact = parse("a U b");
  bdd_dict d;
  testing::internal::CaptureStdout();
  delete mtl_to_dtgba_fm(inexact, &d);
  delete mtl_to_dtgba_fm(exact, &d);
  EXPECT_EQ(inexact_text + exact_text, testing::internal::GetCapturedStdout());
  EXPECT_THROW(mtl_to_dtgba_fm(nullptr, &d), std::invalid_argument);
  EXPECT_THROW(mtl_to_dtgba_fm(exact, nullptr), std::invalid_argument);
  exact->destroy();
  inexact->destroy();
}

// The modes act as in the tableau: under the event semantics the
// unobservable u stutters and postpones the promise, and every assignment
// of "F a" has one cube, so the automaton is exact.
TEST(DeterministicTranslation, EventSemantics)
{
  proposition_set u({"u"});
  ltl::formula* f = parse("F a");
  bdd_dict d;
  testing::internal::CaptureStdout();
  std::unique_ptr<tgba_explicit_formula> a(
    mtl_to_dtgba_fm(f, &d, false, true, true, false, &u.set));
  EXPECT_EQ(exact_text, testing::internal::GetCapturedStdout());
  expect_transitions(view(a.get()), d,
                     {{"Fa", "1", "a & !u", {"a"}},
                      {"Fa", "Fa", "u & !a", {}},
                      {"1", "1", "a & !u | u & !a", {"a"}}});
  a.reset();
  f->destroy();
}
