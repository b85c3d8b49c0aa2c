// Whole runs of the fast route (-a1 to -a5): the same verdicts as the
// default route on every example, the reports of the five checks, and its
// failures (model errors, clock atoms, error states met by any thread).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_run.hh"

using tmc_test::any_route_verdict;
using tmc_test::examples;
using tmc_test::models;
using tmc_test::property_file;
using tmc_test::tmc;

namespace
{
  // The thread count that "-tnN" gives on this machine.
  int threads_for(int asked)
  {
    int h = int(std::thread::hardware_concurrency());
    if (h >= asked)
      return asked;
    return h > 2 ? h : 2;
  }

  struct example
  {
    const char* name; // without extension
    int properties;   // usable lines of its property file
  };

  void PrintTo(const example& e, std::ostream* os)
  {
    *os << e.name;
  }

  class FastRoute : public testing::TestWithParam<example>
  {
  };

  // Every property of every example, in both forms: each fast check, the
  // multi-threaded one with several thread counts and every sharing
  // policy, gives the verdict of the default route.
  TEST_P(FastRoute, VerdictsAgreeWithTheDefaultRoute)
  {
    const std::vector<std::vector<std::string>> configurations = {
      {"-a1"},
      {"-a2"},
      {"-a3"},
      {"-a4"},
      {"-a5"},
      {"-a1", "-tn1"},
      {"-a1", "-tn2"},
      {"-a1", "-tn4"},
      {"-a1", "-DS0"},
      {"-a1", "-DS1"},
      {"-a1", "-DS2"},
      {"-a1", "-DS3"},
      {"-a1", "-tn4", "-DS3"},
    };
    const example& e = GetParam();
    for (const char* ext: {".xta", ".xml"})
      for (int line = 0; line < e.properties; ++line)
        {
          const std::string model = examples + e.name + ext;
          const std::string prop = examples + e.name + ".prop";
          const std::string p = "-p" + std::to_string(line);
          const std::string expected = any_route_verdict(tmc(model, prop, {p}));
          ASSERT_NE(expected, "") << model << ' ' << p;
          for (std::vector<std::string> options: configurations)
            {
              options.push_back(p);
              auto r = tmc(model, prop, options);
              std::string what = model + ' ' + p + ' ' + options[0]
                                 + (options.size() > 2 ? ' ' + options[1] : "");
              EXPECT_EQ(r.err, "") << what;
              EXPECT_EQ(any_route_verdict(r), expected)
                << what << '\n' << r.out;
            }
        }
  }

  INSTANTIATE_TEST_SUITE_P(Examples, FastRoute,
                           testing::Values(example{"cycle", 7},
                                           example{"fischer", 2},
                                           example{"fischer-broken", 2},
                                           example{"train-gate", 4},
                                           example{"buchi", 2}),
                           [](const testing::TestParamInfo<example>& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                           });

  // The reports of the checks on one small model: what precedes the
  // verdict block after the property echo.
  TEST(FastRouteReport, EachCheckPrintsItsOwnReport)
  {
    const std::string model = examples + "cycle.xta";
    const std::string prop = examples + "cycle.prop";
    const std::string echo = "\nThe property  f = []<>\"P.busy\"\n";
    const std::string stars = "\n" + std::string(43, '*');
    struct row
    {
      std::vector<std::string> options;
      std::string begins; // the report's first lines
      std::string holds;  // a later part of the report
    };
    const row rows[] = {
      {{"-a2"},
       "\nmax_dfs_size:2,\nstack_max_size:2,\nmax_live_size:3,\n",
       "\nstates_count:3,\n"},
      {{"-a3"},
       "\nmax_dfs_size:2,\nstack_max_size:2,\nmax_live_size:3,\n",
       "\nstates_count:3,\n"},
      {{"-a4"}, "\n2,2,3,0,1,1,2,3,3,", ""},
      {{"-a5"}, "\n2,2,3,3,1,1,2,3,3,", ""},
      // The sharing policies: Dijkstra and Tarjan checkers alternate by
      // default, -DS0 and -DS1 take one kind.
      {{"-a1"},
       "\n\n  tn = 2\n\nTHREADS DUMP : \n      @thread : 0\n"
       "dijkstra_ec\n",
       "\n      @thread : 1\ntarjan_ec\n"},
      {{"-a1", "-DS1"},
       "\n\n  tn = 2\n\nTHREADS DUMP : \n"
       "      @thread : 0\ndijkstra_ec\n",
       "\n      @thread : 1\ndijkstra_ec\n"},
      {{"-a1", "-tn1", "-DS0"},
       "\n\n  tn = 1\n\nTHREADS DUMP : \n"
       "      @thread : 0\ntarjan_ec\n",
       ""},
      {{"-a1", "-tn3", "-DS3"},
       "\n\n  tn = 3Number of threads : 3, strong: 3, weak: 0, terminal: 0"
       "\n\n\nTHREADS DUMP : \n      @thread : 0\ndijkstra_ec\n",
       "\n      @thread : 2\ndijkstra_ec\n"},
    };
    for (const row& w: rows)
      {
        std::vector<std::string> options = w.options;
        if (options.size() > 1 && options[1] != "-DS1" && threads_for(3) < 3)
          continue; // -tn3 needs three hardware threads
        auto r = tmc(model, prop, options);
        ASSERT_EQ(r.status, 0) << options[0] << r.err;
        EXPECT_EQ(r.out.substr(0, echo.size()), echo);
        std::string report = r.out.substr(echo.size());
        report = report.substr(0, report.find(stars));
        EXPECT_EQ(report.substr(0, w.begins.size()), w.begins)
          << options[0] << '\n'
          << report;
        EXPECT_NE(report.find(w.holds), std::string::npos) << report;
        EXPECT_EQ(any_route_verdict(r),
                  "No counter example is found, the property is TRUE!");
      }
  }

