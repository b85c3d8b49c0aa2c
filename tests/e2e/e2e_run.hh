// Whole runs of tmc for the end-to-end tests: the folders of the example
// and faulty models, a run on a model and a property file, a property
// file written into a temporary directory, and the verdict of a run.
#ifndef TMC_TESTS_E2E_E2E_RUN_HH
#define TMC_TESTS_E2E_E2E_RUN_HH

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.hh"
#include "tests/support/temp_dir.hh"

namespace tmc_test
{
  const std::string examples = std::string(TMC_SOURCE_DIR) + "/examples/";
  const std::string models = std::string(TMC_SOURCE_DIR) + "/tests/e2e/models/";

  // A run of tmc, killed after `time_limit` seconds when that is positive
  // (see run_program).
  inline program_result tmc(const std::string& model,
                            const std::string& property,
                            std::vector<std::string> options = {},
                            double time_limit = 0)
  {
    std::vector<std::string> argv = {tmc_path(), model, property};
    argv.insert(argv.end(), options.begin(), options.end());
    return run_program(argv, std::string(), time_limit);
  }

  // "property.prop" in `dir`, holding `text` and a line end.
  inline std::string property_file(const temp_dir& dir, const std::string& text)
  {
    std::string path = dir.path() + "property.prop";
    std::ofstream(path, std::ios::binary) << text << '\n';
    return path;
  }

  // The verdict text between the two star lines, followed by the end of
  // the run, on either route; "" when the run gave none or failed.
  inline std::string any_route_verdict(const program_result& r)
  {
    static const std::regex block("\n\\*{43}\n(.*)\n\n\\*{43}\n\n\n"
                                  "[0-9]+\\.[0-9]{2} s\n\n$");
    std::smatch m;
    if (r.status != 0 || !std::regex_search(r.out, m, block))
      return "";
    return m[1];
  }
}

#endif
