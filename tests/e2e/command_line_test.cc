// End-to-end tests of the command line: usage, file errors, bad numbers.
#include <gtest/gtest.h>

#include "tests/support/run_program.hh"

using tmc_test::run_program;
using tmc_test::tmc_path;

namespace
{
  // Example models shipped with the sources; the trailing slash lets file names be appended
  // directly.
  const std::string models = std::string(TMC_SOURCE_DIR) + "/examples/";

  TEST(CommandLine, UsageWithFewerThanTwoFiles)
  {
    // Expected after "Usage: " and the program's own path, so the text must match exactly.
    const std::string usage
      = " MODEL_FILE PROPERTY_FILE [check_algorithm_number]\n"
        "where MODEL is a timed automata .xml, xta, or .ta file\n"
        "3rd parameter decide which checking algorithm: 0, 1, 2, 3\n"
        "4th parameter choose exstrapolation method: 0, 1, 2, 3\n"
        "5th parameter: -c means print cycle; -s means print state space; "
        "-d means print for debug\n";
    // Running with no files and with only a model file must give the same usage error.
    for (auto args: std::vector<std::vector<std::string>>{
           {tmc_path()}, {tmc_path(), "model.xml"}})
      {
        auto r = run_program(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Usage: " + tmc_path() + usage);
      }
  }

  TEST(CommandLine, FileErrors)
  {
    // A model path that does not exist fails with a message on stderr only.
    auto missing = run_program({tmc_path(), "/nonexistent/m.xml", "p.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "file /nonexistent/m.xml does not exist\n");
    EXPECT_EQ(missing.out, "");

    // An empty model path also fails with status 1, but prints nothing on either stream.
    auto empty = run_program({tmc_path(), "", "p.txt"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "");
    EXPECT_EQ(empty.out, "");
  }

  TEST(CommandLine, BadOptionNumberIsAnError)
  {
    // Each malformed option must be quoted in the error, with nothing on stdout.
    for (const char* bad: {"-pp", "-a", "-tn99999999999"})
      {
        auto r = run_program(
          {tmc_path(), models + "cycle.xta", models + "cycle.prop", bad});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
      }
  }
}
