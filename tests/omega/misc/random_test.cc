// Tests of the random-number functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "omega/misc/random.hh"

namespace
{
  // 2^-31 turns a rand() value into a double in [0, 1), so the tests can rebuild each uniform draw
  // from the rand() sequence.
  const double two_m31 = 1.0 / 2147483648.0;

  // The first n values of rand() after seeding with s.
  std::vector<int> rand_sequence(unsigned s, int n)
  {
    // Reseeding the standard generator directly gives the reference sequence that the omega
    // functions are expected to consume.
    std::srand(s);
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
      v.push_back(std::rand());
    return v;
  }

  // Leaves bmrand() without a waiting value, whatever came before.
  void clear_bmrand_waiting()
  {
    // After seeding with 99, a bmrand() that returns a waiting value draws nothing, so the next
    // rand() is still seq[0]; otherwise it drew a new pair and left half of it waiting, and the
    // second call uses that half up.
    std::vector<int> seq = rand_sequence(99, 1);
    std::srand(99);
    omega::bmrand();
    if (std::rand() != seq[0])
      omega::bmrand(); // it drew a fresh pair: drop the waiting half
  }

  TEST(Random, SameSeedSameValues)
  {
    auto draw = [] {
      std::vector<double> v;
      for (int i = 0; i < 5; ++i)
        {
          v.push_back(omega::drand());
          v.push_back(omega::mrand(1000));
          v.push_back(omega::rrand(-5, 5));
          v.push_back(omega::nrand());
          v.push_back(omega::prand(3.0));
        }
      return v;
    };
    // omega::srand must reseed every generator used by draw, since the same seed gives the same
    // sequence and a different seed does not.
    omega::srand(1234);
    std::vector<double> a = draw();
    omega::srand(1234);
    EXPECT_EQ(a, draw());
    omega::srand(1235);
    EXPECT_NE(a, draw());
  }

  TEST(Random, UniformFunctionsFollowRand)
  {
    std::vector<int> seq = rand_sequence(42, 3);
    omega::srand(42);
    // drand is one rand() value times 2^-31, mrand(n) truncates drand * n, and rrand(a, b) adds a
    // to the truncated (b - a + 1) * drand: rrand(3, 8) spreads over 6 values.
    EXPECT_EQ(omega::drand(), seq[0] * two_m31);
    EXPECT_EQ(omega::mrand(10), static_cast<int>(seq[1] * two_m31 * 10));
    EXPECT_EQ(omega::rrand(3, 8), 3 + static_cast<int>(6 * (seq[2] * two_m31)));
  }

