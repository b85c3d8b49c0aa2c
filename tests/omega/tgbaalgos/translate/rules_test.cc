// The bookkeeping between formulas and variables, and the expansion rules
// of the translation.
#include <gtest/gtest.h>

#include <memory>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/misc/bddext.hh"
#include "omega/tgbaalgos/mtl2tgba_trad.hh"
#include "tests/support/automaton_view.hh"

using namespace omega;
using namespace omega::ltl;
using namespace translate_test;

namespace
{
  // A formula and the translation dictionary it is expanded in.
  struct expansion
  {
    bdd_dict dict;
    std::unique_ptr<translate_dict> td;
    formula* f;
    bdd e;

    explicit expansion(const char* text)
      : td(new translate_dict(&dict)),
        f(parse(text)),
        e(mtl_expansion(f, *td))
    {
    }

    ~expansion()
    {
      e = bddfalse;
      td.reset();
      f->destroy();
    }

    // The BDD of the next variable of `g`, or false when it has none.
    bdd next(const formula* g) const
    {
      auto i = td->next_map.find(g);
      return i == td->next_map.end() ? bddfalse : bdd_ithvar(i->second);
    }
    bdd next(const char* text) const
    {
      formula* g = parse(text);
      bdd res = next(g);
      g->destroy();
      return res;
    }
    // The variable of a proposition-kind formula, or -1.
    int var(const formula* g) const
    {
      auto i = dict.var_map.find(g);
      return i == dict.var_map.end() ? -1 : i->second;
    }
    int var(const char* text) const
    {
      formula* g = parse(text);
      int res = var(g);
      g->destroy();
      return res;
    }
    int acc(const char* text) const
    {
      formula* g = parse(text);
      auto i = dict.acc_map.find(g);
      g->destroy();
      return i == dict.acc_map.end() ? -1 : i->second;
    }
  };

  const tbinop* timed(const formula* f)
  {
    return dynamic_cast<const tbinop*>(f);
  }
}

TEST(TranslateDict, CubesBackToFormulas)
{
  bdd_dict dict;
  translate_dict td(&dict);
  formula* a = ap("a");
  formula* b = ap("b");
  bdd va = bdd_ithvar(td.register_proposition(a));
  bdd vb = bdd_ithvar(td.register_proposition(b));

  struct
  {
    bdd b;
    const char* conj;
  } cases[] = {
    {bddtrue, "1"},
    {bddfalse, "0"},
    {va & !vb, "a & !b"},
    {!va, "!a"},
  };
  for (auto& c: cases)
    {
      formula* f = td.conj_bdd_to_formula(c.b);
      EXPECT_EQ(c.conj, to_string(f));
      f->destroy();
    }
  formula* t = td.bdd_to_formula(bddtrue);
  formula* f = td.bdd_to_formula(bddfalse);
  formula* g = td.bdd_to_formula(va | vb);
  EXPECT_EQ("1", to_string(t));
  EXPECT_EQ("0", to_string(f));
  EXPECT_EQ(va | vb, formula_to_bdd(g, &dict, &td));
  g->destroy();
  a->destroy();
  b->destroy();
}

TEST(TranslateDict, NextVariablesAreSharedAndReleased)
{
  bdd_dict dict;
  formula* g = parse("G a");
  int v;
  {
    translate_dict td(&dict);
    v = td.register_next_variable(g);
    EXPECT_EQ(v, td.register_next_variable(g));
    EXPECT_EQ(1u, td.next_map.size());
    EXPECT_EQ(bdd_ithvar(v), td.next_set);
    formula* back = td.var_to_formula(v);
    EXPECT_EQ(g, back);
    back->destroy();
    // A proposition and a next variable of one formula are apart.
    int p = td.register_proposition(g);
    EXPECT_NE(v, p);
  }
  EXPECT_EQ(0u, dict.var_refs.count(v));
  EXPECT_TRUE(dict.var_map.empty());
  g->destroy();
}

TEST(TranslateDict, ResetsGoToTheSetOfTheirKind)
{
  formula* f = parse("(a U[<=1] b) & (a R[<=1] b) & (a U[>=1] b)"
                     " & (a R[>=1] b)");
  const multop* m = dynamic_cast<const multop*>(f);
  ASSERT_NE(nullptr, m);
  bdd_dict dict;
  translate_dict td(&dict);
  for (unsigned i = 0; i < m->size(); ++i)
    {
      const tbinop* t = timed(m->nth(i));
      int k = t->generateClock();
      int kind = tbinop::clocks[k];
      formula* r = t->reset();
      bdd v = bdd_ithvar(td.register_clock_reset(r, kind));
      r->destroy();
      bool rule = kind == 1 || kind == 2;
      EXPECT_EQ(rule, bdd_implies(td.rule_reset_set, v)) << kind;
      EXPECT_EQ(!rule, bdd_implies(td.entry_reset_set, v)) << kind;
    }
  f->destroy();
}

