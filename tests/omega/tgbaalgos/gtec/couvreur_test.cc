// Tests of Couvreur's emptiness check and of its parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/tgba_fixtures.hh"
#include "omega/tgbaalgos/gtec/ce.hh"
#include "omega/tgbaalgos/gtec/explscc.hh"
#include "omega/tgbaalgos/gtec/gtec.hh"

namespace
{
  using test::edge;
  using test::graph;
  using test::int_state;

  // Runs the check named by `spec` on `a`.
  struct ec_run
  {
    // Builds the check from its spec through the instantiator and runs it once. The casts give
    // access to the Couvreur status and to the result's run statistics.
    ec_run(const omega::tgba* a, const char* spec)
    {
      const char* err = nullptr;
      std::unique_ptr<omega::emptiness_check_instantiator> inst(
        omega::emptiness_check_instantiator::construct(spec, &err));
      EXPECT_TRUE(inst) << spec;
      ec.reset(dynamic_cast<omega::couvreur99_check*>(inst->instantiate(a)));
      res.reset(dynamic_cast<omega::couvreur99_check_result*>(ec->check()));
    }

    ~ec_run()
    {
      // The driver's order: the check first, then its result.
      ec.reset();
      res.reset();
    }

    std::string stats() const
    {
      std::ostringstream os;
      ec->print_stats(os);
      return os.str();
    }

    // The status holds the heap h of numbered states and the root stack of the search.
    const omega::couvreur99_check_status* status() const
    {
      return ec->result();
    }

    // Returns the number state n has in the heap, or 0 if it was never stored; a removed state is
    // expected to read -1. The fresh int_state is released by find when an equal state is stored,
    // and by hand otherwise, so the live count stays exact.
    int number_of(int n) const
    {
      int_state* s = new int_state(n);
      omega::numbered_state_heap::state_index si = status()->h->find(s);
      if (!si.first)
        {
          s->destroy();
          return 0;
        }
      return *si.second;
    }

    std::unique_ptr<omega::couvreur99_check> ec;
    std::unique_ptr<omega::couvreur99_check_result> res;
  };

  // Expected print_stats text, in its order: states, SCCs on the search stack, transitions, and
  // the largest DFS stack.
  std::string stats_text(int states, unsigned sccs, unsigned transitions,
                         unsigned depth)
  {
    return std::to_string(states) + " unique states visited\n"
           + std::to_string(sccs)
           + " strongly connected components in search stack\n"
           + std::to_string(transitions) + " transitions explored\n"
           + std::to_string(depth) + " items max in DFS search stack\n";
  }

  // Every TEST_F ends by checking that no int_state outlives its test.
  class Couvreur : public ::testing::Test
  {
  protected:
    void TearDown() override { EXPECT_EQ(int_state::live, 0); }
  };

  // Heap and root stack

  TEST_F(Couvreur, HeapKeepsTheFirstObjectOfEachState)
  {
    {
      omega::numbered_state_heap_hash_map h;
      const omega::state* s1 = new int_state(1);
      // The heap now stores s1 under the number 4.
      h.insert(s1, 4);
      // A copy is released by the lookup; the stored object is returned.
      omega::numbered_state_heap::state_index_p p = h.find(new int_state(1));
      EXPECT_EQ(p.first, s1);
      EXPECT_EQ(*p.second, 4);
      EXPECT_EQ(int_state::live, 1);
      // The stored pointer itself is not released.
      p = h.index(s1);
      EXPECT_EQ(p.first, s1);
      EXPECT_EQ(int_state::live, 1);
      // A state not stored stays with the caller.
      const omega::state* s2 = new int_state(2);
      EXPECT_EQ(h.find(s2).first, nullptr);
      // Inserting an equal state only renumbers the stored one.
      const omega::state* s1b = new int_state(1);
      h.insert(s1b, -1);
      EXPECT_EQ(*h.find(s1).second, -1);
      // The heap kept s1, so the equal s1b is still the caller's to release.
      s1b->destroy();
      h.insert(s2, 7);
      EXPECT_EQ(h.size(), 2);

      std::unique_ptr<omega::numbered_state_heap_const_iterator> i(
        h.iterator());
      // s1 now has -1 and s2 has 7, so the two entries sum to 6.
      int sum = 0, count = 0;
      for (i->first(); !i->done(); i->next(), ++count)
        sum += i->current_index();
      EXPECT_EQ(count, 2);
      EXPECT_EQ(sum, 6);
    }
    // The heap released what it stored.
  }

