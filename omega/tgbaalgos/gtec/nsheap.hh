// The numbered state heap of Couvreur's check: every visited state with
// its depth-first number, or -1 once its SCC has been removed.
#ifndef OMEGA_TGBAALGOS_GTEC_NSHEAP_HH
#define OMEGA_TGBAALGOS_GTEC_NSHEAP_HH

#include <cstddef>
#include <cstdint>
#include <utility>

#include "omega/tgba/state.hh"

namespace omega
{
  // Visits the entries of a heap; valid while the heap is not modified.
  class numbered_state_heap_const_iterator
  {
  public:
    virtual ~numbered_state_heap_const_iterator() {}

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool done() const = 0;
    virtual const state* current_state() const = 0;
    virtual int current_index() const = 0;
  };

  class numbered_state_heap
  {
  public:
    typedef std::pair<const state*, const int*> state_index;
    typedef std::pair<const state*, int*> state_index_p;

    virtual ~numbered_state_heap() {}

    // The stored state equal to `s` with its number, or {null, null}.  On
    // success the caller gives `s` up: it is released when it is not the
    // stored object itself, and the caller goes on with the stored one.
    virtual state_index find(const state* s) const = 0;
    virtual state_index_p find(const state* s) = 0;
    // The same lookups, for callers that index states already stored.
    virtual state_index index(const state* s) const = 0;
    virtual state_index_p index(const state* s) = 0;

    // Stores `s` (which the heap then owns) with `number`, or, when an
    // equal state is already stored, only renumbers that one.
    virtual void insert(const state* s, int number) = 0;

    virtual int size() const = 0;

    // Whether prefetch() pays for a pass over the successors of a state:
    // true once the heap outgrows the caches.
    virtual bool worth_prefetching() const { return false; }
    // A hint that `s` (still the caller's) is about to be looked up: the
    // heap may start loading what the lookup will read.  Changes nothing.
    virtual void prefetch(const state* s) const { (void)s; }

    // A new iterator owned by the caller.
    virtual numbered_state_heap_const_iterator* iterator() const = 0;
  };

  class numbered_state_heap_factory
  {
  public:
    virtual ~numbered_state_heap_factory() {}

    // A new empty heap owned by the caller.
    virtual numbered_state_heap* build() const = 0;
  };

  // States keyed by their own hash and comparison.  The heap owns its
  // states and releases them when it is destroyed.
  //
  // One flat open-addressing table (linear probing) of slots holding the
  // state pointer, 32 bits of its hash and its number: a lookup reads the
  // slots' stored hashes and compares only states whose hash matches, and
  // there is no allocation per entry.  Entries are never removed.
  class numbered_state_heap_hash_map : public numbered_state_heap
  {
  public:
    numbered_state_heap_hash_map();
    ~numbered_state_heap_hash_map() override;
    numbered_state_heap_hash_map(const numbered_state_heap_hash_map&) = delete;
    numbered_state_heap_hash_map& operator=(const numbered_state_heap_hash_map&)
      = delete;

    state_index find(const state* s) const override;
    state_index_p find(const state* s) override;
    state_index index(const state* s) const override;
    state_index_p index(const state* s) override;

    void insert(const state* s, int number) override;
    int size() const override;
    // Past 64Ki slots (1 MiB of slots), lookups miss the caches.
    bool worth_prefetching() const override { return mask_ >= 0xFFFF; }
    // Loads the slot where the lookup of `s` starts.
    void prefetch(const state* s) const override;
    numbered_state_heap_const_iterator* iterator() const override;

    struct slot
    {
      const state* s; // null: empty
      uint32_t tag;   // low 32 bits of the state's hash
      int number;
    };

  protected:
    // The slot of the state equal to `s`, or the empty slot where it
    // would go; `tag` receives the low 32 bits of its hash.
    slot* locate(const state* s, uint32_t& tag) const;
    void grow();

    slot* slots_;
    size_t mask_; // capacity - 1 (the capacity is a power of two)
    size_t count_;
  };

  class numbered_state_heap_hash_map_factory
    : public numbered_state_heap_factory
  {
  public:
    numbered_state_heap_hash_map* build() const override;

    // The process-wide factory.
    static const numbered_state_heap_hash_map_factory* instance();

  protected:
    numbered_state_heap_hash_map_factory() {}
  };
}

#endif
