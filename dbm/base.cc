// Word-array utilities of the zone library: fill, compare, copy, count, sort.
#include "dbm/base.hh"

#include <algorithm>
#include <cmath>
#include <cstring>

// The word loops handle n % 8 words first and then blocks of 8, which the
// compiler turns into wide moves.
void base_fill(int32_t* dst, unsigned long n, int32_t value)
{
  // The n % 8 leading words are written one at a time, then whole blocks of 8. For n = 13, words 0
  // to 4 go singly and words 5 to 12 go as one block; n = 0 writes nothing.
  unsigned long r = n & 7;
  for (unsigned long k = 0; k < r; ++k)
    dst[k] = value;
  for (unsigned long k = r; k < n; k += 8)
    for (int m = 0; m < 8; ++m)
      dst[k + m] = value;
}

void base_fill(uint32_t* dst, unsigned long n, uint32_t value)
{
  // Writes the same bit pattern through the signed overload.
  base_fill(reinterpret_cast<int32_t*>(dst), n, static_cast<int32_t>(value));
}

void base_copySmall(int32_t* dst, const int32_t* src, unsigned long n)
{
  unsigned long r = n & 7;
  for (unsigned long k = 0; k < r; ++k)
    dst[k] = src[k];
  for (unsigned long k = r; k < n; k += 8)
    for (int m = 0; m < 8; ++m)
      dst[k + m] = src[k + m];
}

void base_copySmall(uint32_t* dst, const uint32_t* src, unsigned long n)
{
  base_copySmall(reinterpret_cast<int32_t*>(dst),
                 reinterpret_cast<const int32_t*>(src), n);
}

void base_copyLarge(int32_t* dst, const int32_t* src, unsigned long n)
{
  // Below 180 words the unrolled word loop is used; from 180 on, one memcpy, so the two ranges
  // must not overlap.
  if (n < 180)
    base_copySmall(dst, src, n);
  else
    std::memcpy(dst, src, n * sizeof(int32_t));
}

uint32_t base_diff(const int32_t* p, unsigned long n, int32_t value)
{
  // XOR gives zero only where a word equals value, so the OR of all results is 0 exactly when
  // every word matches; n = 0 gives 0.
  uint32_t acc = 0;
  unsigned long r = n & 7;
  for (unsigned long k = 0; k < r; ++k)
    acc |= static_cast<uint32_t>(p[k] ^ value);
  for (unsigned long k = r; k < n; k += 8)
    for (int m = 0; m < 8; ++m)
      acc |= static_cast<uint32_t>(p[k + m] ^ value);
  return acc;
}

bool base_areEqual(const int32_t* a, const int32_t* b, unsigned long n)
{
  // Equal pointers, both null included, compare equal without reading. The test after the leading
  // words and after each block returns at the first differing block.
  if (a == b)
    return true;
  if (a == nullptr || b == nullptr)
    return false;
  uint32_t acc = 0;
  unsigned long r = n & 7;
  for (unsigned long k = 0; k < r; ++k)
    acc |= static_cast<uint32_t>(a[k] ^ b[k]);
  if (acc)
    return false;
  for (unsigned long k = r; k < n; k += 8)
    {
      for (int m = 0; m < 8; ++m)
        acc |= static_cast<uint32_t>(a[k + m] ^ b[k + m]);
      if (acc)
        return false;
    }
  return true;
}

bool base_areEqual(const uint32_t* a, const uint32_t* b, unsigned long n)
{
  return base_areEqual(reinterpret_cast<const int32_t*>(a),
                       reinterpret_cast<const int32_t*>(b), n);
}

void base_sort(uint32_t* p, unsigned long n)
{
  if (n < 2)
    return;
  std::sort(p, p + n);
}

uint32_t base_bits2indexTable(const uint32_t* bits, unsigned long nWords,
                              uint32_t* table)
{
  // Each set bit k = 32w + b gets its rank among the set bits in table[k], and clear bits leave
  // their entries unwritten. For bits 0b1010: table[1] = 0, table[3] = 1, result 2.
  uint32_t count = 0;
  for (unsigned long w = 0; w < nWords; ++w)
    for (uint32_t b = 0, word = bits[w]; word != 0; ++b, word >>= 1)
      if (word & 1)
        table[w * 32 + b] = count++;
  return count;
}

uint32_t base_countBitsN(const uint32_t* bits, unsigned long n)
{
  uint32_t count = 0;
  for (unsigned long w = 0; w < n; ++w)
    count += static_cast<uint32_t>(__builtin_popcount(bits[w]));
  return count;
}

double base_addEpsilon(double value, double epsilon)
{
  // Values beyond the largest finite double come back unchanged. Near 1e16, where doubles are 2
  // apart, 1e16 + 1 rounds back to 1e16, so epsilon doubles once and the result is 1e16 + 2.
  if (value > 1.7976931348623157e308 || value < -1.7976931348623157e308)
    return value;
  if (!(epsilon > 0))
    return value; // doubling would never show
  double r = value + epsilon;
  while (r == value)
    {
      epsilon *= 2;
      r = value + epsilon;
    }
  return r;
}

double base_subtractEpsilon(double value, double epsilon)
{
  if (value > 1.7976931348623157e308 || value < -1.7976931348623157e308)
    return value;
  if (!(epsilon > 0))
    return value;
  double r = value - epsilon;
  while (r == value)
    {
      epsilon *= 2;
      r = value - epsilon;
    }
  return r;
}
