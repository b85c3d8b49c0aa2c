// End-to-end tests of property files: comments, lines, syntax errors.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_program.hh"

using tmc_test::run_program;
using tmc_test::tmc_path;

namespace
{
  // Every case runs against this one example model; only the property file and the options change.
  const std::string model = std::string(TMC_SOURCE_DIR) + "/examples/cycle.xta";
  // Marks a run that reads its property and goes on to a verdict: only
  // the echo that begins its output is compared.
  const std::string verdict = "(verdict)";

  // Writes `text` unchanged into the test temporary directory and returns its path; reusing a
  // `name` overwrites the earlier file.
  std::string property_file(const std::string& name, const std::string& text)
  {
    std::string path = testing::TempDir() + "tmc_property_" + name + ".prop";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // One run: `options` go after the model and property paths, `out` is the expected standard
  // output, and `err` is the expected standard error or the `verdict` marker.
  struct run_case
  {
    std::vector<std::string> options;
    std::string out, err;
  };

  void check(const std::string& file, const std::vector<run_case>& cases)
  {
    for (const run_case& c: cases)
      {
        // Each case is a separate run of tmc, with its options appended after the two files.
        std::vector<std::string> argv = {tmc_path(), model, file};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        auto r = run_program(argv);
        // The options are joined only to label failure messages.
        std::string options;
        for (const std::string& o: c.options)
          options += o + " ";
        // A verdict run must print the echo as a prefix, show the asterisk banner, write nothing
        // to standard error and exit with 0; any other run must match both streams exactly and
        // exit with 1.
        if (c.err == verdict)
          {
            EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << options;
            EXPECT_NE(r.out.find("*****"), std::string::npos) << options;
            EXPECT_EQ(r.err, "") << options;
            EXPECT_EQ(r.status, 0) << options;
          }
        else
          {
            EXPECT_EQ(r.out, c.out) << options;
            EXPECT_EQ(r.err, c.err) << options;
            EXPECT_EQ(r.status, 1) << options;
          }
      }
  }

  TEST(PropertyRun, CommentsAreRemovedBeforeTheEcho)
  {
    // The comments vanish but leave their spaces, so the first usable line is echoed as
    // `[]<>"P.busy" ` with a trailing space.
    check(property_file("comments",
                        "// The process is busy infinitely often.\n"
                        "/* a block\n comment */ []<>\"P.busy\" // again\n"
                        "G \"P.idle\"\n"),
          {{{}, "\nThe property  f = []<>\"P.busy\" \n", verdict}});
  }

  // Usable lines are counted from 0; digits and operators alone do not
  // count, and an index past the last line takes the first.
  TEST(PropertyRun, LineSelectionAndQuantifiers)
  {
    check(property_file("select", "// header\n"
                                  "G \"P.idle\"\n"
                                  "1 < 2\n"
                                  "  -Forall F \"P.busy\"\n"
                                  "-Exists X \"P.busy\"\n"),
          {
            {{}, "\nThe property  f = G \"P.idle\"\n", verdict},
            {{"-p0"}, "\nThe property  f = G \"P.idle\"\n", verdict},
            {{"-p1"}, "\nThe property  f =  F \"P.busy\"\n", verdict},
            {{"-p2"}, "\nThe property  f = -Exists  X \"P.busy\"\n", verdict},
            {{"-p3"}, "\nThe property  f = G \"P.idle\"\n", verdict},
            {{"-p2", "-p9"}, "\nThe property  f = G \"P.idle\"\n", verdict},
          });
  }

  TEST(PropertyRun, SyntaxErrorsAreListed)
  {
    check(
      property_file("syntax", "a U\n-Exists a U[x<=3000000000] b\n"),
      {
        {{},
         "\nThe property  f = a U\n",
         ">>> !(a U)\n"
         "         ^\n"
         "syntax error, unexpected closing parenthesis\n"
         "\n"
         ">>> !(a U)\n"
         "        ^\n"
         "missing right operand for \"until operator\"\n"
         "\n"
         "\nSyntax errors!\n"},
        {{"-p1"},
         "\nThe property  f = -Exists  a U[x<=3000000000] b\n",
         ">>>  a U[x<=3000000000] b\n"
         "       ^^^^^^^^^^^^^^^^\n"
         "bound 3000000000 of timed operator too large (at most 1073741822)\n"
         "\n"
         "\nSyntax errors!\n"},
      });
  }

  TEST(PropertyRun, TooDeepNestingIsASyntaxError)
  {
    // 5000 negations pass the nesting limit of 500; only the end of standard error is matched.
    std::string nots(5000, '!');
    auto r = run_program(
      {tmc_path(), model, property_file("deep", "-Exists " + nots + "a\n")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\nThe property  f = -Exists  " + nots + "a\n");
    EXPECT_NE(r.err.find("\nformula nested too deeply (more than 500 "
                         "levels)\n\n\nSyntax errors!\n"),
              std::string::npos);
  }

  TEST(PropertyRun, MissingOrEmptyFile)
  {
    // Comments and a line of only digits and operators leave no usable line.
    check(property_file("empty", "// nothing\n/* here */\n 12 + 3\n\n"),
          {{{}, "", "No property is given.\n"}});
    // Both a missing path and a directory give the same open error.
    for (std::string unreadable: {std::string("/nonexistent/p.prop"),
                                  std::string(TMC_SOURCE_DIR) + "/examples"})
      check(unreadable, {{{}, "", "\nCan not open " + unreadable + "\n"}});
  }
}
