// One verdict run of tmc on a model and a property file.
#ifndef TMC_TESTS_ORACLE_TMC_RUN_HH
#define TMC_TESTS_ORACLE_TMC_RUN_HH

#include <string>
#include <vector>

namespace tmc_oracle
{
  struct oracle_config;

  struct verdict
  {
    int status = -1;
    std::string err;
    bool given = false; // a verdict line was printed
    bool found = false; // a counter-example or an accepting path was found
    long states = -1;   // states visited, when the check reports them
  };

  // Runs tmc (stopped after `seconds`, status 124 then) on the model and
  // the first property of the file, with the extra options.
  verdict run_verdict(const oracle_config& cfg, const std::string& model,
                      const std::string& prop,
                      const std::vector<std::string>& extra, int seconds = 60);
}

#endif
