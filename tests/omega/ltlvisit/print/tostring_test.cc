// Printing formulas in the property syntax and in Spin's syntax.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/tostring.hh"
#include "tests/support/formula_helpers.hh"

using namespace omega::ltl;
using tmc_test::ap;
using tmc_test::refs;

namespace
{
  // These wrappers pass their operands straight to the instance factories; the tests give each
  // operand a reference of its own, by clone() or a fresh node.
  formula* bin(binop::type op, formula* f, formula* g)
  {
    return binop::instance(op, f, g);
  }

  formula* un(unop::type op, formula* f)
  {
    return unop::instance(op, f);
  }

  formula* And(formula* f, formula* g)
  {
    return multop::instance(multop::And, f, g);
  }

  formula* Or(formula* f, formula* g)
  {
    return multop::instance(multop::Or, f, g);
  }

  formula* timed(tbinop::type op, const char* text, formula* f, formula* g)
  {
    return tbinop::instance(op, text, f, g);
  }

  formula* T()
  {
    return constant::true_instance();
  }
  formula* F()
  {
    return constant::false_instance();
  }

  // One golden row: a formula and its expected texts; a null text_all or spin skips that check for
  // the row.
  struct golden
  {
    formula* f;
    const char* text;     // to_string
    const char* text_all; // to_string, parenthesize_all
    const char* spin;     // to_spin_string
  };

  class Printer : public tmc_test::leak_checked
  {
  protected:
    // Prints every case three ways, checks that printing takes no
    // reference, and releases the cases.
    void check(std::initializer_list<golden> cases)
    {
      for (const golden& g: cases)
        {
          // before lets the check on the last lines prove that printing neither kept nor dropped a
          // reference.
          unsigned before = refs(g.f);
          EXPECT_EQ(g.text, to_string(g.f)) << g.f->dump();
          if (g.text_all)
            {
              EXPECT_EQ(g.text_all, to_string(g.f, true)) << g.f->dump();
            }
          if (g.spin)
            {
              EXPECT_EQ(g.spin, to_spin_string(g.f)) << g.f->dump();
            }
          std::ostringstream os;
          // The stream overload must return the very stream it was given, and its text must equal
          // the string overload's.
          EXPECT_EQ(&os, &to_string(g.f, os));
          EXPECT_EQ(g.text, os.str());
          EXPECT_EQ(before, refs(g.f));
          // Each row's formula is destroyed here, so a row must own its reference; that is why the
          // tables use clones of the prototypes.
          g.f->destroy();
        }
    }
  };
}

// As the rows show, a name is printed bare when it is plain (letters, digits, underscore,
// brackets, not starting with a digit). It is quoted when it starts with F, G or X followed by
// more text, spells a constant in any case, has a dot or space, starts with a digit, or is empty.
// "falsely" stays bare because only the whole word is a constant.
TEST_F(Printer, PropositionNamesAreQuotedUnlessPlain)
{
  check({
    {ap("a"), "a", "(a)", "a"},
    {ap("p_1"), "p_1", nullptr, nullptr},
    {ap("a[3]"), "a[3]", nullptr, nullptr},
    {ap("_b"), "_b", nullptr, nullptr},
    {ap("Fa"), "\"Fa\"", "(\"Fa\")", "\"Fa\""},
    {ap("X1"), "\"X1\"", nullptr, nullptr},
    {ap("Gx"), "\"Gx\"", nullptr, nullptr},
    {ap("True"), "\"True\"", nullptr, nullptr},
    {ap("TRUE"), "\"TRUE\"", nullptr, nullptr},
    {ap("false"), "\"false\"", nullptr, nullptr},
    {ap("falsely"), "falsely", nullptr, nullptr},
    {ap("x.y"), "\"x.y\"", nullptr, nullptr},
    {ap("a.b"), "\"a.b\"", nullptr, nullptr},
    {ap("5"), "\"5\"", nullptr, nullptr},
    {ap("2a"), "\"2a\"", nullptr, nullptr},
    {ap(""), "\"\"", nullptr, nullptr},
    {ap("a b"), "\"a b\"", nullptr, nullptr},
  });
}

