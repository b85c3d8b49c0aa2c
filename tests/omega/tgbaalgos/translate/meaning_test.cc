// The automaton of a formula accepts a word exactly when the formula holds
// on it.  Formulas and words are drawn at random; the meaning of formulas
// is computed directly on the words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlvisit/randomltl.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"
#include "tests/support/automaton_view.hh"
#include "tests/support/lasso.hh"

using namespace omega;
using namespace translate_test;

namespace
{
  const std::vector<std::string> names{"a", "b", "c"};

  // The automata without the progress clock: the relaxed one may accept
  // more, the one where no until stays pending for ever may accept less.
  tgba_explicit_formula* without_clock(const ltl::formula* f, bdd_dict* d,
                                       progress_mode mode)
  {
    return mtl_to_tgba_fm(f, d, false, true, true, false, nullptr, 1, nullptr,
                          false, mode);
  }
  tgba_explicit_formula* relaxed(const ltl::formula* f, bdd_dict* d)
  {
    return without_clock(f, d, progress_mode::relaxed);
  }
  tgba_explicit_formula* never_pending(const ltl::formula* f, bdd_dict* d)
  {
    return without_clock(f, d, progress_mode::never);
  }

  // Compares the automaton of `f` with the meaning of `f` on `words`
  // random words, and checks that the relaxed automaton accepts every word
  // on which `f` holds and the never-pending one none on which it does
  // not, and every one where time stops (`zeno_loop`, or no delays);
  // returns the number of disagreements (each reported).
  int compare(const ltl::formula* f, int words, int max_delay,
              bool zeno_loop = false)
  {
    bdd_dict d;
    std::unique_ptr<tgba_explicit_formula> a(mtl_to_tgba_fm(f, &d));
    std::unique_ptr<tgba_explicit_formula> r(relaxed(f, &d));
    std::unique_ptr<tgba_explicit_formula> n(never_pending(f, &d));
    int failures = 0;
    for (int k = 0; k < words; ++k)
      {
        lasso w = random_lasso(names, 3, 4, max_delay, zeno_loop);
        bool expected = holds(f, w);
        if (accepts(a.get(), w) != expected)
          {
            ADD_FAILURE() << ltl::to_string(f) << " on " << w.str()
                          << ": should " << (expected ? "" : "not ")
                          << "be accepted";
            ++failures;
          }
        if (expected && !accepts(r.get(), w))
          {
            ADD_FAILURE() << ltl::to_string(f) << " on " << w.str()
                          << ": the relaxed automaton rejects it";
            ++failures;
          }
        // Where time stops, no progress clock can discharge a pending
        // until: an until that stays pending for ever keeps the formula
        // from holding, and the never-pending automaton is exact.
        const bool time_stops = zeno_loop || max_delay == 0;
        if ((!expected || time_stops) && accepts(n.get(), w) != expected)
          {
            ADD_FAILURE() << ltl::to_string(f) << " on " << w.str()
                          << ": the never-pending automaton "
                          << (expected ? "rejects" : "accepts") << " it";
            ++failures;
          }
      }
    return failures;
  }

  struct untimed_case
  {
    const char* formula;
    // Letters such as "ab" (a and b hold), each optionally followed by "/"
    // and the delay to the next letter; "|" before the loop.
    const char* word;
    bool holds;
  };
}

