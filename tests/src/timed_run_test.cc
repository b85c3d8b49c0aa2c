// The writers and the counter-example on the timed product of a real model
// with a hand-built property automaton.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/replayrun.hh"
#include "tests/src/output_dir.hh"
#include "src/counter_example.hh"
#include "src/writers.hh"
#include "tests/support/run_program.hh"
#include "tests/support/product_setup.hh"

namespace
{
  // One process that cycles between two locations; x is reset on both
  // edges, so the zone graph has two states.
  const char* const cycle
    = "clock x;\n"
      "process P() {\n"
      "  state idle { x <= 5 }, busy { x <= 3 };\n"
      "  init idle;\n"
      "  trans idle -> busy { guard x >= 2; assign x = 0; },\n"
      "        busy -> idle { guard x >= 1; assign x = 0; };\n"
      "}\n"
      "system P;\n";

  TEST(TimedRun, CounterExampleVisitsEveryConditionOfTheProduct)
  {
    timed_test::product_setup s(cycle);
    // Accepting runs observe idle and busy infinitely often, each step
    // bringing the condition of what it observes.
    bdd a = s.acceptance("A");
    bdd b = s.acceptance("B"); // B and not A
    a &= !bdd_exist(b, a);     // A and not B
    s.edge("s0", "s0", s.prop("P.idle"), a);
    s.edge("s0", "s0", s.prop("P.busy"), b);
    XYZ::tgba_prod_Tgba& product = s.product();

    const char* err = nullptr;
    std::unique_ptr<omega::emptiness_check_instantiator> inst(
      omega::emptiness_check_instantiator::construct("Cou99", &err));
    std::unique_ptr<omega::emptiness_check> check(inst->instantiate(&product));
    std::unique_ptr<omega::emptiness_check_result> result(check->check());
    ASSERT_TRUE(result);

    {
      std::unique_ptr<omega::tgba_run> run(XYZ::build_counter_example(
        dynamic_cast<omega::couvreur99_check*>(check.get()),
        dynamic_cast<omega::couvreur99_check_result*>(result.get())));
      ASSERT_TRUE(run);
      // The initial state is on the cycle: idle, then busy.
      EXPECT_TRUE(run->prefix.empty());
      ASSERT_EQ(run->cycle.size(), 2u);
      EXPECT_EQ(run->cycle.front().acc, a);
      EXPECT_EQ(run->cycle.back().acc, b);
      std::ostringstream os;
      EXPECT_TRUE(omega::replay_tgba_run(os, &product, run.get(), true))
        << os.str();
    }

    tmc_test::temp_dir dir;
    {
      test::output_dir out(dir.path());
      EXPECT_TRUE(XYZ::print_cycle(&product, check.get(), result.get()));
    }
    std::string file = tmc_test::read_file(dir.path() + "couter_example.txt");
    EXPECT_EQ(file.rfind("\n\nstate 1 in cycle: ", 0), 0u) << file;
    EXPECT_EQ(file.find("ERROR"), std::string::npos) << file;
    EXPECT_NE(file.find("have been seen"), std::string::npos) << file;
    check.reset();
    result.reset();
  }

  TEST(TimedRun, StateSpaceOfTheModelAlone)
  {
    timed_test::product_setup s(cycle);
    XYZ::tgba_nta& model = s.model_only();
    tmc_test::temp_dir dir;
    {
      test::output_dir out(dir.path());
      EXPECT_TRUE(XYZ::print_reachability_graph(&model));
    }
    std::string text = tmc_test::read_file(dir.path() + "StateSpace.txt");
    EXPECT_TRUE(std::regex_match(
      text, std::regex("\n\nState 1: [^]*\nTrantion 1:  1 -> 2\n[^]*"
                       "\n\nState 2: [^]*\nTrantion 2:  2 -> 1\n[^]*"
                       "\nThe number of  states is         2"
                       "\nThe number of  transtions  is    2\n")))
      << text;
  }
  // A clock constraint joined by a disjunction to a proposition still
  // bounds its clock in the property state: with the bound lost, local
  // extrapolation forgets how far the clock may have run, and a release
  // bounded by 10 time units is broken by a run that never waits that long.
  TEST(TimedRun, ClockLiteralsBesidePropositionsBoundTheirClock)
  {
    timed_test::product_setup s(cycle, 1);
    bdd le10 = s.clock_constraint(0, "<=", 10);
    bdd idle = s.prop("P.idle");
    s.edge("s0", "s1", (!le10) | idle);
    s.edge("s1", "s1", le10 & idle);
    s.bind();
    const auto& limits = s.gen().evaluator().propClockLimits;
    ASSERT_EQ(limits.size(), 2u);
    // Whether a row bounds some clock by 10 from above and from below.
    auto bounds_of = [](const std::vector<std::pair<int32_t, int32_t>>& row) {
      bool upper = false, lower = false;
      for (const auto& b: row)
        {
          upper = upper || b.first == 10;
          lower = lower || b.second == 10;
        }
      return std::make_pair(upper, lower);
    };
    // s0: the lower bound of "not x0 <= 10", and the upper bound that s1
    // passes back (no reset on the way); s1: its own upper bound.
    EXPECT_EQ(bounds_of(limits[0]), std::make_pair(true, true));
    EXPECT_EQ(bounds_of(limits[1]), std::make_pair(true, false));
  }
}
