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