  TEST(Random, Ranges)
  {
    omega::srand(7);
    std::set<int> r09;
    for (int i = 0; i < 2000; ++i)
      {
        double d = omega::drand();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        // mrand(1) must always be 0, and rrand(3, 3) must always be 3.
        ASSERT_EQ(omega::mrand(1), 0);
        ASSERT_EQ(omega::rrand(3, 3), 3);
        int m = omega::mrand(7);
        ASSERT_GE(m, 0);
        ASSERT_LT(m, 7);
        int r = omega::rrand(0, 9);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 9);
        r09.insert(r);
        int w = omega::rrand(-2147483647 - 1, 2147483647);
        (void)w; // no overflow on the widest range (checked by UBSan)
        double d48 = omega::drand48();
        ASSERT_GE(d48, 0.0);
        ASSERT_LT(d48, 1.0);
      }
    // In 2000 draws each of the 10 values of rrand(0, 9) must turn up at least once.
    EXPECT_EQ(r09.size(), 10u);
  }

  TEST(Random, Poisson)
  {
    omega::srand(3);
    // A mean of zero or below yields -1 instead of a count.
    EXPECT_EQ(omega::prand(0.0), -1);
    EXPECT_EQ(omega::prand(-1.0), -1);
    int zeros = 0;
    for (int i = 0; i < 1000; ++i)
      {
        int k = omega::prand(0.05);
        ASSERT_GE(k, 0);
        zeros += k == 0;
      }
    // With mean 0.05 a zero comes out with probability e^-0.05, about 0.951, so about 951 of 1000
    // draws are expected to be zero.
    EXPECT_GT(zeros, 900);
    long sum = 0;
    for (int i = 0; i < 4000; ++i)
      sum += omega::prand(4.0);
    // The standard error of the mean of 4000 draws is sqrt(4 / 4000), about 0.032, so 0.2 is a
    // wide margin.
    EXPECT_NEAR(sum / 4000.0, 4.0, 0.2);
  }

  TEST(Random, NormalDeviates)
  {
    omega::srand(11);
    double s = 0, s2 = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
      {
        double x = omega::nrand();
        s += x;
        s2 += x * x;
      }
    // The standard error over 20000 draws is about 0.007, so a tolerance of 0.05 catches only a
    // real bias.
    EXPECT_NEAR(s / n, 0.0, 0.05);
    EXPECT_NEAR(s2 / n, 1.0, 0.05);

    // Starts bmrand from no waiting value, so the first call below draws a pair.
    clear_bmrand_waiting();
    s = s2 = 0;
    for (int i = 0; i < n; ++i)
      {
        double x = omega::bmrand();
        s += x;
        s2 += x * x;
      }
    EXPECT_NEAR(s / n, 0.0, 0.05);
    EXPECT_NEAR(s2 / n, 1.0, 0.05);
  }

  TEST(Random, BmrandSecondValueDrawsNothing)
  {
    clear_bmrand_waiting();
    std::vector<int> seq = rand_sequence(5, 40);
    omega::srand(5);
    double x = omega::bmrand();
    // Find how far the first call moved the standard generator.
    int next = std::rand();
    std::size_t used = 0;
    // A rejected pair leads to another pair being drawn, so the count of draws is even and the
    // last pair is the accepted one.
    while (used < seq.size() && seq[used] != next)
      ++used;
    ASSERT_GE(used, 2u);
    ASSERT_EQ(used % 2, 0u); // pairs of draws
    // The pair drawn last gives x and the waiting value.
    double u = 2 * (seq[used - 2] * two_m31) - 1;
    double v = 2 * (seq[used - 1] * two_m31) - 1;
    double q = u * u + v * v;
    double f = std::sqrt(-2 * std::log(q) / q);
    EXPECT_DOUBLE_EQ(x, u * f);

    omega::srand(5);
    // Reseeding does not discard the waiting value: the next call returns v * f and draws nothing.
    EXPECT_DOUBLE_EQ(omega::bmrand(), v * f);
    EXPECT_EQ(std::rand(), seq[0]); // nothing drawn for the second value
  }

  TEST(Random, NrandFollowsTheApproximation)
  {
    std::vector<int> seq = rand_sequence(17, 1);
    omega::srand(17);
    double p = seq[0] * two_m31;
    // One uniform draw p is folded to its lower tail, t = sqrt(-2 ln q) goes through a ratio of
    // two polynomials, and the sign is then set by which side of 0.5 p fell on.
    double q = p < 0.5 ? p : 1 - p;
    double t = std::sqrt(-2 * std::log(q));
    double n
      = (((t * 4.53642210148e-5 + 0.0204231210245) * t + 0.342242088547) * t
         + 1.0)
          * t
        + 0.322232431088;
    double d = (((t * 0.0038560700634 + 0.10353775285) * t + 0.531103462366) * t
                + 0.588581570495)
                 * t
               + 0.099348462606;
    double expect = p < 0.5 ? n / d - t : t - n / d;
    EXPECT_DOUBLE_EQ(omega::nrand(), expect);
  }

  TEST(Random, OwnDrand48)
  {
    const std::uint64_t mask = (std::uint64_t(1) << 48) - 1;
    // Seeding mixes in one rand() value; the addend is 0xB16.
    std::vector<int> seq = rand_sequence(8, 1);
    std::srand(8);
    omega::srand48(3);
    // The 48-bit state is the seed in its upper 32 bits and one rand() value in its low 16 bits.
    std::uint64_t st = (std::uint64_t(3) << 16) | std::uint64_t(seq[0]);
    for (int i = 0; i < 3; ++i)
      {
        st = (st * 0x5DEECE66DULL + 0xB16) & mask;
        // Each step multiplies, adds and keeps 48 bits, and the result is the top 32 bits scaled
        // by 2^-32.
        EXPECT_EQ(omega::drand48(), (st >> 16) * (1.0 / 4294967296.0));
      }

    // The C library's generator is untouched by ours.
    ::srand48(1);
    double c1 = ::drand48();
    // Seeding and drawing from omega's generator between the two library calls must leave the
    // library's sequence where it was.
    omega::srand48(1);
    omega::drand48();
    ::srand48(1);
    EXPECT_EQ(::drand48(), c1);
  }
}
