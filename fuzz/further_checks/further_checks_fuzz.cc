// Every check of the table on one automaton chosen by the input: the first
// byte gives the number of acceptance conditions (0 to 2), each further
// byte one transition (source, destination, acceptance bits).  The checks
// that find every accepting run must agree with Couvreur's check, the
// bit-state ones may only miss runs, and every run found, resumed or
// reduced must replay as accepting.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "omega/misc/bddalloc.hh"
#include "omega/misc/bddop.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/reducerun.hh"
#include "omega/tgbaalgos/replayrun.hh"
#include "tests/support/graph_automaton.hh"

namespace
{
  const struct
  {
    const char* spec;
    unsigned min, max;
    bool complete;
  } checks[] = {
    {"CVWY90", 0, 1, true},
    {"CVWY90(ar:from_stack, bsh=2)", 0, 1, false},
    {"SE05", 0, 1, true},
    {"SE05(ar:from_stack, bsh=2)", 0, 1, false},
    {"GV04", 0, 1, true},
    {"Tau03", 1, 2, true},
    {"Tau03_opt", 0, 2, true},
    {"Tau03_opt(condstack, ordering, !weights)", 0, 2, true},
  };

  void require(bool b)
  {
    if (!b)
      std::abort();
  }

  bool replays(const omega::tgba* a, const omega::tgba_run* run)
  {
    std::ostringstream os;
    return omega::replay_tgba_run(os, a, run, true);
  }

  // The verdict of `spec` on `a`; every run it gives must replay.  With
  // `again`, check() is called again after a result.
  bool verdict(const char* spec, const omega::tgba* a, bool again)
  {
    const char* err;
    std::unique_ptr<omega::emptiness_check_instantiator> inst(
      omega::emptiness_check_instantiator::construct(spec, &err));
    require(inst != nullptr);
    std::unique_ptr<omega::emptiness_check> ec(inst->instantiate(a));
    bool first = true;
    bool res = false;
    // Checks that can go on after a result look for a few more.
    for (int k = 0; k < (again ? 4 : 1); ++k)
      {
        std::unique_ptr<omega::emptiness_check_result> r(ec->check());
        if (first)
          res = r != nullptr;
        first = false;
        if (!r)
          break;
        std::unique_ptr<omega::tgba_run> run(r->accepting_run());
        require(run && replays(a, run.get()));
        std::unique_ptr<omega::tgba_run> red(omega::reduce_run(a, run.get()));
        require(replays(a, red.get()));
      }
    std::ostringstream os;
    ec->print_stats(os);
    return res;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  static omega::bdd_allocator alloc;
  static int first = alloc.allocate_variables(2);
  unsigned conds = data[0] % 3;
  bdd neg = bddtrue;
  for (unsigned c = 0; c < conds; ++c)
    neg &= bdd_nithvar(first + static_cast<int>(c));
  bdd all = omega::compute_all_acceptance_conditions(neg);
  bdd marks[4] = {bddfalse, bddfalse, bddfalse, bddfalse};
  if (conds >= 1)
    marks[1] = marks[3] = bdd_ithvar(first) & bdd_exist(neg, bdd_ithvar(first));
  if (conds == 2)
    {
      marks[2] = bdd_ithvar(first + 1) & bdd_nithvar(first);
      marks[3] = all;
    }

  const int states = 6;
  test::graph g(states);
  for (size_t i = 1; i < size; ++i)
    g[data[i] % states].push_back(
      {(data[i] / states) % states, bddtrue, marks[(data[i] >> 6) & 3]});
  {
    omega::bdd_dict dict;
    test::graph_automaton a(g, &dict);
    a.all_ = all;
    a.neg_ = neg;
    bool expected = verdict("Cou99", &a, false);
    for (const auto& c: checks)
      if (conds >= c.min && conds <= c.max)
        {
          bool v = verdict(c.spec, &a, true);
          require(c.complete ? v == expected : !v || expected);
        }
  }
  require(test::int_state::live == 0);
  return 0;
}
