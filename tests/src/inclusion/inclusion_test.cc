// Tests of the emptiness check that matches states by inclusion.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tgba_fixtures.hh"
#include "omega/tgbaalgos/gtec/ce.hh"
#include "src/inclusion_check.hh"

namespace
{
  using test::graph;
  using test::zone_node;
  using test::zone_state;

  // Stands for an unbounded upper end of a zone interval: {0, 7, INF} is location 0 with x >= 7.
  const int INF = INT_MAX;

  // Selects the check class that run() constructs; the order must match the names array in
  // name_of.
  enum variant
  {
    PLAIN,
    SUBSET,
    SUPERSET,
    BOTH
  };

  const char* name_of(variant v)
  {
    static const char* names[]
      = {"Cou99", "newSubset", "newSuperset", "newBoth"};
    // Indexes by the enum value, so adding a variant means adding its name at the same position.
    return names[v];
  }

  struct outcome
  {
    bool nonempty;
    // Filled from the check's states() after the search, the count of states it numbered.
    unsigned states;
    // The text print_stats writes, compared whole between variants.
    std::string stats;
    bool has_run;
  };

  // Runs a check and releases it at once; `seed_node` receives the node
  // of the cycle seed.
  outcome run(variant v, const omega::tgba* a, int* seed_node = nullptr,
              const char* opts = "")
  {
    omega::option_map o;
    // opts is a space-free option list such as "!poprem"; the empty default leaves the map empty.
    o.parse_options(opts);
    std::unique_ptr<omega::couvreur99_check> ec;
    switch (v)
      {
      case PLAIN:
        ec.reset(new omega::couvreur99_check(a, o));
        break;
      case SUBSET:
        ec.reset(new omega::couvreur99_check_newSubset(a, o));
        break;
      case SUPERSET:
        ec.reset(new omega::couvreur99_check_newSuperset(a, o));
        break;
      // Catches BOTH.
      default:
        ec.reset(new omega::couvreur99_check_newBoth(a, o));
        break;
      }
    // The status pointer is taken before check() and read only afterwards, while ec still lives,
    // to find the cycle seed.
    const omega::couvreur99_check_status* status = ec->result();
    std::unique_ptr<omega::emptiness_check_result> res(ec->check());
    outcome out;
    out.nonempty = res != nullptr;
    out.states = ec->states();
    out.has_run = false;
    std::ostringstream os;
    ec->print_stats(os);
    out.stats = os.str();
    if (res)
      {
        if (seed_node)
          *seed_node = static_cast<const zone_state*>(status->cycle_seed)->n;
        std::unique_ptr<omega::tgba_run> r(res->accepting_run());
        out.has_run = r != nullptr;
      }
    // Both objects are released before returning, so every zone_state is gone when TearDown counts
    // them.
    ec.reset();
    res.reset();
    return out;
  }

  class Inclusion : public ::testing::Test
  {
  protected:
    // Every Inclusion test must end with all zone_state objects destroyed.
    void TearDown() override { EXPECT_EQ(zone_state::live, 0); }
  };

  // Nodes 0, 1 and 2 with edges 0 -> 1 -> 2 and none from 2. Matching node 2 against node 0 would
  // add a cycle, so each variant must count all three states and report emptiness.
  TEST_F(Inclusion, IncludedSuccessorDoesNotCloseACycle)
  {
    // L -> M with x <= 5, M -> L with x >= 7: (L, x >= 7) is included in
    // (L, x >= 0) but has no successor.
    test::zone_automaton a({{0, 0, INF}, {1, 0, INF}, {0, 7, INF}},
                           {{{1}}, {{2}}, {}});
    for (variant v: {PLAIN, SUBSET, SUPERSET, BOTH})
      {
        outcome o = run(v, &a);
        EXPECT_FALSE(o.nonempty) << name_of(v);
        EXPECT_EQ(o.states, 3u) << name_of(v);
      }
  }

