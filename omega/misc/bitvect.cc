// Fixed-size bit vectors stored in one allocation, and arrays of them.
#include "omega/misc/bitvect.hh"

#include <cstring>
#include <iomanip>
#include <new>
#include <ostream>

namespace omega
{
  // words_ points at inline_words_, and the other words lie right after the object in the same
  // allocation. block_count must not exceed what storage_bytes reserved.
  bitvect::bitvect(size_t size, size_t block_count)
    : bitvect(size, block_count, true)
  {
    std::memset(words_, 0, block_count * sizeof(block_t));
  }

  bitvect::bitvect(size_t size, size_t block_count, bool)
    : size_(size),
      block_count_(block_count),
      words_(inline_words_)
  {
  }

  size_t bitvect::storage_bytes(size_t bitcount)
  {
    // One word already sits inside the class. Example: 130 bits need 3 words, so 2 are added.
    return sizeof(bitvect) + (blocks_for(bitcount) - 1) * sizeof(block_t);
  }

  bitvect* make_bitvect(size_t bitcount)
  {
    void* mem = ::operator new(bitvect::storage_bytes(bitcount));
    // Raw memory is used so that the words can follow the header. The class's operator delete
    // returns it to ::operator delete.
    return new (mem) bitvect(bitcount, bitvect::blocks_for(bitcount));
  }

  bitvect* bitvect::clone() const
  {
    size_t n = blocks_for(size_);
    void* mem = ::operator new(storage_bytes(size_));
    // The constructor that does not zero is enough, since memcpy then writes all n words.
    bitvect* res = new (mem) bitvect(size_, n, true);
    std::memcpy(res->words_, words_, n * sizeof(block_t));
    return res;
  }

  size_t bitvect::hash() const
  {
    uint64_t h = 14695981039346656037ULL;
    // This is the index of the final used word. Example: size 130 gives last = 2, so words 0 and 1
    // are mixed in and word 2 is masked to its 2 used bits.
    size_t last = size_ == 0 ? 0 : (size_ - 1) / 64;
    for (size_t i = 0; i < last; ++i)
      {
        h ^= words_[i];
        h *= 1099511628211ULL;
      }
    // When the size is a multiple of 64 (or 0) the mask is empty.
    block_t mask = (block_t(1) << (size_ % 64)) - 1;
    return static_cast<size_t>(h ^ (words_[last] & mask));
  }

  bitvect_array* make_bitvect_array(size_t bitcount, size_t vectcount)
  {
    size_t bytes = bitvect::storage_bytes(bitcount);
    // The header is followed by vectcount slots of `bytes` each; storage() starts right after the
    // header.
    void* mem = ::operator new(sizeof(bitvect_array) + vectcount * bytes);
    bitvect_array* res = new (mem) bitvect_array(vectcount, bytes);
    for (size_t i = 0; i < vectcount; ++i)
      new (res->storage() + i * bytes)
        bitvect(bitcount, bitvect::blocks_for(bitcount));
    return res;
  }

  std::ostream& operator<<(std::ostream& os, const bitvect& v)
  {
    for (size_t i = 0; i < v.size(); ++i)
      os << (v.get(i) ? '1' : '0');
    return os;
  }

  std::ostream& operator<<(std::ostream& os, const bitvect_array& a)
  {
    size_t n = a.size();
    if (n == 0)
      return os << "empty\n";
    int width = 1;
    // width is the digit count of the largest index. Example: n = 12 gives m = 11, so width is 2.
    for (size_t m = n - 1; m >= 10; m /= 10)
      ++width;
    for (size_t i = 0; i < n; ++i)
      os << std::setw(width) << i << ": " << a.at(i) << '\n';
    return os;
  }
}