  // Each thread works on a copy of its own, however many there are: the
  // dump lists every thread asked for, up to the hardware threads.
  TEST(FastRouteReport, OneCopyPerThread)
  {
    for (int asked: {4, 8})
      {
        const int n = threads_for(asked);
        auto r = tmc(examples + "fischer.xml", examples + "fischer.prop",
                     {"-a1", "-tn" + std::to_string(asked)});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\n\n  tn = " + std::to_string(n) + "\n"),
                  std::string::npos)
          << r.out;
        for (int k = 0; k < n; ++k)
          EXPECT_NE(r.out.find("      @thread : " + std::to_string(k) + "\n"),
                    std::string::npos)
            << k;
        EXPECT_EQ(r.out.find("      @thread : " + std::to_string(n) + "\n"),
                  std::string::npos);
        EXPECT_EQ(any_route_verdict(r),
                  "No counter example is found, the property is TRUE!");
      }
  }

  struct failure_case
  {
    const char* name;
    std::string model;
    std::string property;
    int status;
    std::string err; // the whole error stream, or a part when `part`
    bool part;
  };

  // Failures end every fast check alike, once, without a verdict.
  TEST(FastRouteFailures, StatusesAndMessages)
  {
    const failure_case cases[] = {
      {"model with errors", models + "type_error.xta", "[]<>\"P.a\"", 1,
       "Errors in the input file:\nError reading input model.\n", false},
      {"initialiser out of range", models + "bad_initialiser.xta",
       "[]<>\"P.a\"", 1, "Error when processing declarations: ", true},
      {"clock compared for equality", examples + "cycle.xta", "[] \"x == 5\"",
       1, "\nx == 5 is not a valid atomic clock constraint!", false},
      // The third step assigns 3 to a variable ranging over 0 to 2.
      {"error state", models + "out_of_range.xta", "[]<>\"P.a\"", 202, "",
       false},
      {"clock assignment used as a value", models + "clock_assign_value.xta",
       "[]<>\"P.a\"", 1,
       "A clock assignment cannot be used as a value: y = z\n", false},
      {"syntax error", examples + "cycle.xta", "[] (\"P.a\"", 1, "", true},
      // Only an integer or boolean value is true or false in a state.
      {"array for a proposition", models + "no_values.xta", "[]<>\"arr\"", 1,
       "\nProperty must be an integer or boolean value: arr\n", false},
      {"record for a proposition", models + "no_values.xta", "[]<>\"s\"", 1,
       "\nProperty must be an integer or boolean value: s\n", false},
      {"channel for a proposition", models + "no_values.xta", "[]<>\"c\"", 1,
       "\nProperty must be an integer or boolean value: c\n", false},
      {"process for a proposition", models + "no_values.xta", "[]<>\"Q\"", 1,
       "\nProperty must be an integer or boolean value: Q\n", false},
      // What is left of a name the model cannot read is no value either:
      // the name is refused as it is read.
      {"location that the process lacks", models + "no_values.xta",
       "[]<>\"Q.b\"", 1, "\nThe property has syntax errors!\n", false},
    };
    for (const failure_case& c: cases)
      for (std::vector<std::string> options:
           {std::vector<std::string>{"-a1", "-tn4"},
            {"-a1", "-DS3"},
            {"-a2"},
            {"-a3"},
            {"-a4"},
            {"-a5"}})
        {
          tmc_test::temp_dir dir;
          auto r = tmc(c.model, property_file(dir, c.property), options);
          std::string what = std::string(c.name) + ' ' + options[0]
                             + (options.size() > 1 ? ' ' + options[1] : "");
          EXPECT_EQ(r.status, c.status) << what << '\n' << r.out << r.err;
          if (c.part)
            EXPECT_NE(r.err.find(c.err), std::string::npos) << what << r.err;
          else
            EXPECT_EQ(r.err, c.err) << what;
          // Nothing of a check after a failure: no report, no verdict.
          EXPECT_EQ(r.out.find("*****"), std::string::npos) << what;
          EXPECT_EQ(r.out.find("THREADS DUMP"), std::string::npos) << what;
        }
  }
}