// A few hand-made words, to make sure the two sides of the random
// comparison are not both wrong in the same way.  "-" is the empty letter.
TEST(TranslateMeaning, KnownWords)
{
  const untimed_case cases[] = {
    {"a U b", "a a | b", true},
    {"a U b", "a | a", false},
    {"a U b", "a c | b", false},
    {"G F a", "| a b", true},
    {"G F a", "a | b", false},
    {"F G a", "b | a", true},
    {"F G a", "| a b", false},
    {"a R b", "| b", true},
    {"a R b", "b ab | c", true},
    {"a R b", "b | a", false},
    {"X X a", "b b | a", true},
    {"a W b", "| a", true},
    {"a M b", "| b", false},
    {"a U[<=2] b", "a/1 a/1 | b/1", true},
    {"a U[<=2] b", "a/2 a/1 | b/1", false},
    {"a U[<2] b", "a/1 a/1 | b/1", false},
    {"a U[>=2] b", "ab/1 | ab/1", true},
    {"a U[>=2] b", "b/1 | c/1", false},
    {"a U[>2] b", "ab/1 ab/1 | b/1", false},
    {"a R[<=1] b", "b/1 | c/1", false},
    {"a R[<=1] b", "b/2 | c/1", true},
    {"a R[>=2] b", "-/1 -/1 | b/1", true},
    {"a R[>=2] b", "b/1 b/1 | -/1", false},
    {"a SU[<=1] b", "c/1 | b/1", true},
    {"a SU[<=1] b", "b/2 | c/1", false},
    {"a SR[<2] b", "-/1 | -/1", false},
    {"a SR[<2] b", "-/2 | -/1", true},
    {"G(a -> b U[<=1] c)", "a/1 b/1 c/1 | -/1", false},
    {"G(a -> b U[<=1] c)", "ab/1 c/1 | -/1", true},
    // Time stops in the loop: the bound is never reached, and neither is
    // the right operand.
    {"a U[<=1] b", "| a/0", false},
    {"a U[<1] b", "a/0 | a/0 c/0", false},
    {"a SU[<=1] b", "| a/0", false},
    {"<>[<=2] b", "a/1 | a/0", false},
    {"!(a U[<=1] b)", "| a/0", true},
    {"a R[<=1] b", "| b/0", true},
    {"[][<=1] <>[<7] a", "| a/0", true},
    // A bound ">= 0" is met by the starting step itself.
    {"a U[>=0] b", "b/1 | c/1", true},
    {"a U[>=0] b", "c/1 | b/1", false},
    {"a U[>=0] b", "a/0 | b/1", true},
    {"a R[>=0] b", "a/1 | c/1", false},
    {"a R[>=0] b", "ab/1 | c/1", true},
    {"!(a U[>=0] b)", "b/1 | c/1", false},
    {"a U[>0] b", "b/1 | c/1", false},
    // Time stops in the loop before a lower bound is reached: the until
    // never holds, however often its right operand does, and the release
    // holds vacuously.
    {"a U[>=1] a", "| a/0", false},
    {"a SU[>=1] a", "| a/0", false},
    {"a U[>1] b", "ab/1 | ab/0", false},
    {"<>[>=2] b", "a/1 | b/0", false},
    {"<>[>=1] b", "a/1 | b/0", true},
    {"[]<>[>=1] b", "b/1 | b/0", false},
    {"!(a U[>=1] a)", "| a/0", true},
    {"[][>=1] b", "| a/0", true},
    {"b SR[>=1] b", "| a/0", true},
    {"a R[>0] b", "| a/0", true},
    // A step every time unit: every restart of the until under G resets
    // its clock, yet each is fulfilled.
    {"G(a U[>=2] b)", "| ab/1", true},
    {"G(a U[>=2] b)", "| a/1 ab/1", true},
    {"G(a U[>=2] b)", "| a/1 a/1 b/1", false},
    // No distance is below 0.
    {"a U[<0] b", "b/1 | b/1", false},
    {"a SU[<0] b", "b/0 | b/1", false},
    {"<>[<0] b", "| b/1", false},
    {"a R[<0] b", "| a/1", true},
    {"a SR[<0] b", "| a/0", true},
    {"[][<0] b", "| a/1", true},
    {"a U[<=0] b", "b/0 | a/1", true},
    // The destination reduces to true, which keeps no promise and restarts
    // no clock.
    {"![][>=5] X !(a -> a)", "| a/1", true},
    {"![][>=5] X !(a -> a)", "| a/0", false},
  };
  for (const untimed_case& c: cases)
    {
      lasso w = parse_lasso(names, c.word);
      ltl::formula* f = parse(c.formula);
      EXPECT_EQ(c.holds, holds(f, w)) << c.formula << " on " << c.word;
      bdd_dict d;
      std::unique_ptr<tgba_explicit_formula> a(mtl_to_tgba_fm(f, &d));
      EXPECT_EQ(c.holds, accepts(a.get(), w)) << c.formula << " on " << c.word;
      std::unique_ptr<tgba_explicit_formula> r(relaxed(f, &d));
      if (c.holds)
        {
          EXPECT_TRUE(accepts(r.get(), w)) << c.formula << " on " << c.word;
        }
      // Without the progress clock a lower-bounded until may stay pending
      // where time stops: the relaxed automaton accepts what the formula
      // rejects.
      if (std::string(c.formula) == "a U[>=1] a")
        {
          EXPECT_TRUE(accepts(r.get(), w)) << "relaxed, on " << c.word;
        }
      std::unique_ptr<tgba_explicit_formula> n(never_pending(f, &d));
      if (!c.holds)
        {
          EXPECT_FALSE(accepts(n.get(), w)) << c.formula << " on " << c.word;
        }
      // Under G a new until is pending at every step, so no run leaves its
      // pending state: the never-pending automaton rejects what the
      // formula accepts.
      if (std::string(c.formula) == "G(a U[>=2] b)" && c.holds)
        {
          EXPECT_FALSE(accepts(n.get(), w)) << "never pending, on " << c.word;
        }
      n.reset();
      r.reset();
      a.reset();
      f->destroy();
    }
}

