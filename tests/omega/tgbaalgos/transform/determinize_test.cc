// Tests of the determinisation of Büchi automata.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "tests/support/small_automata.hh"
#include "omega/tgba/tgbakvcomplement.hh"
#include "omega/tgbaalgos/determinize.hh"
#include "omega/tgbaalgos/powerset.hh"

namespace
{
  using ab_automata::desc;

  const unsigned A = 2 | 8, NA = 1 | 4, ALL = 15;

  // Every state reads each letter towards at most one state.
  bool deterministic(const omega::tgba* a, ab_automata::dict& dict)
  {
    std::vector<bdd> letters;
    for (int l = 0; l < 4; ++l)
      letters.push_back(ab_automata::letters_bdd(dict, 1u << l));
    const omega::tgba_explicit_number* e
      = dynamic_cast<const omega::tgba_explicit_number*>(a);
    for (unsigned s = 1; e->has_state(static_cast<int>(s)); ++s)
      {
        omega::state* st
          = const_cast<omega::tgba_explicit_number*>(e)->add_state(
            static_cast<int>(s));
        std::unique_ptr<omega::tgba_succ_iterator> it(e->succ_iter(st));
        for (const bdd& l: letters)
          {
            int n = 0;
            for (it->first(); !it->done(); it->next())
              n += (it->current_condition() & l) != bddfalse;
            if (n > 1)
              return false;
          }
      }
    return true;
  }

  TEST(Determinize, DeterministicInputKeepsItsLanguage)
  {
    ab_automata::dict dict;
    // G F a, and its negation F G !a.
    std::unique_ptr<omega::tgba_explicit_number> gfa
      = ab_automata::build(dict, {1, 1, {{0, 0, A, 1}, {0, 0, NA, 0}}});
    std::unique_ptr<omega::tgba_explicit_number> fgna = ab_automata::build(
      dict, {2, 1, {{0, 0, ALL, 0}, {0, 1, NA, 0}, {1, 1, NA, 1}}});
    const omega::tgba* r
      = omega::tba_determinize_check(gfa.get(), 0, 0, nullptr, fgna.get());
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r, gfa.get());
    std::unique_ptr<const omega::tgba> det(r);
    std::mt19937 gen(2);
    for (int k = 0; k < 30; ++k)
      {
        ab_automata::lasso w = ab_automata::random_lasso(gen);
        EXPECT_EQ(ab_automata::accepts(det.get(), dict, w),
                  ab_automata::accepts(gfa.get(), dict, w));
      }
  }

  TEST(Determinize, NonDeterminisableLanguageAnswersTheInput)
  {
    ab_automata::dict dict;
    // F G a, not recognisable by a deterministic Büchi automaton, and its
    // negation G F !a.
    std::unique_ptr<omega::tgba_explicit_number> fga = ab_automata::build(
      dict, {2, 1, {{0, 0, ALL, 0}, {0, 1, A, 0}, {1, 1, A, 1}}});
    std::unique_ptr<omega::tgba_explicit_number> gfna
      = ab_automata::build(dict, {1, 1, {{0, 0, NA, 1}, {0, 0, A, 0}}});
    std::unique_ptr<omega::tgba_explicit_number> det(
      omega::tba_determinize(fga.get(), 0, 0));
    ASSERT_NE(det, nullptr);
    EXPECT_TRUE(deterministic(det.get(), dict));
    // {1, 2} loops on a (accepting); the other cycles are rejecting.
    // (a a !a) repeated is accepted by the result, not by F G a.
    ab_automata::lasso w{{}, {1, 1, 0}};
    EXPECT_TRUE(ab_automata::accepts(det.get(), dict, w));
    EXPECT_FALSE(ab_automata::accepts(fga.get(), dict, w));
    EXPECT_TRUE(ab_automata::accepts(det.get(), dict, {{}, {1}}));
    EXPECT_EQ(
      omega::tba_determinize_check(fga.get(), 0, 0, nullptr, gfna.get()),
      fga.get());
  }

  TEST(Determinize, Bounds)
  {
    ab_automata::dict dict;
    // F G a: three cycles in the SCC of {1} and {1, 2}: the !a-loop on
    // {1}, the a-loop on {1, 2} and the cycle through both.
    std::unique_ptr<omega::tgba_explicit_number> fga = ab_automata::build(
      dict, {2, 1, {{0, 0, ALL, 0}, {0, 1, A, 0}, {1, 1, A, 1}}});
    struct row
    {
      unsigned state_bound;
      unsigned cycle_bound;
      bool built;
    };
    // Transitions stand for complete valuations over a (one variable):
    // the powerset has 2 states over 2 input states.
    const row rows[] = {
      {0, 0, true}, {1, 0, true}, {0, 1, false}, {0, 3, false}, {0, 4, true},
    };
    for (const row& r: rows)
      {
        SCOPED_TRACE(testing::Message()
                     << r.state_bound << " " << r.cycle_bound);
        std::unique_ptr<omega::tgba_explicit_number> det(
          omega::tba_determinize(fga.get(), r.state_bound, r.cycle_bound));
        EXPECT_EQ(det != nullptr, r.built);
      }

    // A blow-up: the powerset of a random automaton against its bound.
    std::mt19937 gen(9);
    for (int round = 0; round < 20; ++round)
      {
        desc d = ab_automata::random_desc(gen, 4, 1, false);
        std::unique_ptr<omega::tgba_explicit_number> in
          = ab_automata::build(dict, d);
        omega::power_map pm;
        std::unique_ptr<omega::tgba_explicit_number> ps(
          omega::tgba_powerset(in.get(), pm, false));
        unsigned ratio_ok = static_cast<unsigned>(
          (pm.sets_.size() + pm.states_.size() - 1) / pm.states_.size());
        std::unique_ptr<omega::tgba_explicit_number> det(
          omega::tba_determinize(in.get(), ratio_ok, 0));
        EXPECT_NE(det, nullptr);
        if (ratio_ok > 1)
          {
            det.reset(omega::tba_determinize(in.get(), ratio_ok - 1, 0));
            EXPECT_EQ(det, nullptr);
          }
      }
  }

  TEST(Determinize, SeveralConditionsAndTrivialComponents)
  {
    ab_automata::dict dict;
    // 1 -a-> 2 (trivial SCC {1}), 2 loops on true with c0 and c1.
    std::unique_ptr<omega::tgba_explicit_number> in
      = ab_automata::build(dict, {2, 2, {{0, 1, A, 0}, {1, 1, ALL, 3}}});
    std::unique_ptr<omega::tgba_explicit_number> det(
      omega::tba_determinize(in.get(), 0, 0));
    ASSERT_NE(det, nullptr);
    omega::state* init = det->get_init_state();
    std::unique_ptr<omega::tgba_succ_iterator> it(det->succ_iter(init));
    for (it->first(); !it->done(); it->next())
      {
        EXPECT_EQ(it->current_acceptance_conditions(), bddfalse);
        omega::state* s = it->current_state();
        std::unique_ptr<omega::tgba_succ_iterator> it2(det->succ_iter(s));
        for (it2->first(); !it2->done(); it2->next())
          EXPECT_EQ(it2->current_acceptance_conditions(),
                    in->all_acceptance_conditions());
      }
    it.reset();
    // The check refuses more than one condition without building.
    EXPECT_EQ(omega::tba_determinize_check(in.get(), 0, 0, nullptr, in.get()),
              nullptr);
    // Without an automaton for the negation nothing is attempted.
    std::unique_ptr<omega::tgba_explicit_number> one
      = ab_automata::build(dict, {1, 1, {{0, 0, ALL, 1}}});
    EXPECT_EQ(omega::tba_determinize_check(one.get(), 0, 0, nullptr, nullptr),
              nullptr);
  }

  // Random Büchi automata checked against their rank-based complement:
  // when the check keeps the result, both accept the same words.
  TEST(Determinize, CheckedResultsAreEquivalent)
  {
    std::mt19937 gen(23);
    int kept = 0;
    for (int round = 0; round < 12; ++round)
      {
        SCOPED_TRACE(round);
        ab_automata::dict dict;
        desc d = ab_automata::random_desc(gen, 2, 1, false);
        std::unique_ptr<omega::tgba_explicit_number> in
          = ab_automata::build(dict, d);
        omega::tgba_kv_complement neg(in.get());
        const omega::tgba* r
          = omega::tba_determinize_check(in.get(), 0, 0, nullptr, &neg);
        ASSERT_NE(r, nullptr);
        if (r == in.get())
          continue;
        ++kept;
        std::unique_ptr<const omega::tgba> det(r);
        for (int k = 0; k < 8; ++k)
          {
            ab_automata::lasso w = ab_automata::random_lasso(gen);
            EXPECT_EQ(ab_automata::accepts(det.get(), dict, w),
                      ab_automata::accepts(in.get(), dict, w));
          }
      }
    EXPECT_GT(kept, 3);
  }
}

