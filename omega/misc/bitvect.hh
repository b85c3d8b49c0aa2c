// Fixed-size bit vectors whose words follow their header in one allocation,
// and arrays of equal bit vectors in one allocation.
#ifndef OMEGA_MISC_BITVECT_HH
#define OMEGA_MISC_BITVECT_HH

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace omega
{
  class bitvect;
  class bitvect_array;

  // A new vector of `bitcount` clear bits; release it with delete.
  bitvect* make_bitvect(size_t bitcount);
  // A new array of `vectcount` vectors of `bitcount` clear bits each;
  // release it with delete.
  bitvect_array* make_bitvect_array(size_t bitcount, size_t vectcount);

  class bitvect
  {
  public:
    typedef uint64_t block_t;

    // Only for placement into storage that holds `block_count` words.
    bitvect(size_t size, size_t block_count);
    // Same, leaving the words as they are (for a copy that fills them).
    bitvect(size_t size, size_t block_count, bool);

    bitvect(const bitvect&) = delete;
    bitvect& operator=(const bitvect&) = delete;

    void* operator new(size_t, void* where) { return where; }
    void operator delete(void* ptr) { ::operator delete(ptr); }

    // A new vector with the same bits.
    bitvect* clone() const;

    size_t size() const { return size_; }

    bool get(size_t pos) const
    {
      assert(pos < size_);
      return (words_[pos / 64] >> (pos % 64)) & 1;
    }
    void set(size_t pos)
    {
      assert(pos < size_);
      words_[pos / 64] |= block_t(1) << (pos % 64);
    }
    void clear(size_t pos)
    {
      assert(pos < size_);
      words_[pos / 64] &= ~(block_t(1) << (pos % 64));
    }
    void flip(size_t pos)
    {
      assert(pos < size_);
      words_[pos / 64] ^= block_t(1) << (pos % 64);
    }

    // FNV-1a style mix of the used words, the last one masked to the
    // vector's bits and not multiplied.
    size_t hash() const;

    // The bytes a vector of `bitcount` bits takes with its words.
    static size_t storage_bytes(size_t bitcount);
    // The number of words allocated with this vector.
    size_t block_count() const { return block_count_; }

    // The words a vector of `bitcount` bits needs: at least one.
    static size_t blocks_for(size_t bitcount)
    {
      return bitcount == 0 ? 1 : (bitcount + 63) / 64;
    }

  private:
    friend bitvect* make_bitvect(size_t);
    friend bitvect_array* make_bitvect_array(size_t, size_t);

    size_t size_;
    size_t block_count_;
    block_t* words_;
    block_t inline_words_[1]; // the other words follow in memory
  };

  class bitvect_array
  {
  public:
    bitvect_array(const bitvect_array&) = delete;
    bitvect_array& operator=(const bitvect_array&) = delete;

    void operator delete(void* ptr) { ::operator delete(ptr); }

    size_t size() const { return size_; }

    bitvect& at(size_t index)
    {
      assert(index < size_);
      return *reinterpret_cast<bitvect*>(storage() + index * bytes_);
    }
    const bitvect& at(size_t index) const
    {
      assert(index < size_);
      return *reinterpret_cast<const bitvect*>(storage() + index * bytes_);
    }

  private:
    friend bitvect_array* make_bitvect_array(size_t, size_t);

    bitvect_array(size_t size, size_t bytes)
      : size_(size),
        bytes_(bytes)
    {
    }

    char* storage() { return reinterpret_cast<char*>(this + 1); }
    const char* storage() const
    {
      return reinterpret_cast<const char*>(this + 1);
    }

    size_t size_;
    size_t bytes_;
  };

  // size() characters '0' or '1', bit 0 first.
  std::ostream& operator<<(std::ostream& os, const bitvect& v);
  // One line "index: bits" per vector, or "empty" for no vector.
  std::ostream& operator<<(std::ostream& os, const bitvect_array& a);
}

#endif
