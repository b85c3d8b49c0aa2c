// Tests of the free lists and of the BDD variable allocator.
#include <gtest/gtest.h>

#include <bdd.h>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "omega/misc/bddalloc.hh"
#include "omega/misc/freelist.hh"

namespace
{
  typedef std::vector<std::pair<int, int>> runs;

  // A free list whose fresh numbers start at `next_`, with a view of its
  // runs.
  class test_list : public omega::free_list
  {
  public:
    explicit test_list(const runs& init = runs(), int next = 100)
      : next_(next)
    {
      for (auto& r: init)
        insert(r.first, r.second);
    }

    runs intervals() const
    {
      return runs(intervals_.begin(), intervals_.end());
    }

    int extended = 0;

    void remove_in_first_run(int first, int n)
    {
      remove(intervals_.begin(), first, n);
    }

  protected:
    int extend(int n) override
    {
      ++extended;
      int res = next_;
      next_ += n;
      return res;
    }

  private:
    int next_;
  };

  TEST(FreeList, BestFitTakesTheLowEndOfTheSmallestRun)
  {
    struct
    {
      runs before;
      int n;
      int got;
      runs after;
    } cases[] = {
      {{{0, 2}}, 1, 0, {{1, 1}}},
      // An exact fit wins at once.
      {{{0, 3}, {10, 2}, {20, 5}}, 2, 10, {{0, 3}, {20, 5}}},
      // Equal candidates: the earlier one.
      {{{0, 3}, {10, 4}, {20, 3}}, 2, 0, {{2, 1}, {10, 4}, {20, 3}}},
      {{{0, 5}, {10, 3}}, 2, 10, {{0, 5}, {12, 1}}},
      // Nothing fits: fresh numbers, the list is untouched.
      {{{0, 1}, {5, 1}}, 2, 100, {{0, 1}, {5, 1}}},
      {{}, 1, 100, {}},
    };
    for (auto& c: cases)
      {
        test_list l(c.before);
        EXPECT_EQ(l.register_n(c.n), c.got);
        EXPECT_EQ(l.intervals(), c.after);
        EXPECT_EQ(l.extended, c.got == 100 ? 1 : 0);
      }
  }

  TEST(FreeList, InsertMergesTouchingAndOverlappingRuns)
  {
    struct
    {
      runs before;
      std::pair<int, int> added;
      runs after;
    } cases[] = {
      {{}, {4, 2}, {{4, 2}}},
      {{{0, 1}}, {2, 1}, {{0, 1}, {2, 1}}},
      {{{0, 1}, {2, 1}}, {1, 1}, {{0, 3}}},
      {{{5, 2}}, {0, 2}, {{0, 2}, {5, 2}}},
      {{{5, 2}}, {3, 2}, {{3, 4}}},
      {{{5, 2}}, {7, 3}, {{5, 5}}},
      {{{5, 2}}, {5, 1}, {{5, 2}}},
      // One run swallows several.
      {{{0, 2}, {4, 1}, {6, 1}, {10, 2}}, {1, 6}, {{0, 7}, {10, 2}}},
      {{{2, 2}, {6, 2}}, {0, 12}, {{0, 12}}},
    };
    for (auto& c: cases)
      {
        test_list l(c.before);
        l.release_n(c.added.first, c.added.second);
        EXPECT_EQ(l.intervals(), c.after)
          << "adding (" << c.added.first << ", " << c.added.second << ")";
      }
  }

  TEST(FreeList, RemoveCutsAcrossRuns)
  {
    struct
    {
      runs before;
      std::pair<int, int> removed;
      runs after;
    } cases[] = {
      {{{0, 8}, {9, 2}, {14, 6}}, {5, 10}, {{0, 5}, {15, 5}}},
      {{{0, 8}}, {0, 8}, {}},
      {{{0, 8}}, {0, 3}, {{3, 5}}},
      {{{0, 8}}, {5, 3}, {{0, 5}}},
      {{{0, 8}}, {3, 2}, {{0, 3}, {5, 3}}},
      // A run ending right where the removal starts is untouched.
      {{{0, 3}, {6, 2}}, {3, 4}, {{0, 3}, {7, 1}}},
      {{{0, 3}}, {10, 4}, {{0, 3}}},
    };
    for (auto& c: cases)
      {
        test_list l(c.before);
        l.remove(c.removed.first, c.removed.second);
        EXPECT_EQ(l.intervals(), c.after)
          << "removing (" << c.removed.first << ", " << c.removed.second << ")";
      }
  }

