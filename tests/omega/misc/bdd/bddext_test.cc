// Tests of the BDD operations added to the package, against brute force.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "omega/misc/bddext.hh"
#include "tests/omega/misc/bdd/truth_table.hh"

namespace
{
  using bdd_test::space;
  // One bit per assignment: at most 5 variables give at most 32 assignments, so every table fits
  // in this word.
  typedef std::uint32_t table_t;

  // Cofactor of a truth table: variable i fixed to `val`.
  table_t cofactor(const space& s, table_t t, int i, bool val)
  {
    table_t res = 0;
    // Each assignment x reads t at x with bit i forced to val, so the result no longer depends on
    // variable i; with n = 2, the table 0b1010 of variable 0 fixed to true becomes 0b1111.
    for (int x = 0; x < (1 << s.size()); ++x)
      {
        int y = val ? (x | 1 << i) : (x & ~(1 << i));
        if (t >> y & 1)
          res |= 1u << x;
      }
    return res;
  }

  // Existential quantification of the variables outside `keep`.
  table_t exist_outside(const space& s, table_t t, unsigned keep)
  {
    // Each dropped variable is replaced by the OR of its two cofactors; the order does not matter,
    // and keep = 0 turns any nonzero table into s.all().
    for (int i = 0; i < s.size(); ++i)
      if (!(keep >> i & 1))
        t = cofactor(s, t, i, false) | cofactor(s, t, i, true);
    return t;
  }

  table_t apply_table(const space& s, table_t l, table_t r, int op)
  {
    // Complements set bits above the 2^n valid assignments, so those results are masked with all;
    // the other cases only combine operands already in range.
    table_t all = s.all();
    switch (op)
      {
      case bddop_and:
        return l & r;
      case bddop_xor:
        return l ^ r;
      case bddop_or:
        return l | r;
      case bddop_nand:
        return ~(l & r) & all;
      case bddop_nor:
        return ~(l | r) & all;
      case bddop_imp:
        return (~l | r) & all;
      case bddop_biimp:
        return ~(l ^ r) & all;
      case bddop_diff:
        return l & ~r;
      case bddop_less:
        return ~l & r;
      case bddop_invimp:
        return (l | ~r) & all;
      }
    // Reached only for an operator outside the ten handled above; it records a non-fatal failure
    // and returns the false table.
    ADD_FAILURE() << "unknown operator " << op;
    return 0;
  }

  // A sample of functions of the space: both constants, every literal, a
  // few random cubes conjoined with random functions, and random tables.
  std::vector<table_t> sample(const space& s, std::mt19937& gen, int count)
  {
    std::vector<table_t> res = {0, s.all()};
    for (int i = 0; i < s.size(); ++i)
      {
        res.push_back(s.table(bdd_ithvar(s.var(i))));
        res.push_back(s.table(bdd_nithvar(s.var(i))));
      }
    for (int k = 0; k < count; ++k)
      {
        table_t t = gen() & s.all();
        res.push_back(t);
        // Force a few literals on top of a random function.
        bdd cube = bddtrue;
        for (int i = 0; i < s.size(); ++i)
          switch (gen() % 3)
            {
            case 0:
              cube &= bdd_ithvar(s.var(i));
              break;
            case 1:
              cube &= bdd_nithvar(s.var(i));
              break;
            default:
              break;
            }
        res.push_back(s.table(cube));
        // A random function under forced literals gives BDDs whose upper part is a chain of
        // literals, the shape bdd_satprefix strips.
        res.push_back(s.table(cube & s.from_table(gen() & s.all())));
      }
    return res;
  }

  TEST(BddExt, ExistCompMatchesBruteForce)
  {
    std::mt19937 gen(1);
    for (int n: {1, 3, 4})
      {
        space s(n);
        for (table_t t: sample(s, gen, 20))
          for (unsigned keep = 0; keep < (1u << n); ++keep)
            {
              // The keep mask picks the variables kept; bdd_existcomp quantifies every other one,
              // as exist_outside does bit by bit.
              bdd res = bdd_existcomp(s.from_table(t), s.vars(keep));
              // s.table evaluates only variables of the space, so a result mentioning any other
              // would not be compared correctly.
              ASSERT_TRUE(s.within(res));
              EXPECT_EQ(s.table(res), exist_outside(s, t, keep))
                << "n=" << n << " f=" << t << " keep=" << keep;
            }
      }
  }

  TEST(BddExt, ExistCompIgnoresVariablesOutsideTheFunction)
  {
    space s(3);
    bdd f = bdd_ithvar(s.var(0)) & bdd_nithvar(s.var(2));
    // Keeping a variable the function does not use changes nothing.
    EXPECT_EQ(bdd_existcomp(f, s.vars(2)), bddtrue);
    // Mask 7 keeps all three variables, so nothing is quantified.
    EXPECT_EQ(bdd_existcomp(f, s.vars(7)), f);
    // bddtrue is the empty set: both a and c are quantified away.
    EXPECT_EQ(bdd_existcomp(f, bddtrue), bddtrue);
    EXPECT_EQ(bdd_existcomp(bddfalse, s.vars(7)), bddfalse);
    // A constant operand has no variables, yet the other one's are still
    // quantified.
    bdd a = bdd_ithvar(s.var(0));
    // true & f is f; keeping only a (mask 1) quantifies c away and leaves a.
    EXPECT_EQ(bdd_appexcomp(bddtrue, f, bddop_and, s.vars(1)), a);
    // f | false is f; keeping only c (mask 4) leaves the negative literal of c.
    EXPECT_EQ(bdd_appexcomp(f, bddfalse, bddop_or, s.vars(4)),
              bdd_nithvar(s.var(2)));
  }

