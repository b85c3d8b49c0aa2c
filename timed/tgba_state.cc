// The pooled states of the BDD-labelled timed automata: making, comparing,
// cloning and releasing them.
#include "timed/tgba_state.hh"

#include <cstring>
#include <typeinfo>

#include "omega/misc/invariant.hh"

namespace XYZ
{
  tgba_State* tgba_State::make_blank(omega::fixed_size_pool& pool,
                                     uint32_t clocks, uint32_t size)
  {
    void* p = pool.allocate();
    return new (p) tgba_State(&pool, clocks, size);
  }

  tgba_State* tgba_State::make(omega::fixed_size_pool& pool, uint32_t clocks,
                               uint32_t size, const char* buf)
  {
    tgba_State* s = make_blank(pool, clocks, size);
    std::memcpy(s->buffer(), buf, size);
    s->compute_hash();
    return s;
  }

  int tgba_State::compare(const omega::state* other) const
  {
    if (other == this)
      return 0;
    // The class is final: comparing the dynamic type is enough, and
    // cheaper than a cast that searches the hierarchy.
    const tgba_State* o
      = other != nullptr && typeid(*other) == typeid(tgba_State)
          ? static_cast<const tgba_State*>(other)
          : nullptr;
    OMEGA_ASSERT(o);
    return compare_record(o);
  }

  tgba_State* tgba_State::clone() const
  {
    add_reference();
    return const_cast<tgba_State*>(this);
  }

  void tgba_State::destroy() const
  {
    drop_reference();
  }
}