TEST(TranslateDict, PromisesBecomeAcceptanceConditions)
{
  bdd_dict dict;
  tgba_explicit_formula aut(&dict);
  translate_dict td(&dict);
  formula* a = ap("a");
  formula* b = ap("b");
  bdd pa = bdd_ithvar(td.register_a_variable(a));
  bdd pb = bdd_ithvar(td.register_a_variable(b));

  auto* t1 = aut.create_transition(a, b->clone());
  td.conj_bdd_to_acc(&aut, bddtrue, t1);
  EXPECT_EQ(bddfalse, t1->acceptance_conditions);
  EXPECT_EQ(bddfalse, aut.all_acceptance_conditions());

  // A negative literal is no promise.
  td.conj_bdd_to_acc(&aut, pa & !pb, t1);
  EXPECT_TRUE(aut.has_acceptance_condition(a));
  EXPECT_FALSE(aut.has_acceptance_condition(b));
  EXPECT_EQ(pa, t1->acceptance_conditions);

  // A new promise: the earlier transition leaves it.
  auto* t2 = aut.create_transition(b, b);
  td.conj_bdd_to_acc(&aut, pb, t2);
  EXPECT_EQ(pa & !pb, t1->acceptance_conditions);
  EXPECT_EQ(pb & !pa, t2->acceptance_conditions);
  EXPECT_EQ(2, aut.number_of_acceptance_conditions());
  // The automaton holds the reference to a given with its state.
  b->destroy();
}

TEST(TranslateRules, RegistrationsOfUntimedOperators)
{
  {
    // X p asks only for the next variable of p.
    expansion x("X p");
    EXPECT_EQ(-1, x.var("p"));
    EXPECT_EQ(x.next("p"), x.e);
  }
  {
    expansion x("F p");
    int p = x.var("p");
    int a = x.acc("p");
    int n = bdd_var(x.next(x.f));
    EXPECT_LT(p, a);
    EXPECT_LT(a, n);
    EXPECT_EQ(bdd_ithvar(p) | (bdd_ithvar(a) & bdd_ithvar(n)), x.e);
  }
  {
    expansion x("G p");
    EXPECT_LT(bdd_var(x.next(x.f)), x.var("p"));
    EXPECT_EQ(bdd_ithvar(x.var("p")) & x.next(x.f), x.e);
  }
  {
    // One promise per promised formula, whatever the operator.
    expansion x("(g U h) & F h");
    EXPECT_EQ(1u, x.dict.acc_map.size());
  }
  {
    expansion x("a M b");
    bdd a = bdd_ithvar(x.var("a")), b = bdd_ithvar(x.var("b"));
    EXPECT_EQ((a & b) | (bdd_ithvar(x.acc("a")) & b & x.next(x.f)), x.e);
  }
}

TEST(TranslateRules, Promises)
{
  struct
  {
    const char* formula;
    std::vector<const char*> promised;
  } cases[] = {
    {"(a U b) & F c", {"b", "c"}},
    // a M b waits for a, as its expansion says.
    {"a M b", {"a"}},
    // Every timed until promises its right operand, whatever its bound,
    // and a lower-bounded one its staying pending (its timed next);
    // releases promise nothing.
    {"(a U[>=2] b) | (a SU[>3] c) | (a U[<=2] d) | (a R[>=1] e)",
     {"b", "c", "d", "a U[>=2] b", "a SU[>3] c"}},
    {"(a SU[<2] b) | (a U[<3] c) | (a SR[<=1] d) | (a R[<4] e)", {"b", "c"}},
    // An until whose bound no distance meets promises nothing.
    {"(a U[<0] b) | (a SU[<0] c)", {}},
  };
  for (auto& c: cases)
    {
      bdd_dict dict;
      translate_dict td(&dict);
      formula* f = parse(c.formula);
      ltl_promise_visitor v(td);
      f->accept(v);
      bdd expected = bddtrue;
      for (const char* p: c.promised)
        {
          // A timed operator stands for its timed next.
          formula* g = parse(p);
          if (dynamic_cast<tbinop*>(g))
            g = timed_next::instance(g);
          expected &= bdd_ithvar(dict.acc_map.at(g));
          g->destroy();
        }
      EXPECT_EQ(c.promised.size(), dict.acc_map.size()) << c.formula;
      EXPECT_EQ(expected, v.result()) << c.formula;
      f->destroy();
    }
}

TEST(TranslateRules, PossibleFairLoops)
{
  struct
  {
    const char* formula;
    bool possible;
  } cases[] = {
    {"G a", true},          {"(a R b) & c", true},    {"a xor (b W c)", true},
    {"X G a", false},       {"F G a", false},         {"a U (G b)", false},
    {"a | (b M c)", false}, {"(b -> G c) & d", true},
  };
  for (auto& c: cases)
    {
      formula* f = parse(c.formula);
      ltl_possible_fair_loop_visitor v;
      f->accept(v);
      EXPECT_EQ(c.possible, v.result()) << c.formula;
      f->destroy();
    }
}