  TEST(BddExt, AppExCompMatchesBruteForceForEveryOperator)
  {
    std::mt19937 gen(2);
    space s(4);
    std::vector<table_t> fs = sample(s, gen, 6);
    // Runs over the integer range bddop_and .. bddop_invimp, each value of which apply_table
    // handles.
    for (int op = bddop_and; op <= bddop_invimp; ++op)
      for (int k = 0; k < 60; ++k)
        {
          table_t l = fs[gen() % fs.size()];
          table_t r = fs[gen() % fs.size()];
          unsigned keep = gen() % 16;
          bdd res
            = bdd_appexcomp(s.from_table(l), s.from_table(r), op, s.vars(keep));
          ASSERT_TRUE(s.within(res));
          EXPECT_EQ(s.table(res),
                    exist_outside(s, apply_table(s, l, r, op), keep))
            << "op=" << op << " l=" << l << " r=" << r << " keep=" << keep;
        }
  }

  // The literals forced from the root, computed on truth tables: the
  // smallest variable the function depends on is its root.
  void expected_prefix(const space& s, table_t t, bdd& prefix, table_t& rest)
  {
    prefix = bddtrue;
    // Variables are walked lowest first: one the table ignores is skipped; when one cofactor is
    // empty the other literal is forced, added, and the walk goes on in the non-empty cofactor;
    // both non-empty ends the prefix. For a & (b | c), a is forced, then b has cofactors c and
    // true, so rest is b | c; false skips every variable, giving prefix true and rest false.
    for (int i = 0; i < s.size(); ++i)
      {
        table_t t0 = cofactor(s, t, i, false);
        table_t t1 = cofactor(s, t, i, true);
        if (t0 == t1)
          continue;
        if (t0 == 0)
          {
            prefix &= bdd_ithvar(s.var(i));
            t = t1;
          }
        else if (t1 == 0)
          {
            prefix &= bdd_nithvar(s.var(i));
            t = t0;
          }
        else
          break;
      }
    rest = t;
  }

  TEST(BddExt, SatPrefixMatchesBruteForce)
  {
    std::mt19937 gen(3);
    for (int n: {2, 4, 5})
      {
        space s(n);
        for (table_t t: sample(s, gen, 40))
          {
            bdd f = s.from_table(t);
            // bdd_satprefix also rewrites f to the part below the prefix, checked against
            // want_rest next.
            bdd prefix = bdd_satprefix(f);
            bdd want_prefix;
            table_t want_rest;
            expected_prefix(s, t, want_prefix, want_rest);
            EXPECT_EQ(prefix, want_prefix) << "n=" << n << " f=" << t;
            EXPECT_EQ(s.table(f), want_rest) << "n=" << n << " f=" << t;
            EXPECT_EQ(s.table(prefix & f), t);
          }
      }
  }

  TEST(BddExt, SatPrefixEdgeCases)
  {
    bdd_test::abc v;
    const bdd &a = v.a, &b = v.b, &c = v.c;
    const bdd &na = v.na, &nb = v.nb, &nc = v.nc;
    struct
    {
      bdd input;
      bdd prefix;
      bdd rest;
    } cases[] = {
      {bddfalse, bddtrue, bddfalse},
      {bddtrue, bddtrue, bddtrue},
      {a & nb & c, a & nb & c, bddtrue}, // a cube is all prefix
      {a & (b | c), a, b | c},
      {na & nb & b, bddtrue, bddfalse}, // false once simplified
      {a | b, bddtrue, a | b},
      {na & (b | c) & nc, na & b & nc, bddtrue},
      {na & (b ^ c), na, b ^ c},
    };
    for (auto& c: cases)
      {
        // A copy, since bdd_satprefix rewrites its argument.
        bdd f = c.input;
        EXPECT_EQ(bdd_satprefix(f), c.prefix);
        EXPECT_EQ(f, c.rest);
      }
  }

  TEST(BddExt, ImpliesMatchesBruteForce)
  {
    std::mt19937 gen(4);
    space s(4);
    std::vector<table_t> fs = sample(s, gen, 10);
    // a implies b when no assignment satisfies a but not b; ~b sets bits above s.all(), but a has
    // none there.
    for (table_t a: fs)
      for (table_t b: fs)
        EXPECT_EQ(bdd_implies(s.from_table(a), s.from_table(b)), (a & ~b) == 0)
          << "a=" << a << " b=" << b;
  }

  int last_bdd_error = 0;
  void record_bdd_error(int e)
  {
    last_bdd_error = e;
  }

  TEST(BddExt, UncheckedReferencesKeepNodesAlive)
  {
    space s(3);
    int id;
    {
      bdd f
        = (bdd_ithvar(s.var(0)) & bdd_ithvar(s.var(1))) | bdd_nithvar(s.var(2));
      id = f.id();
      // A reference taken by raw node number outlives f at the end of this block; the call returns
      // that same number.
      EXPECT_EQ(bdd_addref_nc(id), id);
    }
    bddinthandler old = bdd_error_hook(record_bdd_error);
    last_bdd_error = 0;
    // No bdd object holds the node any more; the extra reference does.
    bdd_gbc();
    // The node is still valid: its root is var(0), the lowest variable f depends on.
    EXPECT_EQ(bdd_var(id), s.var(0));
    EXPECT_EQ(last_bdd_error, 0);
    EXPECT_EQ(bdd_delref_nc(id), id);
    // With the extra reference dropped, this collection frees the node.
    bdd_gbc();
    // Collected now: the package refuses the dead node.
    bdd_var(id);
    EXPECT_NE(last_bdd_error, 0);
    bdd_error_hook(old);
  }
}
