// Whether an accepting cycle of a product might let time diverge: a test
// that refutes runs where time diverges without adding a clock.
#ifndef TIMED_DIVERGENCE_HH
#define TIMED_DIVERGENCE_HH

#include "timed/tgba_product.hh"

namespace XYZ
{
  // Whether the product has a strongly connected set of transitions that
  // carries every acceptance condition and, for every clock, a transition
  // that assigns it or leaves the source without an upper bound on it.
  // Every accepting run where time diverges ends in such a set: each clock
  // is assigned infinitely often or grows for ever, and a clock that grows
  // for ever ends up above every finite bound of the finitely many zones
  // the search meets.  So false proves that no accepting run lets time
  // diverge; true proves nothing (such a set may hold only runs where time
  // stops).
  //
  // The generator of `product` must have its clock marks on (see
  // tgba_Gen::mark_clocks) for the whole search.  With more than 64
  // clocks the answer is true without a search.  The search is Couvreur's
  // (one pass, every reachable state stored, stopping at the first such
  // set); errors of the generator end the run as in the other searches.
  bool accepting_cycle_may_diverge(const tgba_prod_Tgba& product);
}

#endif
