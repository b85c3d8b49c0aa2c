// The minimal constraint graph of a zone and its compact word format.
#include "dbm/mingraph.hh"

#include "dbm/base.hh"
#include "dbm/dbm.hh"

namespace
{

  // Written for infinite bounds in the 16-bit forms; finite values are packed only when their
  // magnitude is at most 32765, so they never collide with it.
  const int32_t INF16 = 32766;

  inline int32_t bound(raw_t r)
  {
    return dbm_raw2bound(r);
  }

  // A 16-bit value: infinity becomes INF16.
  inline uint32_t half(raw_t r)
  {
    // Truncates to the low 16 bits, so a negative raw such as -3 is stored as 0xFFFD.
    return static_cast<uint16_t>(r >= dbm_LS_INFINITY ? INF16 : r);
  }

  uint32_t countHeader(uint32_t n)
  {
    // Counts below 1024 sit in the header from bit 22 up, so 5 becomes 5 << 22; larger counts set
    // bit 21 instead, and writeGraph stores the count in the next word.
    return n < 1024 ? (n << 22) : (1u << 21);
  }

  // Writes n values, as words or packed halfwords; returns the words used.
  uint32_t writeValues(int32_t* out, const raw_t* values, uint32_t n,
                       bool use16)
  {
    if (!use16)
      {
        for (uint32_t k = 0; k < n; ++k)
          out[k] = values[k];
        return n;
      }
    // Two values go in each word, the earlier one in the low half; an odd n leaves the last high
    // half zero, so n = 3 takes two words.
    uint32_t words = (n + 1) / 2;
    for (uint32_t w = 0; w < words; ++w)
      {
        uint32_t lo = half(values[2 * w]);
        uint32_t hi = 2 * w + 1 < n ? half(values[2 * w + 1]) : 0;
        out[w] = static_cast<int32_t>(lo | (hi << 16));
      }
    return words;
  }

  int32_t* writeSmall(const raw_t* dbm, cindex_t dim, uint32_t offset,
                      allocator_t a)
  {
    if (dim < 2)
      {
        int32_t* mem = a.allocFunction(offset + 1, a.allocData);
        mem[offset] = static_cast<int32_t>(dim);
        return mem;
      }
    // Entry (0, 1) bounds the single clock from below and entry (1, 0) bounds it from above.
    raw_t low = dbm[1], up = dbm[2];
    if (low == dbm_LE_ZERO && up >= dbm_LS_INFINITY)
      {
        int32_t* mem = a.allocFunction(offset + 1, a.allocData);
        mem[offset] = 0x60002;
        return mem;
      }
    // v ^ (v >> 31) is v for non-negative v and -v - 1 for negative v, so -5 gives 4. The OR is at
    // least each magnitude, so passing the test proves both fit in 16 bits; an infinite up is left
    // out because half writes it as INF16.
    uint32_t range = static_cast<uint32_t>(low ^ (low >> 31));
    if (up < dbm_LS_INFINITY)
      range |= static_cast<uint32_t>(up ^ (up >> 31));
    if (range <= 32765)
      {
        int32_t* mem = a.allocFunction(offset + 2, a.allocData);
        mem[offset] = 2 | 0x10000;
        mem[offset + 1] = static_cast<int32_t>(half(low) | (half(up) << 16));
        return mem;
      }
    int32_t* mem = a.allocFunction(offset + 3, a.allocData);
    mem[offset] = 2;
    mem[offset + 1] = low;
    mem[offset + 2] = up;
    return mem;
  }

  int32_t* writeFull(const raw_t* dbm, cindex_t dim, bool use16,
                     uint32_t offset, allocator_t a)
  {
    const uint32_t n = dim * (dim - 1);
    dbm::matrix_scratch_t values(n);
    uint32_t k = 0;
    for (cindex_t i = 0; i < dim; ++i)
      for (cindex_t j = 0; j < dim; ++j)
        if (i != j)
          values[k++] = dbm[i * dim + j];
    // dim * (dim - 1) is always even, so n / 2 words hold the packed values exactly.
    const uint32_t size = 1 + (use16 ? n / 2 : n);
    int32_t* mem = a.allocFunction(offset + size, a.allocData);
    mem[offset] = static_cast<int32_t>(dim | (use16 ? 0x10000 : 0));
    writeValues(mem + offset + 1, values.get(), n, use16);
    return mem;
  }

  int32_t* writeNothing(cindex_t dim, uint32_t offset, allocator_t a)
  {
    int32_t* mem = a.allocFunction(offset + 1, a.allocData);
    mem[offset] = static_cast<int32_t>(dim | 0x60000);
    return mem;
  }

