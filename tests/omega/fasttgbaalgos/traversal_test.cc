// Tests of the visits and writers of fast automata.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fasttgba_fixtures.hh"
#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/fasttgbaalgos/dotty_dfs.hh"
#include "omega/fasttgbaalgos/generic_dfs.hh"
#include "omega/fasttgbaalgos/reach_dfs.hh"

namespace
{
  using test::make_cube;
  using test::make_marks;

  // Records the hooks it sees; refuses the state numbered `refused`.
  class recorder : public omega::generic_dfs
  {
  public:
    // refused is a state label; a refused_ of 0 refuses nothing, because the automata here label
    // their states from 1.
    recorder(const omega::fasttgba* a, int refused)
      : generic_dfs(a),
        refused_(refused)
    {
    }

    // The cast assumes the visited automaton is explicit. Returning false for one label keeps that
    // state from being processed.
    bool want_state(const omega::fasttgba_state* s) const override
    {
      return static_cast<const omega::fast_explicit_state*>(s)->label()
             != refused_;
    }
    void start() override { log.push_back("start"); }
    void end() override { log.push_back("end"); }
    // Logs the visit number n of each processed state in the order the traversal processes them.
    void process_state(const omega::fasttgba_state*, int n,
                       omega::fasttgba_succ_iterator* it) override
    {
      log.push_back("state " + std::to_string(n));
      // A fresh iterator, not yet positioned: it can be walked here.
      it->first();
    }
    // The automata below number their states as the visit does.
    void process_link(const omega::fasttgba_state* in, int in_n,
                      const omega::fasttgba_state* out, int out_n,
                      const omega::fasttgba_succ_iterator* it) override
    {
      // Each link is reported while its iterator still points at the transition.
      EXPECT_FALSE(it->done());
      EXPECT_EQ(in->hash(), static_cast<size_t>(in_n));
      EXPECT_EQ(out->hash(), static_cast<size_t>(out_n));
      log.push_back(std::to_string(in_n) + "->" + std::to_string(out_n));
    }

    std::vector<std::string> log;

  private:
    int refused_;
  };

  class Traversals : public ::testing::Test
  {
  protected:
    // a and b get literal indices 0 and 1, and m0 is mark 0. In make_cube, -1 stands for !a and -2
    // for !b, as the Dotty and Reach texts show.
    void SetUp() override
    {
      test::register_aps(aps, {"a", "b"});
      test::register_marks(accs, {"m0"});
    }

    // 1 -> 2, 1 -> 3, 3 -> 3, 3 -> 1, 2 -> 3.
    void diamond(omega::fasttgbaexplicit& f)
    {
      omega::markset none(accs);
      f.add_transition(1, 2, make_cube(aps, {0}), none);
      f.add_transition(1, 3, make_cube(aps, {-1}), none);
      f.add_transition(3, 3, omega::cube(aps), make_marks(accs, {0}));
      f.add_transition(3, 1, make_cube(aps, {1}), none);
      f.add_transition(2, 3, omega::cube(aps), none);
    }

    // Every state is back to the automaton's own reference.
    void expect_released(const omega::fasttgbaexplicit& f)
    {
      // Checks every state numbered 1 through getNum_of_states().
      for (int n = 1; n <= static_cast<int>(f.getNum_of_states()); ++n)
        EXPECT_EQ(f.get_state(n)->refs_, 1) << n;
    }

    omega::ap_dict aps;
    omega::acc_dict accs;
  };

  // State 1 pushes 2 and then 3, and the last pushed, 3, is processed first. Its link back to 1
  // adds no new visit.
  TEST_F(Traversals, LastInFirstOutWithEveryLinkOnce)
  {
    omega::fasttgbaexplicit f(&aps, &accs);
    diamond(f);
    {
      recorder r(&f, 0);
      r.run();
      EXPECT_EQ(r.log, (std::vector<std::string>{
                         "start", "state 1", "1->2", "1->3", "state 3", "3->3",
                         "3->1", "state 2", "2->3", "end"}));
      // The traversal keeps one reference per state met.
      EXPECT_EQ(f.get_state(3)->refs_, 2);
    }
    // With the recorder destroyed, the extra reference on each state has been dropped.
    expect_released(f);
  }

