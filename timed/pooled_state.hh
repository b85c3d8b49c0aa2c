// The record behind every product state of the timed automata: a private
// copy of one timed state buffer with the hashes of its discrete part and
// of its zone, computed once, carved out of the owning automaton's pool and
// reference-counted.
//
// A state is a variable-size record: its buffer lies in the same pool
// element right after the fixed fields.  The element size of an automaton
// is element_size(state size).
#ifndef TIMED_POOLED_STATE_HH
#define TIMED_POOLED_STATE_HH

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "dbm/dbm.hh"
#include "dbm/hash.hh"
#include "omega/misc/fixpool.hh"

namespace XYZ
{
  // The six-step mix of a 64-bit word that both hashes use.
  inline uint64_t mix_hash(uint64_t x)
  {
    x += ~(x << 15);
    x ^= (x >> 10);
    x += (x << 3);
    x ^= (x >> 6);
    x += ~(x << 11);
    x ^= (x >> 16);
    return x;
  }

  // One byte of a discrete part, sign-extended, mixed into the running
  // value h.
  inline uint32_t discrete_hash_byte(uint32_t h, char byte)
  {
    uint64_t x
      = uint64_t(h) ^ uint64_t(int64_t(static_cast<signed char>(byte)));
    return static_cast<uint32_t>(mix_hash(x));
  }

  // The hash of a discrete part: every byte mixed into the running value.
  inline uint32_t discrete_hash(const char* data, size_t length, uint32_t h = 0)
  {
    for (size_t i = 0; i < length; ++i)
      h = discrete_hash_byte(h, data[i]);
    return h;
  }

  // The largest state buffer a record can hold.
  enum : uint32_t
  {
    max_state_size = 0xFFFF
  };

  template <class Base> class pooled_state : public Base
  {
  public:
    // The pool element size for buffers of `size` bytes.
    static size_t element_size(size_t size)
    {
      return (sizeof(pooled_state) + size + 15) / 16 * 16;
    }

    char* buffer()
    {
      return reinterpret_cast<char*>(this) + sizeof(pooled_state);
    }
    const char* buffer() const
    {
      return reinterpret_cast<const char*>(this) + sizeof(pooled_state);
    }
    const raw_t* zone() const
    {
      return reinterpret_cast<const raw_t*>(buffer() + discrete_length_);
    }
    uint32_t discrete_length() const { return discrete_length_; }
    uint16_t total_length() const { return total_length_; }
    int32_t dimension() const { return dim_; }
    uint32_t references() const { return refs_; }
    uint32_t discrete_hash_value() const { return dhash_; }

    // Both hashes are chains of dependent steps: taking them in turns lets
    // the processor run one chain while the other waits.
    void compute_hash()
    {
      hash::u32_steps z(reinterpret_cast<const uint32_t*>(zone()),
                        size_t(dim_) * size_t(dim_), uint32_t(dim_));
      const char* d = buffer();
      const size_t zsteps = z.steps(), dsteps = discrete_length_;
      uint32_t h = dhash_;
      size_t i = 0;
      for (; i < zsteps && i < dsteps; ++i)
        {
          z.step(i);
          h = discrete_hash_byte(h, d[i]);
        }
      for (; i < zsteps; ++i)
        z.step(i);
      for (; i < dsteps; ++i)
        h = discrete_hash_byte(h, d[i]);
      dhash_ = h;
      zhash_ = z.value();
    }

    size_t hash() const override
    {
      return static_cast<size_t>(mix_hash(uint64_t(dhash_) ^ zhash_));
    }

  protected:
    pooled_state(omega::fixed_size_pool* pool, uint32_t clocks, uint32_t size)
      : pool_(pool),
        dhash_(0),
        zhash_(0),
        dim_(int32_t(clocks + 1)),
        discrete_length_(size - 4 * (clocks + 1) * (clocks + 1)),
        total_length_(static_cast<uint16_t>(size)),
        refs_(1)
    {
    }

    // 0 same state, 1 same discrete part and this zone inside the
    // other's, 2 this zone including the other's, 10 different.
    int compare_record(const pooled_state* o) const
    {
      if (o == this)
        return 0;
      if (dhash_ != o->dhash_
          || std::memcmp(buffer(), o->buffer(), discrete_length_) != 0)
        return 10;
      switch (dbm_relation(zone(), o->zone(), cindex_t(dim_)))
        {
        case base_EQUAL:
          return 0;
        case base_SUBSET:
          return 1;
        case base_SUPERSET:
          return 2;
        default:
          return 10;
        }
    }

    void add_reference() const { ++refs_; }
    void drop_reference() const
    {
      if (--refs_ == 0)
        pool_->deallocate(this);
    }

  private:
    omega::fixed_size_pool* pool_;
    uint32_t dhash_;
    uint64_t zhash_;
    int32_t dim_;
    uint32_t discrete_length_;
    uint16_t total_length_;
    mutable uint32_t refs_;
  };
}

#endif
