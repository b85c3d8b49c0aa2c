// The long-run tool: checks a range of seeds and prints the failing ones
// and "N passed, M failed".
#include <algorithm>
#include "tests/oracle/one_run.hh"
#include "tests/oracle/oracle.hh"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace
{
  // Printed after every rejected argument. The first form runs the checks; each of the three show
  // forms prints one network for a seed and exits at once.
  const char usage[]
    = "usage: tmc_oracle --tmc PATH [--from SEED] [--count N] [--jobs J]\n"
      "                  [--kinds LIST] [--properties K] "
      "[--no-special-arrays]\n"
      "                  [--no-or-guards] [--without FAMILIES]\n"
      "                  [--later-percent P] [--seconds S] [--verbose]\n"
      "       tmc_oracle [--no-special-arrays] [--no-or-guards] [--form F]\n"
      "                  --show SEED\n"
      "       tmc_oracle --show-one-run SEED\n"
      "       tmc_oracle [--without FAMILIES] [--later-percent P]\n"
      "                  --show-exact SEED\n"
      "F: plain (default), xml, scalars, record, swapped, templates\n"
      "LIST: all (default) or a comma-separated list of reference, xml,\n"
      "arrays, records, guard-order, extrapolation, fast-route, timed,\n"
      "templates, one-run, scaling, exact-search\n"
      "FAMILIES: shapes the exact-search networks go without, a\n"
      "comma-separated list of clock-right, sets, diagonals, copies,\n"
      "functions, syncs, property-clocks and the later families\n"
      "priorities, clock-arrays, deep-calls, negative-offsets,\n"
      "diagonal-cuts, wide-ints, diagonal-copies, int-terms, slot-refs,\n"
      "process-vars; P: how often in percent a network draws each later\n"
      "family (35 by default); S: the time limit of each run of that check\n"
      "(10 s by default)\n";

  // Accepts only a non-empty string that strtoull reads to its end in base 10. For example, "12x"
  // leaves out at 12 but returns false, and "" returns false.
  bool number(const char* s, unsigned long long& out)
  {
    char* end = nullptr;
    out = std::strtoull(s, &end, 10);
    return *s && end && !*end;
  }
}

