// Tests of formulas as BDDs and of BDDs read back as formulas.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/formula2bdd.hh"
#include "tests/omega/tgba/bdd/formulas.hh"

namespace
{
  using namespace omega;
  using namespace omega::ltl;
  using bdd_test::ap;
  using bdd_test::held;

  // The formulas registered for `owner`, as their texts.
  std::set<std::string> registered(const bdd_dict& d, const void* owner)
  {
    // Walks every proposition the dictionary knows and keeps those owner has registered.
    std::set<std::string> res;
    for (auto& i: d.var_map)
      if (d.is_registered_proposition(i.first, owner))
        res.insert(to_string(i.first));
    return res;
  }

  class FormulaToBdd : public testing::Test
  {
  protected:
    ~FormulaToBdd() override { d.unregister_all_my_variables(this); }

    // The fixture registers f under its own name. Its entry lasts until the destructor, so a
    // formula keeps the same number when test owners register and release it.
    bdd var(const formula* f)
    {
      return bdd_ithvar(d.register_proposition(f, this));
    }

    bdd_dict d;
    held a{ap("a")};
    held b{ap("b")};
  };

  // Each case uses a fresh owner that is released afterwards. a and b keep their numbers because
  // the fixture still owns them.
  TEST_F(FormulaToBdd, BooleanConnectivesBecomeBddOperations)
  {
    held t(constant::true_instance());
    held f(constant::false_instance());
    struct
    {
      formula* input;
      bdd want;
    } cases[] = {
      {t.ref(), bddtrue},
      {f.ref(), bddfalse},
      {a.ref(), var(a)},
      {unop::instance(unop::Not, a.ref()), !var(a)},
      {binop::instance(binop::Xor, a.ref(), b.ref()), var(a) ^ var(b)},
      {binop::instance(binop::Implies, a.ref(), b.ref()), var(a) >> var(b)},
      {binop::instance(binop::Equiv, a.ref(), b.ref()),
       bdd_apply(var(a), var(b), bddop_biimp)},
      {multop::instance(multop::Or, a.ref(), b.ref()), var(a) | var(b)},
      {multop::instance(multop::And, a.ref(), b.ref()), var(a) & var(b)},
      // !a & (b | true): just !a, with b registered all the same.
      {multop::instance(multop::And, unop::instance(unop::Not, a.ref()),
                        multop::instance(multop::Or, b.ref(), t.ref())),
       !var(a)},
    };
    for (auto& c: cases)
      {
        // held takes over the reference built with ref() in the table.
        held input(c.input);
        int owner;
        bdd got = formula_to_bdd(input, &d, &owner);
        EXPECT_EQ(got, c.want) << to_string(input);
        d.unregister_all_my_variables(&owner);
      }
    // The absorbed b still gets registered for the owner, though it vanishes from the BDD.
    held both(multop::instance(multop::And, unop::instance(unop::Not, a.ref()),
                               multop::instance(multop::Or, b.ref(), t.ref())));
    int owner;
    formula_to_bdd(both, &d, &owner);
    EXPECT_EQ(registered(d, &owner), (std::set<std::string>{"a", "b"}));
    d.unregister_all_my_variables(&owner);
  }

  // Temporal and timed nodes become one variable each, registered as propositions. An until also
  // registers its operands; the other nodes register only themselves.
  TEST_F(FormulaToBdd, TemporalNodesAreAtoms)
  {
    held until(binop::instance(binop::U, a.ref(), b.ref()));
    held next(unop::instance(unop::X, a.ref()));
    held timed(tbinop::instance(tbinop::TU_LEQ, "<=5", a.ref(), b.ref()));
    // The clock number from the timed node builds the clock constraint and reset cases.
    int clock = static_cast<const tbinop*>(timed.get())->generateClock();
    held cc(atomic_clock_constraint::instance(clock, "<=", 5));
    held reset(clock_reset::instance(clock));
    held tnext(timed_next::instance(timed.ref()));
    struct
    {
      const formula* input;
      std::set<std::string> registered;
    } cases[] = {
      // The operands of an until are registered too; those of X are not.
      {until, {"a", "b", to_string(until)}}, {next, {to_string(next)}},
      {timed, {to_string(timed)}},           {cc, {to_string(cc)}},
      {reset, {to_string(reset)}},           {tnext, {to_string(tnext)}},
    };
    for (auto& c: cases)
      {
        int owner;
        bdd got = formula_to_bdd(c.input, &d, &owner);
        // The literal of the node itself.
        EXPECT_EQ(got, bdd_ithvar(d.var_map.at(c.input)));
        EXPECT_EQ(registered(d, &owner), c.registered);
        d.unregister_all_my_variables(&owner);
      }
  }

