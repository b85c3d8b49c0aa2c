// The stacks, the dead store and the sequential union-find.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/fast_graph.hh"
#include "omega/fasttgbaalgos/ec/deadstore.hh"
#include "omega/fasttgbaalgos/ec/stack.hh"
#include "omega/fasttgbaalgos/ec/unionfind.hh"

namespace
{
  // Fixture shared by the stack and union-find tests: an acceptance dictionary with two registered
  // marks, and m, a mark set holding bit 1.
  struct marks_fixture : ::testing::Test
  {
    // m has to be built from acc before the body runs, so it starts as an empty set over acc and
    // is reassigned once both marks are registered.
    marks_fixture()
      : m(acc)
    {
      acc.register_acc_for_aut("a", nullptr);
      acc.register_acc_for_aut("b", nullptr);
      // Adding bit 2 as well gives the full set of two marks, as RootClassGathersMarks checks.
      m = omega::markset(acc) | 1ul;
    }

    omega::acc_dict acc;
    omega::markset m;
  };

  typedef marks_fixture GenericStack;

  TEST_F(GenericStack, BothFormsOnOneTransientElement)
  {
    omega::generic_stack plain(acc);
    omega::compressed_generic_stack packed(acc);
    for (omega::generic_stack* s:
         std::initializer_list<omega::generic_stack*>{&plain, &packed})
      {
        // One transient push followed by a pop at the same position leaves the stack empty but
        // records a peak of one entry. Both forms return empty marks for the popped element.
        s->push_transient(0);
        auto e = s->pop(0);
        EXPECT_EQ(e.first, 0u);
        EXPECT_TRUE(e.second.empty());
        EXPECT_EQ(s->max_size(), 1u);
        EXPECT_EQ(s->size(), 0u);
      }
  }

  TEST_F(GenericStack, CompressedRunExpandsFromTheCallersPosition)
  {
    omega::compressed_generic_stack s(acc);
    // Two consecutive transient pushes share one stored entry, so size counts entries, not
    // elements. pop takes the caller's position and rebuilds the element from it (4, then 3),
    // while the run shrinks until it is gone.
    s.push_transient(3);
    s.push_transient(4);
    EXPECT_EQ(s.size(), 1u);
    auto e = s.pop(4);
    EXPECT_EQ(e.first, 4u);
    EXPECT_EQ(s.size(), 1u);
    e = s.pop(3);
    EXPECT_EQ(e.first, 3u);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.max_size(), 1u);

