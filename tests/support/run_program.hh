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
    int status = -1; // exit status, or -1 when killed by a signal
  };

  // Runs `argv[0]` with the given arguments in `cwd` (when not empty).
  program_result run_program(const std::vector<std::string>& argv,
                             const std::string& cwd = std::string());

  // Path of the tmc executable of this build.
  std::string tmc_path();

  // Reads a whole file; the empty string when it cannot be read.
  std::string read_file(const std::string& path);
}

#endif
