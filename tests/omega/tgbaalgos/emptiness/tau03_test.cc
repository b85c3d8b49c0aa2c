// The Tau03 searches on small automata: verdicts, statistics and the
// effect of the options of the optimised search; acceptance weights.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "tests/support/check_fixtures.hh"
#include "omega/tgbaalgos/tau03.hh"
#include "omega/tgbaalgos/tau03opt.hh"
#include "omega/tgbaalgos/weight.hh"

namespace
{
  using test::edge;
  using test::graph;
  using test::numbers_of;

  // One automaton with its number of conditions, the options for the search, the expected verdict
  // and the three numbers of the statistics lines.
  struct small_case
  {
    const char* name;
    int conds;
    graph g;
    const char* options;
    bool nonempty;
    unsigned states, transitions, max_depth;
  };

  // Runs each case with a fresh automaton and check. The expected statistics text is rebuilt from
  // the three numbers, so it must match the printed lines exactly.
  void run_cases(omega::emptiness_check* (*make)(const omega::tgba*,
                                                 omega::option_map),
                 const std::vector<small_case>& cases)
  {
    omega::bdd_dict dict;
    for (const small_case& c: cases)
      {
        SCOPED_TRACE(c.name);
        test::acc_conds acc(c.conds);
        auto aut = test::aut_of(dict, c.g, acc);
        omega::option_map o;
        ASSERT_EQ(o.parse_options(c.options), nullptr);
        std::unique_ptr<omega::emptiness_check> ec(make(aut.get(), o));
        std::unique_ptr<omega::emptiness_check_result> res(ec->check());
        ASSERT_EQ(res != nullptr, c.nonempty);
        EXPECT_EQ(test::stats_of(*ec),
                  std::to_string(c.states) + " distinct nodes visited\n"
                    + std::to_string(c.transitions) + " transitions explored\n"
                    + std::to_string(c.max_depth)
                    + " nodes for the maximal stack depth\n");
        if (res)
          {
            std::unique_ptr<omega::tgba_run> run(res->accepting_run());
            EXPECT_TRUE(test::replays(aut.get(), run.get()));
            // Every non-empty case here has its cycle through the initial state, so the run has no
            // prefix.
            EXPECT_EQ(numbers_of(run->prefix), std::vector<int>{});
            // The computed run's search space holds exactly as many states as the check visited.
            EXPECT_EQ(test::counter(res->statistics(), "search space states"),
                      static_cast<long>(c.states));
          }
        // No second search, whatever the first found.
        res.reset(ec->check());
        EXPECT_FALSE(res);
      }
    EXPECT_EQ(test::int_state::live, 0);
  }

  TEST(Tau03, SmallAutomata)
  {
    test::acc_conds two(2);
    bdd ab = two.all();
    // ab carries both conditions and a only the first; a self-loop marked a alone never sees the
    // second and is rejected.
    bdd a = two.mark(0);
    run_cases(omega::explicit_tau03_search,
              {
                {"no successor", 1, graph{{}}, "", false, 1, 0, 1},
                // Explored, scanned again, and the red search from it.
                {"self-loop with all conditions", 2,
                 graph{{edge{0, bddtrue, ab}}}, "", true, 1, 3, 2},
                {"self-loop with one of two", 2, graph{{edge{0, bddtrue, a}}},
                 "", false, 1, 3, 2},
              });

    omega::bdd_dict dict;
    test::acc_conds none(0);
    auto aut = test::aut_of(dict, graph{{edge{0}}}, none);
    // The plain Tau03 search refuses an automaton with no condition, as the minimum of 1 in the
    // check table says.
    EXPECT_THROW(omega::explicit_tau03_search(aut.get()),
                 std::invalid_argument);
  }

