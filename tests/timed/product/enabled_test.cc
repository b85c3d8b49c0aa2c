// The entries of a listing of enabled transitions, reused from one listing
// to the next.
#include <gtest/gtest.h>

#include <vector>

#include "timed/timed_core.hh"

namespace
{
  typedef rovozo::EnabledList<const int*> list_t;

  const int edges[4] = {0, 1, 2, 3};

  // A reused entry must look as a fresh one: nothing left of the longer
  // entry, the priorities sorted, or the entry fired, that it was before.
  TEST(EnabledList, ReusedEntriesAreFresh)
  {
    list_t list;
    list.add(&edges[0], 5, 6);
    list_t::Entry& broadcast = list.add(&edges[1], 7, 8);
    broadcast.edges.push_back(&edges[2]);
    broadcast.edges.push_back(&edges[3]);
    broadcast.prio.push_back(9);
    broadcast.prio.finalize();
    broadcast.valid = false;
    list.clear();
    EXPECT_EQ(0u, list.size());
    EXPECT_EQ(list.begin(), list.end());

    list.add(&edges[3], 1, 2);
    list_t::Entry& second = list.add(&edges[2], 3, 4);
    second.edges.push_back(&edges[0]);
    list.add(&edges[1], 10, 11);
    ASSERT_EQ(3u, list.size());
    const struct
    {
      std::vector<const int*> edges;
      std::vector<int32_t> prio;
    } expected[] = {
      {{&edges[3]}, {1, 2}},
      {{&edges[2], &edges[0]}, {3, 4}},
      {{&edges[1]}, {10, 11}},
    };
    size_t j = 0;
    for (const list_t::Entry& e: list)
      {
        EXPECT_EQ(expected[j].edges, e.edges) << j;
        EXPECT_EQ(expected[j].prio,
                  std::vector<int32_t>(e.prio.begin(), e.prio.end()))
          << j;
        EXPECT_TRUE(e.valid) << j;
        ++j;
      }
    EXPECT_EQ(3u, j);
    EXPECT_EQ(&list.back(), &list[2]);
  }
}
