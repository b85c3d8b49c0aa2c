// Tests of the external SAT solver call.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "omega/misc/satsolver.hh"

namespace
{
  // Prints a fixed file name.
  class name_printer : public omega::printable
  {
  public:
    explicit name_printer(std::string name)
      : name_(std::move(name))
    {
    }

    // Ignores its second argument and writes only the name, so the solver command receives exactly
    // this path.
    void print(std::ostream& os, const char*) const override { os << name_; }

  private:
    std::string name_;
  };

  std::string read_file(const std::string& name)
  {
    std::ifstream in(name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  void write_file(const std::string& name, const std::string& text)
  {
    std::ofstream(name) << text;
  }

  // A scratch directory holding a stand-in solver, first in PATH.  The
  // stand-in writes each of its arguments on a line of its own, then a
  // line holding what it read on its standard input.
  class SatSolver : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The threadsafe style runs each death test in a freshly started process, so the solver
      // command is read again and SetUp makes a new directory there.
      GTEST_FLAG_SET(death_test_style, "threadsafe");
      char tmpl[] = "/tmp/tmc-sat-XXXXXX";
      ASSERT_NE(mkdtemp(tmpl), nullptr);
      dir = tmpl;
      const std::string script
        = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
          "cat\n";
      // Both scripts echo their arguments one per line and then copy their standard input, so the
      // output file shows exactly what the command passed.
      for (const char* name: {"glucose", "echoargs"})
        {
          std::string path = dir + "/" + name;
          write_file(path, script);
          chmod(path.c_str(), 0755);
        }
      // Putting the scratch directory first in PATH makes the scripts win over any real program
      // with the same name; unsetting the variable leaves the default command in use.
      std::string path = dir + ":" + getenv("PATH");
      setenv("PATH", path.c_str(), 1);
      unsetenv("OMEGA_SATSOLVER");
    }

    void TearDown() override { EXPECT_EQ(remove_dir(), 0); }

    int remove_dir()
    {
      std::string cmd = "rm -rf '" + dir + "'";
      return std::system(cmd.c_str());
    }

    // Runs `body` in a process of its own (which made its own scratch
    // directory), where the solver command has not been read yet; passes
    // when body returns 0.
    void fresh(const std::function<int()>& body)
    {
      // std::exit skips TearDown, so the child removes its own directory before it exits.
      auto run = [&]() {
        int r = body();
        remove_dir();
        std::exit(r);
      };
      EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
    }

    std::string dir;
  };

  TEST_F(SatSolver, DefaultCommandRedirectsTheOutput)
  {
    fresh([this]() {
      write_file(dir + "/in.cnf", "p cnf 1 1\n");
      name_printer in(dir + "/in.cnf"), out(dir + "/out.txt");
      int st = omega::satsolver(&in, &out);
      if (!WIFEXITED(st) || WEXITSTATUS(st) != 0)
        return 1;
      // The output holds only the input path, so the default command passes the input name as its
      // only argument and supplies nothing on standard input.
      return read_file(dir + "/out.txt") == dir + "/in.cnf\n" ? 0 : 2;
    });
  }

  TEST_F(SatSolver, NamesCannotChangeTheCommand)
  {
    fresh([this]() {
      setenv("OMEGA_SATSOLVER", "echoargs -v 'two words' %I <%I > %O", 1);
      std::string odd = dir + "/in put;touch pwned $(touch pwned2) '\"";
      write_file(odd, "clauses\n");
      name_printer in(odd), out(dir + "/o'ut");
      int st = omega::satsolver(&in, &out);
      if (!WIFEXITED(st) || WEXITSTATUS(st) != 0)
        return 1;
      // The blank, semicolon, quotes and $( ) in the name reach the program as one literal
      // argument, and the same file is read through the input redirection.
      if (read_file(dir + "/o'ut") != "-v\ntwo words\n" + odd + "\nclauses\n")
        return 2;
      struct stat sb;
      // Neither touch may have run, which shows the name was never handed to a shell.
      if (stat("pwned", &sb) == 0 || stat("pwned2", &sb) == 0)
        return 3;
      return 0;
    });
  }

