// Tests of the printers of BDDs, cubes and acceptance sets.
#include <gtest/gtest.h>

#include <sstream>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/bddprint.hh"
#include "tests/omega/tgba/bdd/formulas.hh"

namespace
{
  using namespace omega;
  using bdd_test::ap;
  using bdd_test::held;

  // A dictionary with propositions a and b, acceptance conditions p and q,
  // the state s and one variable that stands for nothing.
  class BddPrint : public testing::Test
  {
  protected:
    // Everything is registered with the fixture itself as owner, so the single call in the
    // destructor releases it all.
    BddPrint()
    {
      a = bdd_ithvar(d.register_proposition(a_f, this));
      b = bdd_ithvar(d.register_proposition(b_f, this));
      p = bdd_ithvar(d.register_acceptance_variable(p_f, this));
      q = bdd_ithvar(d.register_acceptance_variable(q_f, this));
      now = d.register_state(s_f, this);
      anon = d.register_anonymous_variables(1, this);
    }

    // The destructor body runs before members are destroyed, so the dictionary drops its formula
    // references while the held formulas still exist and is empty when d is destroyed.
    ~BddPrint() override { d.unregister_all_my_variables(this); }

    // d is declared before the formulas, so it outlives them.
    bdd_dict d;
    held a_f{bdd_test::ap("a")};
    held b_f{bdd_test::ap("b")};
    held p_f{bdd_test::ap("p")};
    held q_f{bdd_test::ap("q")};
    held s_f{bdd_test::ap("s")};
    bdd a, b, p, q;
    int now;
    int anon;
  };

  // Runs a printer that writes to a stream and returns its text.
  template <typename Print>
  std::string text(Print print, const bdd_dict& d, const bdd& f)
  {
    std::ostringstream os;
    print(os, &d, f);
    return os.str();
  }

  // Cube texts: positive literals by name, negative ones as "! name", acceptance variables quoted,
  // state variables as Now[s] or Next[s], and the unregistered anonymous variable as "?" followed
  // by its number. bddtrue prints nothing.
  TEST_F(BddPrint, Cubes)
  {
    std::string unknown = "?" + std::to_string(anon);
    struct
    {
      bdd cube;
      std::string want;
    } cases[] = {
      {bddtrue, ""},
      {a, "a"},
      {a & !b, "a ! b"},
      {(!a) & p, "! a \"p\""},
      {bdd_ithvar(now + 1), "Next[s]"},
      {bdd_nithvar(now), "! Now[s]"},
      {bdd_ithvar(anon), unknown},
    };
    for (auto& c: cases)
      {
        EXPECT_EQ(bdd_format_sat(&d, c.cube), c.want);
        EXPECT_EQ(text(bdd_print_sat, d, c.cube), c.want);
      }
  }

  // bdd_format_accset lists one Acc[..] per minterm inside braces, q before p here. bdd_print_acc
  // writes each quoted name with a leading space. bddfalse gives empty text for all three.
  TEST_F(BddPrint, AcceptanceSets)
  {
    bdd set_p = p & !q;
    bdd set_q = (!p) & q;
    struct
    {
      bdd set;
      std::string accset;
      std::string acc;
    } cases[] = {
      {bddfalse, "", ""},
      {set_p, "{Acc[p]}", " \"p\""},
      {set_p | set_q, "{Acc[q], Acc[p]}", " \"q\" \"p\""},
    };
    for (auto& c: cases)
      {
        EXPECT_EQ(bdd_format_accset(&d, c.set), c.accset);
        EXPECT_EQ(text(bdd_print_accset, d, c.set), c.accset);
        EXPECT_EQ(text(bdd_print_acc, d, c.set), c.acc);
      }
  }

  // The formula text of a BDD must match to_string of the equivalent formula built by hand.
  TEST_F(BddPrint, Formulas)
  {
    held t(ltl::constant::true_instance());
    held f(ltl::constant::false_instance());
    EXPECT_EQ(bdd_format_formula(&d, bddtrue), ltl::to_string(t));
    EXPECT_EQ(bdd_format_formula(&d, bddfalse), ltl::to_string(f));
    held a_or_nb(
      ltl::multop::instance(ltl::multop::Or, a_f.ref(),
                            ltl::unop::instance(ltl::unop::Not, b_f.ref())));
    EXPECT_EQ(bdd_format_formula(&d, a | !b), ltl::to_string(a_or_nb));
    EXPECT_EQ(text(bdd_print_formula, d, a | !b), ltl::to_string(a_or_nb));
  }

  // The package's own set, dot and table printers show dictionary names while called through these
  // wrappers.
  TEST_F(BddPrint, PackageFormatsUseTheDictionaryNames)
  {
    bdd f = (a & p) | bdd_ithvar(now + 1);
    std::string set = bdd_format_set(&d, f);
    EXPECT_EQ(set, text(bdd_print_set, d, f));
    for (const char* name: {"a", "Acc[p]", "Next[s]"})
      EXPECT_NE(set.find(name), std::string::npos) << set;
    std::string dot = text(bdd_print_dot, d, f);
    EXPECT_NE(dot.find("digraph"), std::string::npos) << dot;
    EXPECT_NE(dot.find("Acc[p]"), std::string::npos) << dot;
    std::string table = text(bdd_print_table, d, f);
    EXPECT_NE(table.find("Next[s]"), std::string::npos) << table;

    // The hook is removed afterwards: plain output shows numbers again.
    std::ostringstream plain;
    plain << bddset << p;
    EXPECT_EQ(plain.str().find("Acc"), std::string::npos) << plain.str();
  }

  // bdd_format_sat asserts its argument is a single cube. a | b has two.
  TEST_F(BddPrint, SatOfANonCubeStops)
  {
    EXPECT_DEATH(bdd_format_sat(&d, a | b), "Assertion");
  }
}
