// Timed properties of a generated network against integer-time lassos of
// the reference.
#ifndef TMC_TESTS_ORACLE_TIMED_CHECK_HH
#define TMC_TESTS_ORACLE_TIMED_CHECK_HH

#include "tests/oracle/oracle.hh"
#include "tests/oracle/reference.hh"
#include "tests/oracle/tmc_run.hh"

namespace tmc_oracle
{
  // Draws cfg.timed_properties random timed properties over the network's
  // locations, variables and clocks, asks tmc for each and searches the
  // reference for a lasso that violates (with -Exists: satisfies) it.  A
  // lasso that tmc misses is a failure; so is a run that tmc reports (with
  // -c) that the reference cannot take, or on which no timing makes the
  // property fail (hold).  The other route and the network and property
  // scaled in time must give the same verdict.
  void check_timed_properties(std::uint64_t seed, const oracle_config& cfg,
                              const network& n, const explorer& ref,
                              const std::string& model, seed_report& report);
}

#endif
