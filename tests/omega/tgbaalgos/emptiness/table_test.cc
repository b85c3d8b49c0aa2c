// Every check of the table of known checks is built by its name, with the
// row's bounds on acceptance conditions, and decides a small automaton.
#include <gtest/gtest.h>

#include "tests/support/check_fixtures.hh"

namespace
{
  using test::edge;
  using test::graph;

  TEST(CheckTable, EveryRowBuildsItsCheck)
  {
    // Each row pairs a spec string with the range of acceptance-condition counts the built check
    // reports, and with whether it is safe. 4294967295u is the largest 32-bit unsigned value. Only
    // the two bit-state rows are unsafe.
    const struct
    {
      const char* spec;
      unsigned min, max;
      bool safe;
    } rows[] = {
      {"Cou99", 0, 4294967295u, true},
      {"CVWY90", 0, 1, true},
      {"CVWY90(bsh=16)", 0, 1, false},
      {"GV04", 0, 1, true},
      {"SE05", 0, 1, true},
      {"SE05(bsh=16)", 0, 1, false},
      {"Tau03", 1, 4294967295u, true},
      {"Tau03_opt(condstack, ordering)", 0, 4294967295u, true},
    };
    omega::bdd_dict dict;
    test::acc_conds acc(1);
    bdd a = acc.all();
    // full closes the loop 0 -> 1 -> 0 with the condition on the way back; empty is the same loop
    // without it.
    auto full
      = test::aut_of(dict, graph{{edge{1}}, {edge{0, bddtrue, a}}}, acc);
    auto empty = test::aut_of(dict, graph{{edge{1}}, {edge{0}}}, acc);
    for (const auto& r: rows)
      {
        SCOPED_TRACE(r.spec);
        // err starts non-null, so the later test for nullptr proves that construct wrote it.
        const char* err = "unset";
        std::unique_ptr<omega::emptiness_check_instantiator> inst(
          omega::emptiness_check_instantiator::construct(r.spec, &err));
        ASSERT_TRUE(inst);
        EXPECT_EQ(err, nullptr);
        EXPECT_EQ(inst->min_acceptance_conditions(), r.min);
        EXPECT_EQ(inst->max_acceptance_conditions(), r.max);
        // Each row's check decides both automata and must find only full non-empty.
        for (const auto* aut: {full.get(), empty.get()})
          {
            std::unique_ptr<omega::emptiness_check> ec(inst->instantiate(aut));
            EXPECT_EQ(ec->safe(), r.safe);
            std::unique_ptr<omega::emptiness_check_result> res(ec->check());
            EXPECT_EQ(res != nullptr, aut == full.get());
          }
      }
    EXPECT_EQ(test::int_state::live, 0);
  }
}
