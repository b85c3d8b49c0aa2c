// Seeded random networks run through tmc: reachability against the
// discrete-time reference, and metamorphic twins that must agree with the
// plain text form.
#include "tests/support/run_program.hh"
#include "tests/support/temp_dir.hh"
#include "tests/oracle/oracle.hh"

#include <vector>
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

  // The checks `kinds` on networks drawn with `gen`, one timed property a
  // seed.
  oracle_config checks(unsigned kinds, gen_options gen = {})
  {
    oracle_config cfg;
    cfg.gen = gen;
    cfg.kinds = kinds;
    cfg.timed_properties = 1;
    return cfg;
  }

  // Runs the seeds as `cfg` says; every failure is reported with its
  // seed, which "scripts/oracle --from SEED --count 1 --kinds KIND"
  // replays.
  void run_seeds(const std::vector<std::uint64_t>& seeds, oracle_config cfg)
  {
    tmc_test::temp_dir dir;
    ASSERT_FALSE(dir.path().empty());
    cfg.tmc = tmc_test::tmc_path();
    cfg.workdir = dir.path();
    int pairs = 0, replayed = 0, exact = 0, unfinished = 0;
    for (std::uint64_t seed: seeds)
      {
        seed_report r = check_seed(seed, cfg);
        for (const std::string& f: r.failures)
          ADD_FAILURE() << f;
        pairs += r.timed_pairs;
        replayed += r.replayed;
        exact += r.exact_properties;
        unfinished += r.exact_unfinished;
      }
    if (cfg.kinds & check_timed)
      {
        testing::Test::RecordProperty("pairs", pairs);
        testing::Test::RecordProperty("replayed", replayed);
      }
    if (cfg.kinds & check_exact_search)
      {
        testing::Test::RecordProperty("properties", exact);
        testing::Test::RecordProperty("unfinished", unfinished);
      }
  }

  // `count` seeds from `from`, fewer under the sanitizers.
  void run_seeds(std::uint64_t from, int count, oracle_config cfg)
  {
    std::vector<std::uint64_t> seeds;
    for (std::uint64_t seed = from; seed < from + count / scale; ++seed)
      seeds.push_back(seed);
    run_seeds(seeds, cfg);
  }

  void run_seeds(std::uint64_t from, int count, unsigned kinds,
                 gen_options gen = {})
  {
    run_seeds(from, count, checks(kinds, gen));
  }
}

TEST(Oracle, ReachabilityMatchesTheReference)
{
  run_seeds(1, 200, check_reference);
}

TEST(Oracle, XmlFormMatchesTextForm)
{
  run_seeds(1001, 60, check_xml);
}

TEST(Oracle, ExtrapolationModesAgree)
{
  run_seeds(2001, 40, check_extrapolation);
}

TEST(Oracle, ScalarChannelsMatchPlainChannelArrays)
{
  run_seeds(3001, 80, check_arrays);
}

TEST(Oracle, TemplateInstancesMatchPlainProcesses)
{
  run_seeds(3201, 60, check_templates);
}

TEST(Oracle, BroadcastAndUrgentChannelArraysMatchTheReference)
{
  run_seeds(3501, 80, check_reference | check_arrays);
}

TEST(Oracle, SeparateVariablesMatchARecord)
{
  run_seeds(100701, 60, check_records);
}

TEST(Oracle, DisjunctionOrderDoesNotMatter)
{
  run_seeds(5001, 60, check_guard_order);
}

TEST(Oracle, FastRouteMatchesDefaultRoute)
{
  run_seeds(6001, 30, check_fast_route);
}

namespace
{
  // Two timed properties a seed, drawn as `props`.
  oracle_config timed_checks(const property_options& props)
  {
    oracle_config cfg = checks(check_timed);
    cfg.timed_properties = 2;
    cfg.props = props;
    return cfg;
  }
}

TEST(Oracle, TimedPropertiesAgreeWithIntegerTimeLassos)
{
  run_seeds(7001, 80, timed_checks(property_options()));
}

// Lower bounds, SU and SR, next, bounds below zero and clock atoms too:
// the runs tmc reports are replayed, timed by their constraints where a
// search over delays finds no timing.
TEST(Oracle, WideTimedPropertiesAgreeWithIntegerTimeLassos)
{
  run_seeds(9001, 20, timed_checks(property_options::wide()));
}

// Models with exactly one run: tmc must find an accepting path for exactly
// one of a property and its negation, the one the run satisfies, on both
// routes and with the model and the property scaled in time.
TEST(Oracle, OneRunModelsAgreeWithTheirRun)
{
  run_seeds(8001, 40, check_one_run);
}

// Networks whose search without extrapolation ends, drawn with clocks
// compared both ways round with constants, variables and select variables,
// set to constants and integers, copied (in one update, in functions, with
// reference parameters, in loops, across binary and broadcast
// synchronisations) and read by diagonals and by clock atoms of the
// property, and with the later families (priorities, clock arrays by
// reference, deep calls, negative offsets, diagonal cuts, wide integers,
// copies into diagonals, integer terms, references to slots that hold
// what their type forbids, process variables in properties): the default
// mode, -e0, -e1, -e2, -a3 and -a2 give the verdict of -e4 on three or
// four properties a seed.  A run of -e4 that does not end within 10 s
// skips its property; each failure names its seed and how to replay it.
// First, in every build, a seed for each family on which tmc once gave
// another verdict or a false error (priorities, clock arrays, deep calls,
// negative offsets, a diagonal against a variable and one against a select
// variable, wide integers), drawn without the families added after they
// were picked, so that they keep their networks, and one of the
// references to slots (a bool element through a bool reference); then,
// outside the sanitizers, another of those (a field of a whole record
// handed on to a function as a copy's offset) and 18 seeds that draw each
// later family five to seven times, among them a meta bool element through
// a bool reference (1977).
TEST(Oracle, ExtrapolationMatchesExactSearch)
{
  oracle_config cfg = checks(check_exact_search);
  oracle_config picked = cfg;
  picked.exact.slot_refs = picked.exact.process_vars = false;
  run_seeds({1044, 214, 8, 263, 2556, 245, 1152}, picked);
  run_seeds({3112}, cfg);
  if (scale == 1)
    {
      run_seeds({3068}, cfg);
      run_seeds(1968, 18, cfg);
    }
}
