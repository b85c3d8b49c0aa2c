// Runs a program with arguments and captures its standard output, its error
// stream and its exit status, for end-to-end tests.
#ifndef TMC_TESTS_SUPPORT_RUN_PROGRAM_HH
#define TMC_TESTS_SUPPORT_RUN_PROGRAM_HH

#include <string>
#include <vector>

namespace tmc_test
{
  struct program_result
  {
    std::string out;
    std::string err;
    int status = -1;        // exit status, or -1 when killed by a signal
    bool timed_out = false; // killed at the time limit (status is then -1)
  };

  // Runs `argv[0]` with the given arguments in `cwd` (when not empty).  A
  // positive `time_limit` (in seconds of wall-clock time) kills the program
  // with SIGKILL when it has not ended by then; what it wrote until then is
  // kept.  Throws std::runtime_error when the program cannot be started.
  program_result run_program(const std::vector<std::string>& argv,
                             const std::string& cwd = std::string(),
                             double time_limit = 0);

  // Path of the tmc executable of this build.
  std::string tmc_path();

  // Reads a whole file; the empty string when it cannot be read.
  std::string read_file(const std::string& path);
}

#endif
