// The states of the BDD-labelled timed automata (the product with the
// property automaton and the model-only view): pooled, reference-counted
// copies of one timed state buffer.
//
// compare() answers 0 (same state), 1 (same discrete part, this zone
// included in the other's), 2 (including it) or 10 (different).  It is an
// equality and inclusion test, not an order: keep these states in hashed
// containers (state_ptr_hash, state_ptr_equal), never in containers
// ordered by state_ptr_less_than.
#ifndef TIMED_TGBA_STATE_HH
#define TIMED_TGBA_STATE_HH

#include <cstdint>

#include "omega/misc/fixpool.hh"
#include "omega/tgba/state.hh"
#include "timed/pooled_state.hh"

namespace XYZ
{
  class tgba_State final : public pooled_state<omega::state>
  {
  public:
    // A new state from `pool` with one reference, holding a copy of the
    // `size` bytes of `buf` (a layout with `clocks` clocks besides the
    // reference clock), its hashes computed.
    static tgba_State* make(omega::fixed_size_pool& pool, uint32_t clocks,
                            uint32_t size, const char* buf);
    // The same without copying and hashing: the caller fills buffer() and
    // then calls compute_hash().
    static tgba_State* make_blank(omega::fixed_size_pool& pool, uint32_t clocks,
                                  uint32_t size);

    int compare(const omega::state* other) const override;
    tgba_State* clone() const override;
    void destroy() const override;

  private:
    tgba_State(omega::fixed_size_pool* pool, uint32_t clocks, uint32_t size)
      : pooled_state<omega::state>(pool, clocks, size)
    {
    }
    ~tgba_State() override {}
  };
}

#endif
