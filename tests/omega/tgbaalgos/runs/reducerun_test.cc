// Run reduction and run automata, on runs found in random automata and on
// small lassos.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "tests/support/check_fixtures.hh"
#include "omega/tgbaalgos/reachiter.hh"
#include "omega/tgbaalgos/reducerun.hh"
#include "tests/support/tgba_fixtures.hh"

namespace
{
  // The state texts of an automaton's reachable part.
  class names : public omega::tgba_reachable_iterator_breadth_first
  {
  public:
    using tgba_reachable_iterator_breadth_first::
      tgba_reachable_iterator_breadth_first;
    void process_state(const omega::state* s, int,
                       omega::tgba_succ_iterator*) override
    {
      texts.insert(automata_->format_state(s));
    }
    std::set<std::string> texts;
  };

  bool nonempty(const omega::tgba* a)
  {
    const char* err;
    std::unique_ptr<omega::emptiness_check_instantiator> inst(
      omega::emptiness_check_instantiator::construct("Cou99", &err));
    std::unique_ptr<omega::emptiness_check> ec(inst->instantiate(a));
    return std::unique_ptr<omega::emptiness_check_result>(ec->check())
           != nullptr;
  }

  TEST(RunReduction, RandomRunsStayAccepting)
  {
    omega::bdd_dict dict;
    std::mt19937 gen(4242);
    const char* err;
    std::unique_ptr<omega::emptiness_check_instantiator> inst(
      omega::emptiness_check_instantiator::construct("Tau03_opt", &err));
    int runs = 0;
    for (int round = 0; round < 600; ++round)
      {
        SCOPED_TRACE("round " + std::to_string(round));
        test::random_aut r = test::make_random(gen);
        std::unique_ptr<omega::tgba_explicit_number> ex
          = test::explicit_of(r, dict);
        std::unique_ptr<omega::emptiness_check> ec(inst->instantiate(ex.get()));
        std::unique_ptr<omega::emptiness_check_result> res(ec->check());
        if (!res)
          continue;
        ++runs;
        std::unique_ptr<omega::tgba_run> run(res->accepting_run());
        std::unique_ptr<omega::tgba_run> red(
          omega::reduce_run(ex.get(), run.get()));
        EXPECT_TRUE(test::replays(ex.get(), red.get()));
        EXPECT_LE(red->cycle.size(), run->cycle.size());

        // The run as an automaton: accepting, with one state per state of
        // the run.
        std::unique_ptr<omega::tgba> ra(
          omega::tgba_run_to_tgba(ex.get(), run.get()));
        EXPECT_TRUE(nonempty(ra.get()));
        std::set<std::string> distinct;
        for (const auto* l: {&run->prefix, &run->cycle})
          for (const auto& st: *l)
            distinct.insert(ex->format_state(st.s));
        {
          names n(ra.get());
          n.run();
          EXPECT_EQ(n.texts.size(), distinct.size());
        }
        ra.reset();
        run.reset();
        red.reset();
        res.reset();
        ec.reset();
        ex.reset();
      }
    EXPECT_GT(runs, 100);
  }

  TEST(RunReduction, Lassos)
  {
    omega::bdd_dict dict;
    // 0 -> 1 -> 2 -> 3 -> 1, the acceptance condition on 3 -> 1; and a
    // shortcut 0 -> 3.
    test::random_aut r{1, {{{1, 0}, {3, 0}}, {{2, 0}}, {{3, 0}}, {{1, 1}}}};
    std::unique_ptr<omega::tgba_explicit_number> ex
      = test::explicit_of(r, dict);
    auto st = [&](int n) { return ex->add_state(n); };
    bdd a = ex->all_acceptance_conditions();

    // The run goes round the cycle twice: the reduced cycle goes round
    // once, from the first state of the cycle that the shortest prefix
    // meets.
    omega::tgba_run run;
    run.prefix = {{st(0)->clone(), bddtrue, bddfalse}};
    for (int k = 0; k < 2; ++k)
      for (int n: {1, 2, 3})
        run.cycle.push_back(
          {st(n)->clone(), bddtrue, n == 3 ? a : bdd(bddfalse)});
    std::unique_ptr<omega::tgba_run> red(omega::reduce_run(ex.get(), &run));
    EXPECT_EQ(red->prefix.size(), 1u);
    ASSERT_EQ(red->cycle.size(), 3u);
    EXPECT_EQ(ex->format_state(red->cycle.front().s), "1");
    EXPECT_TRUE(test::replays(ex.get(), red.get()));

    // The run automaton has the lasso's four states, named by their first
    // visit.
    std::unique_ptr<omega::tgba> ra(omega::tgba_run_to_tgba(ex.get(), &run));
    names n(ra.get());
    n.run();
    EXPECT_EQ(n.texts,
              (std::set<std::string>{"0 (1)", "1 (2)", "2 (3)", "3 (4)"}));
    EXPECT_TRUE(nonempty(ra.get()));
  }
}
