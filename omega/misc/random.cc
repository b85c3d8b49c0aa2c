// Small random-number functions over the standard library's generator.
#include "omega/misc/random.hh"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace omega
{
  namespace
  {
    // rand() scaled to [0, 1).
    double unit()
    {
      // RAND_MAX + 1 is taken in double, so the result stays below 1 even when rand() returns
      // RAND_MAX.
      return std::rand() / (static_cast<double>(RAND_MAX) + 1.0);
    }

    // A value that bmrand computed but has not returned yet; normal_waiting says whether one is
    // there.
    bool normal_waiting = false;
    double normal_next = 0.0;

    std::uint64_t lcg_state = 1;
    // Keeps the generator's state to its low 48 bits.
    const std::uint64_t lcg_mask = (std::uint64_t(1) << 48) - 1;
  }

  void srand(unsigned int seed)
  {
    std::srand(seed);
  }

  double drand()
  {
    return unit();
  }

  int mrand(int max)
  {
    // The product is truncated toward zero, so a draw below 1 always lands below max.
    return static_cast<int>(unit() * max);
  }

  int rrand(int min, int max)
  {
    // All in double, so that a range as wide as int's does not overflow;
    // min is whole, so the floor of the sum is min plus the whole part of
    // the draw.
    double width = static_cast<double>(max) - min + 1;
    // For min = -2 and max = 2 the width is 5; a draw of 0.5 gives floor(-2 + 2.5) = 0.
    return static_cast<int>(std::floor(min + width * unit()));
  }

  double nrand()
  {
    const double p = unit();
    // A draw this close to 0 would make the logarithm below diverge, so a large negative value is
    // returned instead.
    if (p < 1e-20)
      return -1e20;
    if (p > 1.0)
      return 1e20;
    // Only the lower tail is computed: q never exceeds 0.5, and the sign is set on return.
    const double q = p < 0.5 ? p : 1.0 - p;
    const double t = std::sqrt(-2.0 * std::log(q));
    const double n
      = (((t * 4.53642210148e-5 + 0.0204231210245) * t + 0.342242088547) * t
         + 1.0)
          * t
        + 0.322232431088;
    const double d
      = (((t * 0.0038560700634 + 0.10353775285) * t + 0.531103462366) * t
         + 0.588581570495)
          * t
        + 0.099348462606;
    const double y = n / d;
    return p < 0.5 ? y - t : t - y;
  }

  double bmrand()
  {
    if (normal_waiting)
      {
        normal_waiting = false;
        return normal_next;
      }
    double x, y, s;
    do
      {
        x = 2.0 * unit() - 1.0;
        y = 2.0 * unit() - 1.0;
        s = x * x + y * y;
      }
    while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    normal_next = y * f;
    normal_waiting = true;
    return x * f;
  }

  int prand(double p)
  {
    if (p <= 0.0)
      return -1;
    int draws = 0;
    double sum = 0.0;
    // Adds unit-mean exponential gaps until their sum passes p; the number of gaps that fit within
    // p is one less than the number of draws. Since 1.0 - unit() lies in (0, 1], the logarithm is
    // finite.
    while (sum < p)
      {
        sum += -std::log(1.0 - unit());
        ++draws;
      }
    return draws - 1;
  }

  void srand48(unsigned int seed)
  {
    // The seed fills the bits from 16 up, and a rand() draw fills the low ones.
    lcg_state = (static_cast<std::uint64_t>(seed) << 16)
                | static_cast<std::uint64_t>(std::rand());
  }

  double drand48()
  {
    lcg_state = (lcg_state * 0x5DEECE66DULL + 0xB16) & lcg_mask;
    // The top 32 of the 48 bits, scaled by 2^-32 into [0, 1).
    return static_cast<double>(lcg_state >> 16) * (1.0 / 4294967296.0);
  }
}