  TEST(SatSolverCall, NeedsBothPrintables)
  {
    name_printer out("o");
    EXPECT_DEATH(omega::satsolver(nullptr, &out), "input && output");
  }

  TEST_F(SatSolver, FailuresAreReported)
  {
    fresh([this]() {
      setenv("OMEGA_SATSOLVER", "no-such-solver-here %I >%O", 1);
      name_printer in(dir + "/i"), out(dir + "/o");
      int st = omega::satsolver(&in, &out);
      // Like a shell: 127 for a program that cannot run.
      return WIFEXITED(st) && WEXITSTATUS(st) == 127 ? 0 : 1;
    });
    fresh([this]() {
      name_printer in(dir + "/i"), out(dir + "/missing/o");
      // The missing directory stops the output file from being made, and that is reported as exit
      // status 1.
      int st = omega::satsolver(&in, &out);
      // The output file cannot be made.
      return WIFEXITED(st) && WEXITSTATUS(st) == 1 ? 0 : 1;
    });
  }

  TEST_F(SatSolver, CommandMustUseBothFiles)
  {
    fresh([this]() {
      name_printer in(dir + "/i"), out(dir + "/o");
      struct
      {
        const char* cmd;
        const char* message;
      } cases[] = {
        {"solve >%O", "OMEGA_SATSOLVER should contain %I to indicate how "
                      "to use the input filename."},
        {"solve %I", "OMEGA_SATSOLVER should contain %O to indicate how "
                     "to use the output filename."},
        {"solve '%I >%O", "OMEGA_SATSOLVER has an unterminated quote."},
        {"solve %I %O >", "OMEGA_SATSOLVER names no file after a "
                          "redirection."},
        {"<%I >%O", "OMEGA_SATSOLVER should name the command to run."},
      };
      // Each case adds 2, so an exit code tells which case failed: even when no exception came,
      // odd when the message was wrong, with the third case giving 14 or 15.
      int code = 10;
      for (const auto& c: cases)
        {
          setenv("OMEGA_SATSOLVER", c.cmd, 1);
          try
            {
              omega::satsolver(&in, &out);
              return code;
            }
          catch (const std::runtime_error& e)
            {
              if (std::string(e.what()) != c.message)
                return code + 1;
            }
          code += 2;
        }
      // A failed reading leaves nothing behind: the next call reads the
      // variable again.
      setenv("OMEGA_SATSOLVER", "echoargs %I >%O", 1);
      int st = omega::satsolver(&in, &out);
      return WIFEXITED(st) && WEXITSTATUS(st) == 0 ? 0 : 1;
    });
  }

  TEST_F(SatSolver, Solutions)
  {
    struct
    {
      const char* text;
      std::vector<int> lits;
    } cases[] = {
      {"c comment\ns SATISFIABLE\nv 1 -2 3\nv -4 5 0\n", {1, -2, 3, -4, 5}},
      // No final 0.
      {"v 1 2", {1, 2}},
      {"v 7 0\nv 8 0\n", {7}},
      // A lone v swallows the line after it.
      {"v\nv 1 0\nv 2 0\n", {2}},
      {"\nv 3 x 4\n\nv 5 0", {3, 5}},
      {"s UNSATISFIABLE\n", {}},
      {"", {}},
    };
    std::string name = dir + "/answer";
    for (const auto& c: cases)
      {
        write_file(name, c.text);
        // Only v lines count, and a 0 ends the solution; words that are not numbers are skipped,
        // and a missing or unsatisfiable answer gives an empty list.
        EXPECT_EQ(omega::satsolver_get_solution(name.c_str()), c.lits)
          << c.text;
      }
    EXPECT_TRUE(omega::satsolver_get_solution((dir + "/none").c_str()).empty());
  }
}
