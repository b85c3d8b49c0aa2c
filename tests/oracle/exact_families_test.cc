// The drawing of the exact-search networks: the later families keep the
// older draws as they were, each of them is drawn only when it is on, and
// the seeds the suite picked still draw the networks it picked them for.
#include "tests/oracle/network.hh"

#include <cstdint>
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
  EXPECT_EQ(text_hash({3112, 3021, 3068}, exact_options()),
            7539526096542674990ULL);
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
