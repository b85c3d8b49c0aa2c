// What users read, pinned byte for byte: the standard output of a few runs
// on the example models (the processor-time line aside) and the files they
// write, variables in their declaration order.  The expected texts live in
// tests/e2e/golden/; after a deliberate change of the output, run this
// test with TMC_UPDATE_GOLDEN=1 to rewrite them, and review the difference
// before committing it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/run_program.hh"
#include "tests/support/temp_dir.hh"

using tmc_test::read_file;
using tmc_test::run_program;
using tmc_test::tmc_path;

namespace
{
  const std::string examples = std::string(TMC_SOURCE_DIR) + "/examples/";
  const std::string golden = std::string(TMC_SOURCE_DIR) + "/tests/e2e/golden/";

  struct golden_case
  {
    const char* name;     // prefix of the expected files
    const char* model;    // example model file
    const char* property; // example property file
    std::vector<std::string> options;
    std::vector<std::string> files; // the files the run writes
  };

  void PrintTo(const golden_case& c, std::ostream* os)
  {
    *os << c.name;
  }

  const std::vector<golden_case> cases = {
    // A broken mutual exclusion: the counter-example with its zones.
    {"fischer-broken-c",
     "fischer-broken.xta",
     "fischer-broken.prop",
     {"-c"},
     {"couter_example.txt"}},
    // A property that holds, and its automaton.
    {"cycle-b", "cycle.xta", "cycle.prop", {"-b"}, {"dot_output.gv"}},
    // A bounded eventually that fails: the timed property automaton and a
    // counter-example that shows the property's clock.
    {"cycle-b-c-p2",
     "cycle.xml",
     "cycle.prop",
     {"-b", "-c", "-p2"},
     {"dot_output.gv", "couter_example.txt"}},
    // The state space of the model alone; no verdict.
    {"train-gate-s",
     "train-gate.xml",
     "train-gate.prop",
     {"-s"},
     {"StateSpace.txt"}},
    // A state space with variables, constants and parameters.
    {"fischer-s", "fischer.xml", "fischer.prop", {"-s"}, {"StateSpace.txt"}},
    // An existential property: an accepting path.
    {"buchi-exists", "buchi.xta", "buchi.prop", {}, {}},
    {"buchi-exists-p1", "buchi.xml", "buchi.prop", {"-p1"}, {}},
  };

  bool updating()
  {
    const char* u = std::getenv("TMC_UPDATE_GOLDEN");
    return u && std::string(u) == "1";
  }

  // The output with its processor-time line, the only one that varies from
  // run to run, made constant.
  std::string without_time(const std::string& out)
  {
    static const std::regex time_line("(^|\n)[0-9]+\\.[0-9]{2} s\n");
    return std::regex_replace(out, time_line, "$1<time> s\n");
  }

  // Compares `actual` with the golden file `name`, or rewrites it.
  void check_golden(const std::string& name, const std::string& actual)
  {
    std::string path = golden + name;
    if (updating())
      {
        std::ofstream(path, std::ios::binary) << actual;
        return;
      }
    ASSERT_TRUE(std::filesystem::exists(path))
      << path << " is missing; run with TMC_UPDATE_GOLDEN=1 to create it";
    EXPECT_EQ(actual, read_file(path)) << "differs from " << path;
  }

  class Golden : public testing::TestWithParam<golden_case>
  {
  };

  TEST_P(Golden, OutputAndFiles)
  {
    const golden_case& c = GetParam();
    tmc_test::temp_dir dir;
    ASSERT_FALSE(dir.path().empty());
    std::string model = dir.path() + c.model;
    std::filesystem::copy_file(examples + c.model, model);

    std::vector<std::string> argv = {tmc_path(), model, examples + c.property};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    auto r = run_program(argv);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    check_golden(std::string(c.name) + ".out", without_time(r.out));

    // Exactly the expected files are written, beside the model.
    std::set<std::string> written;
    for (const auto& e: std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename() != c.model)
        written.insert(e.path().filename().string());
    EXPECT_EQ(written, std::set<std::string>(c.files.begin(), c.files.end()));
    for (const std::string& f: c.files)
      check_golden(std::string(c.name) + "." + f, read_file(dir.path() + f));
    if (updating())
      GTEST_SKIP() << "wrote the golden files of " << c.name;
  }

  INSTANTIATE_TEST_SUITE_P(Examples, Golden, testing::ValuesIn(cases),
                           [](const testing::TestParamInfo<golden_case>& info) {
                             std::string n = info.param.name;
                             for (char& ch: n)
                               if (!std::isalnum(
                                     static_cast<unsigned char>(ch)))
                                 ch = '_';
                             return n;
                           });
}
