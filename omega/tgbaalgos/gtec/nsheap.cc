// The numbered state heap of Couvreur's check.
#include "omega/tgbaalgos/gtec/nsheap.hh"

#include <cstdlib>
#include <new>

#include "omega/misc/invariant.hh"

namespace omega
{
  namespace
  {
    // Each slot holds the state pointer, its 32-bit hash tag and its number, so a probe reads only
    // the slot array until two tags match.
    typedef numbered_state_heap_hash_map::slot slot;

    // A power of two, so that `mask_` is `capacity - 1` and every probe wraps with `& mask`.
    const size_t initial_capacity = 1024;

    slot* new_slots(size_t capacity)
    {
      // Zeroed pages cost nothing until they are written.
      void* p = std::calloc(capacity, sizeof(slot));
      // calloc reports failure with null; throwing std::bad_alloc lets callers treat a failed
      // table like a failed new.
      if (p == nullptr)
        throw std::bad_alloc();
      return static_cast<slot*>(p);
    }

    // The first slot to probe: the stored 32 bits of the hash spread over
    // the table (the states' hashes need not be mixed).  Growing the table
    // reads only the slots, never the states.
    size_t home(uint32_t tag, size_t mask)
    {
      // Only the bits from 29 upward of the product survive the shift, and the mask keeps as many
      // as the table needs: with 1024 slots (mask 1023) the home slot is bits 29 to 38 of the
      // product.
      return size_t((uint64_t(tag) * 0x9E3779B97F4A7C15ULL) >> 29) & mask;
    }

    // Walks the slot array in storage order, so states come out in hash order, not by number. It
    // holds raw slot pointers, and grow() frees the array they point into.
    class numbered_state_heap_hash_map_const_iterator
      : public numbered_state_heap_const_iterator
    {
    public:
      numbered_state_heap_hash_map_const_iterator(const slot* begin,
                                                  const slot* end)
        : begin_(begin),
          end_(end),
          i_(begin)
      {
        // Moves to the first occupied slot at once, so done() and current_state() are right before
        // any call to first().
        skip();
      }

      void first() override
      {
        i_ = begin_;
        skip();
      }

      void next() override
      {
        ++i_;
        skip();
      }

      bool done() const override { return i_ == end_; }

      const state* current_state() const override { return i_->s; }

      int current_index() const override { return i_->number; }

    private:
      void skip()
      {
        while (i_ != end_ && i_->s == nullptr)
          ++i_;
      }

      const slot* begin_;
      const slot* end_;
      const slot* i_;
    };
  }

  numbered_state_heap_hash_map::numbered_state_heap_hash_map()
    : slots_(new_slots(initial_capacity)),
      mask_(initial_capacity - 1),
      count_(0)
  {
  }

  numbered_state_heap_hash_map::~numbered_state_heap_hash_map()
  {
    // The table is one block: releasing the states is one pass over it,
    // and freeing the table compares nothing.
    const slot* end = slots_ + mask_ + 1;
    // The heap owns every stored state, so each is released through destroy(); empty slots are
    // skipped.
    for (const slot* i = slots_; i != end; ++i)
      if (i->s != nullptr)
        i->s->destroy();
    std::free(slots_);
  }

  numbered_state_heap_hash_map::slot*
  numbered_state_heap_hash_map::locate(const state* s, uint32_t& tag) const
  {
    OMEGA_ASSERT(s);
    const size_t h = s->hash();
    tag = uint32_t(h);
    // The loop always ends, because insert() keeps the table at most three quarters full and so
    // some slot is empty.
    for (size_t i = home(tag, mask_);; i = (i + 1) & mask_)
      {
        slot* p = slots_ + i;
        if (p->s == nullptr)
          return p;
        // The pointer test skips compare() when the caller passes the stored object itself, as
        // index() callers do.
        if (p->tag == tag && (p->s == s || s->compare(p->s) == 0))
          return p;
      }
  }

  void numbered_state_heap_hash_map::grow()
  {
    // Doubles the table, for example 1024 to 2048 slots with mask 2047; each entry is placed again
    // from its stored tag, with no call to hash() or compare(), since stored entries are already
    // distinct.
    const size_t capacity = 2 * (mask_ + 1);
    slot* fresh = new_slots(capacity);
    const size_t mask = capacity - 1;
    const slot* end = slots_ + mask_ + 1;
    for (const slot* p = slots_; p != end; ++p)
      if (p->s != nullptr)
        {
          size_t i = home(p->tag, mask);
          while (fresh[i].s != nullptr)
            i = (i + 1) & mask;
          fresh[i] = *p;
        }
    std::free(slots_);
    slots_ = fresh;
    mask_ = mask;
  }

  numbered_state_heap::state_index
  numbered_state_heap_hash_map::find(const state* s) const
  {
    uint32_t tag;
    const slot* p = locate(s, tag);
    // On a miss `s` stays the caller's.
    if (p->s == nullptr)
      return state_index(nullptr, nullptr);
    if (p->s != s)
      s->destroy();
    // The number pointer points into the slot array: it stays valid only until an insert() makes
    // the table grow.
    return state_index(p->s, &p->number);
  }

  numbered_state_heap::state_index_p
  numbered_state_heap_hash_map::find(const state* s)
  {
    uint32_t tag;
    slot* p = locate(s, tag);
    if (p->s == nullptr)
      return state_index_p(nullptr, nullptr);
    if (p->s != s)
      s->destroy();
    return state_index_p(p->s, &p->number);
  }

  numbered_state_heap::state_index
  numbered_state_heap_hash_map::index(const state* s) const
  {
    return find(s);
  }

  numbered_state_heap::state_index_p
  numbered_state_heap_hash_map::index(const state* s)
  {
    return find(s);
  }

  void numbered_state_heap_hash_map::insert(const state* s, int number)
  {
    uint32_t tag;
    slot* p = locate(s, tag);
    // An equal state is already stored: only its number changes, and the stored object stays.
    if (p->s != nullptr)
      {
        p->number = number;
        return;
      }
    p->s = s;
    p->tag = tag;
    p->number = number;
    // At most three quarters full.
    if (++count_ > (mask_ + 1) / 4 * 3)
      grow();
  }

  void numbered_state_heap_hash_map::prefetch(const state* s) const
  {
    // Computes the hash of `s` but neither stores nor releases it; only the home slot is loaded,
    // not the rest of the probe.
    __builtin_prefetch(slots_ + home(uint32_t(s->hash()), mask_));
  }

  int numbered_state_heap_hash_map::size() const
  {
    return static_cast<int>(count_);
  }

  numbered_state_heap_const_iterator*
  numbered_state_heap_hash_map::iterator() const
  {
    // The range covers empty slots too; the iterator skips them.
    return new numbered_state_heap_hash_map_const_iterator(slots_,
                                                           slots_ + mask_ + 1);
  }

  numbered_state_heap_hash_map*
  numbered_state_heap_hash_map_factory::build() const
  {
    return new numbered_state_heap_hash_map();
  }

  const numbered_state_heap_hash_map_factory*
  numbered_state_heap_hash_map_factory::instance()
  {
    // Built once, on the first call, and shared by every caller.
    static const numbered_state_heap_hash_map_factory f;
    return &f;
  }
}
