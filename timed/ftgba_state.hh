// The states of the fast timed automata (the product with the fast property
// automaton and the model-only view): pooled, reference-counted copies of
// one timed state buffer.
//
// compare() answers 0 (same state), 1 (same discrete part, this zone
// included in the other's), 2 (including it) or 10 (different).  It is an
// equality and inclusion test, not an order: keep these states in hashed
// containers (fasttgba_state_ptr_hash, fasttgba_state_ptr_equal), never in
// ordered ones.
#ifndef TIMED_FTGBA_STATE_HH
#define TIMED_FTGBA_STATE_HH

#include <cstdint>

#include "omega/fasttgba/fasttgba.hh"
#include "omega/misc/fixpool.hh"
#include "timed/pooled_state.hh"

namespace XYZ
{
  class ftgba_State final : public pooled_state<omega::fasttgba_state>
  {
  public:
    // A new state from `pool` with one reference, holding a copy of the
    // `size` bytes of `buf` (a layout with `clocks` clocks besides the
    // reference clock), its hashes computed.
    static ftgba_State* make(omega::fixed_size_pool& pool, uint32_t clocks,
                             uint32_t size, const char* buf);
    // The same without copying and hashing: the caller fills buffer() and
    // then calls compute_hash().
    static ftgba_State* make_blank(omega::fixed_size_pool& pool,
                                   uint32_t clocks, uint32_t size);

    int compare(const omega::fasttgba_state* other) const override;
    ftgba_State* clone() const override;
    // Not offered by these states: stops the process.
    void external_information() const override;
    void destroy() const override;

  private:
    ftgba_State(omega::fixed_size_pool* pool, uint32_t clocks, uint32_t size)
      : pooled_state<omega::fasttgba_state>(pool, clocks, size)
    {
    }
    ~ftgba_State() override {}
  };
}

#endif
