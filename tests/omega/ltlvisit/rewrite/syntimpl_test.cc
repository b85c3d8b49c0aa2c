// Tests of syntactic implication and of the eventual and universal classes.
#include <gtest/gtest.h>

#include <string>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/syntimpl.hh"
#include "tests/support/formula_fixtures.hh"

namespace
{
  using namespace omega::ltl;
  using fixtures::held;

  // Each row states whether syntactic_implication finds that f implies g. False means only that no
  // rule applies: (-> a b) against (| (! a) b) is false, though the two are equivalent. Timed
  // nodes are matched only when the two are the same formula, or under constants and disjunctions.
  // Each call must also leave both reference counts and the live node count as they were.
  TEST(SyntacticImplication, Table)
  {
    struct
    {
      const char* f;
      const char* g;
      bool implies;
    } cases[] = {
      {"a", "a", true},
      {"0", "a", true},
      {"a", "1", true},
      {"a", "b", false},
      {"1", "a", false},
      {"a", "0", false},
      {"b", "(U a b)", true},
      {"a", "(U a b)", false},
      {"(& a b)", "a", true},
      {"a", "(| a b)", true},
      {"(| a b)", "a", false},
      {"(| (& a c) a)", "a", true},
      {"(G a)", "a", true},
      {"a", "(F a)", true},
      {"(F a)", "a", false},
      {"(X a)", "(X (| a b))", true},
      {"(G a)", "(F a)", true},
      {"(F a)", "(G a)", false},
      {"(U a b)", "(U (| a c) b)", true},
      {"(F b)", "(U 1 b)", true},
      {"(G b)", "(R c b)", true},
      {"(R a b)", "b", true},
      {"(M a 1)", "(F a)", true},
      {"(W a 0)", "(G a)", true},
      {"(G a)", "(R 0 a)", true},
      {"(F a)", "(M a 1)", true},
      {"(& a b)", "(R a b)", true},
      {"(& a b)", "(M a b)", true},
      {"(! a)", "(! a)", true},
      {"(! a)", "(! b)", false},
      {"(-> a b)", "(-> a b)", true},
      {"(-> a b)", "(| (! a) b)", false},
      {"(finish a)", "1", true},
      {"(finish a)", "(| (finish a) b)", true},
      // Timed operators count only as wholes.
      {"(U[x<=5] a b)", "(U[x<=5] a b)", true},
      {"(U[x<=5] a b)", "1", true},
      {"(U[x<=5] a b)", "(| (U[x<=5] a b) c)", true},
      {"(U[x<=5] a b)", "(U a b)", false},
      {"(U[x<=5] a b)", "(F b)", false},
      {"(U[x<=5] a b)", "(U[x<=6] a b)", false},
      {"(next (U[x<=5] a b))", "(| c (next (U[x<=5] a b)))", true},
    };
    // Taken once before the loop, because each iteration's helds are released when that iteration
    // ends.
    unsigned live = fixtures::live_nodes();
    for (const auto& c: cases)
      {
        held f(c.f), g(c.g);
        // Recorded before the call, so any reference kept or dropped by the implication check
        // shows up below.
        unsigned rf = fixtures::refs(f), rg = fixtures::refs(g);
        EXPECT_EQ(syntactic_implication(f, g), c.implies)
          << c.f << " => " << c.g;
        EXPECT_EQ(fixtures::refs(f), rf);
        EXPECT_EQ(fixtures::refs(g), rg);
      }
    // The live count should match again once every row's formulas are released.
    EXPECT_EQ(fixtures::live_nodes(), live);
  }

  // syntactic_implication_neg negates one side: with right false it checks !f => g, and with right
  // true it checks f => !g, as the row comments show. For example, (& a b) with (! a) holds when
  // right is true (a & b => !!a), but not when right is false, since !(a & b) does not imply !a.
  TEST(SyntacticImplication, Negated)
  {
    struct
    {
      const char* f;
      const char* g;
      // Selects which side is negated: false negates f, true negates g.
      bool right;
      bool implies;
    } cases[] = {
      {"a", "(! a)", false, true},         // !a => !a
      {"a", "(! a)", true, true},          // a => !!a
      {"a", "a", false, false},            // !a => a
      {"(G a)", "(F (! a))", false, true}, // F !a => F !a
      {"(& a b)", "(! a)", true, true},    // a & b => !!a
      {"(& a b)", "(! a)", false, false},
      {"(U a b)", "(R (! a) (! b))", false, true},
      {"a", "(-> a b)", false, true},     // !a => !a | b
      {"(X a)", "(X (! a))", true, true}, // X a => X a
    };
    // Only the live count is compared here; reference counts are not checked for this function.
    unsigned live = fixtures::live_nodes();
    for (const auto& c: cases)
      {
        held f(c.f), g(c.g);
        EXPECT_EQ(syntactic_implication_neg(f, g, c.right), c.implies)
          << c.f << ", " << c.g << ", right " << c.right;
      }
    EXPECT_EQ(fixtures::live_nodes(), live);
  }

  // Each row states whether is_eventual and is_universal hold. Constants and atoms belong to
  // neither class, G F and F G belong to both, and & and | keep a class only when all their
  // operands share it. U with an F on the right only and X F belong to neither. A timed until
  // belongs to neither, even with eventual operands.
  TEST(Classification, EventualAndUniversal)
  {
    struct
    {
      const char* f;
      bool eventual;
      bool universal;
    } cases[] = {
      {"a", false, false},
      {"1", false, false},
      {"(F a)", true, false},
      {"(G a)", false, true},
      {"(G (F a))", true, true},
      {"(F (G a))", true, true},
      {"(U 1 a)", true, false},
      {"(R 0 a)", false, true},
      {"(W a 1)", true, false},
      {"(M a 0)", false, true},
      {"(& (F a) (F b))", true, false},
      {"(| (F a) (G b))", false, false},
      {"(| (G (F a)) (F (G b)))", true, true},
      {"(U (F a) (F b))", true, false},
      {"(R (G a) (G b))", false, true},
      {"(U a (F b))", false, false},
      {"(X (F a))", false, false},
      {"(! (F a))", false, false},
      // F a -> F b and F a ^ F b hold at a position without holding at
      // every earlier one: no class.
      {"(-> (F a) (F b))", false, false},
      {"(^ (F a) (F b))", false, false},
      {"(<-> (G a) (G b))", false, false},
      {"(U[x<=5] (F a) (F b))", false, false},
    };
    // No live-count check here; each held is released at the end of its iteration.
    for (const auto& c: cases)
      {
        held f(c.f);
        EXPECT_EQ(is_eventual(f), c.eventual) << c.f;
        EXPECT_EQ(is_universal(f), c.universal) << c.f;
      }
  }
}
