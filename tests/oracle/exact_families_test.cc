// The drawing of the exact-search networks: the later families keep the
// older draws as they were, each of them is drawn only when it is on, the
// seeds the suite picked still draw the networks it picked them for, and
// the processes that probe a bound ask what they were drawn to ask.
#include "tests/support/run_program.hh"
#include "tests/support/temp_dir.hh"
#include "tests/oracle/oracle.hh"
#include "tests/oracle/tmc_run.hh"

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace
{
  using namespace tmc_oracle;

  exact_options without_later()
  {
    exact_options o;
    o.priorities = o.clock_arrays = o.deep_calls = o.negative_offsets
      = o.diagonal_cuts = o.wide_ints = o.diagonal_copies = o.int_terms
      = o.slot_refs = o.process_vars = false;
    return o;
  }

  bool has_shape(const exact_network& n, const std::string& part)
  {
    for (const std::string& s: n.shapes)
      if (s.find(part) != std::string::npos)
        return true;
    return false;
  }

  bool has_text(const exact_network& n, const std::string& part)
  {
    return write_xta(n).find(part) != std::string::npos;
  }

  struct family
  {
    const char* name;
    bool exact_options::*flag;
    // Whether a network shows the family.
    std::function<bool(const exact_network&)> marked;
  };

  std::vector<family> later_families()
  {
    return {
      {"priorities", &exact_options::priorities,
       [](const exact_network& n) { return has_shape(n, "priorit"); }},
      {"clock-arrays", &exact_options::clock_arrays,
       [](const exact_network& n) { return has_text(n, "void a0("); }},
      {"deep-calls", &exact_options::deep_calls,
       [](const exact_network& n) { return has_text(n, "void d0("); }},
      {"negative-offsets", &exact_options::negative_offsets,
       [](const exact_network& n) { return has_text(n, "y0"); }},
      {"diagonal-cuts", &exact_options::diagonal_cuts,
       [](const exact_network& n) { return has_text(n, "dv"); }},
      {"wide-ints", &exact_options::wide_ints,
       [](const exact_network& n) { return has_text(n, "b0"); }},
      {"diagonal-copies", &exact_options::diagonal_copies,
       [](const exact_network& n) {
         return has_shape(n, "copy into a clock of a diagonal")
                || has_shape(n, "diagonal on a clock copied into before");
       }},
      {"int-terms", &exact_options::int_terms,
       [](const exact_network& n) { return has_text(n, "rec_t"); }},
      {"slot-refs", &exact_options::slot_refs,
       [](const exact_network& n) { return has_text(n, "sr_t"); }},
      {"process-vars", &exact_options::process_vars,
       [](const exact_network& n) { return has_text(n, "pw[2]"); }},
    };
  }

  // The texts of the seeds' networks, hashed (FNV-1a).
  std::uint64_t text_hash(const std::vector<std::uint64_t>& seeds,
                          const exact_options& opt)
  {
    std::uint64_t h = 14695981039346656037ULL;
    for (std::uint64_t seed: seeds)
      for (char c: write_xta(generate_exact(seed, opt)))
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
  }
}

// Seeds reported before the later families existed must still draw their
// networks: seeds 1 to 300 without them, as the drawing gave them then.
TEST(ExactFamilies, OlderSeedsDrawTheirNetworks)
{
  std::vector<std::uint64_t> seeds;
  for (std::uint64_t seed = 1; seed <= 300; ++seed)
    seeds.push_back(seed);
  EXPECT_EQ(text_hash(seeds, without_later()), 15805013604594962800ULL);
}

// The seeds that Oracle.ExtrapolationMatchesExactSearch runs first, one for
// each family on which tmc once failed, still draw those networks: the
// first seven without the families added after they were picked, as that
// test runs them, and the seeds of the references to slots.  When a change
// of the drawing moves this, pick the seeds again: each must show its
// family's fault on a build that has it.
TEST(ExactFamilies, TheSuiteSeedsDrawTheirNetworks)
{
  exact_options picked;
  picked.slot_refs = picked.process_vars = false;
  EXPECT_EQ(text_hash({1044, 214, 8, 263, 2556, 245, 1152}, picked),
            11093645756943720426ULL);
  EXPECT_EQ(text_hash({3112, 3068, 1977}, exact_options()),
            5401446284739178136ULL);
}

