// Models and properties on which tmc disagreed with the oracle, reduced to
// what shows the fault.
#include "tests/support/run_program.hh"
#include "tests/support/temp_dir.hh"

#include <fstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace
{
  struct regression
  {
    const char* model;
    const char* property;
    const char* verdict; // the verdict line that tmc must print
  };

  // On the default route, and with `routes` on the fast route too.
  void expect_verdict(const regression& c, bool routes = false)
  {
    tmc_test::temp_dir dir;
    ASSERT_FALSE(dir.path().empty());
    std::ofstream(dir.path() + "m.xta") << c.model;
    std::ofstream(dir.path() + "m.prop") << c.property << "\n";
    std::vector<std::string> options{""};
    if (routes)
      options.insert(options.end(), {"-a1", "-a2", "-a3", "-a4", "-a5"});
    for (const std::string& o: options)
      {
        std::vector<std::string> argv{
          tmc_test::tmc_path(), dir.path() + "m.xta", dir.path() + "m.prop"};
        if (!o.empty())
          argv.push_back(o);
        tmc_test::program_result r = tmc_test::run_program(argv);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.verdict), std::string::npos)
          << c.property << " " << o << "\n"
          << r.out;
      }
  }

  void expect_verdicts(std::initializer_list<regression> cases,
                       bool routes = false)
  {
    for (const regression& c: cases)
      expect_verdict(c, routes);
  }

  const char holds[] = "No counter example is found, the property is TRUE!";
  const char violated[]
    = "A counter example is found, the property is not TRUE!";
  const char accepted[] = "An accepting path is found, the property is TRUE!";
  const char rejected[]
    = "No accepting path is found, the property is not TRUE!";

  // One-run models.  P stays in `a` and steps at time 0 for ever: time
  // stops.
  const char time_stops[] = "clock x;\n"
                            "process P() {\n"
                            "state\n"
                            "    a { x <= 0 },\n"
                            "    b;\n"
                            "init a;\n"
                            "trans\n"
                            "    a -> a { };\n"
                            "}\n"
                            "system P;\n";
  // P steps in `a` once every time unit.
  const char ticking[] = "clock x;\n"
                         "process P() {\n"
                         "state\n"
                         "    a { x <= 1 };\n"
                         "init a;\n"
                         "trans\n"
                         "    a -> a { guard x == 1; assign x = 0; };\n"
                         "}\n"
                         "system P;\n";

  // P loops in `a` for ever; `b` is never reached, and time may stop
  // (every step at time 0).
  const char never_b[] = "process P() {\n"
                         "state\n"
                         "    a,\n"
                         "    b;\n"
                         "init a;\n"
                         "trans\n"
                         "    a -> a { };\n"
                         "}\n"
                         "system P;\n";
}

// An upper-bounded until whose right operand never holds is accepted on a
// run whose time never reaches the bound (every step at time 0) when the
// translation gives upper-bounded untils no acceptance condition, so that
// the obligation may stay pending for ever.  Found by the timed oracle
// (seed 47).
TEST(OracleRegression, BoundedUntilMustBeFulfilledOnZenoRuns)
{
  expect_verdicts({
    {never_b, "-Exists \"P.a\" U[<=1] \"P.b\"",
     "No accepting path is found, the property is not TRUE!"},
    {never_b, "-Exists <>[<=1] \"P.b\"",
     "No accepting path is found, the property is not TRUE!"},
    {never_b, "-Exists \"P.a\" U[<1] \"P.b\"",
     "No accepting path is found, the property is not TRUE!"},
    {never_b, "!(\"P.a\" U[<=1] \"P.b\")",
     "No counter example is found, the property is TRUE!"},
    {never_b, "[][<=1] <>[<7] \"P.a\"",
     "No counter example is found, the property is TRUE!"},
  });
}

// The forms that agree today, kept beside the failing ones.
TEST(OracleRegression, UntimedAndReleaseFormsOfTheSameObligation)
{
  expect_verdicts({
    {never_b, "-Exists \"P.a\" U \"P.b\"",
     "No accepting path is found, the property is not TRUE!"},
    {never_b, "-Exists !(\"P.a\" R[<=1] !\"P.b\")",
     "No accepting path is found, the property is not TRUE!"},
  });
}

// The step that starts a lower-bounded until is at distance 0 from itself,
// so with the bound ">= 0" it may fulfil the until:
// "b U[>=0] a" holds where "a" holds at once, as "b U a" does; tmc used to
// ask for "b" at the first step and "a" at a later one.  Found while
// probing the semantics of the timed operators by hand.
TEST(OracleRegression, LowerBoundZeroIsFulfilledByTheStartingStep)
{
  expect_verdicts({
    {never_b, "-Exists \"P.b\" U[>=0] \"P.a\"",
     "An accepting path is found, the property is TRUE!"},
    {never_b, "\"P.b\" U[>=0] \"P.a\"",
     "No counter example is found, the property is TRUE!"},
    {never_b, "-Exists \"P.a\" R[>=0] \"P.b\"",
     "No accepting path is found, the property is not TRUE!"},
    {never_b, "\"P.b\" U[>=1] \"P.a\"",
     "A counter example is found, the property is not TRUE!"},
  });
}

// A lower bound is never reached on a run where time stops, so an until
// with one never holds there and a release with one holds vacuously; it is
// reached on a run where time goes on.  Both routes.  Found by the oracle's
// one-run models.
TEST(OracleRegression, LowerBoundsOnRunsWhereTimeStops)
{
  expect_verdicts(
    {
      {time_stops, "-Exists \"P.a\" U[>=1] \"P.a\"", rejected},
      {time_stops, "-Exists !(\"P.a\" U[>=1] \"P.a\")", accepted},
      {time_stops, "-Exists \"P.a\" SU[>=1] \"P.a\"", rejected},
      {time_stops, "-Exists <>[>0] \"P.a\"", rejected},
      {time_stops, "[][>=1] \"P.b\"", holds},
      {time_stops, "\"P.b\" SR[>=1] \"P.b\"", holds},
      {time_stops, "-Exists \"P.a\" U[>=0] \"P.a\"", accepted},
      {ticking, "-Exists \"P.a\" U[>=1] \"P.a\"", accepted},
      {ticking, "[] (\"P.a\" U[>=2] \"P.a\")", holds},
      {ticking, "-Exists [] (\"P.a\" U[>=2] \"P.a\")", accepted},
      {ticking, "-Exists [] <+>[>1] \"P.a\"", accepted},
    },
    true);
}

// No distance is below 0: untils with "<0" never hold, releases always.
TEST(OracleRegression, BoundsBelowZero)
{
  expect_verdicts(
    {
      {time_stops, "-Exists \"P.b\" U[<0] \"P.a\"", rejected},
      {time_stops, "-Exists \"P.a\" SU[<0] \"P.a\"", rejected},
      {time_stops, "-Exists <>[<0] \"P.a\"", rejected},
      {time_stops, "[][<0] \"P.b\"", holds},
      {time_stops, "\"P.a\" R[<0] \"P.b\"", holds},
      {time_stops, "\"P.a\" SR[<0] \"P.b\"", holds},
      {ticking, "-Exists <>[<=0] \"P.a\"", accepted},
      {ticking, "[][<=0] !\"P.a\"", violated},
    },
    true);
}
