// Small random-number functions over the standard library's generator, and a
// 48-bit linear congruential generator of our own.  All state is
// process-wide and unprotected: use them from one thread at a time.
#ifndef OMEGA_MISC_RANDOM_HH
#define OMEGA_MISC_RANDOM_HH

namespace omega
{
  // Seeds the standard generator behind every function here.
  void srand(unsigned int seed);

  // A uniform double in [0, 1).
  double drand();

  // A uniform int in [0, max) for max > 0.
  int mrand(int max);

  // A uniform int in [min, max].
  int rrand(int min, int max);

  // A standard normal deviate from one uniform draw (inverse of the normal
  // distribution function, rational approximation of Odeh and Evans).
  double nrand();

  // A standard normal deviate by the polar method; the second value of each
  // pair is kept and returned by the next call without drawing.
  double bmrand();

  // A Poisson-distributed int of mean p; -1 when p <= 0.
  int prand(double p);

  // Our own 48-bit generator.  It is not the C library's: the addend is
  // 0xB16 and the seed's low bits come from rand(), so the sequences differ.
  void srand48(unsigned int seed);
  double drand48();
}

#endif
