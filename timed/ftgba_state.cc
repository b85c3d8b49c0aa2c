// The pooled states of the fast timed automata: making, comparing,
// cloning and releasing them.
#include "timed/ftgba_state.hh"

#include <cstring>

#include "omega/misc/invariant.hh"

namespace XYZ
{
  // Creates, compares, shares and releases pooled timed states: make_blank builds a record in
  // place in a pool element, make also copies the buffer and hashes it, clone shares the same
  // record by adding a reference, and destroy drops one, the record going back to the pool when no
  // reference remains.
  ftgba_State* ftgba_State::make_blank(omega::fixed_size_pool& pool,
                                       uint32_t clocks, uint32_t size)
  {
    void* p = pool.allocate();
    return new (p) ftgba_State(&pool, clocks, size);
  }

  ftgba_State* ftgba_State::make(omega::fixed_size_pool& pool, uint32_t clocks,
                                 uint32_t size, const char* buf)
  {
    ftgba_State* s = make_blank(pool, clocks, size);
    std::memcpy(s->buffer(), buf, size);
    s->compute_hash();
    return s;
  }

  int ftgba_State::compare(const omega::fasttgba_state* other) const
  {
    if (other == this)
      return 0;
    const ftgba_State* o = dynamic_cast<const ftgba_State*>(other);
    OMEGA_ASSERT(o);
    return compare_record(o);
  }

  ftgba_State* ftgba_State::clone() const
  {
    // No copy is made, so every clone needs its own destroy.
    add_reference();
    return const_cast<ftgba_State*>(this);
  }

  void ftgba_State::external_information() const
  {
    OMEGA_ASSERT(false);
  }

  void ftgba_State::destroy() const
  {
    drop_reference();
  }
}
