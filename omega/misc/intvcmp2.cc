// Compression of sequences of small non-negative integers, several to a word.
#include "omega/misc/intvcmp2.hh"

#include <cstdint>
#include <stdexcept>

namespace omega
{
  namespace
  {
    // Each layout's slots times width plus its selector bits stays within 32 bits; max is the
    // largest value a slot holds, 2^width - 1.
    struct layout
    {
      unsigned slots;
      unsigned width;
      uint32_t max;
      uint32_t selector;
    };

    const layout layouts[7] = {
      {30, 1, 1, 0x00000000},         {10, 3, 7, 0x40000000},
      {6, 5, 31, 0x80000000},         {4, 7, 127, 0xC0000000},
      {3, 9, 511, 0xD0000000},        {2, 14, 16383, 0xE0000000},
      {1, 28, 268435455, 0xF0000000},
    };

    // The layout with the fewest slots that holds k values (1 <= k <= 30).
    unsigned final_layout(size_t k)
    {
      // For k = 3 this gives layout 4 (3 slots of 9 bits), for k = 5 layout 2 (6 slots). Fewer
      // slots always means wider ones, so values that fitted the current layout still fit.
      if (k <= 4)
        return 7 - static_cast<unsigned>(k);
      if (k <= 6)
        return 2;
      if (k <= 10)
        return 1;
      return 0;
    }

    // Packs `k` values (k <= slots) into the highest slots of one word.
    uint32_t pack(unsigned id, const int* values, size_t k)
    {
      const layout& l = layouts[id];
      uint32_t w = l.selector;
      // shift starts at the top of the slot area: four 7-bit slots put the first value in bits 21
      // to 27, just below the 4-bit selector.
      unsigned shift = l.slots * l.width;
      for (size_t i = 0; i < k; ++i)
        {
          shift -= l.width;
          w |= static_cast<uint32_t>(values[i]) << shift;
        }
      return w;
    }
  }

  void int_array_array_compress2(const int* values, size_t count, int* words,
                                 size_t& capacity)
  {
    for (size_t i = 0; i < count; ++i)
      if (values[i] < 0 || static_cast<uint32_t>(values[i]) > layouts[6].max)
        throw std::invalid_argument("value out of range 0 to 268435455 "
                                    "in integer sequence to compress");

    int* out = words;
    int* const end = words + capacity;
    auto put = [&out, end](uint32_t w) {
      if (out == end)
        throw std::length_error("compressed integer sequence does not fit "
                                "in the output array");
      *out++ = static_cast<int>(w);
    };

    const int* p = values;
    size_t n = count;
    while (n > 0)
      {
        // Each group starts at the narrowest layout and widens as larger values arrive. With
        // 1,1,1,1,1,1,1,200 the 200 widens to layout 2, whose 6 slots are fewer than the 8 values
        // seen, so the six leading ones are packed there and the next group begins at the seventh
        // 1.
        unsigned id = 0;
        size_t k = 0;
        for (;;)
          {
            uint32_t v = static_cast<uint32_t>(p[k++]);
            bool full = false;
            while (v > layouts[id].max)
              {
                ++id;
                if (layouts[id].slots < k)
                  {
                    // The values before this one fitted a narrower
                    // layout, so the first slots of this one hold them.
                    full = true;
                    break;
                  }
              }
            if (full || k == layouts[id].slots)
              break;
            if (k == n)
              {
                // At the end of the input the fewest-slot layout is taken: the remaining 1,200
                // reaches layout 4 and ends in layout 5, two 14-bit slots, filled exactly.
                id = final_layout(k);
                if (layouts[id].slots == k)
                  break;
                // A partly filled last word; its lower slots stay zero.
                put(pack(id, p, k));
                n = 0;
                goto done;
              }
          }
        put(pack(id, p, layouts[id].slots));
        p += layouts[id].slots;
        n -= layouts[id].slots;
      }
  done:
    capacity = static_cast<size_t>(out - words);
  }

  void int_array_array_decompress2(const int* words, size_t word_count,
                                   int* values, size_t size)
  {
    int* const end = values + size;
    for (size_t i = 0; i < word_count && values != end; ++i)
      {
        uint32_t w = static_cast<uint32_t>(words[i]);
        // 11 in the top two bits means a 4-bit selector whose low two bits are added to 3: 1101
        // gives layout 4.
        unsigned id = w >> 30;
        if (id == 3)
          id = 3 + ((w >> 28) & 3);
        const layout& l = layouts[id];
        const uint32_t mask = (uint32_t(1) << l.width) - 1;
        unsigned shift = l.slots * l.width;
        for (unsigned s = 0; s < l.slots && values != end; ++s)
          {
            shift -= l.width;
            *values++ = static_cast<int>((w >> shift) & mask);
          }
      }
  }
}
