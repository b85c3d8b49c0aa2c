// The hash tables of the sequential checks: states of a fast automaton
// (keys, compared with fasttgba_state_ptr_equal) mapped to a small value.
//
// One flat array of slots, open addressing with linear probing: a slot
// holds the key pointer, the key's hash folded to 32 bits and the value,
// so a probe reads one cache line and calls the state's `compare` only
// when the stored hash matches.  There is no node per entry: inserting
// allocates nothing until the array doubles (at three quarters full), and
// destroying the table frees one block.  Erasing shifts the following
// entries of the probe run back, so no tombstones build up while live
// components come and go, and halves the array once it is less than a
// quarter full, so a table that a large component has left does not keep
// its memory while the dead store grows.
//
// The interface is the part of std::unordered_map the checks use, with
// two differences: any insertion or erasure may move every entry
// (iterators and references to values are valid only until the next
// one), and the iteration order is the slot order, which nothing may rely
// on.  The table
// does not own its keys: whoever keeps states in it releases them.
#ifndef OMEGA_FASTTGBAALGOS_EC_STATE_TABLE_HH
#define OMEGA_FASTTGBAALGOS_EC_STATE_TABLE_HH

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>

#include "omega/fasttgba/fasttgba.hh"

namespace omega
{
  // Zeroed blocks for the slot arrays.  Large ones are anonymous mappings:
  // the system zeroes them, touches only the pages in use and takes them
  // back as soon as they are freed, where a heap block freed on a resize
  // would stay in the process and be cleared again when reused.
  // Allocation failures throw std::bad_alloc.
  struct state_table_blocks
  {
    enum : size_t
    {
      mapped = size_t(1) << 16
    };

    static void* allocate(size_t bytes)
    {
      void* p;
      if (bytes >= mapped)
        {
          p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
          if (p == MAP_FAILED)
            p = nullptr;
        }
      else
        p = std::calloc(1, bytes);
      if (!p)
        throw std::bad_alloc();
      return p;
    }

    static void release(void* p, size_t bytes)
    {
      if (!p)
        return;
      if (bytes >= mapped)
        munmap(p, bytes);
      else
        std::free(p);
    }
  };