  TEST(Tau03Opt, SmallAutomataAndOptions)
  {
    test::acc_conds two(2);
    bdd ab = two.all();
    bdd a = two.mark(0);
    bdd b = two.mark(1);
    // Each transition of loop2 carries one condition, so only the whole cycle s0 -> s1 -> s0
    // carries both.
    graph loop2{{edge{1, bddtrue, a}}, {edge{0, bddtrue, b}}};
    run_cases(
      omega::explicit_tau03_opt_search,
      {
        {"no condition", 0, graph{{edge{1}}, {edge{0}}}, "", true, 2, 2, 3},
        {"self-loop with all conditions", 2, graph{{edge{0, bddtrue, ab}}}, "",
         true, 1, 1, 2},
        // A red search from the state itself finds nothing more.
        {"self-loop with one of two", 2, graph{{edge{0, bddtrue, a}}}, "",
         false, 1, 2, 2},
        // The weight along the stack brings A to the transition back.
        {"weights", 2, loop2, "", true, 2, 2, 3},
        // Without weights s0 gets B, and the red search from s0 meets the
        // cyan s1 with A and B.
        {"no weights", 2, loop2, "weights=0", true, 2, 3, 4},
        {"red weights alone have no effect", 2, loop2, "weights=0 redweights=1",
         true, 2, 3, 4},
        {"ordering alone has no effect", 2, loop2, "weights=0 ordering", true,
         2, 3, 4},
        {"condition stack", 2, loop2, "weights=0 condstack ordering", true, 2,
         3, 4},
      });
  }

  // A weight counts occurrences of each condition. It is built from the conjunction of the negated
  // positive variables and prints one (variable,count) pair per condition with a non-zero count.
  TEST(Weight, CountsAndDifferences)
  {
    test::acc_conds acc(3);
    bdd neg = bddtrue;
    int v[3];
    for (int i = 0; i < 3; ++i)
      {
        // The positive variable of condition i.
        v[i] = -1;
        bdd m = acc.mark(i);
        bdd sup = bdd_support(m);
        // Walks the support of the mark one variable at a time with bdd_high; the variable that m
        // implies (m & var equals m) is the positive one of condition i.
        while (sup != bddtrue)
          {
            int var = bdd_var(sup);
            if ((m & bdd_ithvar(var)) == m)
              v[i] = var;
            sup = bdd_high(sup);
          }
        // neg ends up as the conjunction of the negations of the three positive variables.
        neg &= bdd_nithvar(v[i]);
      }
    auto text = [](const omega::weight& w) {
      std::ostringstream os;
      os << w;
      return os.str();
    };
    auto pair = [](int var, int n) {
      return "(" + std::to_string(var) + "," + std::to_string(n) + ")";
    };

    omega::weight w(neg);
    // Adding bddfalse or bddtrue changes no count, so the weight still prints as nothing.
    w += bddfalse;
    w += bddtrue;
    EXPECT_EQ(text(w), "");
    w += acc.mark(1);
    w += acc.mark(1);
    // Two additions and one subtraction leave a count of 1 for condition 1.
    w -= acc.mark(1);
    EXPECT_EQ(text(w), pair(v[1], 1));
    w -= acc.mark(1);
    EXPECT_EQ(text(w), "");

    // {0: 2, 2: 1} minus {0: 1}.
    omega::weight big(neg);
    big += acc.marks(5); // conditions 0 and 2, each once
    big += acc.mark(0);
    EXPECT_EQ(text(big), pair(v[0], 2) + pair(v[2], 1));
    omega::weight small(neg);
    small += acc.mark(0);
    // The difference holds the conditions whose count is higher on the left: 2 > 1 for condition 0
    // and 1 > 0 for condition 2 give marks(5). big - same keeps only condition 0, since 2 > 1, and
    // big - big keeps none, which is bddfalse.
    EXPECT_EQ(big - small, acc.marks(5));
    EXPECT_EQ(big - big, bddfalse);
    EXPECT_EQ(big - omega::weight(neg), acc.marks(5));
    omega::weight same(neg);
    same += acc.marks(5);
    EXPECT_EQ(big - same, acc.mark(0));
  }
}
