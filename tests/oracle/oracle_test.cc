// Seeded random networks run through tmc: reachability against the
// discrete-time reference, and metamorphic twins that must agree with the
// plain text form.
#include "tests/common/run_program.hh"
#include "tests/common/temp_dir.hh"
#include "tests/oracle/oracle.hh"

#include <gtest/gtest.h>

namespace
{
  using namespace tmc_oracle;

  // Under the sanitizers tmc runs several times slower: fewer seeds.
#ifdef TMC_ORACLE_SANITIZED
  constexpr int scale = 5;
#else
  constexpr int scale = 1;
#endif

  // Runs `count` seeds from `from` with the given checks; every failure is
  // reported with its seed, which "scripts/oracle --from SEED --count 1
  // --kinds KIND" replays (with --no-special-arrays for the tests that use
  // scalar_special_channels()).
  void run_seeds(std::uint64_t from, int count, unsigned kinds,
                 gen_options gen = {})
  {
    tmc_test::temp_dir dir;
    ASSERT_FALSE(dir.path().empty());
    oracle_config cfg;
    cfg.tmc = tmc_test::tmc_path();
    cfg.workdir = dir.path();
    cfg.gen = gen;
    cfg.kinds = kinds;
    for (std::uint64_t seed = from; seed < from + count / scale; ++seed)
      {
        seed_report r = check_seed(seed, cfg);
        for (const std::string& f : r.failures)
          ADD_FAILURE() << f;
      }
  }

  // Until channel arrays keep their kind, random models use broadcast and
  // urgent channels as scalars only.
  gen_options scalar_special_channels()
  {
    gen_options g;
    g.special_arrays = false;
    return g;
  }
}

TEST(Oracle, ReachabilityMatchesTheReference)
{
  run_seeds(1, 200, check_reference, scalar_special_channels());
}

TEST(Oracle, XmlFormMatchesTextForm)
{
  run_seeds(1001, 60, check_xml, scalar_special_channels());
}

TEST(Oracle, ExtrapolationModesAgree)
{
  run_seeds(2001, 40, check_extrapolation, scalar_special_channels());
}

TEST(Oracle, ScalarChannelsMatchPlainChannelArrays)
{
  run_seeds(3001, 80, check_arrays, scalar_special_channels());
}

TEST(Oracle, TemplateInstancesMatchPlainProcesses)
{
  run_seeds(3201, 60, check_templates, scalar_special_channels());
}

// Twins that fail today for known faults; each test comes back once its
// fault is mended (and with the first one, the tests above may drop
// scalar_special_channels()).

TEST(Oracle, BroadcastAndUrgentChannelArraysMatchTheReference)
{
  GTEST_SKIP() << "broadcast and urgent channel arrays lose their kind: an "
                  "element of a broadcast array synchronises as a binary "
                  "channel (a sender with no receiver is blocked)";
  run_seeds(3501, 80, check_reference | check_arrays);
}

TEST(Oracle, SeparateVariablesMatchARecord)
{
  GTEST_SKIP() << "record fields are range-checked against the range of the "
                  "first field (status 202 on a value that fits its own "
                  "field)";
  run_seeds(100701, 60, check_records, scalar_special_channels());
}

TEST(Oracle, DisjunctionOrderDoesNotMatter)
{
  GTEST_SKIP() << "a guard \"x >= 2 || v < 2\" is refused as a constraint "
                  "while \"v < 2 || x >= 2\" is accepted";
  run_seeds(5001, 60, check_guard_order, scalar_special_channels());
}

TEST(Oracle, FastRouteMatchesDefaultRoute)
{
  GTEST_SKIP() << "the fast route (-a1 to -a5) is not wired into the program "
                  "yet";
  run_seeds(6001, 30, check_fast_route, scalar_special_channels());
}

TEST(Oracle, TimedPropertiesAgreeWithIntegerTimeLassos)
{
  tmc_test::temp_dir dir;
  ASSERT_FALSE(dir.path().empty());
  oracle_config cfg;
  cfg.tmc = tmc_test::tmc_path();
  cfg.workdir = dir.path();
  cfg.gen = scalar_special_channels();
  cfg.kinds = check_timed;
  cfg.timed_properties = 2;
  int pairs = 0, unconfirmed = 0;
  for (std::uint64_t seed = 7001; seed < 7001 + 80 / scale; ++seed)
    {
      seed_report r = check_seed(seed, cfg);
      for (const std::string& f : r.failures)
        ADD_FAILURE() << f;
      pairs += r.timed_pairs;
      unconfirmed += r.unconfirmed;
    }
  // Runs that tmc reports and the integer-time search does not find are
  // not faults by themselves (they may need non-integer delays or longer
  // lassos); they are only counted.
  RecordProperty("pairs", pairs);
  RecordProperty("unconfirmed", unconfirmed);
}
