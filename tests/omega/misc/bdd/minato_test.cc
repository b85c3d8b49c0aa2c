// Tests of the irredundant sum-of-products covers of BDDs.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "omega/misc/bddext.hh"
#include "omega/misc/minato.hh"
#include "tests/omega/misc/bdd/truth_table.hh"

namespace
{
  using bdd_test::space;

  std::vector<bdd> all_cubes(omega::minato_isop& isop)
  {
    std::vector<bdd> res;
    for (bdd c = isop.next(); c != bddfalse; c = isop.next())
      res.push_back(c);
    // Exhausted for good.
    EXPECT_EQ(isop.next(), bddfalse);
    return res;
  }

  // The cubes cover exactly f, and none of them can be dropped.
  void check_irredundant_cover(const bdd& f, const std::vector<bdd>& cubes)
  {
    bdd sum = bddfalse;
    for (auto& c: cubes)
      {
        EXPECT_TRUE(bdd_test::is_cube(c));
        EXPECT_TRUE(bdd_implies(c, f));
        sum |= c;
      }
    EXPECT_EQ(sum, f);
    for (size_t i = 0; i < cubes.size(); ++i)
      {
        bdd others = bddfalse;
        for (size_t j = 0; j < cubes.size(); ++j)
          if (j != i)
            others |= cubes[j];
        EXPECT_NE(others, f) << "cube " << i << " is redundant";
        // No literal of a cube can be dropped either (the cover is prime).
        for (bdd rest = cubes[i]; rest != bddtrue;)
          {
            bdd lit_free = bdd_exist(cubes[i], bdd_ithvar(bdd_var(rest)));
            EXPECT_FALSE(bdd_implies(lit_free, f));
            rest = bdd_high(rest) == bddfalse ? bdd_low(rest) : bdd_high(rest);
          }
      }
  }

  TEST(Minato, RandomFunctionsGetIrredundantPrimeCovers)
  {
    std::mt19937 gen(5);
    for (int n: {1, 3, 5})
      {
        space s(n);
        for (int k = 0; k < 150; ++k)
          {
            std::uint32_t t = gen() & s.all();
            if (k % 3 == 0) // a common literal chain on top
              t &= s.table(bdd_ithvar(s.var(0)) & bdd_nithvar(s.var(n / 2)));
            bdd f = s.from_table(t);
            omega::minato_isop isop(f);
            SCOPED_TRACE(testing::Message() << "n=" << n << " f=" << t);
            check_irredundant_cover(f, all_cubes(isop));
          }
      }
  }

  TEST(Minato, SmallCases)
  {
    bdd_test::abc v;
    const bdd &a = v.a, &b = v.b, &c = v.c;
    const bdd &na = v.na, &nb = v.nb;
    struct
    {
      bdd input;
      std::vector<bdd> cubes;
    } cases[] = {
      {bddfalse, {}},
      {bddtrue, {bddtrue}},
      {a & nb & c, {a & nb & c}},
      {a | b, {a, b}},
      {a ^ b, {na & b, a & nb}},
      // The common prefix c is part of every cube.
      {c & (a | b), {a & c, b & c}},
    };
    for (auto& k: cases)
      {
        omega::minato_isop isop(k.input);
        EXPECT_EQ(all_cubes(isop), k.cubes);
      }
  }

  TEST(Minato, ExplicitVariableSet)
  {
    bdd_test::abc v;
    const bdd &a = v.a, &b = v.b, &c = v.c;
    const bdd& na = v.na;
    // Splitting on a alone: each branch yields what is left of it.
    bdd f = (a & (b | c)) | (na & b & c);
    omega::minato_isop isop(f, a);
    std::vector<bdd> got = all_cubes(isop);
    bdd sum = bddfalse;
    for (auto& g: got)
      sum |= g;
    EXPECT_EQ(sum, f);
    // Negative branch (nothing of its own), positive branch (not a
    // cube), then the part both branches share.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], a & (b | c));
    EXPECT_EQ(got[1], b & c);
  }

  TEST(Minato, StoppingEarlyReleasesEverything)
  {
    space s(4);
    bdd f = bddfalse;
    for (int i = 0; i < 4; ++i)
      f |= bdd_ithvar(s.var(i)) & bdd_nithvar(s.var((i + 1) % 4));
    {
      omega::minato_isop isop(f);
      EXPECT_NE(isop.next(), bddfalse);
    }
    // The enumerator held references only while it lived: a collection
    // must not disturb BDDs built afterwards.
    bdd_gbc();
    omega::minato_isop again(f);
    check_irredundant_cover(f, all_cubes(again));
  }
}