  // Pointers are compared, so the formula read back must be the very instance built here.
  TEST_F(FormulaToBdd, CubesReadBackAsFormulas)
  {
    held na(unop::instance(unop::Not, a.ref()));
    struct
    {
      bdd input;
      formula* want;
    } cases[] = {
      {bddfalse, constant::false_instance()},
      {bddtrue, constant::true_instance()},
      {var(a), a.ref()},
      {!var(a), na.ref()},
      {var(a) | var(b), multop::instance(multop::Or, a.ref(), b.ref())},
      {(!var(a)) & var(b), multop::instance(multop::And, na.ref(), b.ref())},
    };
    for (auto& c: cases)
      {
        held want(c.want);
        held got(bdd_to_formula(c.input, &d));
        EXPECT_EQ(got.get(), want.get()) << to_string(got);
      }
  }

  // Each 16-bit table picks the minterms of a, b, c and d. For example, bit 5 set means m = 5 =
  // 0101, which adds a & !b & c & !d. The function must survive the trip to a formula and back.
  TEST_F(FormulaToBdd, RoundTripOnRandomFunctions)
  {
    held c(ap("c"));
    held x(ap("d"));
    bdd vars[] = {var(a), var(b), var(c), var(x)};
    // A fixed seed keeps the 100 tables the same on every run.
    std::mt19937 gen(7);
    for (int k = 0; k < 100; ++k)
      {
        unsigned table = gen() & 0xffff;
        bdd f = bddfalse;
        for (int m = 0; m < 16; ++m)
          if (table >> m & 1)
            {
              bdd cube = bddtrue;
              for (int i = 0; i < 4; ++i)
                cube &= (m >> i & 1) ? vars[i] : !vars[i];
              f |= cube;
            }
        held back(bdd_to_formula(f, &d));
        EXPECT_EQ(formula_to_bdd(back, &d, this), f) << to_string(back);
      }
  }

  TEST_F(FormulaToBdd, DeepFormulas)
  {
    // Deeper than the parser lets a property be: a_k | !(a_k-1 | !(...)).
    const int depth = 1000;
    formula* f = ap("p0");
    // The temporary held is destroyed at the end of the statement. The fixture's dictionary entry
    // keeps p0's number.
    bdd want = var(held(ap("p0")));
    for (int i = 1; i < depth; ++i)
      {
        held atom(ap("p" + std::to_string(i)));
        // Each step hands the previous f into the new node, so only deep releases the whole chain.
        f = multop::instance(multop::Or, atom.ref(),
                             unop::instance(unop::Not, f));
        want = var(atom) | !want;
      }
    held deep(f);
    EXPECT_EQ(formula_to_bdd(deep, &d, this), want);
  }

  // Finish is not a supported operator. bdd_to_formula asserts that it is given only
  // proposition-kind variables.
  TEST(FormulaToBddDeath, UnsupportedInput)
  {
    EXPECT_DEATH(
      {
        bdd_dict d;
        held fin(unop::instance(unop::Finish, ap("a")));
        formula_to_bdd(fin, &d, &d);
      },
      "unsupported operator");
    // Only proposition-kind variables read back.
    EXPECT_DEATH(
      {
        bdd_dict d;
        held acc(ap("acc"));
        int v = d.register_acceptance_variable(acc, &d);
        bdd_to_formula(bdd_ithvar(v), &d);
      },
      "Assertion");
  }
}
