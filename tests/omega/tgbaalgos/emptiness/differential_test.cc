// The further emptiness checks against an SCC-based oracle on random
// automata: each check that is complete for the automata it accepts gives
// the oracle's verdict; the bit-state variants never report a cycle that
// does not exist.  Every run replays as accepting, and checks that can be
// resumed keep yielding valid runs until they report no more.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/replayrun.hh"
#include "tests/support/tgba_fixtures.hh"

namespace
{
  struct check_case
  {
    const char* spec;
    int max_conds; // the largest number of conditions it accepts
    int min_conds;
    bool complete;  // finds every accepting run (on graph automata)
    bool resumable; // check() may be called again after a result
  };

  const check_case cases[] = {
    {"CVWY90", 1, 0, true, true},
    {"CVWY90(ar:from_stack)", 1, 0, true, true},
    // One byte: four slots for all states.
    {"CVWY90(bsh=1)", 1, 0, false, true},
    // States are numbers below 12: every state has a slot of its own.
    {"CVWY90(bsh=4096)", 1, 0, true, true},
    {"SE05", 1, 0, true, true},
    {"SE05(ar:from_stack)", 1, 0, true, true},
    {"SE05(bsh=1)", 1, 0, false, true},
    {"SE05(bsh=4096)", 1, 0, true, true},
    {"GV04", 1, 0, true, false},
    {"Tau03", 3, 1, true, false},
    {"Tau03_opt", 3, 0, true, false},
    {"Tau03_opt(!weights)", 3, 0, true, false},
    {"Tau03_opt(!redweights)", 3, 0, true, false},
    {"Tau03_opt(condstack)", 3, 0, true, false},
    {"Tau03_opt(condstack, ordering)", 3, 0, true, false},
    {"Tau03_opt(condstack, ordering, !weights)", 3, 0, true, false},
  };

  // Runs the check of `c` on `a` and compares with `expected`; returns
  // the number of results obtained.
  int run_check(const omega::emptiness_check_instantiator& inst,
                const check_case& c, const omega::tgba* a, bool expected,
                bool exact,
                const std::function<bool(const omega::tgba_run&)>& valid)
  {
    std::unique_ptr<omega::emptiness_check> ec(inst.instantiate(a));
    int results = 0;
    for (;;)
      {
        std::unique_ptr<omega::emptiness_check_result> res(ec->check());
        if (results == 0)
          {
            if (exact)
              {
                EXPECT_EQ(res != nullptr, expected);
              }
            else if (res)
              {
                EXPECT_TRUE(expected) << "a cycle that does not exist";
              }
          }
        if (!res)
          break;
        ++results;
        std::unique_ptr<omega::tgba_run> run(res->accepting_run());
        if (!run)
          {
            ADD_FAILURE() << "no run";
            break;
          }
        EXPECT_TRUE(valid(*run));
        std::ostringstream os;
        EXPECT_TRUE(omega::replay_tgba_run(os, a, run.get(), true)) << os.str();
        // The other way of building the run, on the same result (checks
        // that know only one build the same run again).
        bool from_stack
          = std::string(c.spec).find("ar:from_stack") != std::string::npos;
        res->parse_options(from_stack ? "ar:from_stack=0" : "ar:from_stack=1");
        std::unique_ptr<omega::tgba_run> again(res->accepting_run());
        EXPECT_TRUE(again && valid(*again));
        if (!c.resumable || results > 50)
          {
            // A check that cannot resume reports nothing more.
            res.reset();
            std::unique_ptr<omega::emptiness_check_result> more(ec->check());
            if (!c.resumable)
              {
                EXPECT_FALSE(more);
              }
            break;
          }
      }
    // A finished search answers no again.
    if (c.resumable)
      {
        EXPECT_FALSE(
          std::unique_ptr<omega::emptiness_check_result>(ec->check()));
      }
    return results;
  }

  TEST(FurtherChecks, AgreeWithAnSccOracle)
  {
    std::vector<std::unique_ptr<omega::emptiness_check_instantiator>> insts;
    for (const check_case& c: cases)
      {
        const char* err;
        insts.emplace_back(
          omega::emptiness_check_instantiator::construct(c.spec, &err));
        ASSERT_TRUE(insts.back()) << c.spec;
      }

    omega::bdd_dict dict;
    std::mt19937 gen(1212);
    const int rounds = 1500;
    std::vector<int> found(std::size(cases), 0);
    std::vector<int> tried(std::size(cases), 0);
    for (int round = 0; round < rounds; ++round)
      {
        test::random_aut r = test::make_random(gen);
        test::acc_conds acc(r.conds);
        test::graph_automaton aut(test::graph_of(r, acc), &dict);
        acc.set_on(aut);
        std::unique_ptr<omega::tgba_explicit_number> ex
          = test::explicit_of(r, dict);
        bool expected = test::oracle_nonempty(r);
        for (size_t i = 0; i < std::size(cases); ++i)
          {
            const check_case& c = cases[i];
            if (r.conds > c.max_conds || r.conds < c.min_conds)
              continue;
            SCOPED_TRACE("round " + std::to_string(round) + ", " + c.spec);
            ++tried[i];
            found[i] += expected;
            run_check(*insts[i], c, &aut, expected, c.complete,
                      [&](const omega::tgba_run& run) {
                        return test::run_is_accepting(r, acc, run);
                      });
            // Explicit states hash apart from their numbers: only the
            // exact variants are sure to be complete there.
            bool exact
              = c.complete
                && std::string(c.spec).find("bsh") == std::string::npos;
            run_check(*insts[i], c, ex.get(), expected, exact,
                      [](const omega::tgba_run&) { return true; });
            if (::testing::Test::HasFailure())
              return;
          }
        ex.reset();
        ASSERT_EQ(test::int_state::live, 0);
      }
    // Both verdicts are well represented for every check.
    for (size_t i = 0; i < std::size(cases); ++i)
      {
        SCOPED_TRACE(cases[i].spec);
        EXPECT_GT(found[i], tried[i] / 5);
        EXPECT_LT(found[i], tried[i] * 4 / 5);
      }
  }
}
