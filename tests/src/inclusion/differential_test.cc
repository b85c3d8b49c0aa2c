// Couvreur's check and each of its option sets against an SCC-based
// oracle, on random automata.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "omega/tgbaalgos/replayrun.hh"
#include "tests/support/tgba_fixtures.hh"
#include "src/inclusion_check.hh"

namespace
{
  using test::graph;
  using test::int_state;

  // Each round draws one random automaton and asks the oracle for its verdict. It then runs every
  // instantiated spec on the automaton in two forms, and the three inclusion checks on a zone
  // form. Every verdict must equal the oracle's, and every accepting run must replay on the
  // automaton that produced it.
  TEST(Differential, CouvreurAgreesWithAnSccOracle)
  {
    const char* specs[] = {
      "Cou99",
      "Cou99(!poprem)",
      "Cou99(shy)",
      "Cou99(shy, !poprem)",
      "Cou99(shy, !group)",
      "Cou99(shy, !group, !poprem)",
      "Cou99(shy, group2)",
      "Cou99(shy, group2, !poprem)",
      "Cou99(shy, onepass)",
      "Cou99(shy, onepass, !group)",
    };
    // The instantiators are built once and reused in every round; index i of insts matches
    // specs[i], which the trace messages rely on.
    std::vector<std::unique_ptr<omega::emptiness_check_instantiator>> insts;
    for (const char* spec: specs)
      {
        const char* err;
        insts.emplace_back(
          omega::emptiness_check_instantiator::construct(spec, &err));
        // A null instantiator stops the test here, naming the spec that construct could not build.
        ASSERT_TRUE(insts.back()) << spec;
      }

    // One dictionary serves the automata of every round, so it is declared before the loop to
    // outlive all of them.
    omega::bdd_dict dict;
    // A fixed seed makes every round, and so the round number printed with a failure,
    // reproducible.
    std::mt19937 gen(20261212);
    // Counts the rounds whose oracle verdict is nonempty; a bool adds 0 or 1.
    int nonempty = 0;
    const int rounds = 1500;
    for (int round = 0; round < rounds; ++round)
      {
        test::random_aut r = test::make_random(gen);
        test::acc_conds acc(r.conds);
        graph g = test::graph_of(r, acc);
        test::graph_automaton aut(g, &dict);
        // The acceptance conditions are installed on aut after it is built from g; the oracle
        // reads only the random description r.
        acc.set_on(aut);
        bool expected = test::oracle_nonempty(r);
        nonempty += expected;

        // Every check on `a`, whose runs `valid` also inspects.
        auto check_all =
          [&](const omega::tgba* a, const char* kind,
              std::function<bool(const omega::tgba_run&)> valid) {
            for (size_t i = 0; i < insts.size(); ++i)
              {
                // A failure then reads, for example, "round 3, explicit, Cou99(shy)".
                SCOPED_TRACE("round " + std::to_string(round) + ", " + kind
                             + ", " + specs[i]);
                std::unique_ptr<omega::emptiness_check> ec(
                  insts[i]->instantiate(a));
                std::unique_ptr<omega::emptiness_check_result> res(ec->check());
                // A null result means the check found the language empty; ASSERT_EQ returns from
                // the lambda only, so the remaining specs of this kind are skipped for the round.
                ASSERT_EQ(res != nullptr, expected);
                if (res)
                  {
                    std::unique_ptr<omega::tgba_run> run(res->accepting_run());
                    ASSERT_TRUE(run);
                    EXPECT_TRUE(valid(*run));
                    std::ostringstream os;
                    // The replay trace goes to os and is printed only when replay fails.
                    EXPECT_TRUE(omega::replay_tgba_run(os, a, run.get(), true))
                      << os.str();
                  }
                // Check and result are released at the end of each iteration, so no state outlives
                // one check before int_state::live is asserted.
                ec.reset();
                res.reset();
              }
          };
        // Runs on the fixture automaton are also judged against the random description, under the
        // same conditions acc.
        check_all(&aut, "new state objects", [&](const omega::tgba_run& run) {
          return test::run_is_accepting(r, acc, run);
        });

        // The same automaton as an explicit one, whose states are handed
        // out as the same objects again and again.
        {
          std::unique_ptr<omega::tgba_explicit_number> ex
            = test::explicit_of(r, dict);
          // The explicit automaton's runs are only replayed; the validator accepts every run.
          check_all(ex.get(), "explicit",
                    [](const omega::tgba_run&) { return true; });
        }
        // The counter must be back to zero once every check on both forms and every result has
        // been released.
        ASSERT_EQ(int_state::live, 0);

        // The checks with inclusion matching, on states that are only
        // equal or different.
        std::vector<test::zone_node> nodes;
        // Each node keeps its index as location and the single point 0 as zone, so one state
        // includes another only when both have the same location.
        for (size_t s = 0; s < g.size(); ++s)
          nodes.push_back({static_cast<int>(s), 0, 0});
        test::zone_automaton zaut(nodes, g);
        acc.set_on(zaut);
        std::unique_ptr<omega::emptiness_check> incl[] = {
          std::make_unique<omega::couvreur99_check_newSubset>(&zaut),
          std::make_unique<omega::couvreur99_check_newSuperset>(&zaut),
          std::make_unique<omega::couvreur99_check_newBoth>(&zaut),
        };
        for (auto& ec: incl)
          {
            SCOPED_TRACE("round " + std::to_string(round) + ", inclusion");
            std::unique_ptr<omega::emptiness_check_result> res(ec->check());
            ASSERT_EQ(res != nullptr, expected);
            if (res)
              {
                std::unique_ptr<omega::tgba_run> run(res->accepting_run());
                // Here a nonempty result only has to yield a run; the run is not replayed.
                EXPECT_TRUE(run);
              }
            ec.reset();
          }
        // Every zone_state handed out by the three checks has been destroyed by the end of the
        // round.
        ASSERT_EQ(test::zone_state::live, 0);
      }
    // Both verdicts are well represented.
    EXPECT_GT(nonempty, rounds / 5);
    // With 1500 rounds, the nonempty count must lie strictly between 300 and 1200.
    EXPECT_LT(nonempty, rounds * 4 / 5);
  }
}