  // State 2 is refused: the link 1 -> 2 is never logged, and 2 is never processed. State 3 still
  // logs as "state 3", because the refused state took number 2.
  TEST_F(Traversals, RefusedStatesAreNumberedButNotVisited)
  {
    omega::fasttgbaexplicit f(&aps, &accs);
    diamond(f);
    {
      recorder r(&f, 2);
      r.run();
      EXPECT_EQ(r.log,
                (std::vector<std::string>{"start", "state 1", "1->3", "state 3",
                                          "3->3", "3->1", "end"}));
    }
    expect_released(f);
    {
      // Refusing the initial state leaves nothing to visit.
      recorder r(&f, 1);
      // want_state rejects the initial state, so only the start and end hooks fire.
      r.run();
      EXPECT_EQ(r.log, (std::vector<std::string>{"start", "end"}));
    }
    expect_released(f);
  }

  // The writer draws an invisible node 0 pointing at the initial state, then one node per state
  // and one edge per transition in visit order. The edge labels hold the condition and, for the
  // marked loop, the acceptance set.
  TEST_F(Traversals, Dotty)
  {
    {
      omega::fasttgbaexplicit f(&aps, &accs);
      f.add_state(1);
      std::ostringstream os;
      omega::dotty_dfs(&f, os).run();
      EXPECT_EQ(os.str(), "digraph G {\n"
                          "  0 [label=\"\", style=invis, height=0]\n"
                          "  0 -> 1\n"
                          "  1 [label = \"1\"]\n"
                          "}\n");
    }
    {
      omega::fasttgbaexplicit f(&aps, &accs);
      diamond(f);
      std::ostringstream os;
      omega::dotty_dfs(&f, os).run();
      EXPECT_EQ(os.str(), "digraph G {\n"
                          "  0 [label=\"\", style=invis, height=0]\n"
                          "  0 -> 1\n"
                          "  1 [label = \"1\"]\n"
                          "  1 -> 2 [label = \"a ;   \"]\n"
                          "  1 -> 3 [label = \"! a ;   \"]\n"
                          "  3 [label = \"3\"]\n"
                          "  3 -> 3 [label = \"1;    \\nAcc { [1] }\"]\n"
                          "  3 -> 1 [label = \"b;   \"]\n"
                          "  2 [label = \"2\"]\n"
                          "  2 -> 3 [label = \"1;   \"]\n"
                          "}\n");
      expect_released(f);
    }
  }

  // reach_dfs prints each state with its transitions, then the totals for states and transitions.
  TEST_F(Traversals, Reach)
  {
    {
      omega::fasttgbaexplicit f(&aps, &accs);
      f.add_state(1);
      std::ostringstream os;
      omega::reach_dfs(&f, os).run();
      EXPECT_EQ(os.str(), "\n***state 1:\n1\n"
                          "\nNum of states:      1"
                          "\nNum of transitions: 0");
    }
    {
      omega::fasttgbaexplicit f(&aps, &accs);
      // The cube on both a and b prints as "a  && b", and the cube on -2 prints as "! b".
      f.add_transition(1, 1, make_cube(aps, {0, 1}), omega::markset(accs));
      f.add_transition(1, 2, make_cube(aps, {-2}), omega::markset(accs));
      std::ostringstream os;
      omega::reach_dfs r(&f, os);
      r.run();
      EXPECT_EQ(os.str(), "\n***state 1:\n1\n"
                          "\n@@@transition  1 -> 1\na  && b;   \n"
                          "\n@@@transition  1 -> 2\n! b;   \n"
                          "\n***state 2:\n2\n"
                          "\nNum of states:      2"
                          "\nNum of transitions: 2");
    }
  }
}
