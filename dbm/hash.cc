// Hashes of word, halfword and byte arrays; doubling of bucket arrays.
#include "dbm/hash.hh"

#include <cstring>

namespace
{

  // Lets the halfword and byte hashes run the same mixing round as hash_computeU32 and u32_steps.
  inline void mix(uint32_t& a, uint32_t& b, uint32_t& c)
  {
    hash::mix_words(a, b, c);
  }

  // Little-endian loads, whatever the machine.
  inline uint32_t load32(const uint8_t* p)
  {
    // Each byte is shifted by its position, so bytes 01 02 03 04 give 0x04030201 on any host, and
    // no alignment is needed.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8
           | static_cast<uint32_t>(p[2]) << 16
           | static_cast<uint32_t>(p[3]) << 24;
  }
  inline uint32_t load16(const uint8_t* p)
  {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
  }

} // namespace

// Runs every step with nothing interleaved, so the result is what a caller stepping u32_steps by
// hand gets.
uint32_t hash_computeU32(const uint32_t* k, size_t n, uint32_t init)
{
  hash::u32_steps h(k, n, init);
  for (size_t i = 0, steps = h.steps(); i < steps; ++i)
    h.step(i);
  return h.value();
}

uint32_t hash_computeU16(const uint16_t* h, size_t n, uint32_t init)
{
  // Halfwords go in pairs, the low one first, so six of them fill a, b and c for one mix.
  uint32_t a = 0x9E3779B9, b = 0x9E3779B9 + static_cast<uint32_t>(n), c = init;
  auto word = [&h](size_t w) {
    return static_cast<uint32_t>(h[2 * w])
           | static_cast<uint32_t>(h[2 * w + 1]) << 16;
  };
  // Runs while more than five halfwords remain, leaving one to five, or none when n is a multiple
  // of six.
  while (n > 5)
    {
      a += word(0);
      b += word(1);
      c += word(2);
      mix(a, b, c);
      h += 6;
      n -= 6;
    }
  // The leftover halfwords fill a, then b, then c from the front, and an odd last halfword is
  // added unshifted; for n = 5, halfwords 0 to 3 form a and b and halfword 4 goes into c.
  switch (n)
    {
    case 5:
      c += h[4];
      a += word(0);
      b += word(1);
      break;
    case 4:
      a += word(0);
      b += word(1);
      break;
    case 3:
      b += h[2];
      a += word(0);
      break;
    case 2:
      a += word(0);
      break;
    case 1:
      a += h[0];
      break;
    // With nothing left the final mix is skipped, so n = 0 returns init unchanged and a multiple
    // of six ends on the loop's last mix.
    default:
      return c;
    }
  mix(a, b, c);
  return c;
}

uint32_t hash_computeU8(const uint8_t* k, size_t n, uint32_t init)
{
  uint32_t a = 0x9E3779B9, b = 0x9E3779B9 + static_cast<uint32_t>(n), c = init;
  // Twelve bytes per round, read as three little-endian words, so one to eleven bytes remain for
  // the tail.
  while (n > 11)
    {
      a += load32(k);
      b += load32(k + 4);
      c += load32(k + 8);
      mix(a, b, c);
      k += 12;
      n -= 12;
    }
  // Case 10 already fills a and b with eight bytes and c with two, so for eleven leftover bytes
  // byte 10 goes into a and is mixed alone, and the first ten bytes then follow as case 10.
  if (n == 11)
    {
      a += k[10];
      mix(a, b, c);
      n = 10;
    }
  switch (n)
    {
    // The cases fill a, b and c from the front, reading a short word with load16 or as a single
    // byte; for n = 7, bytes 0 to 3 go into a, bytes 4 and 5 into b, and byte 6 into c.
    case 10:
      c += load16(k + 8);
      a += load32(k);
      b += load32(k + 4);
      break;
    case 9:
      c += k[8];
      a += load32(k);
      b += load32(k + 4);
      break;
    case 8:
      a += load32(k);
      b += load32(k + 4);
      break;
    case 7:
      c += k[6];
      b += load16(k + 4);
      a += load32(k);
      break;
    case 6:
      b += load16(k + 4);
      a += load32(k);
      break;
    case 5:
      b += k[4];
      a += load32(k);
      break;
    case 4:
      a += load32(k);
      break;
    case 3:
      b += k[2];
      a += load16(k);
      break;
    case 2:
      a += load16(k);
      break;
    case 1:
      a += k[0];
      break;
    default:
      return c;
    }
  mix(a, b, c);
  return c;
}

namespace hash
{

  namespace
  {
    // Pushes node at the chain's head; the old head's back is pointed at node->next, so every back
    // keeps the address of the pointer aimed at its node.
    inline void link(DoubleBucket_t* node, DoubleBucket_t** slot)
    {
      node->next = *slot;
      node->back = slot;
      if (*slot)
        (*slot)->back = &node->next;
      *slot = node;
    }
    inline void link(SingleBucket_t* node, SingleBucket_t** slot)
    {
      node->next = *slot;
      *slot = node;
    }

    // Allocates before touching anything, so a failed new leaves buckets and *mask as they were.
    // Nodes are relinked, not copied, and pushing each one at a head reverses their relative order
    // within a bucket.
    template <typename Bucket> Bucket** split(Bucket** buckets, uint32_t* mask)
    {
      const uint32_t half = *mask + 1;
      Bucket** nb = new Bucket*[2 * static_cast<size_t>(half)];
      std::memset(nb + half, 0, half * sizeof(Bucket*));
      for (uint32_t i = 0; i < half; ++i)
        {
          Bucket* node = buckets[i];
          nb[i] = nullptr;
          while (node)
            {
              Bucket* next = node->next;
              // The bit equal to the old bucket count picks the half: with mask 7, a node in
              // bucket 3 whose info has bit 8 set goes to bucket 11.
              link(node, &nb[(node->info & half) ? i + half : i]);
              node = next;
            }
        }
      delete[] buckets;
      *mask = 2 * half - 1;
      return nb;
    }
  } // namespace

  DoubleBucket_t** rehash(DoubleBucket_t** buckets, uint32_t* mask)
  {
    return split(buckets, mask);
  }
  SingleBucket_t** rehash(SingleBucket_t** buckets, uint32_t* mask)
  {
    return split(buckets, mask);
  }

} // namespace hash
