// Splitting an automaton along the paths of its component graph.
#ifndef OMEGA_TGBAALGOS_CUTSCC_HH
#define OMEGA_TGBAALGOS_CUTSCC_HH

#include <cstdint>
#include <list>
#include <set>
#include <vector>

#include "omega/tgbaalgos/scc.hh"

namespace omega
{
  // A path of the component graph: its components and their number of
  // states.
  struct sccs_set
  {
    std::set<unsigned> scc_numbers;
    uint32_t state_total;
  };

  typedef std::vector<std::vector<sccs_set*>> scc_paths;

  // For every component of `m` (a built map of `a`), the maximal paths of
  // the component graph that start there and end in an accepting
  // component.  The caller owns the table and every path in it.
  scc_paths* find_paths(const tgba* a, const scc_map& m);

  // Sub-automata of `a`, one per path from the initial component, after
  // merging the closest paths until at most `n` remain (`n` below 1 counts
  // as 1).  Each sub-automaton is the part of `a` reachable through the
  // components of its path, with states named by `a`'s texts.  The caller
  // owns the sub-automata.
  std::list<tgba*> split_tgba(const tgba* a, const scc_map& m, unsigned n);

  // How many of `paths` a greedy cover of their components picks.
  unsigned max_spanning_paths(std::vector<sccs_set*>* paths, scc_map& m);
}

#endif