  // States whose hashes collide in groups, many more than the table's
  // first capacity: every one is found with its own number after the
  // table has grown, and the iterator visits each once.
  struct colliding_state : int_state
  {
    explicit colliding_state(int n)
      : int_state(n)
    {
    }
    // The hash depends only on n % 13, so the 5000 states fall into 13 groups with equal hashes.
    size_t hash() const override { return static_cast<size_t>(n % 13) << 32; }
    // clone keeps the subclass, so any copy keeps the colliding hash.
    omega::state* clone() const override { return new colliding_state(n); }
  };

  TEST_F(Couvreur, HeapGrowsAndKeepsCollidingStatesApart)
  {
    const int count = 5000;
    omega::numbered_state_heap_hash_map h;
    for (int n = 0; n < count; ++n)
      {
        const omega::state* s = new colliding_state(n);
        // Each state must be absent before it is inserted, numbered n + 1 so that no number is 0.
        ASSERT_EQ(h.find(s).first, nullptr);
        h.insert(s, n + 1);
      }
    EXPECT_EQ(h.size(), count);
    for (int n = 0; n < count; n += 7)
      {
        // Each fresh copy is released by index when found; the live count after the loop, still
        // equal to count, depends on it.
        omega::numbered_state_heap::state_index_p p
          = h.index(new colliding_state(n));
        ASSERT_NE(p.first, nullptr);
        EXPECT_EQ(*p.second, n + 1);
        *p.second = -1;
      }
    EXPECT_EQ(int_state::live, count);
    std::unique_ptr<omega::numbered_state_heap_const_iterator> i(h.iterator());
    std::vector<int> seen(count, 0);
    for (i->first(); !i->done(); i->next())
      {
        const int n = static_cast<const int_state*>(i->current_state())->n;
        ++seen[size_t(n)];
        // Every seventh state was renumbered through the pointer that index returned; the rest
        // keep n + 1.
        EXPECT_EQ(i->current_index(), n % 7 == 0 ? -1 : n + 1);
      }
    // Each of the 5000 states is visited exactly once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), count);
  }

  // The lists of set-aside states keep the order of std::list through
  // pushes at both ends and joins of lists of every length.
  TEST(StateList, AgreesWithAPlainList)
  {
    std::vector<int_state*> pool;
    for (int i = 0; i < 64; ++i)
      pool.push_back(new int_state(i));
    // A linear congruential generator with a fixed seed, so every run draws the same sequence; the
    // bits from 16 up are taken modulo n.
    unsigned x = 7;
    auto draw = [&x](unsigned n) {
      x = x * 1103515245u + 12345u;
      return (x >> 16) % n;
    };
    // Two lists are equal when their sizes match and their elements come in the same order.
    auto same = [](const omega::state_list& l,
                   const std::list<const omega::state*>& r) {
      if (l.size() != r.size())
        return false;
      std::vector<const omega::state*> a;
      for (const omega::state* s: l)
        a.push_back(s);
      return a == std::vector<const omega::state*>(r.begin(), r.end());
    };
    // 300 rounds of 60 random steps over three pairs of lists, with states from a pool of 64 that
    // may repeat within and across lists.
    for (int round = 0; round < 300; ++round)
      {
        omega::state_list l[3];
        std::list<const omega::state*> r[3];
        for (int step = 0; step < 60; ++step)
          {
            const unsigned i = draw(3), j = draw(3);
            const omega::state* s = pool[draw(64)];
            switch (draw(4))
              {
              case 0:
                l[i].push_front(s);
                r[i].push_front(s);
                break;
              case 1:
                l[i].push_back(s);
                r[i].push_back(s);
                break;
              case 2:
                // Joining a list to itself is skipped; otherwise l[j] is moved to the end of l[i]
                // and left empty.
                if (i != j)
                  {
                    l[i].splice(l[i].end(), l[j]);
                    r[i].splice(r[i].end(), r[j]);
                  }
                break;
              default:
                // Clearing takes one draw in eight of this branch, so the lists mostly grow.
                if (draw(8) == 0)
                  {
                    l[i].clear();
                    r[i].clear();
                  }
              }
            for (int k = 0; k < 3; ++k)
              ASSERT_TRUE(same(l[k], r[k])) << round << " " << step;
          }
      }
    // All lists are gone by now; each pooled state is released once here.
    for (int_state* s: pool)
      s->destroy();
  }

