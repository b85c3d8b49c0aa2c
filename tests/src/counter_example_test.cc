// Tests of the counter-example of the default route and of its file.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "omega/tgba/bdddict.hh"
#include "omega/tgbaalgos/replayrun.hh"
#include "src/counter_example.hh"
#include "src/writers.hh"
#include "tests/src/output_dir.hh"
#include "tests/support/run_program.hh"
#include "tests/support/tgba_fixtures.hh"

namespace
{
  using test::edge;
  using test::graph;
  using test::int_state;

  // Couvreur's check run on a graph automaton, as the driver runs it.
  struct checked
  {
    checked(graph g, const test::acc_conds& acc)
      : a(std::move(g), &dict)
    {
      acc.set_on(a);
      const char* err = nullptr;
      std::unique_ptr<omega::emptiness_check_instantiator> inst(
        omega::emptiness_check_instantiator::construct("Cou99", &err));
      ec.reset(inst->instantiate(&a));
      res.reset(ec->check());
    }

    ~checked()
    {
      ec.reset();
      res.reset();
    }

    omega::couvreur99_check* cou() const
    {
      return dynamic_cast<omega::couvreur99_check*>(ec.get());
    }

    omega::couvreur99_check_result* cou_res() const
    {
      return dynamic_cast<omega::couvreur99_check_result*>(res.get());
    }

    omega::bdd_dict dict;
    test::graph_automaton a;
    std::unique_ptr<omega::emptiness_check> ec;
    std::unique_ptr<omega::emptiness_check_result> res;
  };

  class CounterExample : public ::testing::Test
  {
  protected:
    void TearDown() override { EXPECT_EQ(int_state::live, 0); }
  };

  struct lasso_case
  {
    const char* name;
    graph g;
    int conds;
    std::vector<int> prefix;
    std::vector<int> cycle;
  };

  TEST_F(CounterExample, LassoFromTheFinishedSearch)
  {
    const test::acc_conds acc0(0), acc1(1), acc2(2);
    const test::acc_conds* acc[] = {&acc0, &acc1, &acc2};
    bdd m = acc1.mark(0);
    bdd a = acc2.mark(0), b = acc2.mark(1), ab = acc2.marks(3);
    const lasso_case cases[] = {
      {"cycle through the initial state: no prefix",
       {{{1}}, {{0, bddtrue, m}}},
       1,
       {},
       {0, 1}},
      // Without acceptance conditions the first cycle closed is
      // accepting, and the cycle is the shortest return to its seed.
      {"no acceptance condition at all",
       {{{1}}, {{2}}, {{1}, {3}}, {{2}}},
       0,
       {0},
       {1, 2}},
      // The prefix takes the short edge 0 -> 3 rather than the path the
      // depth-first search took, and the cycle starts where it enters.
      {"shortest prefix into the component",
       {{{1}, {3}}, {{2}}, {{3}}, {{4}}, {{3, bddtrue, m}}},
       1,
       {0},
       {3, 4}},
      // The search closes the cycle at 1, the prefix enters it at 2: the
      // cycle is turned to start there.
      {"cycle turned to start where the prefix enters",
       {{{4}, {2}}, {{2}}, {{3}}, {{1, bddtrue, m}}, {{1}}},
       1,
       {0},
       {2, 3, 1}},
      // A first stretch that brings every condition at once still goes
      // on back to the seed.
      {"all conditions on one edge",
       {{{1}}, {{2, bddtrue, ab}}, {{0}}},
       2,
       {},
       {0, 1, 2}},
      {"two conditions on two loops",
       {{{1}}, {{2, bddtrue, a}, {3}}, {{1}}, {{1, bddtrue, b}}},
       2,
       {0},
       {1, 2, 1, 3}},
      // State 4 is a dead end that the check removed, state 5 was never
      // visited: neither is part of the prefix or the cycle.
      {"removed and unvisited states are left out",
       {{{4}, {1}},
        {{2, bddtrue, m}, {4}},
        {{1}, {5}},
        {},
        {},
        {{1, bddtrue, m}}},
       1,
       {0},
       {1, 2}},
    };
    for (const lasso_case& c: cases)
      {
        SCOPED_TRACE(c.name);
        checked run(c.g, *acc[c.conds]);
        ASSERT_TRUE(run.res);
        std::unique_ptr<omega::tgba_run> r(
          XYZ::build_counter_example(run.cou(), run.cou_res()));
        ASSERT_TRUE(r);
        EXPECT_EQ(test::numbers_of(r->prefix), c.prefix);
        EXPECT_EQ(test::numbers_of(r->cycle), c.cycle);
        std::ostringstream os;
        EXPECT_TRUE(omega::replay_tgba_run(os, &run.a, r.get(), true))
          << os.str();
        EXPECT_GT(run.cou_res()->ars_cycle_states(), 0u);
        EXPECT_EQ(run.cou_res()->ars_prefix_states() > 0, !c.prefix.empty());
      }
  }

  TEST_F(CounterExample, FileHoldsTheReplayedRun)
  {
    const test::acc_conds acc(1);
    checked run({{{1}}, {{2}}, {{1, bddtrue, acc.mark(0)}}}, acc);
    ASSERT_TRUE(run.res);
    std::unique_ptr<omega::tgba_run> r(
      XYZ::build_counter_example(run.cou(), run.cou_res()));
    ASSERT_TRUE(r);
    std::ostringstream expected;
    expected << '\n';
    omega::replay_tgba_run(expected, &run.a, r.get(), true);
    ASSERT_NE(expected.str().find("state 1 in prefix"), std::string::npos);

    test::temp_dir dir;
    {
      test::output_dir out(dir.path());
      EXPECT_TRUE(XYZ::print_cycle(&run.a, run.ec.get(), run.res.get()));
    }
    EXPECT_EQ(tmc_test::read_file(dir.path() + XYZ::counter_example_file_name),
              expected.str());

    test::output_dir out(dir.path() + "missing/");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(XYZ::print_cycle(&run.a, run.ec.get(), run.res.get()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not opend!");
  }
}
