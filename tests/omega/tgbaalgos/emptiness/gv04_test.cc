// The GV04 check: statistics, the cycle found through the stack bound of
// accepting transitions, the run and the size of the accepting SCC.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/check_fixtures.hh"
#include "omega/tgbaalgos/gv04.hh"

namespace
{
  using test::edge;
  using test::graph;
  using test::numbers_of;

  TEST(Gv04, VerdictsCountsAndRuns)
  {
    omega::bdd_dict dict;
    test::acc_conds acc(1);
    // With one acceptance condition, acc.all() is that condition, used to mark accepting edges.
    bdd a = acc.all();
    const struct
    {
      const char* name;
      graph g;
      bool nonempty;
      // The statistics text as produced by test::stats_of: states visited, transitions explored
      // and the largest stack size.
      const char* stats;
      std::vector<int> prefix, cycle;
      // The expected "search space states" counter, here the size of the accepting component: 4
      // for "bound above the path" and 2 for {2, 3} in "prefix then cycle".
      long acss;
    } cases[] = {
      {"no successor",
       graph{{}},
       false,
       "1 unique states visited\n0 transitions explored\n"
       "1 items max on stack\n",
       {},
       {},
       0},
      {"accepting self-loop",
       graph{{edge{0, bddtrue, a}}},
       true,
       "1 unique states visited\n1 transitions explored\n"
       "1 items max on stack\n",
       {},
       {0},
       1},
      {"plain self-loop",
       graph{{edge{0}}},
       false,
       "1 unique states visited\n1 transitions explored\n"
       "1 items max on stack\n",
       {},
       {},
       0},
      // When s3 is pushed the finished s1 and s2 still lie above s0 on
      // the stack: the bound of s3 is the top, not the end of the path.
      {"bound above the path",
       graph{{edge{1}, edge{3, bddtrue, a}},
             {edge{2}, edge{0}},
             {edge{1}},
             {edge{2}}},
       true,
       "4 unique states visited\n6 transitions explored\n"
       "4 items max on stack\n",
       {},
       {0, 3, 2, 1},
       4},
      // The accepting transition enters a component already finished.
      {"into a finished component",
       graph{{edge{1}, edge{2}}, {edge{1}}, {edge{1, bddtrue, a}}},
       false,
       "3 unique states visited\n4 transitions explored\n"
       "2 items max on stack\n",
       {},
       {},
       0},
      {"prefix then cycle",
       graph{{edge{1}}, {edge{2}}, {edge{3, bddtrue, a}}, {edge{2}}},
       true,
       "4 unique states visited\n4 transitions explored\n"
       "4 items max on stack\n",
       {0, 1},
       {2, 3},
       2},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.name);
        auto aut = test::aut_of(dict, c.g, acc);
        std::unique_ptr<omega::emptiness_check> ec(
          omega::explicit_gv04_check(aut.get()));
        std::unique_ptr<omega::emptiness_check_result> res(ec->check());
        ASSERT_EQ(res != nullptr, c.nonempty);
        EXPECT_EQ(test::stats_of(*ec), c.stats);
        if (res)
          {
            std::unique_ptr<omega::tgba_run> run(res->accepting_run());
            EXPECT_EQ(numbers_of(run->prefix), c.prefix);
            EXPECT_EQ(numbers_of(run->cycle), c.cycle);
            // The run must replay as an accepting run of the automaton.
            EXPECT_TRUE(test::replays(aut.get(), run.get()));
            // Counting repeats, at least one state per cycle step was visited to build the cycle.
            EXPECT_GE(
              test::counter(res->statistics(), "(non unique) states for cycle"),
              static_cast<long>(c.cycle.size()));
            EXPECT_EQ(test::counter(res->statistics(), "search space states"),
                      c.acss);
          }
        // The search is not run twice.
        EXPECT_FALSE(
          std::unique_ptr<omega::emptiness_check_result>(ec->check()));
      }
    // All states, including those in the runs, have been released.
    EXPECT_EQ(test::int_state::live, 0);
  }

  TEST(Gv04, NoAcceptanceConditionAndRefusal)
  {
    omega::bdd_dict dict;
    // With no acceptance condition every cycle is accepting, so the loop 1 -> 2 -> 1 reached from
    // 0 gives prefix {0} and cycle {1, 2}.
    test::acc_conds none(0);
    auto aut = test::aut_of(dict, graph{{edge{1}}, {edge{2}}, {edge{1}}}, none);
    std::unique_ptr<omega::emptiness_check> ec(
      omega::explicit_gv04_check(aut.get()));
    std::unique_ptr<omega::emptiness_check_result> res(ec->check());
    ASSERT_TRUE(res);
    std::unique_ptr<omega::tgba_run> run(res->accepting_run());
    EXPECT_EQ(numbers_of(run->prefix), (std::vector<int>{0}));
    EXPECT_EQ(numbers_of(run->cycle), (std::vector<int>{1, 2}));

    test::acc_conds two(2);
    auto refused = test::aut_of(dict, graph{{edge{0}}}, two);
    // Two acceptance conditions exceed what this check handles, and it refuses them with
    // invalid_argument.
    EXPECT_THROW(omega::explicit_gv04_check(refused.get()),
                 std::invalid_argument);
  }
}
