// The check of words shared by the tests.
#include <gtest/gtest.h>

#include "tests/support/small_automata.hh"

namespace test
{
  // Each random word is judged once by `ref`, then every other automaton must agree on it;
  // failures name `round` to tell the cases apart.
  void expect_same_words(std::mt19937& gen, const omega::tgba* ref,
                         std::initializer_list<const omega::tgba*> others,
                         int round, int words)
  {
    for (int w = 0; w < words; ++w)
      {
        lasso_word word = random_word(gen);
        bool expected = accepts(ref, word);
        for (const omega::tgba* o: others)
          EXPECT_EQ(accepts(o, word), expected) << "case " << round;
      }
  }
}