  // The bit-matrix or pair-list form, or the full form when it is smaller.
  int32_t* writeGraph(const raw_t* dbm, cindex_t dim, const uint32_t* bits,
                      uint32_t n, bool use16, uint32_t offset, allocator_t a)
  {
    // t counts the header, an extra count word when n >= 1024, and the value words, which are
    // halved and rounded up when packing.
    const uint32_t S = use16 ? 1 : 0;
    const uint32_t t = 1 + (n >= 1024 ? 1 : 0) + ((n + S) >> S);
    const uint32_t bitWords = base_bitWords(dim * dim);
    // w is the number of bits per index; a pair takes 2w bits, so 4, 2 or 1 pairs fit in a word.
    const uint32_t w = dim <= 16 ? 4 : dim <= 256 ? 8 : 16;
    const uint32_t perWord = 32 / (2 * w);
    const uint32_t bitSize = t + bitWords;
    const uint32_t fullSize = 1 + ((dim * (dim - 1) + S) >> S);
    const uint32_t pairSize = t + (n + perWord - 1) / perWord;
    bool pairs;
    // The smallest form wins, and a tie between the bit matrix and the pair list keeps the bit
    // matrix. For dim 10 and 12 unpacked constraints, bitSize is 13 + 4 = 17, pairSize is 13 + 3 =
    // 16 and fullSize is 91, so pairs are written.
    if (bitSize < fullSize)
      pairs = pairSize < bitSize;
    else if (pairSize < fullSize)
      pairs = true;
    else
      return writeFull(dbm, dim, use16, offset, a);

    dbm::matrix_scratch_t values(n);
    uint32_t k = 0;
    // Values are gathered in bit order, which is the row-major order the pair list uses below, so
    // the k-th value belongs to the k-th set entry.
    for (uint32_t b = 0; b < dim * dim && k < n; ++b)
      if (base_readBit(bits, b))
        values[k++] = dbm[b];
    int32_t* mem
      = a.allocFunction(offset + (pairs ? pairSize : bitSize), a.allocData);
    int32_t* out = mem + offset;
    // Both graph forms carry the count, and the pair form also records the index width as 0, 1 or
    // 2 from bit 19.
    uint32_t header = dim | (use16 ? 0x10000 : 0) | (pairs ? 0x60000 : 0x40000)
                      | countHeader(n);
    if (pairs)
      header |= (w == 4 ? 0u : w == 8 ? 1u : 2u) << 19;
    *out++ = static_cast<int32_t>(header);
    if (n >= 1024)
      *out++ = static_cast<int32_t>(n);
    out += writeValues(out, values.get(), n, use16);
    if (!pairs)
      {
        for (uint32_t b = 0; b < bitWords; ++b)
          out[b] = static_cast<int32_t>(bits[b]);
        return mem;
      }
    uint32_t word = 0, used = 0, written = 0;
    for (uint32_t b = 0; b < dim * dim && written < n; ++b)
      {
        if (!base_readBit(bits, b))
          continue;
        uint32_t i = b / dim, j = b % dim;
        // Index i takes the low w bits of a pair and j the next w bits, and the pair goes into
        // slot used; with w = 4, entry (2, 5) in slot 1 adds (2 | 5 << 4) << 8.
        word |= (i | (j << w)) << (used * 2 * w);
        ++written;
        if (++used == perWord)
          {
            *out++ = static_cast<int32_t>(word);
            word = 0;
            used = 0;
          }
      }
    // A part-filled last word is written with its unused slots zero.
    if (used)
      *out = static_cast<int32_t>(word);
    return mem;
  }

} // namespace