int main(int argc, char** argv)
{
  tmc_oracle::oracle_config cfg;
  // Defaults: seeds 1 to 100 on two threads, two timed properties a seed, a 10 s limit per
  // exact-search run, and each later family drawn 35% of the time.
  unsigned long long from = 1, count = 100, jobs = 2, props = 2, seconds = 10,
                     percent = 35;
  bool verbose = false, xml = false;
  // The form that --show writes. Options take effect in the order they are parsed, and --show
  // writes and exits as soon as it is read, so --form, --no-special-arrays and --no-or-guards
  // count only when they come before it.
  tmc_oracle::form shown;
  for (int i = 1; i < argc; ++i)
    {
      std::string a = argv[i];
      // An option that needs a value but is last on the line does not match its branch. String
      // options then reach the usage error; numeric options are rejected below.
      bool has_value = i + 1 < argc;
      // Numeric options only record where their value goes here; the value is parsed and checked
      // after the branch chain.
      unsigned long long* target = nullptr;
      if (a == "--tmc" && has_value)
        cfg.tmc = argv[++i];
      else if (a == "--kinds" && has_value)
        {
          if (!tmc_oracle::parse_kinds(argv[++i], cfg.kinds))
            {
              std::cerr << "unknown check kind in " << argv[i] << "\n" << usage;
              return 1;
            }
        }
      else if (a == "--no-special-arrays")
        cfg.gen.special_arrays = false;
      else if (a == "--no-or-guards")
        cfg.gen.or_guards = false;
      else if (a == "--show" && has_value)
        {
          unsigned long long seed;
          if (!number(argv[++i], seed))
            {
              std::cerr << usage;
              return 1;
            }
          tmc_oracle::network n = tmc_oracle::generate(seed, cfg.gen);
          std::cout << (xml ? tmc_oracle::write_xml(n, shown)
                            : tmc_oracle::write_xta(n, shown));
          return 0;
        }
      else if (a == "--without" && has_value)
        {
          if (!tmc_oracle::parse_exact_families(argv[++i], cfg.exact))
            {
              std::cerr << "unknown family in " << argv[i] << "\n" << usage;
              return 1;
            }
        }
      else if (a == "--show-exact" && has_value)
        {
          unsigned long long seed;
          if (!number(argv[++i], seed))
            {
              std::cerr << usage;
              return 1;
            }
          // Only a --later-percent given earlier on the line is seen here.
          cfg.exact.later_percent = static_cast<int>(percent);
          std::cout << tmc_oracle::write_xta(
            tmc_oracle::generate_exact(seed, cfg.exact));
          return 0;
        }
      else if (a == "--show-one-run" && has_value)
        {
          unsigned long long seed;
          if (!number(argv[++i], seed))
            {
              std::cerr << usage;
              return 1;
            }
          // The network comes from a seed word drawn from this generator, not from the seed
          // itself.
          tmc_oracle::rng r = tmc_oracle::one_run_rng(seed);
          std::cout << tmc_oracle::write_xta(
            tmc_oracle::one_run_network(tmc_oracle::seed_word(r)));
          return 0;
        }
      else if (a == "--form" && has_value)
        {
          std::string f = argv[++i];
          // Every --form sets all five flags again, so the last --form wins; "plain" clears them
          // all.
          shown.scalar_channels = f == "scalars";
          shown.record = f == "record";
          shown.swap_or = f == "swapped";
          shown.templates = f == "templates";
          xml = f == "xml";
          if (f != "plain" && !xml && !shown.scalar_channels && !shown.record
              && !shown.swap_or && !shown.templates)
            {
              std::cerr << usage;
              return 1;
            }
        }
      else if (a == "--verbose")
        verbose = true;
      else if (a == "--from")
        target = &from;
      else if (a == "--count")
        target = &count;
      else if (a == "--jobs")
        target = &jobs;
      else if (a == "--properties")
        target = &props;
      else if (a == "--seconds")
        target = &seconds;
      else if (a == "--later-percent")
        target = &percent;
      else
        {
          std::cerr << usage;
          return 1;
        }
      // Rejects a missing or non-numeric value. It also rejects a percent above 100, which can
      // only change on --later-percent.
      if (target
          && !(has_value && number(argv[++i], *target) && percent <= 100))
        {
          std::cerr << "bad number for " << a << "\n" << usage;
          return 1;
        }
    }
  // A tmc path is required. Zero jobs would start no worker and check no seed.
  if (cfg.tmc.empty() || jobs == 0)
    {
      std::cerr << usage;
      return 1;
    }
  cfg.timed_properties = static_cast<int>(props);
  cfg.exact_seconds = static_cast<int>(seconds);
  cfg.exact.later_percent = static_cast<int>(percent);
  // mkdtemp fills in the X characters in place, so pattern then names the created directory. That
  // directory becomes the root of the per-worker directories.
  char pattern[] = "/tmp/tmc-oracle-XXXXXX";
  if (!mkdtemp(pattern))
    {
      std::perror("mkdtemp");
      return 1;
    }
  std::string root = pattern;
  // Shared seed counter. Each next++ claims one offset, so every seed in [from, from + count) is
  // checked by exactly one worker, in no fixed order.
  std::atomic<unsigned long long> next{0};
  std::mutex out_mutex;
  // All tallies below, failing and shapes are touched only under out_mutex.
  unsigned long long passed = 0, failed = 0, skipped = 0;
  long long replayed = 0, replayed_fine = 0, converging = 0, guided = 0,
            solved = 0, pairs = 0, lassos = 0;
  long long one_run_pairs = 0;
  long long exact_properties = 0, exact_unfinished = 0;
  // Per shape of the exact-search networks: seeds that drew it, and
  // failing seeds that drew it.
  std::map<std::string, std::pair<long long, long long>> shapes;
  std::vector<unsigned long long> failing;
  std::vector<std::thread> workers;
  for (unsigned long long j = 0; j < jobs; ++j)
    workers.emplace_back([&, j] {
      // Each worker has its own copy of the configuration and its own directory, root/j, so
      // concurrent tmc runs do not share files.
      tmc_oracle::oracle_config mine = cfg;
      mine.workdir = root + "/" + std::to_string(j);
      std::filesystem::create_directories(mine.workdir);
      for (unsigned long long k; (k = next++) < count;)
        {
          // For example, with from 1 and count 100, k runs from 0 to 99 and gives seeds 1 to 100.
          std::uint64_t seed = from + k;
          tmc_oracle::seed_report r = tmc_oracle::check_seed(seed, mine);
          // Held for the tallies and the printing, so the failure lines of two seeds never
          // interleave.
          std::lock_guard<std::mutex> lock(out_mutex);
          replayed += r.replayed;
          replayed_fine += r.replayed_fine;
          converging += r.replayed_converging;
          guided += r.replayed_guided;
          solved += r.replayed_solved;
          pairs += r.timed_pairs;
          lassos += r.lassos_found;
          one_run_pairs += r.one_run_pairs;
          exact_properties += r.exact_properties;
          exact_unfinished += r.exact_unfinished;
          for (const std::string& sh: r.shapes)
            {
              // A seed adds one to every shape it drew, and also one to that shape's failing count
              // when it has any failure.
              ++shapes[sh].first;
              if (!r.failures.empty())
                ++shapes[sh].second;
            }
          // A seed whose network is too large for the reference may still
          // have failed on its one-run model.
          if (r.failures.empty() && r.skipped)
            ++skipped;
          else if (r.failures.empty())
            ++passed;
          else
            {
              ++failed;
              failing.push_back(seed);
              for (const std::string& f: r.failures)
                std::cout << f << "\n";
              std::cout.flush();
            }
          // The total is taken under the lock, so each multiple of 500 is reported exactly once.
          if (verbose && (passed + failed + skipped) % 500 == 0)
            std::cerr << passed + failed + skipped << " seeds done\n";
        }
    });
  for (std::thread& t: workers)
    t.join();
  // Removed only after every worker has joined, since the workers still write into it until then.
  std::filesystem::remove_all(root);
  // A summary is printed only for the check kinds that were selected.
  if (cfg.kinds & tmc_oracle::check_timed)
    std::cout << pairs << " model-property pairs, " << lassos
              << " with a lasso of the reference (each confirmed by tmc), "
              << replayed << " runs reported by tmc replayed on the reference ("
              << replayed_fine << " of them in half or quarter time units, "
              << converging << " with time converging, " << guided
              << " guided by tmc's zones, " << solved
              << " timed by solving their constraints)\n";
  if (cfg.kinds & tmc_oracle::check_one_run)
    std::cout << one_run_pairs
              << " properties of one-run models, each asked with its "
                 "negation on both routes and scaled in time\n";
  if (cfg.kinds & tmc_oracle::check_exact_search)
    {
      std::cout << exact_properties
                << " properties of exact-search networks compared with -e4, "
                << exact_unfinished << " runs did not end within " << seconds
                << " s\nshapes drawn (seeds, failing seeds):\n";
      for (const auto& sh: shapes)
        std::cout << "  " << sh.first << ": " << sh.second.first << ", "
                  << sh.second.second << "\n";
    }
  if (skipped)
    std::cout << skipped << " seeds skipped (state space too large)\n";
  // Workers append seeds in completion order, so the list is sorted before printing.
  std::sort(failing.begin(), failing.end());
  if (!failing.empty())
    {
      std::cout << "failing seeds:";
      for (unsigned long long s: failing)
        std::cout << " " << s;
      std::cout << "\n";
    }
  std::cout << passed << " passed, " << failed << " failed\n";
  // Skipped seeds do not count as failures for the exit status.
  return failed ? 1 : 0;
}
