// Random automata for differential tests of emptiness checks, with an
// SCC-based oracle of their emptiness and a validity test of their runs.
#ifndef TESTS_EMPTINESS_RANDOM_AUT_HH
#define TESTS_EMPTINESS_RANDOM_AUT_HH

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "fixtures.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/emptiness.hh"

namespace test
{
  // A random automaton: its graph with the acceptance marks of every
  // transition as bits.
  struct random_aut
  {
    int conds;
    std::vector<std::vector<std::pair<int, unsigned>>> edges;
  };

  // Up to 12 states, 0 to `max_conds` acceptance conditions.
  random_aut make_random(std::mt19937& gen, int max_conds = 3);

  // Whether some reachable SCC has an internal transition and its
  // internal transitions carry every condition.
  bool oracle_nonempty(const random_aut& r);

  // Its graph with the marks of `acc`, every condition true.
  graph graph_of(const random_aut& r, const acc_conds& acc);

  // The same automaton as an explicit one, whose states are handed out as
  // the same objects again and again.
  std::unique_ptr<omega::tgba_explicit_number>
  explicit_of(const random_aut& r, omega::bdd_dict& dict);

  // Whether the run follows transitions of the automaton from its initial
  // state and its cycle carries every condition.
  bool run_is_accepting(const random_aut& r, const acc_conds& acc,
                        const omega::tgba_run& run);
}

#endif
