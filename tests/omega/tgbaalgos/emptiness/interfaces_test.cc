// Tests of the emptiness-check interfaces and of the instantiator.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/tgba_fixtures.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/gtec/gtec.hh"

namespace
{
  TEST(EcStatistics, DepthCounters)
  {
    omega::ec_statistics s;
    // The depth goes 3 - 2 + 1 = 2; the maximum reached stays 3.
    s.inc_depth(3);
    s.dec_depth(2);
    s.inc_depth();
    EXPECT_EQ(s.depth(), 2u);
    EXPECT_EQ(s.max_depth(), 3u);
    // set_states overwrites the count and inc_states adds one: 5 + 1 = 6.
    s.set_states(5);
    s.inc_states();
    s.inc_transitions();
    EXPECT_EQ(s.states(), 6u);
    EXPECT_EQ(s.transitions(), 1u);
    EXPECT_EQ(s.stats.size(), 3u);
  }

  // A check without named statistics that records option updates.
  class recording_check : public omega::emptiness_check
  {
  public:
    using emptiness_check::emptiness_check;
    omega::emptiness_check_result* check() override { return nullptr; }
    // Receives the option map as it was before the update; shy reads -1 when the old map lacks it.
    void options_updated(const omega::option_map& old) override
    {
      ++updates;
      old_shy = old.get("shy", -1);
    }
    int updates = 0;
    int old_shy = 0;
  };

  TEST(EmptinessCheck, ParsesOptionsAndReportsUpdates)
  {
    test::graph_automaton a(test::graph(1));
    omega::option_map o;
    o.parse_options("shy=4");
    recording_check c(&a, o);
    EXPECT_TRUE(c.safe());
    EXPECT_EQ(c.statistics(), nullptr);
    // An empty string parses without error but still counts as an update, which sees the shy=4
    // given to the constructor.
    EXPECT_EQ(c.parse_options(""), nullptr);
    EXPECT_EQ(c.updates, 1);
    EXPECT_EQ(c.old_shy, 4);

    const char* text = "group onepass x= poprem";
    // Offset 14 is the "x=" that lacks a value: "onepass" before it is applied, "poprem" after it
    // is not, and the update is still reported.
    EXPECT_EQ(c.parse_options(text), text + 14);
    EXPECT_EQ(c.updates, 2);
    EXPECT_EQ(c.options().get("onepass"), 1);   // before the error
    EXPECT_EQ(c.options().get("poprem", 7), 7); // after it

    omega::emptiness_check_result r(&a);
    EXPECT_EQ(r.accepting_run(), nullptr);
    EXPECT_EQ(r.statistics(), nullptr);
    EXPECT_EQ(r.parse_options("a=2K"), nullptr);
    // The K suffix multiplies by 1024, so 2K reads as 2048.
    EXPECT_EQ(r.options().get("a"), 2048);
  }

  TEST(Instantiator, Specifications)
  {
    const struct
    {
      const char* spec;
      // For example, "Cou99(shy" fails at offset 6, where "shy" starts, and "Cou99(shy x=)" fails
      // at offset 10, the "x". Names are matched exactly, so "cou99" and "Cou99x" fail at the
      // name.
      int err;          // offset of the error, -1 for success
      const char* opts; // the options expected on success
    } cases[] = {
      {"Cou99", -1, ""},
      {"  Cou99", -1, ""},
      {"Cou99\n", -1, ""},
      {"Cou99 ()", -1, ""},
      {"Cou99(shy, !group) ignored", -1, "shy group"},
      {"Cou99(shy", 6, nullptr},
      {"Cou99(shy x=)", 10, nullptr},
      {"cou99", 0, nullptr},
      {"Cou99x", 0, nullptr},
      {"  Cou9", 2, nullptr},
      {"(shy)", 0, nullptr},
      {"", 0, nullptr},
      {"Couvreur", 0, nullptr},
      {"CVWY", 0, nullptr},
      {"Tau03_op(weights)", 0, nullptr},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.spec);
        const char* err = "unset";
        std::unique_ptr<omega::emptiness_check_instantiator> i(
          omega::emptiness_check_instantiator::construct(c.spec, &err));
        if (c.err >= 0)
          {
            EXPECT_FALSE(i);
            EXPECT_EQ(err, c.spec + c.err);
            continue;
          }
        ASSERT_TRUE(i);
        EXPECT_EQ(err, nullptr);
        EXPECT_EQ(i->min_acceptance_conditions(), 0u);
        // Cou99 accepts any number of acceptance conditions: from 0 up to 4294967295, the largest
        // 32-bit unsigned value.
        EXPECT_EQ(i->max_acceptance_conditions(), 4294967295u);
        if (std::string(c.opts) == "shy group")
          {
            EXPECT_EQ(i->options().get("shy"), 1);
            // "!group" stores group as 0, and text after the closing parenthesis is ignored.
            EXPECT_EQ(i->options().get("group", 5), 0);
          }
        else
          {
            EXPECT_EQ(i->options().get("shy", 5), 5);
          }
      }
  }

  TEST(Instantiator, BuildsIndependentChecks)
  {
    const char* err;
    std::unique_ptr<omega::emptiness_check_instantiator> i(
      omega::emptiness_check_instantiator::construct("Cou99(shy)", &err));
    ASSERT_TRUE(i);
    test::graph_automaton a(test::graph{std::vector<test::edge>{{0}}});
    // Each call builds a separate check carrying the instantiator's options; "shy" selects the
    // couvreur99_check_shy variant.
    std::unique_ptr<omega::emptiness_check> c1(i->instantiate(&a));
    std::unique_ptr<omega::emptiness_check> c2(i->instantiate(&a));
    EXPECT_NE(c1.get(), c2.get());
    EXPECT_NE(dynamic_cast<omega::couvreur99_check_shy*>(c1.get()), nullptr);
    EXPECT_EQ(c1->options().get("shy"), c2->options().get("shy"));
    std::unique_ptr<omega::emptiness_check_result> r1(c1->check());
    // A self-loop with no acceptance condition is an accepting cycle, so the check finds a run.
    EXPECT_TRUE(r1);
    c1.reset();
    r1.reset();
    c2.reset();
    // After the checks and the result are released, no graph state remains.
    EXPECT_EQ(test::int_state::live, 0);
  }
}
