// Tests of the visits of reachable parts and of the automaton statistics.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/support/graph_automaton.hh"
#include "omega/tgbaalgos/reachiter.hh"
#include "omega/tgbaalgos/stats.hh"

namespace
{
  using test::edge;
  using test::graph;

  // Assumes the state is an `int_state`, as every state of these test automata is.
  int label(const omega::state* s)
  {
    return static_cast<const test::int_state*>(s)->n;
  }

  // Records the hooks as text: "S" start, "E" end, "pA:1" state A numbered
  // 1, "lA:1>B:2" a link.  States whose label is in `refused` are not
  // wanted.
  template <class Base> class recorder : public Base
  {
  public:
    recorder(const omega::tgba* a, std::set<int> refused = {})
      : Base(a),
        refused_(std::move(refused))
    {
    }

    // A refused state is never processed and no link to it is logged.
    bool want_state(const omega::state* s) const override
    {
      return !refused_.count(label(s));
    }
    void start() override { log << "S "; }
    void end() override { log << "E"; }
    // `n` is the number the traversal gave the state, counted from 1.
    void process_state(const omega::state* s, int n,
                       omega::tgba_succ_iterator*) override
    {
      log << 'p' << label(s) << ':' << n << ' ';
    }
    void process_link(const omega::state* in_s, int in,
                      const omega::state* out_s, int out,
                      const omega::tgba_succ_iterator*) override
    {
      log << 'l' << label(in_s) << ':' << in << '>' << label(out_s) << ':'
          << out << ' ';
    }

    std::ostringstream log;

  private:
    std::set<int> refused_;
  };

  typedef recorder<omega::tgba_reachable_iterator_breadth_first> bfs;
  typedef recorder<omega::tgba_reachable_iterator_depth_first> dfs;

  // 0 -> 1, 0 -> 2, 1 -> 3, 2 -> 3, 3 -> 0, 3 -> 3
  graph diamond()
  {
    return {{{1}, {2}}, {{3}}, {{3}}, {{0}, {3}}};
  }

  // Breadth first, both successors of 0 get their numbers (2 and 3) before either is processed.
  // Depth first follows 0 -> 1 -> 3 to its end before 0 -> 2, so state 3 gets 3 and state 2 gets
  // 4. A link to a state met before reuses its number.
  TEST(Reachability, Orders)
  {
    struct
    {
      const char* name;
      graph g;
      std::set<int> refused;
      const char* bfs;
      const char* dfs;
    } cases[] = {
      {"no transition", {{}}, {}, "S p0:1 E", "S p0:1 E"},
      {"self-loop", {{{0}}}, {}, "S p0:1 l0:1>0:1 E", "S p0:1 l0:1>0:1 E"},
      {"refused initial state", {{{1}}, {}}, {0}, "S E", "S E"},
      {"diamond",
       diamond(),
       {},
       "S p0:1 l0:1>1:2 l0:1>2:3 p1:2 l1:2>3:4 p2:3 l2:3>3:4 "
       "p3:4 l3:4>0:1 l3:4>3:4 E",
       "S p0:1 l0:1>1:2 p1:2 l1:2>3:3 p3:3 l3:3>0:1 l3:3>3:3 "
       "l0:1>2:4 p2:4 l2:4>3:3 E"},
      // A refused state uses up a number breadth first, not depth first,
      // and meeting it again changes nothing.
      {"refused successor",
       {{{1}, {2}, {1}}, {}, {{0}}},
       {1},
       "S p0:1 l0:1>2:3 p2:3 l2:3>0:1 E",
       "S p0:1 l0:1>2:2 p2:2 l2:2>0:1 E"},
    };
    for (auto& c: cases)
      {
        SCOPED_TRACE(c.name);
        // Each case gets its own automaton, so `live` counts only the states of that case.
        test::graph_automaton a(c.g);
        {
          bfs b(&a, c.refused);
          b.run();
          EXPECT_EQ(b.log.str(), c.bfs);
          dfs d(&a, c.refused);
          d.run();
          EXPECT_EQ(d.log.str(), c.dfs);
        }
        // Every state met was released once.
        EXPECT_EQ(test::int_state::live, 0);
      }
  }

  class stack_watch : public omega::tgba_reachable_iterator_depth_first_stack
  {
  public:
    using tgba_reachable_iterator_depth_first_stack::
      tgba_reachable_iterator_depth_first_stack;

    void process_link(const omega::state*, int in, const omega::state*, int out,
                      const omega::tgba_succ_iterator*) override
    {
      // A star marks a destination that is still on the depth-first stack.
      log << in << '>' << out << (on_stack(out) ? "*" : "") << ' ';
    }

    std::ostringstream log;
  };

  TEST(Reachability, OnStack)
  {
    // 0 -> 1 -> 2 -> 0 (back edge), 0 -> 3 -> 1 (cross edge).
    test::graph_automaton a({{{1}, {3}}, {{2}}, {{0}}, {{1}}});
    {
      stack_watch w(&a);
      w.run();
      // State 2 (numbered 3) -> 0 (numbered 1) is a back edge, so 0 is still on the stack. State 3
      // (numbered 4) -> 1 (numbered 2) is a cross edge to a finished state, so it has no star.
      EXPECT_EQ(w.log.str(), "1>2 2>3 3>1* 1>4 4>2 ");
      // Once the run is over the stack is empty.
      EXPECT_FALSE(w.on_stack(1));
    }
    EXPECT_EQ(test::int_state::live, 0);
  }

  TEST(Reachability, DestroyedBeforeRunEnds)
  {
    // A traversal stopped midway (here: never run to the end) still
    // releases its states and iterators.
    class stop_early : public omega::tgba_reachable_iterator_depth_first
    {
    public:
      using tgba_reachable_iterator_depth_first::
        tgba_reachable_iterator_depth_first;
      void process_state(const omega::state*, int n,
                         omega::tgba_succ_iterator*) override
      {
        // Depth first on the diamond, the third state numbered is state 3 (0, 1, 3, then 2), so
        // the run stops with state 2 and the arc 0 -> 2 not yet visited.
        if (n == 3)
          throw 1;
      }
    };
    test::graph_automaton a(diamond());
    {
      // Destroying `s` after the exception must release whatever the unfinished traversal held.
      stop_early s(&a);
      EXPECT_THROW(s.run(), int);
    }
    EXPECT_EQ(test::int_state::live, 0);
  }

  TEST(Statistics, CountsAndDump)
  {
    struct
    {
      graph g;
      unsigned states, transitions;
    } cases[] = {
      {{{}}, 1, 0},
      {{{{0}}}, 1, 1},
      {diamond(), 4, 6},
      {{{{1}}, {}, {{0}, {1}}}, 2, 1}, // state 2 is unreachable
    };
    // Only reachable states and the transitions leaving them are counted; in the last case the two
    // arcs of state 2 are left out.
    for (auto& c: cases)
      {
        test::graph_automaton a(c.g);
        omega::tgba_statistics s = omega::stats_reachable(&a);
        EXPECT_EQ(s.states, c.states);
        EXPECT_EQ(s.transitions, c.transitions);
      }
    omega::tgba_statistics s;
    s.transitions = 6;
    s.states = 4;
    std::ostringstream os;
    // `dump` returns the stream it was given, so calls can be chained.
    EXPECT_EQ(&s.dump(os), &os);
    EXPECT_EQ(os.str(), "transitions: 6\nstates: 4\n");
    EXPECT_EQ(test::int_state::live, 0);
  }
}
