// Tests of the rank-based complement.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/small_automata.hh"
#include "omega/tgba/tgbakvcomplement.hh"
#include "omega/tgba/tgbaproduct.hh"
#include "omega/tgbaalgos/stats.hh"

namespace
{
  using ab_automata::desc;
  using ab_automata::lasso;

  const unsigned all4 = 15;

  TEST(RankComplement, InitialStateText)
  {
    ab_automata::dict dict;
    std::unique_ptr<omega::tgba_explicit_number> in
      = ab_automata::build(dict, {2, 1, {{0, 1, 2, 1}, {1, 1, all4, 0}}});
    // The input has two states and one acceptance condition; the complement reports one condition
    // as well.
    omega::tgba_kv_complement c(in.get());
    omega::state* init = c.get_init_state();
    // Three states of the state-based view (2 entered with and without
    // c0): rank 6.
    EXPECT_EQ(c.format_state(init),
              "{ set: {\n  {1, {rank: 6}}\n} odd-less: {} }");
    EXPECT_EQ(c.number_of_acceptance_conditions(), 1u);
    init->destroy();
  }

  TEST(RankComplement, InputWithoutTransitionsAcceptsEverything)
  {
    ab_automata::dict dict;
    // A one-state input with no condition and no transitions accepts no word, so its complement
    // must accept every word.
    std::unique_ptr<omega::tgba_explicit_number> in
      = ab_automata::build(dict, {1, 0, {}});
    omega::tgba_kv_complement c(in.get());
    omega::state* init = c.get_init_state();
    std::unique_ptr<omega::tgba_succ_iterator> it(c.succ_iter(init));
    it->first();
    // Exactly one successor: the empty set, reached on true with every acceptance condition.
    ASSERT_FALSE(it->done());
    EXPECT_EQ(it->current_condition(), bddtrue);
    EXPECT_EQ(it->current_acceptance_conditions(),
              c.all_acceptance_conditions());
    omega::state* next = it->current_state();
    EXPECT_EQ(c.format_state(next), "{ set: {\n} odd-less: {} }");
    it->next();
    EXPECT_TRUE(it->done());

    // The empty state loops on true, accepting.
    it.reset(c.succ_iter(next));
    it->first();
    ASSERT_FALSE(it->done());
    EXPECT_EQ(it->current_condition(), bddtrue);
    EXPECT_EQ(it->current_acceptance_conditions(),
              c.all_acceptance_conditions());
    omega::state* again = it->current_state();
    // The self-loop returns a separate object equal to next by compare and hash; both are
    // destroyed separately after the iterator is released.
    EXPECT_EQ(again->compare(next), 0);
    EXPECT_EQ(again->hash(), next->hash());
    it->next();
    EXPECT_TRUE(it->done());
    it.reset();
    again->destroy();
    next->destroy();
    init->destroy();

    std::mt19937 gen(1);
    for (int k = 0; k < 5; ++k)
      EXPECT_TRUE(
        ab_automata::accepts(&c, dict, ab_automata::random_lasso(gen)));
  }

  TEST(RankComplement, LettersAreMinterms)
  {
    ab_automata::dict dict;
    bdd a = ab_automata::letters_bdd(dict, 2 | 8);
    bdd b = ab_automata::letters_bdd(dict, 4 | 8);
    // The initial state reads a&b only: both propositions are collected.
    std::unique_ptr<omega::tgba_explicit_number> in
      = ab_automata::build(dict, {1, 0, {{0, 0, 8, 0}}});
    omega::tgba_kv_complement c(in.get());
    omega::state* init = c.get_init_state();
    std::vector<bdd> letters;
    std::unique_ptr<omega::tgba_succ_iterator> it(c.succ_iter(init));
    // Only a condition differing from the previous one is appended, so letters holds each minterm
    // once as long as equal ones come consecutively.
    for (it->first(); !it->done(); it->next())
      if (letters.empty() || letters.back() != it->current_condition())
        letters.push_back(it->current_condition());
    // a has the lower variable number.
    std::vector<bdd> expect{a & !b, (!a) & b, a & b, (!a) & (!b)};
    EXPECT_EQ(letters, expect);
    // A source with a non-empty odd-less set never accepts.
    for (it->first(); !it->done(); it->next())
      {
        omega::state* s = it->current_state();
        std::unique_ptr<omega::tgba_succ_iterator> it2(c.succ_iter(s));
        for (it2->first(); !it2->done(); it2->next())
          {
            std::string text = c.format_state(s);
            // The odd-less set is read from the text of format_state, so this check depends on
            // that exact format.
            bool odd_less_empty
              = text.find("odd-less: {} }") != std::string::npos;
            EXPECT_EQ(it2->current_acceptance_conditions() != bddfalse,
                      odd_less_empty)
              << text;
          }
        s->destroy();
      }
    it.reset();
    init->destroy();
  }

  TEST(RankComplement, FlipsRandomAutomata)
  {
    std::mt19937 gen(17);
    for (int round = 0; round < 25; ++round)
      {
        SCOPED_TRACE(round);
        ab_automata::dict dict;
        // The complement grows fast: two states, or one state with two
        // conditions.
        desc d = round % 5 == 4
                   ? ab_automata::random_desc(gen, 1, 2, false)
                   : ab_automata::random_desc(gen, 2, round % 2, false);
        std::unique_ptr<omega::tgba_explicit_number> in
          = ab_automata::build(dict, d);
        omega::tgba_kv_complement c(in.get());
        for (int k = 0; k < 8; ++k)
          {
            lasso w = ab_automata::random_lasso(gen);
            // For every word exactly one of the input and its complement accepts, so their answers
            // must differ.
            EXPECT_NE(ab_automata::accepts(in.get(), dict, w),
                      ab_automata::accepts(&c, dict, w))
              << k;
          }
        // The product accepts the intersection of both languages, which must be empty.
        omega::tgba_product p(in.get(), &c);
        EXPECT_FALSE(ab_automata::nonempty(&p));
      }
  }
}
