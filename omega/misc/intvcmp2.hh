// Compression of sequences of small non-negative integers, several to a
// 32-bit word.  Each word announces its layout in its high bits:
//
//   selector  slots  bits per slot      selector  slots  bits per slot
//   00        30     1                  1100      4      7
//   01        10     3                  1101      3      9
//   10        6      5                  1110      2      14
//                                       1111      1      28
//
// A group's first value sits in the highest slot.  Only the last word may
// have empty slots, its lowest ones, holding 0.  Values must lie in 0 to
// 2^28 - 1.  The number of values is not stored.
#ifndef OMEGA_MISC_INTVCMP2_HH
#define OMEGA_MISC_INTVCMP2_HH

#include <cstddef>

namespace omega
{
  // Compresses `count` values into `words`.  On entry `capacity` is the
  // number of words `words` can hold (one word per value always suffices),
  // on return the number of words written.  Throws std::invalid_argument,
  // before writing anything, when a value lies outside 0 to 2^28 - 1, and
  // std::length_error when the output does not fit.
  void int_array_array_compress2(const int* values, size_t count, int* words,
                                 size_t& capacity);

  // Decodes the values of `word_count` words, slot by slot, into `values`,
  // writing at most `size` values.  The empty slots of a last word decode
  // as zeros.
  void int_array_array_decompress2(const int* words, size_t word_count,
                                   int* values, size_t size);
}

#endif
