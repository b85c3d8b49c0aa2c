// The oracle's own evaluator of timed properties on hand-made lassos, and
// its reference explorer on a hand-made network.
#include "tests/oracle/lasso.hh"

#include <gtest/gtest.h>

namespace
{
  using namespace tmc_oracle;

  property_ptr node(property::kind_t k, std::vector<property_ptr> sub = {},
                    int bound = 0, bool strict = false)
  {
    auto p = std::make_shared<property>();
    p->kind = k;
    p->sub = std::move(sub);
    p->bound = bound;
    p->strict = strict;
    return p;
  }

  property_ptr at(int loc)
  {
    auto p = node(property::loc_atom);
    p->a = 0;
    p->b = loc;
    return p;
  }

  // One process with locations l0, l1 and no variable.
  network two_locations()
  {
    network n;
    process p;
    p.locs.resize(2);
    n.procs.push_back(p);
    return n;
  }

  lasso make_lasso(std::vector<int> locs, std::vector<long> times,
                   std::size_t loop, long cycle_time)
  {
    lasso l;
    for (int x: locs)
      l.obs.push_back(std::string(1, static_cast<char>(x)));
    l.time = std::move(times);
    l.loop = loop;
    l.cycle_time = cycle_time;
    return l;
  }
}

TEST(OracleLasso, BoundsAreMeasuredBetweenSteps)
{
  network n = two_locations();
  explorer ref(n);
  // l0 at time 0, then l1 every 2 time units for ever.
  lasso slow = make_lasso({0, 1}, {0, 2}, 1, 2);
  // l0 for ever, every step at time 0.
  lasso zeno = make_lasso({0}, {0}, 0, 0);
  using K = property::kind_t;
  struct row
  {
    property_ptr p;
    const lasso& l;
    bool value;
  } rows[] = {
    {node(K::t_eventually, {at(1)}, 2), slow, true},
    {node(K::t_eventually, {at(1)}, 1), slow, false},
    {node(K::t_eventually, {at(1)}, 2, true), slow, false},
    {node(K::t_always, {at(0)}, 2), slow, false},
    {node(K::t_always, {at(0)}, 2, true), slow, true},
    {node(K::t_until, {at(0), at(1)}, 2), slow, true},
    {node(K::t_release, {at(1), at(0)}, 1), slow, true},
    {node(K::always,
          {node(K::implies, {at(0), node(K::t_eventually, {at(1)}, 2)})}),
     slow, true},
    {node(K::eventually, {node(K::t_always, {at(1)}, 8)}), slow, true},
    {node(K::t_eventually, {at(1)}, 1), zeno, false},
    {node(K::t_always, {at(0)}, 8), zeno, true},
    {node(K::until, {at(0), at(1)}), zeno, false},
    {node(K::release, {at(1), at(0)}), zeno, true},
  };
  for (const row& r: rows)
    {
      EXPECT_EQ(evaluate(*r.p, false, r.l, ref), r.value) << r.p->text();
      EXPECT_EQ(evaluate(*r.p, true, r.l, ref), !r.value) << r.p->text();
    }
}

TEST(OracleLasso, PendingReadingOnlyFulfilsBoundedUntilsOnTimelessCycles)
{
  network n = two_locations();
  explorer ref(n);
  lasso zeno = make_lasso({0}, {0}, 0, 0);
  lasso slow = make_lasso({0}, {0}, 0, 1);
  property_ptr ev = node(property::t_eventually, {at(1)}, 1);
  property_ptr al = node(property::t_always, {at(0)}, 1);
  EXPECT_TRUE(evaluate(*ev, false, zeno, ref, true));
  EXPECT_FALSE(evaluate(*ev, false, slow, ref, true));
  // The negation of a bounded always is a bounded eventually.
  EXPECT_TRUE(evaluate(*al, true, zeno, ref, true));
  EXPECT_FALSE(evaluate(*al, true, zeno, ref, false));
}

// Two processes: P0 sends on a broadcast channel from a committed location;
// P1 receives it only when v0 == 1.
TEST(OracleReference, BroadcastAndCommittedLocations)
{
  network n;
  n.clocks = 1;
  n.vars.push_back({1, 0});
  n.chans.push_back({true, false, 1});
  process p0, p1;
  p0.locs.resize(2);
  p0.locs[0].committed = true;
  edge send;
  send.src = 0;
  send.dst = 1;
  send.chan = 0;
  send.send = true;
  p0.edges.push_back(send);
  p1.locs.resize(2);
  edge set; // an internal move of P1: blocked while P0 is committed
  set.src = set.dst = 0;
  set.updates.push_back({0, update_kind::set, 1});
  edge recv;
  recv.src = 0;
  recv.dst = 1;
  recv.chan = 0;
  recv.g.ints.push_back({0, int_op::eq, 1});
  p1.edges = {set, recv};
  n.procs = {p0, p1};
  explorer ref(n);
  rstate s = ref.initial();
  EXPECT_TRUE(ref.urgent(s));
  std::vector<explorer::step> steps = ref.steps(s);
  // Only the broadcast, with no receiver (v0 is 0): P1's move waits.
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].edges.size(), 1u);
  std::set<std::string> reach;
  ASSERT_TRUE(ref.reachable(reach, 1000));
  for (const std::string& d: reach)
    EXPECT_FALSE(d[1] == 1) << "P1 can never receive";
}
