// The product copies of the fast route: each copy's shuffled order depends
// on its copy number alone, and the multi-threaded check with shuffling
// threads on the real timed product copies agrees with the sequential
// checks, for every thread count and sharing policy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/timed/fast_product/fast_setup.hh"
#include "omega/fasttgbaalgos/ec/dead_share.hh"
#include "omega/fasttgbaalgos/ec/opt_tarjan_scc.hh"
#include "src/fast_route.hh"

namespace
{
  using fast_test::fast_setup;

  const char* fan
    = "int[0,8] v;\nprocess P() { state A, B; init A;\n"
      "  trans A -> B { select i : int[1,8]; assign v = i; }; }\nsystem P;\n";

  // The orders of `rounds` shuffled iterators over the initial state, each
  // as the successors' state buffers one after the other.
  std::vector<std::string> shuffles(const omega::fasttgba& a, size_t state_size,
                                    int rounds)
  {
    std::vector<std::string> out;
    const omega::fasttgba_state* init = a.get_init_state();
    for (int k = 0; k < rounds; ++k)
      {
        std::string order;
        omega::fasttgba_succ_iterator* it = a.swarm_succ_iter(init, 1);
        for (it->first(); !it->done(); it->next())
          {
            omega::fasttgba_state* d = it->current_state();
            order.append(fast_test::buffer(d), state_size);
            d->destroy();
          }
        delete it;
        out.push_back(order);
      }
    init->destroy();
    return out;
  }

  TEST(ProductCopies, ShuffleOrderDependsOnTheCopyNumberAlone)
  {
    fast_setup s(fan);
    s.edge(1, 1);
    s.bind();
    XYZ::product_copies_set copies(s.automaton(), s.path(), 4, 3);
    XYZ::product_copies_set again(s.automaton(), s.path(), 4, 3);
    const size_t size = s.gen().getStateSize();
    std::vector<std::vector<std::string>> orders;
    for (int i = 0; i < 4; ++i)
      {
        orders.push_back(shuffles(*copies.automata()[size_t(i)], size, 3));
        // Reproducible: the same copy of another set shuffles alike.
        EXPECT_TRUE(orders.back()
                    == shuffles(*again.automata()[size_t(i)], size, 3))
          << i;
        // The generator runs on between two iterators.
        EXPECT_TRUE(orders.back()[0] != orders.back()[1]) << i;
      }
    for (int i = 1; i < 4; ++i)
      EXPECT_TRUE(orders[0] != orders[size_t(i)]) << i;
  }

  TEST(ProductCopies, CopyZeroAloneFollowsTheExtrapolationMode)
  {
    fast_setup s(fan);
    s.edge(1, 1);
    s.bind();
    for (int mode: {0, 1, 2, 3, 4})
      {
        XYZ::product_copies_set copies(s.automaton(), s.path(), 5, mode);
        ASSERT_EQ(copies.automata().size(), 5u);
        EXPECT_EQ(copies.generator(0).evaluator().local_bounds, mode > 1);
        for (int i = 1; i < 5; ++i)
          EXPECT_TRUE(copies.generator(i).evaluator().local_bounds);
      }
    EXPECT_EQ(XYZ::product_copies(1), 4);
    EXPECT_EQ(XYZ::product_copies(4), 4);
    EXPECT_EQ(XYZ::product_copies(8), 8);
  }

  // Fischer's protocol for three processes with a property that sees the
  // lock free (id == 0) or taken by a process that does not exist.
  TEST(ProductCopies, ShufflingThreadsAgreeWithTheSequentialCheck)
  {
    typedef omega::dead_share ds;
    for (const char* lock: {"id == 0", "id > 3"})
      {
        fast_setup s(timed_test::fischer(3));
        const int p = s.prop(lock);
        const int f = s.mark("F");
        s.edge(1, 1, {{p, true}}, {f});
        s.edge(1, 1, {{p, false}});
        s.bind();
        XYZ::product_copies_set copies(s.automaton(), s.path(), 8, 3);
        omega::simple_instanciator itor(copies.automata());
        omega::opt_tarjan_ec sequential(&itor, "-cs", false, 0);
        const bool expected = sequential.check();
        EXPECT_EQ(expected, std::string(lock) == "id == 0");
        for (ds::DeadSharePolicy p: {ds::FULL_TARJAN_EC, ds::FULL_DIJKSTRA_EC,
                                     ds::MIXED_EC, ds::DECOMP_EC})
          for (int n: {1, 2, 4, 8})
            for (int round = 0; round < 3; ++round)
              {
                testing::internal::CaptureStdout();
                bool found;
                {
                  ds d(&itor, n, p, "");
                  found = d.check();
                }
                testing::internal::GetCapturedStdout();
                ASSERT_EQ(found, expected) << lock << ' ' << p << ' ' << n;
              }
      }
  }
}
