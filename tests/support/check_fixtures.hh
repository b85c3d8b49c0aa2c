// Small automata and helpers for the tests of the nested searches.
#ifndef TESTS_SUPPORT_CHECK_FIXTURES_HH
#define TESTS_SUPPORT_CHECK_FIXTURES_HH

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "omega/tgba/bdddict.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/replayrun.hh"
#include "tests/support/tgba_fixtures.hh"

namespace test
{
  // A graph automaton with the conditions of `acc`, printed through
  // `dict`.
  inline std::unique_ptr<graph_automaton> aut_of(omega::bdd_dict& dict, graph g,
                                                 const acc_conds& acc)
  {
    auto a = std::make_unique<graph_automaton>(std::move(g), &dict);
    acc.set_on(*a);
    return a;
  }

  inline std::string stats_of(const omega::emptiness_check& ec)
  {
    std::ostringstream os;
    ec.print_stats(os);
    return os.str();
  }

  // A named counter of a check or result, -1 when it has none.
  inline long counter(const omega::unsigned_statistics* st, const char* name)
  {
    if (!st)
      return -1;
    auto i = st->stats.find(name);
    if (i == st->stats.end())
      return -1;
    return (st->*(i->second))();
  }

  inline bool replays(const omega::tgba* a, const omega::tgba_run* run)
  {
    std::ostringstream os;
    return omega::replay_tgba_run(os, a, run, true);
  }
}

#endif