// a, b and c are prototypes; rows take clones, and the prototypes are released after the check.
TEST_F(Printer, UntimedOperators)
{
  formula* a = ap("a");
  formula* b = ap("b");
  formula* c = ap("c");
  // And prints c before (a U b) although c was given second. Nested binop operands keep
  // parentheses. A unary operator fuses with a plain atom (GFa) but parenthesizes a constant
  // (X(1)), except Not (!1). Spin uses [], <>, && and ||, rewrites R as V and expands => into !a
  // || b.
  check({
    {T(), "1", "(1)", "1"},
    {F(), "0", "(0)", "0"},
    {bin(binop::U, a->clone(), b->clone()), "a U b", "(a) U (b)", "a U b"},
    {And(bin(binop::U, a->clone(), b->clone()), c->clone()), "c & (a U b)",
     "(c) & ((a) U (b))", "c && (a U b)"},
    {un(unop::Not, And(a->clone(), b->clone())), "!(a & b)", "!((a) & (b))",
     "!(a && b)"},
    {un(unop::G, un(unop::F, a->clone())), "GFa", "G(F(a))", "[]<>a"},
    {un(unop::X, T()), "X(1)", "X(1)", "X(1)"},
    {un(unop::F, F()), "F(0)", "F(0)", "<>0"},
    {un(unop::G, T()), "G(1)", "G(1)", "[]1"},
    {un(unop::Not, T()), "!1", "!(1)", "!1"},
    {un(unop::Finish, a->clone()), "finish(a)", "finish((a))", "finish(a)"},
    {bin(binop::U, un(unop::G, a->clone()), b->clone()), "Ga U b",
     "(G(a)) U (b)", "[]a U b"},
    {bin(binop::Implies, a->clone(), b->clone()), "a => b", nullptr, "!a || b"},
    {bin(binop::R, a->clone(), b->clone()), "a R b", nullptr, "a V b"},
    {bin(binop::W, a->clone(), b->clone()), "a W b", nullptr, "a W b"},
    {bin(binop::M, a->clone(), b->clone()), "a M b", nullptr, "a M b"},
    {Or(a->clone(), Or(b->clone(), c->clone())), "a | b | c", nullptr,
     "a || b || c"},
    // Operands of expanded operators stay nested: they keep parentheses.
    {bin(binop::Implies, bin(binop::U, a->clone(), b->clone()), c->clone()),
     "(a U b) => c", nullptr, "!(a U b) || c"},
  });
  a->destroy();
  b->destroy();
  c->destroy();
}

// Xor and Equiv store their operands in an order of their own; the texts
// follow the stored order.
TEST_F(Printer, SymmetricOperatorsFollowTheirStoredOrder)
{
  formula* a = ap("a");
  formula* b = ap("b");
  // b goes into the And without a clone, so only a and bc are released at the end.
  formula* bc = And(b, ap("c"));
  for (binop::type op: {binop::Xor, binop::Equiv})
    {
      binop* x = binop::instance(op, a->clone(), bc->clone());
      // a_first tells which operand the node stored first; the expected texts are built from it,
      // so with a first Xor reads a ^ (b & c).
      bool a_first = x->first() == a;
      std::string f = a_first ? "a" : "(b & c)";
      std::string g = a_first ? "(b & c)" : "a";
      std::string sf = a_first ? "a" : "(b && c)";
      std::string sg = a_first ? "(b && c)" : "a";
      if (op == binop::Xor)
        {
          EXPECT_EQ(f + " ^ " + g, to_string(x));
          // Xor is expanded for Spin as (!f && g) || (f && !g); with a first: (!a && (b && c)) ||
          // (a && !(b && c)).
          EXPECT_EQ("(!" + sf + " && " + sg + ") || (" + sf + " && !" + sg
                      + ")",
                    to_spin_string(x));
        }
      else
        {
          EXPECT_EQ(f + " <=> " + g, to_string(x));
          // Equiv is expanded as (f && g) || (!f && !g).
          EXPECT_EQ("(" + sf + " && " + sg + ") || (!" + sf + " && !" + sg
                      + ")",
                    to_spin_string(x));
        }
      x->destroy();
    }
  a->destroy();
  bc->destroy();
}