  TEST(FreeList, CountAndText)
  {
    test_list l({{0, 3}, {10, 2}});
    EXPECT_EQ(l.free_count(), 5);
    std::ostringstream os;
    l.dump_free_list(os);
    EXPECT_EQ(os.str(), "  (0, 3)  (10, 2)");
    test_list empty;
    EXPECT_EQ(empty.free_count(), 0);
    std::ostringstream none;
    empty.dump_free_list(none);
    EXPECT_EQ(none.str(), "");
  }

  TEST(FreeListDeath, CuttingMoreThanARunIsAnInvariant)
  {
    // (first, count) cut out of the single run (4, 4).
    std::pair<int, int> bad[] = {
      {4, 5}, // from its start, past its end
      {2, 6}, // ends at its end but starts before it
      {5, 4}, // starts inside, runs past its end
    };
    for (auto& b: bad)
      EXPECT_DEATH(
        {
          test_list l({{4, 4}});
          l.remove_in_first_run(b.first, b.second);
        },
        "Assertion")
        << "cutting (" << b.first << ", " << b.second << ")";
  }

  // An allocator with a view of its free runs.
  class test_allocator : public omega::bdd_allocator
  {
  public:
    std::string free_text() const
    {
      std::ostringstream os;
      dump_free_list(os);
      return os.str();
    }
    int known() const { return var_count_; }
  };

  std::string run_text(int first, int count)
  {
    std::ostringstream os;
    os << "  (" << first << ", " << count << ')';
    return os.str();
  }

  TEST(BddAllocator, StartsThePackageOnce)
  {
    test_allocator a;
    EXPECT_TRUE(bdd_isrunning());
    bddStat st;
    bdd_stats(&st);
    // The package starts small and grows on demand.
    EXPECT_GE(st.nodenum, 20000);
    EXPECT_GE(st.cachesize, 5000);
    EXPECT_GE(st.varnum, 2);
    // Garbage collections print nothing.
    EXPECT_EQ(bdd_gbc_hook(nullptr), nullptr);
    // Every existing variable is free for a new allocator.
    EXPECT_EQ(a.free_text(), run_text(0, bdd_varnum()));
    test_allocator b;
    EXPECT_EQ(b.free_text(), a.free_text());
  }

  // Many live nodes make the node table grow; garbage collections in the middle
  // of deep operations keep every result intact.
  TEST(BddAllocator, TheNodeTableGrowsWithTheNodesInUse)
  {
    test_allocator a;
    const int n = 24;
    const int first = a.allocate_variables(n);
    bddStat before;
    bdd_stats(&before);
    bdd f = bddfalse;
    std::vector<bdd> cubes;
    for (unsigned k = 0; k < 20000; ++k)
      {
        // Distinct minterms: an odd factor permutes the 24-bit numbers.
        const unsigned m = (k * 2654435761u) & 0xFFFFFFu;
        bdd cube = bddtrue;
        for (int i = 0; i < n; ++i)
          cube &= (m >> i) & 1 ? bdd_ithvar(first + i) : bdd_nithvar(first + i);
        f |= cube;
        cubes.push_back(cube);
      }
    bddStat after;
    bdd_stats(&after);
    EXPECT_GT(bdd_anodecount(cubes.data(), int(cubes.size())), before.nodenum);
    EXPECT_GT(after.nodenum, before.nodenum);
    EXPECT_NEAR(bdd_satcount(f) / std::pow(2.0, bdd_varnum() - n), 20000.0,
                1.0);
    f = bddfalse;
    cubes.clear();
    a.release_variables(first, n);
  }