uint32_t dbm_analyzeForMinDBM(const raw_t* dbm, cindex_t dim, uint32_t* bits)
{
  // For dim 2, bit 1 is entry (0, 1) and bit 2 is entry (1, 0). The upper-bound bit is set only
  // when that bound is finite, so the value 2 sets bit 1 alone and the value 6 sets bits 1 and 2.
  if (dim < 2)
    {
      bits[0] = 0;
      return 0;
    }
  if (dim == 2)
    {
      if (dbm[2] >= dbm_LS_INFINITY)
        {
          bits[0] = 2;
          return 1;
        }
      bits[0] = 6;
      return 2;
    }
  base_fill(bits, base_bitWords(dim * dim), 0u);
  // Zero-cycle classes: chains rep -> m1 -> ... -> none.
  dbm::scratch_t<int32_t, 32> next(dim);
  dbm::scratch_t<bool, 32> isRep(dim), inClass(dim);
  for (cindex_t k = 0; k < dim; ++k)
    {
      next[k] = -1;
      isRep[k] = false;
      inClass[k] = false;
    }
  // Each clock not yet placed starts a class as its representative. It takes every later unplaced
  // clock whose bounds to it are both finite and sum to zero, chaining the members through next;
  // bounds 3 and -3 between x1 and x2, for example, put x2 in x1's class.
  for (cindex_t f = 0; f < dim; ++f)
    {
      if (inClass[f])
        continue;
      inClass[f] = isRep[f] = true;
      cindex_t last = f;
      for (cindex_t g = f + 1; g < dim; ++g)
        {
          raw_t fg = dbm[f * dim + g], gf = dbm[g * dim + f];
          if (inClass[g] || fg >= dbm_LS_INFINITY || gf >= dbm_LS_INFINITY)
            continue;
          if (bound(fg) + bound(gf) != 0)
            continue;
          inClass[g] = true;
          next[last] = static_cast<int32_t>(g);
          last = g;
        }
    }
  // Between representatives, the entry from r to s is kept unless some third representative h
  // gives a finite path r-h-s whose raw sum is no looser than rs; each kept entry adds one bit.
  uint32_t count = 0;
  for (cindex_t r = 0; r < dim; ++r)
    {
      if (!isRep[r])
        continue;
      for (cindex_t s = 0; s < dim; ++s)
        {
          if (s == r || !isRep[s])
            continue;
          raw_t rs = dbm[r * dim + s];
          if (rs >= dbm_LS_INFINITY)
            continue;
          bool redundant = false;
          for (cindex_t h = 0; h < dim && !redundant; ++h)
            {
              if (h == r || h == s || !isRep[h])
                continue;
              raw_t rh = dbm[r * dim + h], hs = dbm[h * dim + s];
              redundant = rh < dbm_LS_INFINITY && hs < dbm_LS_INFINITY
                          && rs >= dbm_addFiniteFinite(rh, hs);
            }
          if (!redundant)
            {
              base_setBit(bits, r * dim + s);
              ++count;
            }
        }
    }
  // Each class with members gets the cycle rep -> m1 -> ... -> last -> rep, one bit per link, so
  // the class {1, 3} sets the bits for (1, 3) and (3, 1).
  for (cindex_t r = 0; r < dim; ++r)
    {
      if (!isRep[r] || next[r] < 0)
        continue;
      cindex_t prev = r;
      for (int32_t m = next[r]; m >= 0; m = next[m])
        {
          base_setBit(bits, prev * dim + static_cast<cindex_t>(m));
          ++count;
          prev = static_cast<cindex_t>(m);
        }
      base_setBit(bits, prev * dim + r);
      ++count;
    }
  return count;
}

uint32_t dbm_cleanBitMatrix(const raw_t* dbm, cindex_t dim, uint32_t* bits,
                            uint32_t n)
{
  // Only row 0 is checked, and a bit is cleared and n lowered only when that bit was set, so n
  // stays equal to the number of bits set.
  for (cindex_t j = 1; j < dim; ++j)
    if (dbm[j] > 0 && base_readBit(bits, j))
      {
        base_clearBit(bits, j);
        --n;
      }
  return n;
}

int32_t* dbm_writeToMinDBMWithOffset(const raw_t* dbm, cindex_t dim,
                                     bool minimizeGraph, bool tryConstraints16,
                                     uint32_t offset, allocator_t allocator)
{
  if (dim <= 2)
    return writeSmall(dbm, dim, offset, allocator);
  // Without graph analysis every entry is kept, and the entries are packed only when the widest
  // bound fits in 16 bits.
  if (!minimizeGraph)
    return writeFull(dbm, dim,
                     tryConstraints16 && dbm_getMaxRange(dbm, dim) <= 32765,
                     offset, allocator);
  dbm::bits_scratch_t bits(base_bitWords(dim * dim));
  uint32_t n = dbm_analyzeForMinDBM(dbm, dim, bits.get());
  n = dbm_cleanBitMatrix(dbm, dim, bits.get(), n);
  if (n == 0)
    return writeNothing(dim, offset, allocator);
  return writeGraph(dbm, dim, bits.get(), n,
                    tryConstraints16 && dbm_getMaxRange(dbm, dim) < 32766,
                    offset, allocator);
}

int32_t* dbm_writeAnalyzedDBM(const raw_t* dbm, cindex_t dim, uint32_t* bits,
                              uint32_t n, bool tryConstraints16,
                              uint32_t offset, allocator_t allocator)
{
  // n is tested before the dimension, so a graph that cleans to nothing takes the header-only form
  // at any dimension. For dim 2 with constraints left, writeSmall rereads the matrix and ignores
  // bits.
  if (dim > 1)
    n = dbm_cleanBitMatrix(dbm, dim, bits, n);
  if (n == 0)
    return writeNothing(dim, offset, allocator);
  if (dim < 3)
    return writeSmall(dbm, dim, offset, allocator);
  return writeGraph(dbm, dim, bits, n,
                    tryConstraints16 && dbm_getMaxRange(dbm, dim) < 32766,
                    offset, allocator);
}