// Timed operators print with no spaces around the bracketed constraint. A constraint given without
// a clock name, like <=5, is shown with x. Spin drops the clock name and keeps only the comparison
// and bound, as in aU[<=5]b.
TEST_F(Printer, TimedOperators)
{
  formula* a = ap("a");
  formula* b = ap("b");
  formula* c = ap("c");
  check({
    {timed(tbinop::TU_LEQ, "x<=5", a->clone(), b->clone()), "aU[x<=5]b",
     "(a)U[x<=5](b)", "aU[<=5]b"},
    {timed(tbinop::TU_LEQ, "<=5", a->clone(), b->clone()), "aU[x<=5]b", nullptr,
     "aU[<=5]b"},
    {And(c->clone(), timed(tbinop::TU_LEQ, "x<=5", a->clone(), b->clone())),
     "c & (aU[x<=5]b)", nullptr, "c && (aU[<=5]b)"},
    {timed(tbinop::TR_GT, "y2>10", a->clone(), b->clone()), "aR[y2>10]b",
     nullptr, "aR[>10]b"},
    {timed(tbinop::TSU_GEQ, "z>=3", a->clone(), b->clone()), "aSU[z>=3]b",
     nullptr, "aSU[>=3]b"},
    {timed(tbinop::TSR_LT, "<4", a->clone(), b->clone()), "aSR[x<4]b", nullptr,
     "aSR[<4]b"},
    // Timed eventually and always.
    {timed(tbinop::TU_LT, "x<3", T(), a->clone()), "1U[x<3]a", nullptr,
     "1U[<3]a"},
    {timed(tbinop::TR_GEQ, "x>=3", F(), a->clone()), "0R[x>=3]a", nullptr,
     "0R[>=3]a"},
    {un(unop::G, timed(tbinop::TU_LEQ, "x<=1", a->clone(), b->clone())),
     "G(aU[x<=1]b)", "G((a)U[x<=1](b))", "[](aU[<=1]b)"},
  });

  // Every type's Spin text.
  const char* spin[16]
    = {"U[<=",  "U[>=",  "U[<",  "U[>",  "R[<=",  "R[>=",  "R[<",  "R[>",
       "SU[<=", "SU[>=", "SU[<", "SU[>", "SR[<=", "SR[>=", "SR[<", "SR[>"};
  // The loop assumes the 16 types are numbered in the table's order: U, R, SU, SR, each with <=,
  // >=, <, >. The printed comparison comes from the type alone and the bound -2 from the text.
  for (int i = 0; i < 16; ++i)
    {
      formula* t
        = timed(static_cast<tbinop::type>(i), "x<>-2", a->clone(), b->clone());
      // For example, i = 5 expects aR[>=-2]b.
      EXPECT_EQ(std::string("a") + spin[i] + "-2]b", to_spin_string(t));
      t->destroy();
    }
  a->destroy();
  b->destroy();
  c->destroy();
}

TEST_F(Printer, ClockAtomsAndPendingObligations)
{
  formula* a = ap("a");
  formula* b = ap("b");
  // The clock name prn is unique to this test, so counting earlier prn entries gives the number
  // this clock receives.
  tbinop* t
    = tbinop::instance(tbinop::TU_LEQ, "prn<=5", a->clone(), b->clone());

  // Printing a pending obligation numbers its clock.
  int before = tbinop::numOfClocks();
  formula* tn = timed_next::instance(t->clone());
  int earlier = 0;
  for (const std::string& s: tbinop::clock_names)
    earlier += s == "prn";
  // The label is prn followed by the count of clocks already named prn; on a fresh run that is
  // prn0, giving aU[prn<=5-prn0]b.
  std::string label = "prn" + std::to_string(earlier);
  EXPECT_EQ("aU[prn<=5-" + label + "]b", to_string(tn));
  EXPECT_EQ(before + 1, tbinop::numOfClocks());
  // generateClock returns the number handed out at printing, and neither it nor the Spin printing
  // below adds another clock, as the count check after it shows.
  EXPECT_EQ(before, t->generateClock());
  // Unlike plain timed operators, the pending obligation keeps the clock name in Spin text too.
  EXPECT_EQ("aU[prn<=5-" + label + "]b", to_spin_string(tn));
  EXPECT_EQ(before + 1, tbinop::numOfClocks());

  formula* cc = t->cc();
  formula* rs = t->reset();
  // The constraint atom prints quoted like a non-plain proposition, and parenthesize_all leaves
  // both atoms unchanged.
  EXPECT_EQ("\"" + label + "<=5\"", to_string(cc));
  EXPECT_EQ("\"" + label + "<=5\"", to_string(cc, true));
  EXPECT_EQ("reset(" + label + ")", to_string(rs));
  EXPECT_EQ("reset(" + label + ")", to_string(rs, true));
  EXPECT_EQ("reset(" + label + ")", to_spin_string(rs));

  formula* conj = multop::instance(multop::And, a->clone(), tn->clone());
  // Inside And, the pending obligation is parenthesized like other binary operators.
  EXPECT_EQ("a & (aU[prn<=5-" + label + "]b)", to_string(conj));

  // Everything built here is released, including t; it is cast so the initializer list has one
  // element type.
  for (formula* f: {conj, cc, rs, tn, static_cast<formula*>(t), a, b})
    f->destroy();
}

TEST_F(Printer, AutomatonOperators)
{
  formula* a = ap("a");
  formula* b = ap("b");
  nfa::ptr n(new nfa);
  n->set_name("seq");
  formula* ao = automatop::instance(
    n, new automatop::vec{b->clone(), bin(binop::U, a->clone(), b->clone())},
    false);
  // The automaton operator prints its name, then comma-separated operands without spaces, each
  // binary operand in parentheses; Spin text is the same.
  EXPECT_EQ("seq(b,(a U b))", to_string(ao));
  EXPECT_EQ("seq(b,(a U b))", to_spin_string(ao));
  formula* nested = un(unop::Not, ao->clone());
  // Under Not, the whole automaton operator is parenthesized.
  EXPECT_EQ("!(seq(b,(a U b)))", to_string(nested));
  for (formula* f: {nested, ao, a, b})
    f->destroy();
}