TEST(TranslateMeaning, RandomUntimedFormulas)
{
  std::srand(20261212);
  ltl::atomic_proposition_set aps;
  for (const std::string& n: names)
    aps.insert(static_cast<ltl::atomic_prop*>(
      ltl::default_environment::instance().require(n)));
  ltl::random_ltl rl(&aps);
  int failures = 0;
  for (int k = 0; k < 400 && failures < 10; ++k)
    {
      ltl::formula* f = rl.generate(1 + k % 14);
      failures += compare(f, 25, 0);
      f->destroy();
    }
  for (const ltl::atomic_prop* ap: aps)
    ap->destroy();
}

namespace
{
  const char* const comparisons[] = {"<=", ">=", "<", ">"};

  // A timed operator of type `t` with a bound from 0 to 3 over small
  // random operands.
  ltl::formula* random_timed(const ltl::random_ltl& rl, int t, int size)
  {
    std::string text
      = std::string(comparisons[t % 4]) + std::to_string(std::rand() % 4);
    return ltl::tbinop::instance(static_cast<ltl::tbinop::type>(t), text,
                                 rl.generate(size), rl.generate(size));
  }
}

// Every timed type, alone and in the contexts where a clock must be
// restarted, kept running or shared: negated, under G, F, X and U,
// beside another timed operator, and as the operand of one.
enum timed_context
{
  alone,
  negated,
  always,
  eventually,
  next,
  conjunct,
  operand,
  until
};

class TranslateTimedMeaning : public testing::TestWithParam<timed_context>
{
};

TEST_P(TranslateTimedMeaning, RandomFormulas)
{
  timed_context c = GetParam();
  std::srand(121226 + c);
  ltl::atomic_proposition_set aps;
  for (const std::string& n: names)
    aps.insert(static_cast<ltl::atomic_prop*>(
      ltl::default_environment::instance().require(n)));
  ltl::random_ltl rl(&aps);
  for (int t = 0; t < 16; ++t)
    {
      SCOPED_TRACE("type " + std::to_string(t));
      int failures = 0;
      for (int k = 0; k < 8 && failures < 2; ++k)
        {
          ltl::formula* f = random_timed(rl, t, 1 + k % 3);
          switch (c)
            {
            case alone:
              break;
            case negated:
              f = ltl::unop::instance(ltl::unop::Not, f);
              break;
            case always:
              f = ltl::unop::instance(ltl::unop::G, f);
              break;
            case eventually:
              f = ltl::unop::instance(ltl::unop::F, f);
              break;
            case next:
              f = ltl::unop::instance(ltl::unop::X, f);
              break;
            case conjunct:
              f = ltl::multop::instance(ltl::multop::And, f,
                                        random_timed(rl, std::rand() % 16, 1));
              break;
            case operand:
              f = ltl::tbinop::instance(
                static_cast<ltl::tbinop::type>(std::rand() % 16), "<=2",
                rl.generate(1), f);
              break;
            case until:
              f = ltl::binop::instance(ltl::binop::U, rl.generate(1), f);
              break;
            }
          failures += compare(f, 20, 3);
          // Runs on which time stops: a pending until is never fulfilled
          // once the loop is reached, whatever its bound.
          failures += compare(f, 10, 3, true);
          f->destroy();
        }
    }
  for (const ltl::atomic_prop* ap: aps)
    ap->destroy();
}

INSTANTIATE_TEST_SUITE_P(Contexts, TranslateTimedMeaning,
                         testing::Values(alone, negated, always, eventually,
                                         next, conjunct, operand, until));