namespace
{
  TEST(Determinize, SharedTransitionOfAcceptingAndRejectingCycles)
  {
    ab_automata::dict dict;
    // 1 -a-> 2 lies on 1 -a-> 2 -a-> 1 (accepting: the second step carries
    // c0) and on 1 -a-> 2 -!a-> 1 (rejecting).  Both orders of 2's
    // transitions, so that either cycle may be found first.
    const std::vector<desc> inputs = {
      {2, 1, {{0, 1, A, 0}, {0, 0, NA, 0}, {1, 0, A, 1}, {1, 0, NA, 0}}},
      {2, 1, {{0, 1, A, 0}, {0, 0, NA, 0}, {1, 0, NA, 0}, {1, 0, A, 1}}},
      {2, 1, {{0, 0, NA, 0}, {0, 1, A, 0}, {1, 0, A, 1}, {1, 0, NA, 0}}},
    };
    for (const desc& d: inputs)
      {
        std::unique_ptr<omega::tgba_explicit_number> in
          = ab_automata::build(dict, d);
        std::unique_ptr<omega::tgba_explicit_number> det(
          omega::tba_determinize(in.get(), 0, 0));
        ASSERT_NE(det, nullptr);
        EXPECT_FALSE(ab_automata::accepts(det.get(), dict, {{}, {1, 0}}));
        EXPECT_TRUE(ab_automata::accepts(det.get(), dict, {{}, {1, 1}}));
        EXPECT_FALSE(ab_automata::accepts(det.get(), dict, {{}, {0}}));
      }
  }
}