  TEST_F(Inclusion, IncludingSuccessorClosesACycleThroughTheStoredState)
  {
    // (L, x >= 0) is reached again from (L, x >= 5), with the condition on
    // the way back.
    test::acc_conds acc(1);
    // Node 0 is (L, x >= 5), node 1 is M, node 2 is (L, x >= 0); the edge 1 -> 2 carries mark 0.
    test::zone_automaton a({{0, 5, INF}, {1, 0, INF}, {0, 0, INF}},
                           {{{1}}, {{2, bddtrue, acc.mark(0)}}, {}});
    // Setting all_ makes mark 0 the full acceptance, so one marked edge in a cycle is enough.
    a.all_ = acc.all();
    for (variant v: {SUPERSET, BOTH})
      {
        SCOPED_TRACE(name_of(v));
        int seed = -1;
        outcome o = run(v, &a, &seed);
        EXPECT_TRUE(o.nonempty);
        EXPECT_EQ(seed, 0); // the included state, not the successor
        // Node 2 is matched to node 0 and never numbered: two states.
        EXPECT_EQ(o.states, 2u);
        // The automaton's own transitions close no cycle: no run.
        EXPECT_FALSE(o.has_run);
      }
    // Without superset matching node 2 is a new state with no successors, so the language is
    // empty.
    for (variant v: {PLAIN, SUBSET})
      EXPECT_FALSE(run(v, &a).nonempty) << name_of(v);
  }

  TEST_F(Inclusion, NonAcceptingMatchStillEntersTheSuccessor)
  {
    // The match closes a cycle without the condition: the successor gets
    // the next number and its own successors are explored.
    test::acc_conds acc(1);
    // Edges 0 -> 1 -> 2 -> 3 and a marked self-loop on 3; node 2 includes node 0 but the cycle it
    // closes has no mark.
    test::zone_automaton a({{0, 5, INF}, {1, 0, INF}, {0, 0, INF}, {2, 0, 0}},
                           {{{1}}, {{2}}, {{3}}, {{3, bddtrue, acc.mark(0)}}});
    a.all_ = acc.all();
    for (variant v: {SUPERSET, BOTH})
      {
        SCOPED_TRACE(name_of(v));
        int seed = -1;
        outcome o = run(v, &a, &seed);
        EXPECT_TRUE(o.nonempty);
        // The seed is node 3, whose marked self-loop is the accepting cycle, and all four states
        // are numbered.
        EXPECT_EQ(seed, 3);
        EXPECT_EQ(o.states, 4u);
        EXPECT_TRUE(o.has_run);
      }
  }

  TEST_F(Inclusion, SuccessorsIncludedInRemovedStatesAreRemoved)
  {
    // From the initial state: (L1, x >= 5), a dead end; (L1, x >= 7),
    // included in it; twice (L1, x >= 0), which includes it and has an
    // accepting self-loop.
    test::acc_conds acc(1);
    // Node 0 has four edges, to 1, 2, 1 again and 3; nodes 1 and 2 have none.
    test::zone_automaton a(
      {{0, 0, 0}, {1, 5, INF}, {1, 7, INF}, {1, 0, INF}},
      {{{1}, {2}, {1}, {3}}, {}, {}, {{3, bddtrue, acc.mark(0)}}});
    a.all_ = acc.all();
    const struct
    {
      variant v;
      unsigned states;
    } cases[] = {{PLAIN, 4}, {SUBSET, 3}, {SUPERSET, 4}, {BOTH, 3}};
    for (const auto& c: cases)
      for (const char* opts: {"", "!poprem"})
        {
          // The counts must hold with and without "!poprem".
          SCOPED_TRACE(std::string(name_of(c.v)) + " " + opts);
          outcome o = run(c.v, &a, nullptr, opts);
          EXPECT_TRUE(o.nonempty);
          EXPECT_EQ(o.states, c.states);
          EXPECT_TRUE(o.has_run);
        }
  }