  template <class Value> class fast_state_table
  {
    static_assert(std::is_trivially_copyable<Value>::value,
                  "slots are moved as plain memory");

  public:
    struct entry
    {
      const fasttgba_state* first; // null: the slot is free
      Value second;
      uint32_t hash; // the key's hash folded to 32 bits
    };

    template <class E> class basic_iterator
    {
    public:
      typedef std::forward_iterator_tag iterator_category;
      typedef E value_type;
      typedef std::ptrdiff_t difference_type;
      typedef E* pointer;
      typedef E& reference;

      basic_iterator() = default;
      basic_iterator(E* at, E* end)
        : at_(at),
          end_(end)
      {
        skip();
      }
      E& operator*() const { return *at_; }
      E* operator->() const { return at_; }
      basic_iterator& operator++()
      {
        ++at_;
        skip();
        return *this;
      }
      bool operator==(const basic_iterator& o) const { return at_ == o.at_; }
      bool operator!=(const basic_iterator& o) const { return at_ != o.at_; }

    private:
      void skip()
      {
        while (at_ != end_ && !at_->first)
          ++at_;
      }

      E* at_ = nullptr;
      E* end_ = nullptr;
    };

    typedef basic_iterator<entry> iterator;
    typedef basic_iterator<const entry> const_iterator;

    fast_state_table() = default;
    fast_state_table(const fast_state_table&) = delete;
    fast_state_table& operator=(const fast_state_table&) = delete;
    ~fast_state_table()
    {
      state_table_blocks::release(slots_, capacity() * sizeof(entry));
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    iterator begin() { return iterator(slots_, slots_ + capacity()); }
    iterator end()
    {
      return iterator(slots_ + capacity(), slots_ + capacity());
    }
    const_iterator begin() const
    {
      return const_iterator(slots_, slots_ + capacity());
    }
    const_iterator end() const
    {
      return const_iterator(slots_ + capacity(), slots_ + capacity());
    }

    iterator find(const fasttgba_state* s)
    {
      entry* e = lookup(s, fold(fasttgba_state_ptr_hash()(s)));
      return e && e->first ? at(e) : end();
    }

    const_iterator find(const fasttgba_state* s) const
    {
      const entry* e = lookup(s, fold(fasttgba_state_ptr_hash()(s)));
      if (!e || !e->first)
        return end();
      return const_iterator(e, slots_ + capacity());
    }

    size_t count(const fasttgba_state* s) const
    {
      return find(s) != end() ? 1 : 0;
    }

    // Inserts (s, v) unless a state equal to s is a key already; answers
    // the entry of that key and whether s was inserted.
    std::pair<iterator, bool> emplace(const fasttgba_state* s, Value v)
    {
      uint32_t h = fold(fasttgba_state_ptr_hash()(s));
      if ((size_ + 1) * 4 > capacity() * 3)
        grow();
      entry* e = lookup(s, h);
      if (e->first)
        return {at(e), false};
      e->first = s;
      e->second = v;
      e->hash = h;
      ++size_;
      return {at(e), true};
    }

    std::pair<iterator, bool> insert(const fasttgba_state* s)
    {
      return emplace(s, Value());
    }

    Value& operator[](const fasttgba_state* s)
    {
      return emplace(s, Value()).first->second;
    }

    // Removes the key equal to s, if any; answers the number removed.
    size_t erase(const fasttgba_state* s)
    {
      entry* e = lookup(s, fold(fasttgba_state_ptr_hash()(s)));
      if (!e || !e->first)
        return 0;
      remove(e);
      return 1;
    }

    // Removes the entry at `it`, which must be valid.
    void erase(iterator it) { remove(&*it); }

    // Forgets every key and frees the slot array.
    void clear()
    {
      state_table_blocks::release(slots_, capacity() * sizeof(entry));
      slots_ = nullptr;
      mask_ = 0;
      bits_ = 0;
      size_ = 0;
    }

  private:
    void remove(entry* e)
    {
      // Backward shift: move up every later entry of the run that may
      // live at the freed slot, so that every key stays reachable from
      // its home slot without gaps.
      size_t i = size_t(e - slots_);
      size_t j = i;
      for (;;)
        {
          j = (j + 1) & mask_;
          if (!slots_[j].first)
            break;
          size_t k = home(slots_[j].hash);
          bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
          if (stays)
            continue;
          slots_[i] = slots_[j];
          i = j;
        }
      slots_[i].first = nullptr;
      --size_;
      // A table that a finished component has left gives its memory back.
      if (bits_ > min_bits && size_ * 4 < capacity())
        resize(bits_ - 1);
    }

    static uint32_t fold(size_t h)
    {
      uint64_t x = h;
      return uint32_t(x) ^ uint32_t(x >> 32);
    }

    size_t capacity() const { return slots_ ? mask_ + 1 : 0; }

    // Fibonacci hashing of the folded hash to the top bits_ bits.
    size_t home(uint32_t h) const
    {
      return size_t(uint32_t(h * 2654435769u) >> (32 - bits_));
    }

    iterator at(entry* e) { return iterator(e, slots_ + capacity()); }

    // The slot of the key equal to s, or the free slot that ends its
    // probe run; null while there is no array.
    entry* lookup(const fasttgba_state* s, uint32_t h) const
    {
      if (!slots_)
        return nullptr;
      size_t i = home(h);
      for (;;)
        {
          entry* e = slots_ + i;
          if (!e->first)
            return e;
          if (e->hash == h
              && (e->first == s || fasttgba_state_ptr_equal()(s, e->first)))
            return e;
          i = (i + 1) & mask_;
        }
    }

    void grow() { resize(slots_ ? bits_ + 1 : min_bits); }

    // Moves every entry to a new array of 2^bits slots; no key is hashed
    // or compared again.
    void resize(unsigned bits)
    {
      if (bits > 32)
        throw std::bad_alloc();
      size_t n = size_t(1) << bits;
      entry* fresh
        = static_cast<entry*>(state_table_blocks::allocate(n * sizeof(entry)));
      entry* old = slots_;
      size_t old_n = capacity();
      slots_ = fresh;
      mask_ = n - 1;
      bits_ = bits;
      for (size_t i = 0; i < old_n; ++i)
        if (old[i].first)
          {
            size_t k = home(old[i].hash);
            while (slots_[k].first)
              k = (k + 1) & mask_;
            slots_[k] = old[i];
          }
      state_table_blocks::release(old, old_n * sizeof(entry));
    }

    enum : unsigned
    {
      min_bits = 4
    };

    entry* slots_ = nullptr;
    size_t mask_ = 0;
    unsigned bits_ = 0;
    size_t size_ = 0;
  };

  // A set of states: the table with an empty value.
  struct fast_state_table_none
  {
  };
  typedef fast_state_table<fast_state_table_none> fast_state_set_table;
}

#endif
