// What a Couvreur search leaves behind for the computation of its
// counter-example: the numbered states, the open SCCs and the state at
// which the accepting SCC was closed.
#ifndef OMEGA_TGBAALGOS_GTEC_STATUS_HH
#define OMEGA_TGBAALGOS_GTEC_STATUS_HH

#include <iosfwd>

#include "omega/tgba/tgba.hh"
#include "omega/tgbaalgos/gtec/nsheap.hh"
#include "omega/tgbaalgos/gtec/sccstack.hh"

namespace omega
{
  class couvreur99_check_status
  {
  public:
    couvreur99_check_status(const tgba* aut,
                            const numbered_state_heap_factory* nshf);
    ~couvreur99_check_status();

    couvreur99_check_status(const couvreur99_check_status&) = delete;
    couvreur99_check_status& operator=(const couvreur99_check_status&) = delete;

    const tgba* aut;
    scc_stack root;
    numbered_state_heap* h;  // owned, with every visited state
    const state* cycle_seed; // a state of h, once an accepting SCC is met

    // "N unique states visited" and "N strongly connected components in
    // search stack".
    void print_stats(std::ostream& os) const;

    int states() const;
  };
}

#endif