  // Checking a second time on the same object must find nothing and leave the printed statistics
  // unchanged, whether the language is empty or not.
  TEST_F(Inclusion, SecondCheckFindsNothingAndChangesNothing)
  {
    test::acc_conds acc(1);
    // An empty language, then one with an accepting self-loop.
    test::zone_automaton empty({{0, 0, INF}, {1, 0, INF}, {0, 7, INF}},
                               {{{1}}, {{2}}, {}});
    test::zone_automaton accepting(
      {{0, 0, 0}, {1, 5, INF}, {1, 7, INF}, {1, 0, INF}},
      {{{1}, {2}, {1}, {3}}, {}, {}, {{3, bddtrue, acc.mark(0)}}});
    accepting.all_ = acc.all();
    for (variant v: {SUBSET, SUPERSET, BOTH})
      for (const test::zone_automaton* a: {&empty, &accepting})
        {
          SCOPED_TRACE(std::string(name_of(v))
                       + (a == &empty ? " empty" : " accepting"));
          std::unique_ptr<omega::couvreur99_check> ec;
          // These checks are built without an option map.
          if (v == SUBSET)
            ec.reset(new omega::couvreur99_check_newSubset(a));
          else if (v == SUPERSET)
            ec.reset(new omega::couvreur99_check_newSuperset(a));
          else
            ec.reset(new omega::couvreur99_check_newBoth(a));
          std::unique_ptr<omega::emptiness_check_result> res(ec->check());
          EXPECT_EQ(res != nullptr, a == &accepting);
          std::ostringstream first;
          ec->print_stats(first);
          std::unique_ptr<omega::emptiness_check_result> again(ec->check());
          EXPECT_FALSE(again);
          std::ostringstream second;
          ec->print_stats(second);
          // Equal statistics text shows the second check numbered or removed no state.
          EXPECT_EQ(second.str(), first.str());
          if (res)
            {
              std::unique_ptr<omega::tgba_run> run(res->accepting_run());
              EXPECT_TRUE(run);
            }
          ec.reset();
        }
  }

  TEST_F(Inclusion, DistinctHashesBehaveLikeCouvreur)
  {
    // The same automata with hashes over the whole zone: no inclusion is
    // ever looked at.
    test::acc_conds acc(1);
    const std::vector<std::pair<std::vector<zone_node>, graph>> automata = {
      {{{0, 0, INF}, {1, 0, INF}, {0, 7, INF}}, {{{1}}, {{2}}, {}}},
      {{{0, 5, INF}, {1, 0, INF}, {0, 0, INF}},
       {{{1}}, {{2, bddtrue, acc.mark(0)}}, {}}},
      {{{0, 0, 0}, {1, 5, INF}, {1, 7, INF}, {1, 0, INF}},
       {{{1}, {2}, {1}, {3}}, {}, {}, {{3, bddtrue, acc.mark(0)}}}},
    };
    for (const auto& p: automata)
      {
        // The false argument gives every state a hash over its whole zone, so states with
        // different zones never fall into one bucket and no inclusion is tested.
        test::zone_automaton a(p.first, p.second, false);
        a.all_ = acc.all();
        outcome plain = run(PLAIN, &a);
        for (variant v: {SUBSET, SUPERSET, BOTH})
          {
            outcome o = run(v, &a);
            EXPECT_EQ(o.nonempty, plain.nonempty) << name_of(v);
            // Not only the verdict but the whole statistics text must equal the plain check's.
            EXPECT_EQ(o.stats, plain.stats) << name_of(v);
          }
      }
  }

  TEST(InclusionMap, MatchesByRelationWithinOneHash)
  {
    // Four zones of location 0: [0, 10], [2, 5], [0, 20] and [30, 40].
    std::vector<zone_node> nodes
      = {{0, 0, 10}, {0, 2, 5}, {0, 0, 20}, {0, 30, 40}};
    std::vector<zone_state*> s;
    for (int i = 0; i < 4; ++i)
      s.push_back(new zone_state(&nodes, i, true));
    // A subset map finds a stored state whose zone includes the probe: [2, 5] lies in [0, 10]; [0,
    // 20] and [30, 40] do not.
    omega::inclusion_map<omega::state_ptr_newSubset_equal> dead;
    dead.insert(s[0], -1);
    EXPECT_EQ(dead.find(s[1])->first, s[0]); // answers 1
    EXPECT_EQ(dead.find(s[2]), nullptr);     // answers 2
    EXPECT_EQ(dead.find(s[3]), nullptr);     // answers 10
    // A superset map finds a stored state included in the probe: [0, 20] includes [0, 10] and
    // yields its value 4; [2, 5] includes neither stored zone.
    omega::inclusion_map<omega::state_ptr_newSuperset_equal> live;
    live.insert(s[0], 4);
    live.insert(s[3], 5);
    EXPECT_EQ(live.find(s[2])->second, 4); // answers 2
    EXPECT_EQ(live.find(s[1]), nullptr);   // answers 1
    // Erasing by s[2] removes the entry of s[0], the one it matches, while s[3]'s entry stays.
    live.erase(s[2]);
    EXPECT_EQ(live.find(s[0]), nullptr);
    EXPECT_EQ(live.find(s[3])->second, 5);
    // Each state made above is released with destroy().
    for (zone_state* z: s)
      z->destroy();
  }
}
