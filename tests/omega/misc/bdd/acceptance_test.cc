// Tests of the conversions and complements of acceptance-condition sets.
#include <gtest/gtest.h>

#include <random>

#include "omega/misc/acccompl.hh"
#include "omega/misc/accconv.hh"
#include "omega/misc/bddop.hh"
#include "tests/omega/misc/bdd/truth_table.hh"

namespace
{
  using bdd_test::space;

  // Acceptance conditions a0 .. a(n-1) on the variables of a space.
  struct conditions
  {
    space s;
    bdd neg = bddtrue;
    bdd all = bddfalse;

    explicit conditions(int n)
      : s(n)
    {
      for (int i = 0; i < n; ++i)
        neg &= bdd_nithvar(s.var(i));
      for (int i = 0; i < n; ++i)
        all |= minterm(1u << i);
    }

    // The full minterm of the members of `mask`.
    bdd minterm(unsigned mask) const
    {
      bdd res = bddtrue;
      for (int i = 0; i < s.size(); ++i)
        res &= (mask >> i & 1) ? bdd_ithvar(s.var(i)) : bdd_nithvar(s.var(i));
      return res;
    }

    // The members of `mask`, each as its own minterm.
    bdd set(unsigned mask) const
    {
      bdd res = bddfalse;
      for (int i = 0; i < s.size(); ++i)
        if (mask >> i & 1)
          res |= minterm(1u << i);
      return res;
    }
  };

  TEST(Acceptance, AllAndNegFormsConvertBothWays)
  {
    EXPECT_EQ(omega::compute_all_acceptance_conditions(bddtrue), bddfalse);
    EXPECT_EQ(omega::compute_neg_acceptance_conditions(bddfalse), bddtrue);
    for (int n: {1, 2, 4})
      {
        conditions c(n);
        EXPECT_EQ(omega::compute_all_acceptance_conditions(c.neg), c.all);
        EXPECT_EQ(omega::compute_neg_acceptance_conditions(c.all), c.neg);
      }
    conditions two(2);
    bdd a = bdd_ithvar(two.s.var(0));
    bdd b = bdd_ithvar(two.s.var(1));
    bdd na = bdd_nithvar(two.s.var(0));
    bdd nb = bdd_nithvar(two.s.var(1));
    EXPECT_EQ(omega::compute_all_acceptance_conditions(na & nb),
              (a & nb) | (na & b));
  }

  TEST(Acceptance, ConvertorMatchesTheSetItWasGiven)
  {
    for (int n: {1, 3})
      {
        conditions c(n);
        omega::acceptance_convertor conv(c.neg);
        for (int round = 0; round < 2; ++round) // the second from memo
          for (unsigned mask = 0; mask < (1u << n); ++mask)
            {
              SCOPED_TRACE(testing::Message() << "n=" << n << " set=" << mask);
              EXPECT_EQ(conv.as_positive_product(c.set(mask)), c.s.vars(mask));
              EXPECT_EQ(conv.as_full_product(c.set(mask)), c.minterm(mask));
            }
      }
  }

  TEST(Acceptance, ComplementOfSets)
  {
    for (int n: {1, 2, 4})
      {
        conditions c(n);
        unsigned every = (1u << n) - 1;
        omega::acc_compl comp(c.all);
        for (unsigned mask = 0; mask <= every; ++mask)
          {
            SCOPED_TRACE(testing::Message() << "n=" << n << " set=" << mask);
            EXPECT_EQ(comp.complement(c.set(mask)), c.s.vars(every & ~mask));
          }
        // Fresh memo: the reverse direction on its own.
        omega::acc_compl rev(c.all);
        for (unsigned mask = 0; mask <= every; ++mask)
          EXPECT_EQ(rev.reverse_complement(c.s.vars(mask)),
                    c.set(every & ~mask));
      }
    conditions two(2);
    omega::acc_compl comp(two.all);
    EXPECT_EQ(comp.reverse_complement(bddtrue), two.all);
  }

  TEST(Acceptance, ComplementDirectionsDoNotShareResults)
  {
    // With one condition a, the set {a} and the product a are the same
    // BDD; each direction must still give its own answer.
    conditions one(1);
    bdd a = bdd_ithvar(one.s.var(0));
    omega::acc_compl comp(one.all);
    EXPECT_EQ(comp.complement(a), bddtrue);
    EXPECT_EQ(comp.reverse_complement(a), bddfalse);
    omega::acc_compl rev(one.all);
    EXPECT_EQ(rev.reverse_complement(a), bddfalse);
    EXPECT_EQ(rev.complement(a), bddtrue);
  }
}
