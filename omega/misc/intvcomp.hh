// Compression of sequences of 32-bit integers into a stream of
// variable-length codes that favours small values and runs of repeated
// values.  The number of values is not stored: the reader is told how many
// values to produce.
//
// Codes ("last" is the previous value, 0 at the start):
//   00            0              010          1
//   011 + 2 bits  2 to 5         100 + 4 bits 6 to 21
//   101 + 3 bits  1 to 8 copies of last
//   110 + 5 bits  9 to 40 copies of last
//   111 + 32 bits any other value
// The bit stream fills each word from its most significant bit; the last
// word is padded with zero bits.
#ifndef OMEGA_MISC_INTVCOMP_HH
#define OMEGA_MISC_INTVCOMP_HH

#include <cstddef>
#include <vector>

namespace omega
{
  // Compresses `count` values into `words`.  On entry `capacity` is the
  // number of words `words` can hold, on return the number of words
  // written.  A value needs at most 35 bits.  Throws std::length_error when
  // the output does not fit (the words written so far are then undefined).
  void int_array_array_compress(const int* values, size_t count, int* words,
                                size_t& capacity);

  // Appends the compressed form of `values` to `words`.
  void int_vector_vector_compress(const std::vector<int>& values,
                                  std::vector<unsigned>& words);

  // The compressed form of `count` values as a new vector.
  std::vector<unsigned> int_array_vector_compress(const int* values,
                                                  size_t count);

  // Decodes exactly `count` values from `word_count` words.  Throws
  // std::invalid_argument, having written nothing past `values + count`,
  // when the words end before `count` values are decoded.
  void int_array_array_decompress(const int* words, size_t word_count,
                                  int* values, size_t count);

  // The same from a vector of words.
  void int_vector_array_decompress(const std::vector<unsigned>* words,
                                   int* values, size_t count);

  // Appends `count` decoded values to `values` (whose capacity is first
  // raised to at least `count`).  On error nothing is appended.
  void int_vector_vector_decompress(const std::vector<unsigned>& words,
                                    std::vector<int>& values, size_t count);
}

#endif