  TEST_F(Couvreur, RootStackListsAndStatusLines)
  {
    omega::scc_stack st;
    // An empty stack has no set-aside states to clear.
    EXPECT_EQ(st.clear_rem(), 0u);
    std::vector<int_state*> states;
    for (int i = 0; i < 5; ++i)
      states.push_back(new int_state(i));
    st.push(1);
    st.rem().push_back(states[0]);
    st.rem().push_back(states[1]);
    st.push(3);
    // A newly pushed entry starts with no condition.
    EXPECT_EQ(st.top().condition, bddfalse);
    for (int i = 2; i < 5; ++i)
      st.rem().push_back(states[i]);
    EXPECT_EQ(st.size(), 2u);
    // clear_rem counts the states of every entry, 2 + 3, and empties their lists.
    EXPECT_EQ(st.clear_rem(), 5u);
    EXPECT_TRUE(st.rem().empty());
    st.rem().push_back(states[0]);
    st.pop(); // leaves the state alone
    // After the pop, the entry pushed with index 1 is on top again.
    EXPECT_EQ(st.top().index, 1);
    EXPECT_EQ(int_state::live, 5);
    for (int_state* s: states)
      s->destroy();

    // A one-state automaton. Seven states numbered 1 to 7 and one root give the two lines the
    // status prints.
    test::graph_automaton a(graph(1));
    omega::couvreur99_check_status status(
      &a, omega::numbered_state_heap_hash_map_factory::instance());
    for (int i = 0; i < 7; ++i)
      status.h->insert(new int_state(i), i + 1);
    status.root.push(1);
    std::ostringstream os;
    status.print_stats(os);
    EXPECT_EQ(os.str(), "7 unique states visited\n1 strongly connected "
                        "components in search stack\n");
  }

  TEST_F(Couvreur, ExplicitComponentFindsStoredStates)
  {
    std::unique_ptr<omega::explicit_connected_component> c(
      omega::connected_component_hash_set_factory::instance()->build());
    // A newly built component starts with index -1 and no condition.
    EXPECT_EQ(c->index, -1);
    EXPECT_EQ(c->condition, bddfalse);
    int_state* s = new int_state(3);
    c->insert(s);
    EXPECT_EQ(c->has_state(s), s);
    EXPECT_EQ(c->has_state(new int_state(3)), s); // copy released
    int_state* other = new int_state(4);
    EXPECT_EQ(c->has_state(other), nullptr);
    // Only s and other are alive: the copy was released, and other stays with the caller.
    EXPECT_EQ(int_state::live, 2);
    other->destroy();
    c.reset();
    // The test releases s itself, after the component is destroyed.
    s->destroy();
  }

  // The plain check

  struct stats_case
  {
    const char* name;
    graph g;
    int conds;
    const char* spec;
    bool nonempty;
    std::string stats;
  };

