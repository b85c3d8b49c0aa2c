// 32-bit hashing of word, halfword and byte arrays, and the rehashing of
// the buckets of chained hash tables.
#ifndef TMC_DBM_HASH_HH
#define TMC_DBM_HASH_HH

#include <cstddef>
#include <cstdint>

// The hash of n elements (n may be 0) mixed into the seed `init`; the
// same on every machine (bytes are read as little-endian words).  Pure,
// O(n), never throws.
uint32_t hash_computeU32(const uint32_t* words, size_t n, uint32_t init);
uint32_t hash_computeU16(const uint16_t* halfwords, size_t n, uint32_t init);
uint32_t hash_computeU8(const uint8_t* bytes, size_t n, uint32_t init);
inline uint32_t hash_computeI32(const int32_t* words, size_t n, uint32_t init)
{
  return hash_computeU32(reinterpret_cast<const uint32_t*>(words), n, init);
}

namespace hash
{
  // The mixing step of hash_computeU32.
  __attribute__((always_inline)) inline void mix_words(uint32_t& a, uint32_t& b,
                                                       uint32_t& c)
  {
    a -= b;
    a -= c;
    a ^= c >> 13;
    b -= c;
    b -= a;
    b ^= a << 8;
    c -= a;
    c -= b;
    c ^= b >> 13;
    a -= b;
    a -= c;
    a ^= c >> 12;
    b -= c;
    b -= a;
    b ^= a << 16;
    c -= a;
    c -= b;
    c ^= b >> 5;
    a -= b;
    a -= c;
    a ^= c >> 3;
    b -= c;
    b -= a;
    b ^= a << 10;
    c -= a;
    c -= b;
    c ^= b >> 15;
  }

  // hash_computeU32 taken one mixing step at a time, so that a caller can
  // interleave it with other work whose latency then overlaps the mixing
  // chain's: step(0), ..., step(steps() - 1), then value().  The words
  // must stay in place until the last step.
  class u32_steps
  {
  public:
    u32_steps(const uint32_t* k, size_t n, uint32_t init)
      : k_(k),
        full_(n / 9 * 3),
        rest_(n % 9),
        groups_(full_ + (rest_ + 2) / 3),
        a_(0x9E3779B9),
        b_(0x9E3779B9 + static_cast<uint32_t>(n)),
        c_(init)
    {
    }
    size_t steps() const { return groups_; }
    // While more than 8 words remain, groups of three in order; the last
    // 0 to 8 words are cut into groups of three from the front, processed
    // last group first.
    // Inlined into the caller's loop, or nothing overlaps.
    __attribute__((always_inline)) void step(size_t i)
    {
      if (i < full_)
        {
          const uint32_t* w = k_ + 3 * i;
          a_ += w[0];
          b_ += w[1];
          c_ += w[2];
        }
      else
        {
          const size_t g = groups_ - 1 - i;
          const uint32_t* w = k_ + 3 * (full_ + g);
          const size_t left = rest_ - 3 * g;
          a_ += w[0];
          if (left > 1)
            b_ += w[1];
          if (left > 2)
            c_ += w[2];
        }
      mix_words(a_, b_, c_);
    }
    uint32_t value() const { return c_; }

  private:
    const uint32_t* k_;
    size_t full_, rest_, groups_;
    uint32_t a_, b_, c_;
  };

  // A node of a doubly linked bucket chain: `back` is the address of the
  // pointer that points at the node.  `info` holds hash bits.
  struct DoubleBucket_t
  {
    DoubleBucket_t* next;
    DoubleBucket_t** back;
    uint32_t info;
  };
  // A node of a singly linked bucket chain.
  struct SingleBucket_t
  {
    SingleBucket_t* next;
    uint32_t info;
  };

  // Doubles the bucket array (its mask goes from m to 2(m + 1) - 1): every
  // node of bucket i moves to bucket i or i + m + 1 by bit m + 1 of its
  // `info`.  `buckets` holds m + 1 chains and was made by new[]; it is
  // freed (delete[]) and the new array, made by new[], is returned to the
  // caller, who owns it.  O(m + nodes).  Throws std::bad_alloc with the old
  // array and *mask untouched.
  DoubleBucket_t** rehash(DoubleBucket_t** buckets, uint32_t* mask);
  SingleBucket_t** rehash(SingleBucket_t** buckets, uint32_t* mask);
} // namespace hash

#endif