    // After 0 and 1 are pushed and 1 is popped, the run holds only position 0. The marked push
    // then adds a second entry, so size is 2 and the marked element sits at position 1.
    s.push_transient(0);
    s.push_transient(1);
    s.pop(1);
    s.push_non_transient(0, m);
    EXPECT_EQ(s.size(), 2u);
    e = s.top(1);
    EXPECT_EQ(e.first, 0u);
    EXPECT_EQ(e.second, m);
    // Below the non-transient element the run is still there.
    s.pop(1);
    e = s.top(0);
    EXPECT_EQ(e.first, 0u);
    EXPECT_TRUE(e.second.empty());
  }

  TEST_F(GenericStack, MarksAreCopiedOnlyWhenPresent)
  {
    omega::generic_stack plain(acc);
    omega::compressed_generic_stack packed(acc);
    for (omega::generic_stack* s:
         std::initializer_list<omega::generic_stack*>{&plain, &packed})
      {
        // An empty mark set is pushed beneath a non-empty one. Each pops back as it went in, and
        // the peak is two entries.
        s->push_non_transient(2, omega::markset(acc));
        s->push_non_transient(5, m);
        auto e = s->pop(5);
        EXPECT_EQ(e.first, 5u);
        EXPECT_EQ(e.second, m);
        e = s->pop(2);
        EXPECT_EQ(e.first, 2u);
        EXPECT_TRUE(e.second.empty());
        EXPECT_EQ(s->max_size(), 2u);
        // Left with an owned set on top: the destructor frees it.
        s->push_non_transient(1, m);
      }
  }

  typedef marks_fixture RootStack;

  TEST_F(RootStack, CompressedRunOfTrivialRoots)
  {
    omega::compressed_stack_of_roots s(acc);
    // Trivial roots at consecutive indices fold into one entry. Each pop lowers the reported top
    // root by one (2, 1, 0) until the run is gone, and the entry count never goes above one.
    s.push_trivial(0);
    s.push_trivial(1);
    s.push_trivial(2);
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(s.root_of_the_top(), 2u);
    s.pop();
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(s.root_of_the_top(), 1u);
    s.pop();
    EXPECT_EQ(s.root_of_the_top(), 0u);
    s.pop();
    EXPECT_TRUE(s.is_empty());
    EXPECT_EQ(s.max_size(), 1u);
  }

  TEST_F(RootStack, CompressedNonTrivialSegment)
  {
    omega::compressed_stack_of_roots s(acc);
    // The two trivial pushes and pops leave the stack empty before the segment arrives, so the
    // segment is the bottom entry and reports root 0.
    s.push_trivial(0);
    s.push_trivial(1);
    s.pop();
    s.pop();
    s.push_non_trivial(0, m, 1);
    EXPECT_EQ(s.root_of_the_top(), 0u);
    EXPECT_EQ(*s.top_acceptance(), m);
    // A trivial root pushed after the segment is a separate entry (size 2). Popping it exposes the
    // segment again with its marks intact.
    s.push_trivial(2);
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(s.root_of_the_top(), 2u);
    s.pop();
    EXPECT_EQ(s.root_of_the_top(), 0u);
    EXPECT_EQ(*s.top_acceptance(), m);
  }

  TEST_F(RootStack, PlainStoresTheRootCompressedTheLastIndex)
  {
    omega::stack_of_roots plain(acc);
    omega::compressed_stack_of_roots packed(acc);
    // Both stacks receive root 3, marks m and last index 7. The plain stack reports the given
    // root. The compressed one keeps the last index and reports 0 for a segment with nothing below
    // it.
    plain.push_non_trivial(3, m, 7);
    packed.push_non_trivial(3, m, 7);
    EXPECT_EQ(plain.root_of_the_top(), 3u);
    EXPECT_EQ(packed.root_of_the_top(), 0u);
    packed.push_trivial(9);
    EXPECT_EQ(packed.root_of_the_top(), 9u);
    packed.pop();
    // The segment now ends just below 9: its root is still the bottom.
    EXPECT_EQ(packed.root_of_the_top(), 0u);
    // A trivial root on the plain stack carries no marks. Popping it brings m back, and two
    // entries were live at the peak.
    plain.push_trivial(4);
    EXPECT_TRUE(plain.top_acceptance()->empty());
    plain.pop();
    EXPECT_EQ(*plain.top_acceptance(), m);
    EXPECT_EQ(plain.max_size(), 2u);
  }

  TEST(DeadStore, KeepsTheFirstOfEqualStates)
  {
    {
      // The store owns what it is given, and an added state equal to one it already holds is
      // freed. Four states are created here (three added, one probe), yet only three are alive:
      // the two the store keeps plus the probe.
      omega::deadstore d;
      test::graph_state* a = new test::graph_state(4);
      d.add(a);
      d.add(new test::graph_state(4));
      d.add(new test::graph_state(5));
      EXPECT_EQ(d.size(), 2u);
      // contains compares by state value, so a separately built probe of 4 is found.
      test::graph_state probe(4);
      EXPECT_TRUE(d.contains(&probe));
      EXPECT_EQ(test::graph_state::alive, 3);
    }
    // Only the probe was not the store's.
    EXPECT_EQ(test::graph_state::alive, 0);
  }

  // ---------------------------------------------------------------------

  const omega::fasttgba_state* st(int n)
  {
    // Each call allocates a state that the union-find takes over through add. The alive counter
    // returning to zero shows that all of them are released.
    return new test::graph_state(n);
  }

  // Lets a call look up a state by value without allocating. The conversion hands out the member's
  // address, which stays valid only while the probe lives; for a temporary, that is until the end
  // of the full expression.
  struct probe
  {
    explicit probe(int n)
      : s(n)
    {
    }
    operator const omega::fasttgba_state*() const { return &s; }
    test::graph_state s;
  };

  typedef marks_fixture DeadUnionFind;

  TEST_F(DeadUnionFind, ElementsOfDeadStatesAreReused)
  {
    {
      // The structure starts with one element, so the first added state gets index 1 and each
      // fresh state gets the next index.
      omega::setOfDisjointSetsIPC_LRPC_MS_Dead uf(acc);
      EXPECT_EQ(uf.size(), 1u);
      int idx = -1;
      for (int n = 1; n <= 3; ++n)
        {
          EXPECT_TRUE(uf.add(st(n), &idx));
          EXPECT_EQ(idx, n);
        }
      // Killing state 2 also kills 3, which was added after it, while 1, added before it, stays
      // live. 9 was never added, and 2 and 3 end up in one class.
      uf.make_dead(probe(2));
      EXPECT_EQ(uf.get_color(probe(1)), omega::live);
      EXPECT_EQ(uf.get_color(probe(2)), omega::dead);
      EXPECT_EQ(uf.get_color(probe(3)), omega::dead);
      EXPECT_EQ(uf.get_color(probe(9)), omega::unvisited);
      EXPECT_TRUE(uf.same_partition(probe(2), probe(3)));
      EXPECT_FALSE(uf.same_partition(probe(1), probe(2)));

      // Adding state 4 reuses the element of dead state 2, so add returns false with idx 2. State
      // 2 is still known as dead through the dead store, which grows by one for each reused
      // element.
      EXPECT_FALSE(uf.add(st(4), &idx));
      EXPECT_EQ(idx, 2);
      EXPECT_EQ(uf.dead_size(), 1u);
      EXPECT_EQ(uf.get_color(probe(2)), omega::dead);
      EXPECT_TRUE(uf.is_dead(probe(2)));
      EXPECT_EQ(uf.get_color(probe(3)), omega::dead);
      EXPECT_EQ(uf.live_get(probe(4)), 2);
      // State 5 takes the element of 3 in the same way. Only once no dead element is left does add
      // return true with a fresh index 4, which raises max_alive from 3 to 4.
      EXPECT_FALSE(uf.add(st(5), &idx));
      EXPECT_EQ(idx, 3);
      EXPECT_EQ(uf.dead_size(), 2u);
      EXPECT_TRUE(uf.same_partition(probe(2), probe(3)));
      EXPECT_FALSE(uf.same_partition(probe(2), probe(4)));
      EXPECT_EQ(uf.max_alive(), 3u);
      EXPECT_TRUE(uf.add(st(6), &idx));
      EXPECT_EQ(idx, 4);
      EXPECT_EQ(uf.max_alive(), 4u);
    }
    EXPECT_EQ(test::graph_state::alive, 0);
  }

  // Every variant: union by rank, a repeated union, death of a class.
  TEST_F(DeadUnionFind, AllVariantsUniteAndKill)
  {
    std::vector<std::unique_ptr<omega::union_find>> all;
    // All four variants are held and used through the union_find base. The alive check after clear
    // shows that each one releases its states.
    all.emplace_back(new omega::union_find(acc));
    all.emplace_back(new omega::setOfDisjointSetsIPC_LRPC(acc));
    all.emplace_back(new omega::setOfDisjointSetsIPC_LRPC_MS(acc));
    all.emplace_back(new omega::setOfDisjointSetsIPC_LRPC_MS_Dead(acc));
    for (size_t v = 0; v < all.size(); ++v)
      {
        SCOPED_TRACE("variant " + std::to_string(v));
        omega::union_find& uf = *all[v];
        int idx;
        // Four states take indices 1 to 4 after the initial element, hence size 5.
        for (int n = 1; n <= 4; ++n)
          uf.add(st(n), &idx);
        EXPECT_EQ(uf.size(), 5u);
        uf.unite(probe(1), probe(2));
        // Equal ranks: the first argument's element is the root.
        EXPECT_EQ(uf.root(2), 1);
        // Uniting two states that already share a class changes nothing.
        uf.unite(probe(2), probe(1));
        EXPECT_EQ(uf.root(2), 1);
        // 3 joins the class of 1 and 2 even though it is the first argument, because that class
        // has the higher rank.
        uf.unite(probe(3), probe(2));
        EXPECT_EQ(uf.root(3), 1);
        EXPECT_TRUE(uf.same_partition(probe(3), probe(2)));
        EXPECT_FALSE(uf.same_partition(probe(3), probe(4)));
        EXPECT_EQ(uf.get_color(probe(3)), omega::live);
        EXPECT_EQ(uf.get_color(probe(7)), omega::unvisited);
        // The dead variant kills from the element up; the others the
        // class.
        uf.make_dead(v == 3 ? probe(4) : probe(2));
        EXPECT_EQ(uf.get_color(probe(4)), v == 3 ? omega::dead : omega::live);
        EXPECT_EQ(uf.get_color(probe(1)), v == 3 ? omega::live : omega::dead);
      }
    all.clear();
    EXPECT_EQ(test::graph_state::alive, 0);
  }

  TEST_F(DeadUnionFind, RootClassGathersMarks)
  {
    omega::union_find uf(acc);
    int idx;
    uf.add(st(1), &idx);
    uf.add(st(2), &idx);
    // Marks are held per class. Marks added on 2 are not visible from 1 until the union; after it,
    // the shared root carries them.
    uf.add_acc(probe(2), m);
    EXPECT_TRUE(uf.get_acc(probe(1)).empty());
    uf.unite(probe(1), probe(2));
    EXPECT_EQ(uf.get_acc(probe(1)), m);
    // Bit 2 added through 1 reaches 2 as well, and with both registered marks set the set is full.
    uf.add_acc(probe(1), omega::markset(acc) | 2ul);
    EXPECT_TRUE(uf.get_acc(probe(2)).all());
  }

  // The statistics over the parent links, after a few unions (no caller
  // in the program reads them; they stay as they are).
  TEST_F(DeadUnionFind, LinkStatistics)
  {
    std::unique_ptr<omega::union_find> root(new omega::union_find(acc));
    std::unique_ptr<omega::setOfDisjointSetsIPC_LRPC> lrpc(
      new omega::setOfDisjointSetsIPC_LRPC(acc));
    std::unique_ptr<omega::setOfDisjointSetsIPC_LRPC_MS> ms(
      new omega::setOfDisjointSetsIPC_LRPC_MS(acc));
    std::unique_ptr<omega::setOfDisjointSetsIPC_LRPC_MS_Dead> dead(
      new omega::setOfDisjointSetsIPC_LRPC_MS_Dead(acc));
    omega::union_find* all[] = {root.get(), lrpc.get(), ms.get(), dead.get()};
    // Every variant gets the same six states and the same four unions, which gather states 1 to 5
    // into one class and leave 6 alone.
    for (omega::union_find* uf: all)
      {
        int idx;
        for (int n = 1; n <= 6; ++n)
          uf->add(st(n), &idx);
        uf->unite(probe(1), probe(2));
        uf->unite(probe(3), probe(4));
        uf->unite(probe(1), probe(3));
        uf->unite(probe(5), probe(1));
      }
    // The first three variants agree on all three figures, while the dead variant reports zeros.
    EXPECT_EQ(
      std::vector<int>({root->nbPart(), root->maxDepth(), root->maxPart()}),
      std::vector<int>({2, 2, 5}));
    EXPECT_EQ(
      std::vector<int>({lrpc->nbPart(), lrpc->maxDepth(), lrpc->maxPart()}),
      std::vector<int>({2, 2, 5}));
    EXPECT_EQ(std::vector<int>({ms->nbPart(), ms->maxDepth(), ms->maxPart()}),
              std::vector<int>({2, 2, 5}));
    EXPECT_EQ(
      std::vector<int>({dead->nbPart(), dead->maxDepth(), dead->maxPart()}),
      std::vector<int>({0, 0, 0}));
    // The root: all six states' classes after path compression.
    for (omega::union_find* uf: all)
      EXPECT_EQ(uf->root(4), 1);
    // After 4 is killed, its root becomes element 0 and one counted partition is left.
    ms->make_dead(probe(4));
    EXPECT_EQ(ms->root(4), 0);
    EXPECT_EQ(ms->nbPart(), 1);
    // clear leaves each structure with only its initial element, so the sizes sum to three and no
    // partitions remain.
    root->clear();
    lrpc->clear();
    ms->clear();
    EXPECT_EQ(root->size() + lrpc->size() + ms->size(), 3u);
    EXPECT_EQ(root->nbPart() + lrpc->nbPart() + ms->nbPart(), 0);
  }
}