// Each later family, switched off while the others are drawn always, leaves
// no mark; drawn always alone, it marks most networks.
TEST(ExactFamilies, EachFamilyIsDrawnOnlyWhenOn)
{
  for (const family& f: later_families())
    {
      exact_options others;
      others.later_percent = 100;
      others.*f.flag = false;
      exact_options alone = without_later();
      alone.later_percent = 100;
      alone.*f.flag = true;
      int marked = 0;
      for (std::uint64_t seed = 1; seed <= 100; ++seed)
        {
          EXPECT_FALSE(f.marked(generate_exact(seed, others)))
            << f.name << " drawn while off, seed " << seed;
          marked += f.marked(generate_exact(seed, alone));
        }
      EXPECT_GE(marked, 50) << f.name;
    }
}

// A network that does not draw a later family, with the families drawn as
// often as by default, is the one drawn with that family turned off: a
// family that is not drawn takes no number from the others' streams, so
// adding one keeps every older seed that does not draw it.
TEST(ExactFamilies, AFamilyNotDrawnLeavesTheNetworkAsItWas)
{
  for (const family& f: later_families())
    {
      exact_options without;
      without.*f.flag = false;
      int drawn = 0;
      for (std::uint64_t seed = 1; seed <= 150; ++seed)
        {
          exact_network n = generate_exact(seed, exact_options());
          if (f.marked(n))
            ++drawn;
          else
            EXPECT_EQ(write_xta(n), write_xta(generate_exact(seed, without)))
              << f.name << ", seed " << seed;
        }
      // Drawn in some networks, not in most.
      EXPECT_GT(drawn, 0) << f.name;
      EXPECT_LT(drawn, 100) << f.name;
    }
}

namespace
{
  // Under the sanitizers tmc runs several times slower: fewer seeds.
#ifdef TMC_ORACLE_SANITIZED
  constexpr int probe_seeds = 6;
#else
  constexpr int probe_seeds = 20;
#endif

  // A family's process that waits and then, where time cannot pass,
  // compares a clock with what it was drawn to compare with: `reached`
  // names the location of the comparison and `passed` the one behind it,
  // which the search without extrapolation reaches in at most `most`
  // percent of the seeds.
  struct probe
  {
    const char* name;
    bool exact_options::*flag;
    const char *reached, *passed;
    int most;
  };
}

// The integer terms' probe and the first instance of the references to
// slots, each drawn alone in the networks: the search without
// extrapolation reaches their comparisons in most seeds, so that the
// properties that ask about them ask about a bound.  The probe never
// passes its comparison, which it draws false on the values it sets; the
// instance passes only where it is drawn true, or where a back edge moves
// its clock first.
TEST(ExactFamilies, ProbesReachTheirComparisonsWhichMostlyFail)
{
  const probe probes[] = {
    {"int-terms", &exact_options::int_terms, "Probe.l1", "Probe.l2", 0},
    {"slot-refs", &exact_options::slot_refs, "R0.l2", "R0.l3", 40},
  };
  tmc_test::temp_dir dir;
  ASSERT_FALSE(dir.path().empty());
  oracle_config cfg;
  cfg.tmc = tmc_test::tmc_path();
  std::string model = dir.path() + "/probe.xta", prop = dir.path() + "/p.q";
  for (const probe& p: probes)
    {
      exact_options alone = without_later();
      alone.later_percent = 100;
      alone.*p.flag = true;
      int reached = 0, passed = 0;
      for (std::uint64_t seed = 1; seed <= probe_seeds; ++seed)
        {
          std::ofstream(model) << write_xta(generate_exact(seed, alone));
          auto finds = [&](const char* location) {
            std::ofstream(prop) << "-Exists <> \"" << location << "\"\n";
            verdict v = run_verdict(cfg, model, prop, {"-e4"}, 10);
            EXPECT_TRUE(v.status == 0 && v.given)
              << p.name << ", seed " << seed << ": status " << v.status;
            return v.found;
          };
          reached += finds(p.reached);
          bool through = finds(p.passed);
          passed += through;
          EXPECT_TRUE(p.most > 0 || !through) << p.name << ", seed " << seed;
        }
      EXPECT_GE(4 * reached, 3 * probe_seeds) << p.name;
      EXPECT_LE(100 * passed, p.most * probe_seeds) << p.name;
    }
}
