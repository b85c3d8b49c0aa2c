// Magic search and SE05, which behave alike on these automata:
// statistics, runs read off the stacks and computed, resumption, the
// bit-state variants and the automata they refuse.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/check_fixtures.hh"
#include "omega/tgbaalgos/magic.hh"
#include "omega/tgbaalgos/se05.hh"

namespace
{
  using test::edge;
  using test::graph;
  using test::numbers_of;

  // Each row holds the three constructors of one algorithm, so every test below runs the same
  // cases once for magic search and once for SE05. make reads the search from an option map, which
  // may ask for bit-state hashing. make_exact builds the explicit search. make_bsh takes the hash
  // table size as an argument of its own.
  const struct search_kind
  {
    const char* name;
    omega::emptiness_check* (*make)(const omega::tgba*, omega::option_map);
    omega::emptiness_check* (*make_exact)(const omega::tgba*,
                                          omega::option_map);
    omega::emptiness_check* (*make_bsh)(const omega::tgba*, size_t,
                                        omega::option_map);
  } kinds[] = {
    {"magic", omega::magic_search, omega::explicit_magic_search,
     omega::bit_state_hashing_magic_search},
    {"SE05", omega::se05, omega::explicit_se05_search,
     omega::bit_state_hashing_se05_search},
  };

  // Every case gets a fresh automaton and explicit search, and the statistics text must match line
  // for line. A non-empty case also checks the run read off the stacks. Every case then checks
  // that the exhausted search reports nothing more and does no more work.
  TEST(NestedSearches, CountsAndCounterExamples)
  {
    omega::bdd_dict dict;
    for (const search_kind& k: kinds)
      {
        SCOPED_TRACE(k.name);
        test::acc_conds acc(1);
        // With a single condition, all() is just that one mark, put on the transition that closes
        // each accepting cycle.
        bdd a = acc.all();
        // The self-loop cases differ only in the mark: with it the stack reaches 2 nodes for the
        // one state, without it 1. In the last case the graph has 4 transitions but 6 are counted,
        // and the stack reaches 5 nodes for 4 states, so part of the graph is walked again.
        const struct
        {
          const char* name;
          graph g;
          bool nonempty;
          const char* stats;
          std::vector<int> prefix, cycle; // of the run off the stacks
        } cases[] = {
          {"no successor",
           graph{{}},
           false,
           "1 distinct nodes visited\n0 transitions explored\n"
           "1 nodes for the maximal stack depth\n",
           {},
           {}},
          {"accepting self-loop",
           graph{{edge{0, bddtrue, a}}},
           true,
           "1 distinct nodes visited\n1 transitions explored\n"
           "2 nodes for the maximal stack depth\n"
           "1 nodes for the counter example\n",
           {},
           {0}},
          {"plain self-loop",
           graph{{edge{0}}},
           false,
           "1 distinct nodes visited\n1 transitions explored\n"
           "1 nodes for the maximal stack depth\n",
           {},
           {}},
          // The red search starts when the blue one leaves s2.
          {"red search on the way back",
           graph{{edge{1}}, {edge{2, bddtrue, a}}, {edge{3}}, {edge{1}}},
           true,
           "4 distinct nodes visited\n6 transitions explored\n"
           "5 nodes for the maximal stack depth\n"
           "4 nodes for the counter example\n",
           {0},
           {1, 2, 3}},
        };
        for (const auto& c: cases)
          {
            SCOPED_TRACE(c.name);
            auto aut = test::aut_of(dict, c.g, acc);
            std::unique_ptr<omega::emptiness_check> ec(
              k.make_exact(aut.get(), omega::option_map()));
            EXPECT_TRUE(ec->safe());
            std::unique_ptr<omega::emptiness_check_result> res(ec->check());
            // ASSERT rather than EXPECT: a wrong verdict ends the case before res is dereferenced.
            ASSERT_EQ(res != nullptr, c.nonempty);
            EXPECT_EQ(test::stats_of(*ec), c.stats);
            if (res)
              {
                // Asks for the run read off the search stacks; a null return means parse_options
                // accepted the option.
                EXPECT_EQ(res->parse_options("ar:from_stack"), nullptr);
                std::unique_ptr<omega::tgba_run> run(res->accepting_run());
                EXPECT_EQ(numbers_of(run->prefix), c.prefix);
                EXPECT_EQ(numbers_of(run->cycle), c.cycle);
                EXPECT_TRUE(test::replays(aut.get(), run.get()));
                // Nothing else closes a cycle.
                res.reset();
                // The result is released before checking again, and this further check must return
                // null.
                EXPECT_FALSE(
                  std::unique_ptr<omega::emptiness_check_result>(ec->check()));
              }
            // An exhausted search answers no again without work.
            long transitions = test::counter(ec->statistics(), "transitions");
            // For an empty case this is the second check, for a non-empty one the third; the
            // transition counter read just before must not move.
            EXPECT_FALSE(
              std::unique_ptr<omega::emptiness_check_result>(ec->check()));
            EXPECT_EQ(test::counter(ec->statistics(), "transitions"),
                      transitions);
          }
        // int_state::live counts the test states still allocated; once each case's automaton and
        // check are gone it must be back to zero.
        EXPECT_EQ(test::int_state::live, 0);
      }
  }

