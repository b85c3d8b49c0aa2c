// Timing tmc's runs by solving their constraints: on a network where the
// only timings of the run tmc reports lie between whole units.
#include "tests/oracle/trace_timing.hh"

#include "tests/support/run_program.hh"
#include "tests/support/temp_dir.hh"

#include <fstream>
#include <gtest/gtest.h>

namespace
{
  using namespace tmc_oracle;

  // P0 steps in l0 resetting x0, or goes on to l1 and stays there.
  network restarts()
  {
    network n;
    process p;
    p.locs.resize(2);
    edge again, go, stay;
    again.resets.push_back(0);
    go.dst = 1;
    stay.src = stay.dst = 1;
    p.edges = {again, go, stay};
    n.procs.push_back(p);
    return n;
  }

  // "x0 < 1" U[>2] "P0.l1": every step in l0 within a unit of the one
  // before (x0 < 1), and P0 in l1 only after more than 2 units: at least
  // three steps in l0, each less than a unit after the one before.
  property_ptr restarts_until_later()
  {
    auto clock = std::make_shared<property>();
    clock->kind = property::clock_atom;
    clock->op = int_op::lt;
    clock->b = 1;
    auto there = std::make_shared<property>();
    there->b = 1;
    auto p = std::make_shared<property>();
    p->kind = property::t_until;
    p->sub = {clock, there};
    p->lower = p->strict = true;
    p->bound = 2;
    return p;
  }
}

TEST(OracleTraceTiming, SolvesTheRunTmcReportsBetweenWholeUnits)
{
  network n = restarts();
  property_ptr p = restarts_until_later();
  tmc_test::temp_dir dir;
  ASSERT_FALSE(dir.path().empty());
  std::ofstream(dir.path() + "m.xta") << write_xta(n);
  std::ofstream(dir.path() + "m.prop") << "-Exists " << p->text() << "\n";
  tmc_test::program_result r
    = tmc_test::run_program({tmc_test::tmc_path(), dir.path() + "m.xta",
                             dir.path() + "m.prop", "-c", "-b"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_NE(r.out.find("An accepting path is found"), std::string::npos)
    << r.out;
  discrete_trace t;
  property_automaton a;
  ASSERT_TRUE(
    read_trace(tmc_test::read_file(dir.path() + "couter_example.txt"), n, t));
  ASSERT_TRUE(
    read_automaton(tmc_test::read_file(dir.path() + "dot_output.gv"), n, a));
  EXPECT_GT(a.clocks, 0);
  ASSERT_EQ(t.labels.size(), t.steps.size());

  lasso l;
  int unit = 0;
  ASSERT_TRUE(time_trace(n, t, a, *p, false, 8, 20000, &l, &unit));
  // No timing in whole units: steps less than a unit apart, more than 2
  // units in all.
  EXPECT_GT(unit, 1);
  ASSERT_EQ(l.obs.size(), l.time.size());
  long before = 0;
  std::size_t in_l1 = 0;
  for (std::size_t i = 0; i < l.obs.size() && l.obs[i][0] == 0; ++i)
    {
      EXPECT_LT(l.time[i] - before, unit) << "step " << i;
      before = l.time[i];
      in_l1 = i + 1;
    }
  ASSERT_LT(in_l1, l.obs.size());
  EXPECT_GT(l.time[in_l1], 2 * unit);

  // The evaluator has the last word: the automaton's constraints lead to
  // timings on which the negation fails.
  EXPECT_FALSE(time_trace(n, t, a, *p, true, 8, 20000));
}

TEST(OracleTraceTiming, ReadsTheCubesOfEveryLabel)
{
  network n = restarts();
  property_automaton a;
  ASSERT_TRUE(read_automaton(
    "digraph G {\n"
    "  0 [label=\"\", style=invis, height=0]\n"
    "  0 -> 1\n"
    "  1 [label=\"G(...)\"]\n"
    "  1 -> 2 [label=\"\\\"x0 < 2\\\" & !\\\"P0.l1\\\" & \\\"x1>7\\\" & "
    "reset(progress0)\\n{Acc[\\\"P0.l1\\\"]}\"]\n"
    "  1 -> 1 [label=\"(\\\"P0.l0\\\" & reset(x1)) | (!\\\"x1>=3\\\" & "
    "reset(x1))\\n\"]\n"
    "  2 -> 2 [label=\"1\\n\"]\n"
    "}\n",
    n, a));
  EXPECT_EQ(a.initial, 1);
  ASSERT_EQ(a.out.size(), 3u);
  ASSERT_EQ(a.out[1].size(), 3u);
  // x1 and progress0: the property's clocks, numbered as they come.
  EXPECT_EQ(a.clocks, 2);
  const property_automaton::transition& first = a.out[1][0];
  EXPECT_EQ(first.dst, 2);
  EXPECT_EQ(first.marks, "{Acc[\"P0.l1\"]}");
  ASSERT_EQ(first.cube.size(), 3u);
  EXPECT_EQ(first.cube[0].kind, 1); // the network's clock x0
  EXPECT_EQ(first.cube[0].op, int_op::lt);
  EXPECT_EQ(first.cube[0].bound, 2);
  EXPECT_EQ(first.cube[1].kind, 0);
  EXPECT_FALSE(first.cube[1].positive);
  EXPECT_EQ(first.cube[2].kind, 2); // the property's clock x1
  EXPECT_EQ(first.cube[2].clock, 0);
  EXPECT_EQ(first.cube[2].op, int_op::gt);
  EXPECT_EQ(first.cube[2].bound, 7);
  EXPECT_EQ(first.resets, std::vector<int>{1});
  // The two cubes of a disjunction, each a transition.
  EXPECT_EQ(a.out[1][1].cube.size(), 1u);
  EXPECT_EQ(a.out[1][2].cube[0].kind, 2);
  EXPECT_FALSE(a.out[1][2].cube[0].positive);
  EXPECT_EQ(a.out[1][2].resets, std::vector<int>{0});
  EXPECT_TRUE(a.out[2][0].cube.empty());

  property_automaton none;
  EXPECT_FALSE(read_automaton("no automaton\n", n, none));
}
