// The never-claim and text writers on a small explicit automaton.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/neverclaim.hh"
#include "omega/tgbaalgos/save.hh"
#include "tests/support/props.hh"

namespace
{
  bool starts_with(const std::string& s, const std::string& start)
  {
    return s.compare(0, start.size(), start) == 0;
  }

  // i -a/A-> m; m -!a-> all, m -a-> d; all -true/A-> all; d has no
  // successor.  With `acc`, "A" is its one acceptance condition.
  std::unique_ptr<omega::tgba_explicit_string> sample(omega::bdd_dict& dict,
                                                      bool acc)
  {
    auto aut = std::make_unique<omega::tgba_explicit_string>(&dict);
    bdd a = test::prop(dict, "a", aut.get());
    bdd mark = bddfalse;
    if (acc)
      {
        aut->declare_acceptance_condition(test::ap("acc A"));
        mark = aut->get_acceptance_condition(test::ap("acc A"));
      }
    auto* t = aut->create_transition("i", "m");
    t->condition = a;
    t->acceptance_conditions = mark;
    aut->create_transition("m", "all")->condition = !a;
    aut->create_transition("m", "d")->condition = a;
    aut->create_transition("all", "all")->acceptance_conditions = mark;
    return aut;
  }

  TEST(NeverClaim, Blocks)
  {
    omega::bdd_dict dict;
    auto aut = sample(dict, true);
    std::ostringstream os;
    omega::never_claim_reachable(os, aut.get(), nullptr, true);
    // The accepting initial state, a state without successor looping on
    // false, and the accepting state with a true self-loop written once
    // at the end, as the target of the transitions into it.
    EXPECT_EQ(os.str(),
              "never {\n"
              "accept_init: /* i */\n  if\n  :: ((a)) -> goto T0_S2\n"
              "  fi;\nT0_S2: /* m */\n  if\n"
              "  :: (!(a)) -> goto accept_all\n  :: ((a)) -> goto T0_S4\n"
              "  fi;\nT0_S4: /* d */\n  if\n  :: (0) -> goto T0_S4\n"
              "  fi;\naccept_all:\n  skip\n}\n");

    // Without acceptance condition every state with a successor accepts.
    auto plain = sample(dict, false);
    omega::ltl::formula* f = test::ap("a");
    std::ostringstream os2;
    omega::never_claim_reachable(os2, plain.get(), f);
    f->destroy();
    EXPECT_TRUE(starts_with(os2.str(), "never { /* a */\naccept_init:\n  if\n"))
      << os2.str();
  }

  TEST(NeverClaim, RefusesGeneralisedAcceptance)
  {
    omega::bdd_dict dict;
    omega::tgba_explicit_string aut(&dict);
    aut.declare_acceptance_condition(test::ap("A"));
    aut.declare_acceptance_condition(test::ap("B"));
    aut.create_transition("i", "i");
    std::ostringstream os;
    EXPECT_THROW(omega::never_claim_reachable(os, &aut), std::invalid_argument);
  }

  TEST(TextFormat, Lines)
  {
    omega::bdd_dict dict;
    auto aut = sample(dict, true);
    std::ostringstream os;
    omega::tgba_save_reachable(os, aut.get());
    // The condition's name, which the formula printer quotes, is
    // written unquoted.
    EXPECT_EQ(os.str(), "acc = \"acc A\";\n"
                        "\"i\", \"m\", \"a\", \"acc A\";\n"
                        "\"m\", \"all\", \"!a\",;\n"
                        "\"m\", \"d\", \"a\",;\n"
                        "\"all\", \"all\", \"1\", \"acc A\";\n");

    auto plain = sample(dict, false);
    std::ostringstream os2;
    omega::tgba_save_reachable(os2, plain.get());
    EXPECT_TRUE(starts_with(os2.str(), "acc =;\n\"i\", \"m\", \"a\",;\n"))
      << os2.str();

    // State texts are escaped.
    omega::tgba_explicit_string odd(&dict);
    odd.create_transition("q\"1", "r\\\n");
    std::ostringstream os3;
    omega::tgba_save_reachable(os3, &odd);
    EXPECT_EQ(os3.str(), "acc =;\n\"q\\\"1\", \"r\\\\\\n\", \"1\",;\n");
  }
}
