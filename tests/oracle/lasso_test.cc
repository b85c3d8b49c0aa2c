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

  // A timed operator with its comparison written out: "<=", "<", ">=", ">";
  // `strong` for SU, SR, <+> and [+].
  property_ptr timed(property::kind_t k, std::vector<property_ptr> sub,
                     const std::string& cmp, int bound, bool strong = false)
  {
    property_ptr p = node(k, std::move(sub), bound, cmp == "<" || cmp == ">");
    p->lower = cmp[0] == '>';
    p->strong = strong;
    return p;
  }

  property_ptr clock_is(int_op op, int bound)
  {
    auto p = node(property::clock_atom);
    p->a = 0;
    p->op = op;
    p->b = bound;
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

  // With `clocks`, the value of the network's clock at each step.
  lasso make_lasso(std::vector<int> locs, std::vector<long> times,
                   std::size_t loop, long cycle_time,
                   std::vector<int> clocks = {})
  {
    lasso l;
    for (std::size_t i = 0; i < locs.size(); ++i)
      {
        l.obs.push_back(std::string(1, static_cast<char>(locs[i])));
        if (!clocks.empty())
          l.obs.back() += static_cast<char>(clocks[i]);
      }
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

// Lower bounds, the strong variants (which look only at the steps after
// the starting one), bounds that no distance meets, next and clock atoms.
TEST(OracleLasso, WideOperators)
{
  network n = two_locations();
  explorer ref(n);
  lasso slow = make_lasso({0, 1}, {0, 2}, 1, 2);
  lasso zeno = make_lasso({0}, {0}, 0, 0);
  // l0 with the clock at 1, then l1 with the clock at 0 and 3 in turn,
  // every 3 units.
  lasso clocked = make_lasso({0, 1, 1}, {1, 4, 7}, 1, 6, {1, 0, 3});
  using K = property::kind_t;
  struct row
  {
    property_ptr p;
    const lasso& l;
    bool value;
  } rows[] = {
    {timed(K::t_until, {at(0), at(1)}, ">=", 2), slow, true},
    {timed(K::t_until, {at(0), at(1)}, ">", 2), slow, false},
    {timed(K::t_eventually, {at(1)}, ">", 2), slow, true},
    {timed(K::t_eventually, {at(0)}, ">=", 0), slow, true},
    {timed(K::t_always, {at(0)}, ">", 0), slow, false},
    {timed(K::t_release, {at(1), at(0)}, ">=", 1), slow, false},
    {timed(K::t_release, {at(0), at(1)}, ">=", 1), slow, true},
    // Time stops: a lower bound is never reached.
    {timed(K::t_eventually, {at(0)}, ">=", 1), zeno, false},
    {timed(K::t_until, {at(0), at(0)}, ">=", 1), zeno, false},
    {timed(K::t_eventually, {at(0)}, ">=", 0), zeno, true},
    {timed(K::t_always, {at(1)}, ">=", 1), zeno, true},
    {timed(K::t_release, {at(1), at(1)}, ">", 0, true), zeno, true},
    // No distance is below 0.
    {timed(K::t_eventually, {at(0)}, "<", 0), slow, false},
    {timed(K::t_until, {at(1), at(0)}, "<", 0), zeno, false},
    {timed(K::t_always, {at(1)}, "<", 0), slow, true},
    {timed(K::t_release, {at(1), at(1)}, "<", 0), zeno, true},
    {timed(K::t_eventually, {at(0)}, "<=", 0), slow, true},
    // SU and SR start looking at the next step.
    {timed(K::t_until, {at(0), at(1)}, "<=", 2, true), slow, true},
    {timed(K::t_until, {at(1), at(0)}, "<=", 0, true), zeno, true},
    {timed(K::t_eventually, {at(0)}, "<=", 1, true), slow, false},
    {timed(K::t_eventually, {at(1)}, ">=", 4, true), slow, true},
    {timed(K::t_always, {at(1)}, "<=", 1, true), slow, true},
    {timed(K::t_always, {at(1)}, "<=", 1), slow, false},
    {timed(K::t_until, {at(1), at(0)}, ">=", 1, true), zeno, false},
    {node(K::next, {at(1)}), slow, true},
    {node(K::next, {at(0)}), slow, false},
    {node(K::next, {at(0)}), zeno, true},
    {node(K::always, {node(K::next, {at(1)})}), slow, true},
    {clock_is(int_op::le, 1), clocked, true},
    {clock_is(int_op::lt, 1), clocked, false},
    {node(K::next, {clock_is(int_op::lt, 1)}), clocked, true},
    {timed(K::t_eventually, {clock_is(int_op::gt, 2)}, "<", 6), clocked, false},
    {timed(K::t_eventually, {clock_is(int_op::gt, 2)}, "<=", 6), clocked, true},
  };
  for (const row& r: rows)
    {
      EXPECT_EQ(evaluate(*r.p, false, r.l, ref), r.value) << r.p->text();
      EXPECT_EQ(evaluate(*r.p, true, r.l, ref), !r.value) << r.p->text();
    }
}

TEST(OracleLasso, ScaledPropertiesAndTheirText)
{
  using K = property::kind_t;
  property_ptr p = node(
    K::and_, {timed(K::t_until, {at(0), clock_is(int_op::gt, 2)}, ">", 3, true),
              timed(K::t_always, {at(1)}, "<", 0, true)});
  EXPECT_EQ(p->text(), "((\"P0.l0\" SU[>3] \"x0 > 2\") && [+][<0] \"P0.l1\")");
  EXPECT_EQ(scaled(*p, 3)->text(),
            "((\"P0.l0\" SU[>9] \"x0 > 6\") && [+][<0] \"P0.l1\")");
  EXPECT_EQ(timed(K::t_release, {at(0), at(1)}, ">=", 2)->text(),
            "(\"P0.l0\" R[>=2] \"P0.l1\")");
  EXPECT_EQ(timed(K::t_eventually, {at(0)}, "<=", 1, true)->text(),
            "<+>[<=1] \"P0.l0\"");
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

// A run as "-c" writes it, replayed through the reference of a process
// that leaves l0 after 2 time units and comes back at once.
TEST(OracleReplay, TracesOfTmcAgainstTheReference)
{
  network n = two_locations();
  edge go, back;
  go.src = back.dst = 0;
  go.dst = back.src = 1;
  go.g.clocks.push_back({0, clock_op::ge, 2});
  go.resets.push_back(0);
  n.procs[0].edges = {go, back};
  explorer ref(n);
  const std::string run = "\n\nstate 1 in prefix: \n[l0,0]; \nx0 <= 2\n\n"
                          "transition  with label = 1 and acc = \n\n"
                          "state 2 in cycle: \n[l1,1]; \n\n"
                          "transition  with label = 1 and acc = \n\n"
                          "state 3 in cycle == 1: \n[l0,2]; \n\n"
                          "transition  with label = 1 and acc = \n";
  discrete_trace t;
  ASSERT_TRUE(read_trace(run, n, t));
  ASSERT_EQ(t.steps.size(), 3u);
  EXPECT_EQ(t.loop, 1u);
  using K = property::kind_t;
  // The step back may come at once: l1 within 0 units of l0.
  EXPECT_EQ(
    replay(ref, t, *timed(K::t_eventually, {at(1)}, "<=", 0), false, 1000, 1),
    replay_result::confirmed);
  // l0 is left after 2 units at the soonest.
  EXPECT_EQ(
    replay(
      ref, t,
      *node(K::always, {node(K::implies, {at(1), timed(K::t_eventually, {at(1)},
                                                       "<", 2, true)})}),
      false, 1000, 1),
    replay_result::property_fails);
  EXPECT_EQ(replay(ref, t, *node(K::always, {at(0)}), false, 1000, 1),
            replay_result::property_fails);
  // No step leads from l0 to l0.
  discrete_trace stay;
  ASSERT_TRUE(read_trace("state 1 in prefix: \n[l0,0]; \n"
                         "state 2 in cycle: \n[l0,1]; \n",
                         n, stay));
  EXPECT_EQ(replay(ref, stay, *at(0), false, 1000, 1),
            replay_result::not_a_run);
  discrete_trace none;
  EXPECT_FALSE(read_trace("no run\n", n, none));
}

// tmc's zones, read with the trace, narrow the replay to the runs that
// keep to them: here the first step comes exactly 2 units after the start
// (4 half units on the network scaled by 2); bounds on the property's
// clocks are left out.
TEST(OracleReplay, GuidedByTheZonesOfTmc)
{
  network n = two_locations();
  edge go, back;
  go.src = back.dst = 0;
  go.dst = back.src = 1;
  n.procs[0].edges = {go, back};
  discrete_trace t;
  ASSERT_TRUE(read_trace("state 1 in prefix: \n[l0,0]; \n"
                         "2 <= x0 <= 2\t_x0 <= 1\t0 <= x0-_x0\n\n"
                         "transition  with label = 1 and acc = \n"
                         "state 2 in cycle: \n[l1,1]; \n"
                         "x0 <= 9\t-5 < _x0-x0\n"
                         "transition  with label = 1 and acc = \n"
                         "state 3 in cycle: \n[l0,2]; \n"
                         "x0 <= 9\n"
                         "all acceptance conditions () have been seen\n",
                         n, t));
  ASSERT_EQ(t.zones.size(), 3u);
  ASSERT_EQ(t.zones[0].size(), 2u);
  EXPECT_EQ(t.zones[0][0].c, 2);
  EXPECT_EQ(t.zones[0][1].c, -2);
  EXPECT_EQ(t.zones[1].size(), 1u);
  for (int scale: {1, 2})
    {
      network fine = scaled(n, scale);
      explorer ref(fine, 10 * scale);
      lasso l;
      ASSERT_EQ(replay(ref, t, *at(0), false, 4000, 1, false, &l, scale),
                replay_result::confirmed);
      EXPECT_EQ(l.time[0], 2 * scale);
    }
}

// A run whose steps must all come more than 2 units apart, on a network
// whose clock stops counting at once: the replay must still wait between
// steps as long as the property asks, in the prefix and in the cycle.
TEST(OracleReplay, StepsFarApartWhereClocksStopCounting)
{
  network n = two_locations();
  edge stay;
  n.procs[0].edges = {stay};
  explorer ref(n, 3);
  discrete_trace t;
  ASSERT_TRUE(read_trace("state 1 in prefix: \n[l0,0]; \n"
                         "state 2 in prefix: \n[l0,1]; \n"
                         "state 3 in cycle: \n[l0,2]; \n",
                         n, t));
  using K = property::kind_t;
  // No step within 2 units after any step.
  property_ptr apart = node(
    K::always, {timed(K::t_always, {at(1)}, "<=", 2, true)});
  lasso l;
  ASSERT_EQ(replay(ref, t, *apart, false, 4000, 1, false, &l),
            replay_result::confirmed);
  EXPECT_GT(l.cycle_time, 2);
  for (std::size_t k = 1; k < l.time.size(); ++k)
    EXPECT_GT(l.time[k] - l.time[k - 1], 2);
}