TEST(TranslateRules, TimedUntilWithUpperBound)
{
  expansion fresh("p U[<=5] q");
  const tbinop* t = timed(fresh.f);
  formula* cc = t->cc();
  formula* ncc = unop::instance(unop::Not, cc->clone());
  formula* tn = timed_next::instance(fresh.f->clone());
  bdd p = bdd_ithvar(fresh.var("p")), q = bdd_ithvar(fresh.var("q"));
  bdd b = fresh.next(cc), n = fresh.next(ncc), tt = fresh.next(tn);
  // Pending postpones q: time need not reach the bound.
  ASSERT_NE(-1, fresh.acc("q"));
  bdd aq = bdd_ithvar(fresh.acc("q"));
  // No reset in the rule; the driver resets the clock on entry.
  EXPECT_EQ(q | (aq & p & b & tt), fresh.e);
  formula* r = t->reset();
  int rst = fresh.var(r);
  ASSERT_NE(-1, rst);
  EXPECT_TRUE(bdd_implies(fresh.td->entry_reset_set, bdd_ithvar(rst)));
  EXPECT_NE(bddfalse, n);

  // The continuing rule marks the clock as running.
  bdd cont = mtl_expansion(tn, *fresh.td);
  EXPECT_EQ(q | (aq & p & bdd_ithvar(rst) & b & tt), cont);
  EXPECT_EQ(t->generateClock(), t->generateClock());

  // "<" has the same shape with its own constraint.
  {
    expansion lt("p U[<5] q");
    formula* cclt = timed(lt.f)->cc();
    EXPECT_NE(cc, cclt);
    formula* tnlt = timed_next::instance(lt.f->clone());
    EXPECT_EQ(bdd_ithvar(lt.var("q"))
                | (bdd_ithvar(lt.acc("q")) & bdd_ithvar(lt.var("p"))
                   & lt.next(cclt) & lt.next(tnlt)),
              lt.e);
    tnlt->destroy();
    cclt->destroy();
  }
  cont = bddfalse;
  r->destroy();
  tn->destroy();
  ncc->destroy();
  cc->destroy();
}

TEST(TranslateRules, TimedRulesOfOtherKinds)
{
  {
    // A lower-bounded until resets its clock on every cube and promises
    // its right operand on every cube that does not have it.
    expansion x("p U[>=3] q");
    formula* r = timed(x.f)->reset();
    bdd rst = bdd_ithvar(x.var(r));
    bdd q = bdd_ithvar(x.var("q"));
    EXPECT_TRUE(bdd_implies(x.e, rst));
    EXPECT_TRUE(bdd_implies(x.e, q | bdd_ithvar(x.acc("q"))));
    EXPECT_TRUE(bdd_implies(x.td->rule_reset_set, rst));
    r->destroy();
  }
  {
    // With the bound ">= 0" the starting step is within the bound: q
    // fulfils the until there, and the release binds q there.
    expansion u0("p U[>=0] q"), u1("p U[>=1] q");
    EXPECT_TRUE(bdd_implies(bdd_ithvar(u0.var("q")), u0.e));
    EXPECT_FALSE(bdd_implies(bdd_ithvar(u1.var("q")), u1.e));
    expansion r0("p R[>=0] q"), r1("p R[>=1] q");
    EXPECT_TRUE(bdd_implies(r0.e, bdd_ithvar(r0.var("q"))));
    EXPECT_FALSE(bdd_implies(r1.e, bdd_ithvar(r1.var("q"))));
  }
  {
    // A strict until does not look at its left operand when it starts,
    // and postpones q while it stays pending.
    expansion x("p SU[<=2] q");
    bdd p = bdd_ithvar(x.var("p"));
    EXPECT_EQ(x.e, bdd_exist(x.e, p));
    const tbinop* t = timed(x.f);
    formula* cc = t->cc();
    formula* tn = timed_next::instance(x.f->clone());
    bdd b = x.next(cc), tt = x.next(tn);
    EXPECT_EQ(b & (x.next("q") | (bdd_ithvar(x.acc("q")) & tt)), x.e);
    tn->destroy();
    cc->destroy();
  }
  {
    // Every rule registers the reset, the pending node and both
    // constraint forms, used or not.
    for (const char* text: {"p R[>2] q", "p SR[<1] q", "p SU[>=4] q"})
      {
        expansion x(text);
        const tbinop* t = timed(x.f);
        formula* r = t->reset();
        formula* cc = t->cc();
        formula* ncc = unop::instance(unop::Not, cc->clone());
        formula* tn = timed_next::instance(x.f->clone());
        EXPECT_NE(-1, x.var(r)) << text;
        EXPECT_NE(bddfalse, x.next(cc)) << text;
        EXPECT_NE(bddfalse, x.next(ncc)) << text;
        EXPECT_NE(bddfalse, x.next(tn)) << text;
        tn->destroy();
        ncc->destroy();
        cc->destroy();
        r->destroy();
      }
  }
}
