// The property's simplification in a real run of the program.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "omega/ltlvisit/depth.hh"
#include "tests/support/run_program.hh"

namespace
{
  tmc_test::program_result run(const std::string& name,
                               const std::string& property)
  {
    std::string file = ::testing::TempDir() + "ltlrewrite-" + name + ".prop";
    std::ofstream(file) << property << "\n";
    return tmc_test::run_program(
      {tmc_test::tmc_path(), TMC_SOURCE_DIR "/examples/cycle.xta", file});
  }

  std::string nested(const std::string& op, int n, const std::string& leaf)
  {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += op;
    return s + leaf;
  }

  TEST(Simplification, DeepPropertiesEndCleanly)
  {
    using omega::ltl::max_rewrite_depth;
    // Too deep for the passes is too deep for the parser: a syntax error
    // at the property's place and status 1, before any pass runs.
    tmc_test::program_result deep
      = run("deep", nested("X ", max_rewrite_depth + 50, "p"));
    EXPECT_EQ(deep.status, 1);
    EXPECT_NE(deep.err.find("formula nested too deeply (more than "
                            + std::to_string(max_rewrite_depth)
                            + " levels)\n\n\nSyntax errors!\n"),
              std::string::npos)
      << deep.err;
    EXPECT_EQ(deep.err.find("too complex"), std::string::npos) << deep.err;

    // Within the limit, Xor chains (tripled by unabbreviation) included.
    std::string chain;
    for (int i = 0; i < max_rewrite_depth - 10; ++i)
      chain += "p" + std::to_string(i % 3) + " ^ (";
    chain += "q" + std::string(max_rewrite_depth - 10, ')');
    tmc_test::program_result ok = run("xor", chain);
    EXPECT_NE(ok.status, -1) << ok.err;
    // The simplification accepts it; what the later stages say of it is
    // theirs.
    EXPECT_EQ(ok.err.find("The property is too complex"), std::string::npos)
      << ok.err;
    EXPECT_EQ(ok.err.find("Syntax errors"), std::string::npos) << ok.err;
  }
}
