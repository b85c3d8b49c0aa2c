// Verdict runs of tmc for the oracle checks.
#include "tests/oracle/tmc_run.hh"

#include "tests/support/run_program.hh"
#include "tests/oracle/oracle.hh"

#include <regex>

namespace tmc_oracle
{
  verdict run_verdict(const oracle_config& cfg, const std::string& model,
                      const std::string& prop,
                      const std::vector<std::string>& extra, int seconds)
  {
    std::vector<std::string> argv{"/usr/bin/timeout", std::to_string(seconds),
                                  cfg.tmc, model, prop};
    // The extra options go after the model and the property file, so tmc reads them after both
    // paths.
    argv.insert(argv.end(), extra.begin(), extra.end());
    tmc_test::program_result r = tmc_test::run_program(argv);
    verdict v;
    v.status = r.status;
    v.err = r.err;
    bool violated
      = r.out.find("A counter example is found") != std::string::npos;
    bool accepted
      = r.out.find("An accepting path is found") != std::string::npos;
    bool holds = r.out.find("No counter example is found") != std::string::npos;
    bool rejected
      = r.out.find("No accepting path is found") != std::string::npos;
    // A verdict counts as given when any of the four lines appears; only the two positive ones set
    // `found`. For example, "No accepting path is found" gives given true and found false.
    v.given = violated || accepted || holds || rejected;
    v.found = violated || accepted;
    // The pattern is compiled once for all calls; without a match, `states` keeps -1.
    static const std::regex states_re("(\\d+) unique states visited");
    std::smatch m;
    if (std::regex_search(r.out, m, states_re))
      v.states = std::stol(m[1]);
    return v;
  }
}
