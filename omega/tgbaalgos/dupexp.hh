// Explicit copies of the reachable part of any automaton.
#ifndef OMEGA_TGBAALGOS_DUPEXP_HH
#define OMEGA_TGBAALGOS_DUPEXP_HH

#include <map>

#include "omega/tgba/tgbaexplicit.hh"

namespace omega
{
  // Copy state -> the source state it copies.  The keys belong to the
  // copy; the values are clones of the source states, which the caller
  // releases with destroy() (a no-op for explicit sources).
  typedef std::map<const state*, const state*, state_ptr_less_than>
    dupexp_state_map;

  // A new automaton, owned by the caller, on `aut`'s dictionary: every
  // reachable transition of `aut` with its conditions, and `aut`'s
  // acceptance conditions.  States are numbered from 1 (the initial state)
  // in breadth-first or depth-first discovery order.  Without a map, a
  // state exists only when a transition touches it; with one, every
  // reachable state exists and the map tells what it copies.
  tgba_explicit_number* tgba_dupexp_bfs(const tgba* aut);
  tgba_explicit_number* tgba_dupexp_bfs(const tgba* aut, dupexp_state_map& rel);
  tgba_explicit_number* tgba_dupexp_dfs(const tgba* aut);
  tgba_explicit_number* tgba_dupexp_dfs(const tgba* aut, dupexp_state_map& rel);
}

#endif
