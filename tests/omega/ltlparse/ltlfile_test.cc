// Tests of files of formulas, one a line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlparse/ltlfile.hh"
#include "omega/ltlparse/public.hh"
#include "tests/support/temp_dir.hh"

namespace
{
  using namespace omega::ltl;

  // A file of `dir` (removed with it) holding `text`.
  std::string write_file(const tmc_test::temp_dir& dir,
                         const std::string& name, const std::string& text)
  {
    std::string path = dir.path() + name;
    // Binary mode writes the text byte for byte, and the temporary stream is closed at the end of
    // the statement, so the file is complete before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  formula* formula_of(const std::string& text)
  {
    formula_syntax_errors errors;
    // Errors are dropped; callers pass only texts that parse cleanly.
    return parse(text, errors);
  }

  TEST(LtlFile, OneFormulaPerNonEmptyLine)
  {
    tmc_test::temp_dir dir;
    ASSERT_FALSE(dir.path().empty());
    // Blank lines are skipped, and a last line without a newline is still read.
    for (std::string text: {"a\n\nb U c\n", "a\n\n\nb U c"})
      {
        ltl_file file(write_file(dir, "lines", text));
        formula* a = formula_of("a");
        formula* buc = formula_of("b U c");
        formula* f1 = file.next();
        formula* f2 = file.next();
        // next returns the shared node, so it is the same pointer as an independent parse of the
        // same text.
        EXPECT_EQ(f1, a);
        EXPECT_EQ(f2, buc);
        // Once the formulas run out, next keeps returning null.
        EXPECT_EQ(file.next(), nullptr);
        EXPECT_EQ(file.next(), nullptr);
        for (formula* f: {a, buc, f1, f2})
          f->destroy();
      }
  }

  TEST(LtlFileDeathTest, MissingFileAndBadLinesEndTheProcess)
  {
    // A file that cannot be opened ends the process with status 2 and a message naming the path.
    EXPECT_EXIT(ltl_file("/nonexistent/formulas.ltl"),
                testing::ExitedWithCode(2),
                "Cannot open /nonexistent/formulas.ltl");
    tmc_test::temp_dir dir;
    ASSERT_FALSE(dir.path().empty());
    std::string bad = write_file(dir, "bad", "a\nb &\n");
    // The first line parses, but the second has errors, so next prints the error listing and exits
    // with status 1.
    EXPECT_EXIT(
      {
        ltl_file file(bad);
        file.next()->destroy();
        file.next();
      },
      testing::ExitedWithCode(1),
      ">>> b &\n.*missing right operand for \"and operator\"");
  }
}