  TEST(BddAllocator, GrowsTheFreeTailIntoNewVariables)
  {
    test_allocator a;
    int v = bdd_varnum();
    ASSERT_GE(v, 2);
    EXPECT_EQ(a.allocate_variables(v - 1), 0);
    EXPECT_EQ(a.free_text(), run_text(v - 1, 1));
    // Two numbers are wanted, one is free at the end: one more variable
    // makes the run.
    EXPECT_EQ(a.allocate_variables(2), v - 1);
    EXPECT_EQ(bdd_varnum(), v + 1);
    EXPECT_EQ(a.free_text(), "");
    // Nothing free: the new variables come after all known ones.
    EXPECT_EQ(a.allocate_variables(3), v + 1);
    EXPECT_EQ(bdd_varnum(), v + 4);
    a.release_variables(0, 1);
    a.release_variables(2, v + 2);
    EXPECT_EQ(a.free_text(), run_text(0, 1) + run_text(2, v + 2));
    a.release_variables(1, 1);
    EXPECT_EQ(a.free_text(), run_text(0, v + 4));
  }

  TEST(BddAllocator, CountsVariablesMadeByOthers)
  {
    test_allocator a;
    int v = bdd_varnum();
    bdd_extvarnum(3); // someone else
    EXPECT_EQ(a.known(), v);
    // The 3 foreign variables count towards the 5 new ones needed.
    EXPECT_EQ(a.allocate_variables(v + 5), 0);
    EXPECT_EQ(bdd_varnum(), v + 5);
    EXPECT_EQ(a.known(), v + 5);
    bdd_extvarnum(4);
    EXPECT_EQ(a.allocate_variables(2), v + 5);
    EXPECT_EQ(bdd_varnum(), v + 9);
    EXPECT_EQ(a.known(), v + 9);
  }

  // Garbage collections that start while the package creates variables
  // beyond `vars_before` (it counts them as it goes).
  int vars_before = 0;
  int collections_inside = 0;
  void count_collection(int pre, bddGbcStat*)
  {
    if (pre && bdd_varnum() > vars_before)
      ++collections_inside;
  }

  // New variables need two free nodes each.  Whether the full table holds
  // dead nodes or live ones, the room is made before the package creates
  // the variables: a collection inside that call would mark a slot of its
  // freshly allocated stack that nothing has written yet.
  TEST(BddAllocator, NewVariablesFindRoomInAFullNodeTable)
  {
    const int more = 50;
    for (bool live: {false, true})
      {
        // Every variable in use: the next ones are created.
        test_allocator a;
        a.allocate_variables(bdd_varnum());
        const int n = 24;
        const int first = a.allocate_variables(n);
        bdd_gbc();
        std::vector<bdd> kept;
        for (unsigned k = 0;
             bdd_getallocnum() - bdd_getnodenum() >= 2 * more; ++k)
          {
            // Built from the bottom up, a cube leaves no dead node.
            const unsigned m = (k * 2654435761u) & 0xFFFFFFu;
            bdd cube = bddtrue;
            for (int i = n - 1; i >= 0; --i)
              cube &= (m >> i) & 1 ? bdd_ithvar(first + i)
                                   : bdd_nithvar(first + i);
            if (live)
              kept.push_back(cube);
          }
        const int table = bdd_getallocnum();
        const int vars = bdd_varnum();
        vars_before = vars;
        collections_inside = 0;
        bddgbchandler before = bdd_gbc_hook(count_collection);
        const int got = a.allocate_variables(more);
        bdd_gbc_hook(before);
        EXPECT_EQ(got, vars) << (live ? "live" : "dead");
        EXPECT_EQ(bdd_varnum(), vars + more);
        EXPECT_EQ(collections_inside, 0) << (live ? "live" : "dead");
        if (live)
          {
            EXPECT_GT(bdd_getallocnum(), table);
          }
      }
  }
}