  TEST_F(Couvreur, VerdictsAndStatistics)
  {
    // One set of conditions per count, 0, 1 or 2, picked by each case's conds; a and b come from
    // the two-condition set, m from the one-condition set.
    const test::acc_conds acc[3]
      = {test::acc_conds(0), test::acc_conds(1), test::acc_conds(2)};
    bdd a = acc[2].mark(0), b = acc[2].mark(1), m = acc[1].mark(0);
    // In "conditions on two transitions", 0 -a-> 1 -b-> 0 is one SCC with both conditions, reached
    // after 2 transitions with 2 states on the stack. In "one condition missing" both transitions
    // carry a, so the SCC is removed and none stays on the stack. In "cycle without conditions"
    // the loop 1 -> 2 -> 1 is accepted, with {0} and {1, 2} still on the stack.
    const stats_case cases[] = {
      {"no successor", graph(1), 1, "Cou99", false, stats_text(1, 0, 0, 1)},
      {"no successor, shy", graph(1), 1, "Cou99(shy)", false,
       stats_text(1, 1, 0, 1)},
      {"accepting self-loop",
       {{{0, bddtrue, a | b}}},
       2,
       "Cou99",
       true,
       stats_text(1, 1, 1, 1)},
      {"conditions on two transitions",
       {{{1, bddtrue, a}}, {{0, bddtrue, b}}},
       2,
       "Cou99",
       true,
       stats_text(2, 1, 2, 2)},
      {"one condition missing",
       {{{1, bddtrue, a}}, {{0, bddtrue, a}}},
       2,
       "Cou99",
       false,
       stats_text(2, 0, 2, 2)},
      {"cycle without conditions",
       {{{1}}, {{2}}, {{1}}},
       0,
       "Cou99",
       true,
       stats_text(3, 2, 3, 3)},
      {"acyclic",
       {{{1}, {2}}, {{2}}, {}},
       0,
       "Cou99",
       false,
       stats_text(3, 0, 3, 3)},
      // Without the lists, removing an SCC walks its transitions again.
      {"acyclic, walks",
       {{{1}, {2}}, {{2}}, {}},
       0,
       "Cou99(!poprem)",
       false,
       stats_text(3, 0, 6, 3)},
      // The condition of an inner SCC and the closing transition's add
      // up when a cycle through the initial state merges them.
      {"conditions of a merged SCC",
       {{{1}}, {{1, bddtrue, a}, {2}}, {{0, bddtrue, b}}},
       2,
       "Cou99",
       true,
       stats_text(3, 1, 4, 3)},
      {"condition of a merged SCC alone",
       {{{1}}, {{1, bddtrue, a}, {2}}, {{0}}},
       2,
       "Cou99",
       false,
       stats_text(3, 0, 4, 3)},
      {"cycle closed last",
       {{{1}}, {{2}, {0, bddtrue, m}}, {}},
       1,
       "Cou99",
       true,
       stats_text(3, 1, 3, 3)},
    };
    for (const stats_case& c: cases)
      {
        SCOPED_TRACE(c.name);
        test::graph_automaton aut(c.g);
        acc[c.conds].set_on(aut);
        ec_run r(&aut, c.spec);
        EXPECT_EQ(r.res != nullptr, c.nonempty);
        EXPECT_EQ(r.stats(), c.stats);
        // The check's state count must match the one its status reports.
        EXPECT_EQ(r.ec->states(), static_cast<unsigned>(r.status()->states()));
      }
  }

  // 0 -> 1, 0 -> 2, 1 -> 2, 2 -> 1, 2 -> 3: five transitions and no condition anywhere, so all
  // three SCCs are removed and each visited state reads -1.
  TEST_F(Couvreur, EmptyLanguageLeavesEveryStateRemoved)
  {
    test::acc_conds acc(1);
    test::graph_automaton aut({{{1}, {2}}, {{2}}, {{1}, {3}}, {}});
    acc.set_on(aut);
    ec_run r(&aut, "Cou99");
    ASSERT_FALSE(r.res);
    EXPECT_TRUE(r.status()->root.empty());
    for (int n = 0; n < 4; ++n)
      EXPECT_EQ(r.number_of(n), -1) << n;
    EXPECT_EQ(r.ec->get_removed_components(), 3u); // {0} {1 2} {3}
    EXPECT_EQ(r.ec->depth(), 0u);

    const omega::unsigned_statistics* st = r.ec->statistics();
    ASSERT_TRUE(st);
    std::vector<std::string> names;
    // The statistic names are expected in alphabetical order.
    for (const auto& p: st->stats)
      names.push_back(p.first);
    EXPECT_EQ(names,
              (std::vector<std::string>{"max. depth", "removed components",
                                        "states", "transitions", "vmsize"}));
    // Each entry maps a name to a member function pointer, called here on st.
    EXPECT_EQ((st->*st->stats.at("removed components"))(), 3u);
    EXPECT_EQ((st->*st->stats.at("transitions"))(), 5u);
  }