  // Here make builds the default search, whose run is computed rather than read off the stacks,
  // and the result's statistics count that computation.
  TEST(NestedSearches, ComputedRunAndItsCounters)
  {
    omega::bdd_dict dict;
    for (const search_kind& k: kinds)
      {
        SCOPED_TRACE(k.name);
        test::acc_conds acc(1);
        bdd a = acc.all();
        // s0 -> s1 -> s2 -a-> s3 -> s1, and a dead end s2 -> s4.
        auto aut = test::aut_of(dict,
                                graph{{edge{1}},
                                      {edge{2}},
                                      {edge{4}, edge{3, bddtrue, a}},
                                      {edge{1}},
                                      {}},
                                acc);
        std::unique_ptr<omega::emptiness_check> ec(
          k.make(aut.get(), omega::option_map()));
        std::unique_ptr<omega::emptiness_check_result> res(ec->check());
        ASSERT_TRUE(res);
        std::unique_ptr<omega::tgba_run> run(res->accepting_run());
        EXPECT_EQ(numbers_of(run->prefix), (std::vector<int>{0}));
        EXPECT_EQ(numbers_of(run->cycle), (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(test::replays(aut.get(), run.get()));
        const omega::unsigned_statistics* st = res->statistics();
        // All five states, the dead end s4 included, make up the search space the run is computed
        // over.
        EXPECT_EQ(test::counter(st, "search space states"), 5);
        long cycle = test::counter(st, "(non unique) states for cycle");
        EXPECT_GT(cycle, 0);
        // A second run is equal and counts again.
        std::unique_ptr<omega::tgba_run> run2(res->accepting_run());
        EXPECT_EQ(numbers_of(run2->cycle), numbers_of(run->cycle));
        // The cycle counter adds up across calls to accepting_run, so a second identical run
        // doubles it.
        EXPECT_EQ(test::counter(st, "(non unique) states for cycle"),
                  2 * cycle);
        // Switching to the stacks and back.
        EXPECT_EQ(res->parse_options("ar:from_stack=1"), nullptr);
        // Reading the run off the stacks uses no search space, so the counter drops to 0 and
        // returns to 5 when the computed run is chosen again.
        EXPECT_EQ(test::counter(res->statistics(), "search space states"), 0);
        EXPECT_EQ(res->parse_options("ar:from_stack=0"), nullptr);
        EXPECT_EQ(test::counter(res->statistics(), "search space states"), 5);
      }
  }

  // With no acceptance condition the loop s0 -> s1 -> s0 is still reported as accepting, with an
  // empty prefix and both states in the cycle.
  TEST(NestedSearches, NoAcceptanceCondition)
  {
    omega::bdd_dict dict;
    for (const search_kind& k: kinds)
      {
        SCOPED_TRACE(k.name);
        test::acc_conds acc(0);
        auto aut = test::aut_of(dict, graph{{edge{1}}, {edge{0}}}, acc);
        std::unique_ptr<omega::emptiness_check> ec(
          k.make(aut.get(), omega::option_map()));
        std::unique_ptr<omega::emptiness_check_result> res(ec->check());
        ASSERT_TRUE(res);
        std::unique_ptr<omega::tgba_run> run(res->accepting_run());
        EXPECT_TRUE(run->prefix.empty());
        EXPECT_EQ(numbers_of(run->cycle), (std::vector<int>{0, 1}));
      }
  }

  TEST(NestedSearches, BitStateHashing)
  {
    omega::bdd_dict dict;
    for (const search_kind& k: kinds)
      {
        SCOPED_TRACE(k.name);
        test::acc_conds acc(1);
        bdd a = acc.all();
        // s0 first visits the dead end s1, then s5, which closes an
        // accepting cycle: with one byte, s5 shares the slot of s1 and is
        // taken as visited.
        graph g{{edge{1}, edge{5}}, {}, {}, {}, {}, {edge{0, bddtrue, a}}};
        auto aut = test::aut_of(dict, g, acc);
        omega::option_map o;
        // One byte of bit-state hashing: the check reports itself unsafe and here misses the cycle
        // through s5.
        o.parse_options("bsh=1");
        std::unique_ptr<omega::emptiness_check> ec(k.make(aut.get(), o));
        EXPECT_FALSE(ec->safe());
        std::unique_ptr<omega::emptiness_check_result> res(ec->check());
        EXPECT_FALSE(res);
        // Only s0 and s1 are counted as states, since s5 is taken as already visited.
        EXPECT_EQ(test::counter(ec->statistics(), "states"), 2);

        // Enough room: the cycle is found; the run has no search space.
        o.parse_options("bsh=64");
        // The same map was parsed again, so its bsh value is now 64; the new check replaces the
        // old one.
        ec.reset(k.make(aut.get(), o));
        res.reset(ec->check());
        ASSERT_TRUE(res);
        EXPECT_EQ(test::counter(res->statistics(), "search space states"), -1);
        std::unique_ptr<omega::tgba_run> run(res->accepting_run());
        EXPECT_TRUE(test::replays(aut.get(), run.get()));
        run.reset();
        res.reset();
        ec.reset();
        // aut is still alive here, so a count of zero means the check, its result and the run
        // released every state they held.
        EXPECT_EQ(test::int_state::live, 0);
      }
  }

  // Both constructors refuse an automaton with two acceptance conditions. The bit-state ones also
  // refuse a size of -1 given as an option or 0 given as an argument. Each refusal is a
  // std::invalid_argument.
  TEST(NestedSearches, RefusedAutomataAndSizes)
  {
    omega::bdd_dict dict;
    for (const search_kind& k: kinds)
      {
        SCOPED_TRACE(k.name);
        test::acc_conds two(2);
        auto aut = test::aut_of(dict, graph{{edge{0}}}, two);
        EXPECT_THROW(k.make(aut.get(), omega::option_map()),
                     std::invalid_argument);
        EXPECT_THROW(k.make_bsh(aut.get(), 8, omega::option_map()),
                     std::invalid_argument);
        test::acc_conds one(1);
        auto ok = test::aut_of(dict, graph{{edge{0}}}, one);
        omega::option_map o;
        o.parse_options("bsh=-1");
        EXPECT_THROW(k.make(ok.get(), o), std::invalid_argument);
        EXPECT_THROW(k.make_bsh(ok.get(), 0, omega::option_map()),
                     std::invalid_argument);
        EXPECT_EQ(test::int_state::live, 0);
      }
  }
}
