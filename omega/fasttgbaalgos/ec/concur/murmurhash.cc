/*
 * Computes the 32-bit MurmurHash3 of a byte buffer. Four-byte blocks are mixed one by one into a
 * value that starts at `seed`, and the last one to three bytes are mixed in without the block
 * step's rotation of that value. The length and a final avalanche step finish it.
 */
#include "omega/fasttgbaalgos/ec/concur/murmurhash.hh"

#include <cstring>

namespace
{
  inline uint32_t rotl32(uint32_t x, int r)
  {
    // Needs 0 < r < 32; the callers pass only 13 or 15.
    return (x << r) | (x >> (32 - r));
  }

  inline uint32_t fmix32(uint32_t h)
  {
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
  }
}

uint32_t MurmurHash32(const void* key, size_t len, uint32_t seed)
{
  const unsigned char* data = static_cast<const unsigned char*>(key);
  const size_t nblocks = len / 4;
  const uint32_t c1 = 0xcc9e2d51;
  const uint32_t c2 = 0x1b873593;
  uint32_t h1 = seed;

  for (size_t i = 0; i < nblocks; ++i)
    {
      // Blocks are read little-endian whatever the machine.
      const unsigned char* b = data + 4 * i;
      uint32_t k1 = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16
                    | uint32_t(b[3]) << 24;
      k1 *= c1;
      k1 = rotl32(k1, 15);
      k1 *= c2;
      h1 ^= k1;
      h1 = rotl32(h1, 13);
      h1 = h1 * 5 + 0xe6546b64;
    }

  const unsigned char* tail = data + nblocks * 4;
  uint32_t k1 = 0;
  switch (len & 3)
    {
    case 3:
      k1 ^= uint32_t(tail[2]) << 16;
      [[fallthrough]];
    case 2:
      k1 ^= uint32_t(tail[1]) << 8;
      [[fallthrough]];
    case 1:
      k1 ^= tail[0];
      k1 *= c1;
      k1 = rotl32(k1, 15);
      k1 *= c2;
      h1 ^= k1;
    }

  // Without the length, one zero byte would hash like the empty input: its k1 stays 0, so h1 stays
  // at the seed.
  h1 ^= static_cast<uint32_t>(len);
  return fmix32(h1);
}