  TEST_F(Couvreur, TransitionIntoRemovedComponentIsIgnored)
  {
    // 0 -> 1 (a dead end, removed), then 0 -> 1 again, and 0 -> 0.
    test::acc_conds acc(1);
    test::graph_automaton aut({{{1}, {1}, {0, bddtrue, acc.mark(0)}}, {}});
    acc.set_on(aut);
    ec_run r(&aut, "Cou99");
    ASSERT_TRUE(r.res);
    // All three transitions of 0 are counted, including the second one into the removed state 1.
    EXPECT_EQ(r.ec->transitions(), 3u);
    EXPECT_EQ(r.ec->get_removed_components(), 1u);
    EXPECT_EQ(r.number_of(1), -1);
    const omega::state* zero = new int_state(0);
    // The cycle seed compares equal to state 0, which carries the accepting self-loop.
    EXPECT_EQ(r.status()->cycle_seed->compare(zero), 0);
    zero->destroy();
  }

  // The shy check

  TEST_F(Couvreur, ShyClosesKnownCyclesBeforeEnteringNewStates)
  {
    // 1 has a new successor first, then the transition closing the
    // accepting cycle.
    test::acc_conds acc(1);
    graph g = {{{1}}, {{2}, {0, bddtrue, acc.mark(0)}}, {}};
    test::graph_automaton aut(g);
    acc.set_on(aut);
    // Plain Cou99 visits all 3 states. The shy variants other than onepass stop at 2, closing 1 ->
    // 0 before entering the dead end 2. State 0 is numbered 1 by the plain check and 2 by every
    // shy variant.
    const struct
    {
      const char* spec;
      unsigned states;
    } cases[] = {
      {"Cou99", 3},
      {"Cou99(shy)", 2},
      {"Cou99(shy, group2)", 2},
      {"Cou99(shy, onepass)", 3},
      {"Cou99(shy, !poprem)", 2},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.spec);
        ec_run r(&aut, c.spec);
        ASSERT_TRUE(r.res);
        EXPECT_EQ(r.ec->states(), c.states);
        EXPECT_EQ(r.number_of(0), std::string(c.spec) == "Cou99" ? 1 : 2);
        EXPECT_EQ(r.ec->transitions(), 3u);
        // The search stack is empty once the check returns, though it held states on the way.
        EXPECT_EQ(r.ec->depth(), 0u);
        EXPECT_GT(r.ec->max_depth(), 0u);
      }
  }

  // Subclass used only to read the protected grouping flags.
  class shy_flags : public omega::couvreur99_check_shy
  {
  public:
    using couvreur99_check_shy::couvreur99_check_shy;
    bool group() const { return group_; }
    bool group2() const { return group2_; }
  };

  TEST_F(Couvreur, GroupTwoImpliesGrouping)
  {
    test::graph_automaton aut(graph(1));
    omega::option_map o;
    // group2 turns grouping on even though !group is also given.
    o.parse_options("!group group2");
    shy_flags c(&aut, o);
    EXPECT_TRUE(c.group());
    EXPECT_TRUE(c.group2());
    omega::option_map p;
    p.parse_options("!group");
    shy_flags d(&aut, p);
    EXPECT_FALSE(d.group());
    std::ostringstream os;
    d.dump_queue(os);
    // The queue dump of a check that was never run starts with this header line.
    EXPECT_EQ(os.str().substr(0, 13), "--- TODO ---\n");
    EXPECT_NE(os.str().find(" n:2 q:{}"), std::string::npos);
  }

  TEST_F(Couvreur, ShyEmptyLanguageKeepsTheInitialComponent)
  {
    // 0, 1 and 2 form one SCC with no condition, and 3 is unreachable. Each shy variant leaves
    // that SCC as the single root, has visited 3 states and gives state 0 the number 2.
    test::graph_automaton aut({{{1}, {2}}, {{2}, {1}}, {{0}}, {}});
    for (const char* spec: {"Cou99(shy)", "Cou99(shy, !poprem)",
                            "Cou99(shy, !group)", "Cou99(shy, onepass)"})
      {
        SCOPED_TRACE(spec);
        test::acc_conds acc(1);
        acc.set_on(aut);
        ec_run r(&aut, spec);
        EXPECT_FALSE(r.res);
        EXPECT_EQ(r.status()->root.size(), 1u);
        EXPECT_EQ(r.number_of(0), 2);
        EXPECT_EQ(r.ec->states(), 3u);
      }
  }

  TEST_F(Couvreur, UnusedShyCheckReleasesItsQueue)
  {
    test::graph_automaton aut(graph{{{1}, {2}, {0}}, {}, {}});
    omega::option_map o;
    o.parse_options("shy");
    // The check is deleted without ever running; the fixture's live count shows nothing of its
    // queue is left.
    delete omega::couvreur99(&aut, o);
  }

  // An automaton whose k-th request for successors fails, as the timed
  // product's does when an evaluation of the model fails, and that counts
  // the iterators it has handed out and not got back.
  class failing_automaton : public test::graph_automaton
  {
  public:
    failing_automaton(graph g, int failing_call)
      : graph_automaton(std::move(g)),
        failing_call_(failing_call)
    {
    }

    omega::tgba_succ_iterator*
    succ_iter(const omega::state* s, const omega::state* g = nullptr,
              const omega::tgba* a = nullptr) const override
    {
      // Calls are counted from 1, so a failing_call of 1 makes the very first request throw;
      // calls_ is mutable because succ_iter is const.
      if (++calls_ == failing_call_)
        throw std::runtime_error("no successors");
      // Each iterator handed out is wrapped so that its destruction is counted; the wrapper owns
      // the inner iterator and deletes it with itself.
      return new counted(graph_automaton::succ_iter(s, g, a));
    }

    // Number of wrapped iterators handed out and not yet destroyed.
    static int live;

  private:
    class counted : public omega::tgba_succ_iterator
    {
    public:
      explicit counted(omega::tgba_succ_iterator* it)
        : it_(it)
      {
        ++live;
      }
      ~counted() override { --live; }
      void first() override { it_->first(); }
      void next() override { it_->next(); }
      bool done() const override { return it_->done(); }
      omega::state* current_state() const override
      {
        return it_->current_state();
      }
      bdd current_condition() const override
      {
        return it_->current_condition();
      }
      bdd current_acceptance_conditions() const override
      {
        return it_->current_acceptance_conditions();
      }

    private:
      std::unique_ptr<omega::tgba_succ_iterator> it_;
    };

    int failing_call_;
    mutable int calls_ = 0;
  };

  // live is never reset, so an iterator leaked in one round also fails every later round.
  int failing_automaton::live = 0;

  // A search that an exception of the automaton ends releases every
  // iterator it holds, on the search stack and in the walk that removes a
  // component alike.
  TEST_F(Couvreur, FailingSuccessorsLeaveNoIteratorBehind)
  {
    // 0 -> 1 -> 2 -> 1 and 0 -> 3: a component to remove after a cycle.
    const graph g{{{1}, {3}}, {{2}}, {{1}}, {}};
    // k from 1 to 12 moves the failure through the successive requests for successors of both
    // variants.
    for (const char* spec: {"Cou99", "Cou99(!poprem)"})
      for (int k = 1; k <= 12; ++k)
        {
          SCOPED_TRACE(std::string(spec) + " failing call "
                       + std::to_string(k));
          failing_automaton aut(g, k);
          const char* err = nullptr;
          std::unique_ptr<omega::emptiness_check_instantiator> inst(
            omega::emptiness_check_instantiator::construct(spec, &err));
          ASSERT_TRUE(inst);
          std::unique_ptr<omega::emptiness_check> ec(inst->instantiate(&aut));
          try
            {
              // When no request fails, the check completes and its result is deleted at once.
              delete ec->check();
            }
          catch (const std::runtime_error&)
            {
              // The failure itself is expected; what it leaves is checked.
            }
          // Whether or not the check threw, every wrapped iterator must have been destroyed by
          // now.
          EXPECT_EQ(failing_automaton::live, 0);
        }
  }

  TEST_F(Couvreur, SecondCheckFindsNothingAndChangesNothing)
  {
    // 0 -> 1 -> 2 (a dead end), 1 -> 3 <-> 4 with the condition on the
    // way back: accepting.  Without it the language is empty.
    test::acc_conds acc(1);
    const graph accepting
      = {{{1}}, {{2}, {3}}, {}, {{4}}, {{3, bddtrue, acc.mark(0)}}};
    const graph empty = {{{1}}, {{2}, {3}}, {}, {{4}}, {{3}}};
    for (const char* spec:
         {"Cou99", "Cou99(!poprem)", "Cou99(shy)", "Cou99(shy, !poprem)",
          "Cou99(shy, group2)", "Cou99(shy, onepass)"})
      for (const graph* g: {&accepting, &empty})
        {
          SCOPED_TRACE(std::string(spec)
                       + (g == &accepting ? " accepting" : " empty"));
          test::graph_automaton aut(*g);
          acc.set_on(aut);
          ec_run r(&aut, spec);
          EXPECT_EQ(r.res != nullptr, g == &accepting);
          std::string stats = r.stats();
          unsigned states = r.ec->states();
          unsigned transitions = r.ec->transitions();
          unsigned removed = r.ec->get_removed_components();
          size_t roots = r.status()->root.size();

          // Two further checks must each return null and leave the statistics text, the counters,
          // the removed count and the root stack as they were.
          for (int again = 0; again < 2; ++again)
            {
              std::unique_ptr<omega::emptiness_check_result> res(r.ec->check());
              EXPECT_FALSE(res);
            }
          EXPECT_EQ(r.stats(), stats);
          EXPECT_EQ(r.ec->states(), states);
          EXPECT_EQ(r.ec->transitions(), transitions);
          EXPECT_EQ(r.ec->get_removed_components(), removed);
          EXPECT_EQ(r.ec->depth(), 0u);
          EXPECT_EQ(r.status()->root.size(), roots);
          // The first result still reads the search it came from.
          if (r.res)
            {
              std::unique_ptr<omega::tgba_run> run(r.res->accepting_run());
              // The run goes 0, 1 into the cycle 3 -> 4 -> 3, whose closing transition carries the
              // condition; the dead end 2 is not in it.
              EXPECT_EQ(test::numbers_of(run->prefix),
                        (std::vector<int>{0, 1}));
              EXPECT_EQ(test::numbers_of(run->cycle), (std::vector<int>{3, 4}));
            }
        }
  }

  // Result and accepting run

  TEST_F(Couvreur, RunOfACycleThroughTheInitialState)
  {
    test::acc_conds acc(1);
    // 0 -> 1 -> 2 -> 0 with the condition on the last transition: the whole automaton is the
    // cycle, so the prefix is empty.
    test::graph_automaton aut({{{1}}, {{2}}, {{0, bddtrue, acc.mark(0)}}});
    acc.set_on(aut);
    for (const char* spec: {"Cou99", "Cou99(shy)"})
      {
        ec_run r(&aut, spec);
        ASSERT_TRUE(r.res);
        std::ostringstream before;
        r.res->print_stats(before);
        // No run yet: only the search's lines.
        EXPECT_EQ(before.str(), "3 unique states visited\n1 strongly "
                                "connected components in search stack\n");
        std::unique_ptr<omega::tgba_run> run(r.res->accepting_run());
        EXPECT_TRUE(run->prefix.empty());
        EXPECT_EQ(test::numbers_of(run->cycle), (std::vector<int>{0, 1, 2}));
        std::ostringstream after;
        r.res->print_stats(after);
        // Computing the run adds its prefix and cycle sizes to the printed statistics.
        EXPECT_NE(after.str().find("\n0 states in run_->prefix\n"
                                   "3 states in run_->cycle\n"),
                  std::string::npos);
        // All three states belong to the accepting SCC.
        EXPECT_EQ(r.res->acss_states(), 3u);
      }
  }

  TEST_F(Couvreur, RunWithPrefixAndTwoConditions)
  {
    // 0 -> 1 -> 2 (a dead end), 1 -> 3 <-> 4 with a and b on the two
    // transitions of the cycle.
    test::acc_conds acc(2);
    test::graph_automaton aut({{{1}},
                               {{2}, {3}},
                               {},
                               {{4, bddtrue, acc.mark(0)}},
                               {{3, bddtrue, acc.mark(1)}}});
    acc.set_on(aut);
    std::unique_ptr<omega::tgba_run> run;
    {
      ec_run r(&aut, "Cou99");
      ASSERT_TRUE(r.res);
      // Roots {0}, {1} and {3, 4} stay on the stack; {2} was removed.
      EXPECT_EQ(r.status()->root.size(), 3u);
      EXPECT_EQ(r.res->acss_states(), 2u); // not 2 (removed), 0 or 1
      run.reset(r.res->accepting_run());
      EXPECT_EQ(test::numbers_of(run->prefix), (std::vector<int>{0, 1}));
      EXPECT_EQ(test::numbers_of(run->cycle), (std::vector<int>{3, 4}));
      // The cycle starts at 3, whose transition to 4 carries a, and ends at 4, whose transition
      // back to 3 carries b.
      EXPECT_EQ(run->cycle.front().acc, acc.mark(0));
      EXPECT_EQ(run->cycle.back().acc, acc.mark(1));
      // Two segments of one state each; the prefix search was offered
      // its start and the successors of 0 and 1.
      EXPECT_EQ(r.res->ars_cycle_states(), 2u);
      EXPECT_EQ(r.res->ars_prefix_states(), 4u);
      const omega::unsigned_statistics* st = r.res->statistics();
      ASSERT_TRUE(st);
      // The run's search space holds the two states of the accepting SCC.
      EXPECT_EQ((st->*st->stats.at("search space states"))(), 2u);
    }
    // The run outlives the check and its result.
    EXPECT_EQ(run->cycle.size(), 2u);
  }

  // 0 -> 1 with an accepting self-loop on 1 gives prefix {0} and cycle {1}.
  TEST_F(Couvreur, RunsCopyAndAssign)
  {
    test::acc_conds acc(1);
    test::graph_automaton aut({{{1}}, {{1, bddtrue, acc.mark(0)}}});
    acc.set_on(aut);
    ec_run r(&aut, "Cou99");
    std::unique_ptr<omega::tgba_run> run(r.res->accepting_run());
    omega::tgba_run copy(*run);
    omega::tgba_run& self = copy;
    // Assigning the copy to itself must leave its prefix and cycle intact.
    copy = self;
    EXPECT_EQ(test::numbers_of(copy.prefix), (std::vector<int>{0}));
    EXPECT_EQ(test::numbers_of(copy.cycle), (std::vector<int>{1}));
    // The copy holds state objects of its own, not the run's pointers.
    EXPECT_NE(copy.cycle.front().s, run->cycle.front().s);
    omega::tgba_run other;
    other = *run;
    EXPECT_EQ(test::numbers_of(other.cycle), (std::vector<int>{1}));
    std::ostringstream os;
    omega::print_tgba_run(os, &aut, run.get());
    // Each state is printed on its own line with a leading space, and nothing follows the last
    // one.
    EXPECT_EQ(os.str(), "Prefix:\n s0\nCycle:\n s1");
    omega::tgba_run empty_prefix;
    // The state pushed here is left to the run; the fixture's final count of zero relies on the
    // run releasing it.
    empty_prefix.cycle.push_back({new int_state(1), bddtrue, bddfalse});
    std::ostringstream os2;
    omega::print_tgba_run(os2, &aut, &empty_prefix);
    // An empty prefix still prints its line, left blank.
    EXPECT_EQ(os2.str(), "Prefix:\n\nCycle:\n s1");
  }
}
