#include "tests/oracle/timed_check.hh"
namespace tmc_oracle
{
  void check_timed_properties(std::uint64_t, const oracle_config&,
                              const network&, const explorer&,
                              const std::string&, seed_report&)
  {
  }
}
