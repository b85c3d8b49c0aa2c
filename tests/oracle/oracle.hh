// Runs tmc on a generated network and its twins and compares what it says
// with the discrete-time reference and with itself.  Shared by the CI test
// and the long-run tool.
#ifndef TMC_TESTS_ORACLE_ORACLE_HH
#define TMC_TESTS_ORACLE_ORACLE_HH

#include "tests/oracle/lasso.hh"
#include "tests/oracle/network.hh"

#include <cstdint>
#include <string>
#include <vector>

namespace tmc_oracle
{
  // The checks of one seed, as bits.
  enum check_kind : unsigned
  {
    check_reference = 1,      // reachability against the reference
    check_xml = 2,            // the XML form against the text form
    check_arrays = 4,         // channel arrays against scalar channels
    check_records = 8,        // a record against separate variables
    check_guard_order = 16,   // "a || x" against "x || a"
    check_extrapolation = 32, // -e0, -e1, -e2 against the default mode
    check_fast_route = 64,    // -a1 to -a5 against the default route
    check_timed = 128,        // timed properties against integer-time lassos
    check_templates = 256,    // template instances against plain processes
    check_one_run = 512,      // verdicts on a model with one run
    check_scaling = 1024,     // every clock constant times k
    // Every extrapolation mode and two fast routes against the search
    // without extrapolation (-e4), on networks of their own.
    check_exact_search = 2048,
    check_all = 4095
  };

  // Parses a list such as "reference,xml" or "all"; false on an unknown name.
  bool parse_kinds(const std::string& text, unsigned& kinds);

  struct seed_report
  {
    bool skipped = false; // the reference's state space was too large
    std::vector<std::string> failures;
    // Runs that tmc reports on timed properties, each replayed through the
    // reference; those of them that needed half or quarter time units, and
    // those that needed time to converge.
    int replayed = 0;
    int replayed_fine = 0;
    int replayed_converging = 0;
    int replayed_guided = 0; // found only along tmc's zones
    // Timed only by solving the constraints of tmc's run (trace_timing.hh).
    int replayed_solved = 0;
    int timed_pairs = 0;
    int lassos_found = 0;  // pairs on which the reference found a lasso
    int one_run_pairs = 0; // properties asked of one-run models
    // Properties compared with the exact search, and the runs that did not
    // end within the time limit (the property is then skipped when the run
    // is the exact search's, the option alone otherwise).
    int exact_properties = 0;
    int exact_unfinished = 0;
    // The shapes that the network of the exact-search check has.
    std::vector<std::string> shapes;
  };

  struct oracle_config
  {
    std::string tmc;     // path of the program
    std::string workdir; // an existing directory for the model files
    gen_options gen;
    unsigned kinds = check_all;
    int timed_properties = 2; // timed properties per seed
    // What the timed properties of networks may hold.
    property_options props = property_options::wide();
    // The shapes of the exact-search networks, and how long each run of
    // that check may take.
    exact_options exact;
    int exact_seconds = 10;
  };

  seed_report check_seed(std::uint64_t seed, const oracle_config& cfg);
}

#endif
