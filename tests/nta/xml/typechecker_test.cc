// The type checker over hand-built models: expression typing, assignments
// and left values, locations, edges, declarations, initialisers, functions,
// instances, processes and channel priorities.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nta/statement.hh"
#include "tests/nta/xml/checker_fixture.hh"

using namespace checker_test;

namespace
{
  // Builds an expression on a Model after standard() has declared x, y, n, b, c and N, so every
  // id() call resolves.
  typedef std::function<expression_t(Model&)> Build;
  typedef std::vector<std::string> Strings;

  // UNKNOWN serves as the marker for cases whose check must fail, so no case can expect the kind
  // UNKNOWN itself.
  const kind_t FAILS = UNKNOWN;

  struct TypingCase
  {
    const char* text;
    Build build;
    kind_t type; // FAILS: the check fails with one "Type error"
  };
}

// Each case gets a fresh Model, so errors and positions never carry over between cases. A failing
// case must record exactly one "Type error", placed at the start of the outermost expression.
// Model::next() gives every node its own position, so this start names that node and not an
// operand.
TEST(TypeChecker, ExpressionTyping)
{
  const TypingCase cases[] = {
    {"n + 1", [](Model& m) { return m.bin(PLUS, m.id("n"), m.num(1)); }, INT},
    {"n < 2", [](Model& m) { return m.bin(LT, m.id("n"), m.num(2)); }, BOOL},
    {"x + n", [](Model& m) { return m.bin(PLUS, m.id("x"), m.id("n")); },
     CLOCK},
    {"n - x", [](Model& m) { return m.bin(MINUS, m.id("n"), m.id("x")); },
     FAILS},
    {"x - y", [](Model& m) { return m.bin(MINUS, m.id("x"), m.id("y")); },
     DIFF},
    {"x - y <= 3",
     [](Model& m) {
       // An upper bound on a clock difference is an invariant, just as x <= 5 is.
       return m.bin(LE, m.bin(MINUS, m.id("x"), m.id("y")), m.num(3));
     },
     INVARIANT},
    {"3 >= x - y",
     [](Model& m) {
       // Putting the constant on the left and flipping the operator, 3 >= x - y, types the same as
       // x - y <= 3.
       return m.bin(GE, m.num(3), m.bin(MINUS, m.id("x"), m.id("y")));
     },
     INVARIANT},
    {"x <= 5", [](Model& m) { return m.bin(LE, m.id("x"), m.num(5)); },
     INVARIANT},
    {"5 >= x", [](Model& m) { return m.bin(GE, m.num(5), m.id("x")); },
     INVARIANT},
    {"3 <= x", [](Model& m) { return m.bin(LE, m.num(3), m.id("x")); }, GUARD},
    {"x >= 3", [](Model& m) { return m.bin(GE, m.id("x"), m.num(3)); }, GUARD},
    {"x == 3", [](Model& m) { return m.bin(EQ, m.id("x"), m.num(3)); }, GUARD},
    // Comparisons of two clocks, of a clock and an integer in either
    // order, and of a difference.
    {"x < y", [](Model& m) { return m.bin(LT, m.id("x"), m.id("y")); },
     INVARIANT},
    {"x > y", [](Model& m) { return m.bin(GT, m.id("x"), m.id("y")); },
     INVARIANT},
    {"n > x", [](Model& m) { return m.bin(GT, m.id("n"), m.id("x")); },
     INVARIANT},
    {"x > n", [](Model& m) { return m.bin(GT, m.id("x"), m.id("n")); }, GUARD},
    {"n < x", [](Model& m) { return m.bin(LT, m.id("n"), m.id("x")); }, GUARD},
    {"x < n", [](Model& m) { return m.bin(LT, m.id("x"), m.id("n")); },
     INVARIANT},
    {"x - y > 1",
     [](Model& m) {
       // A strict lower bound on a difference still types as INVARIANT, unlike the lower bound x
       // >= 3 on a single clock, which is a GUARD.
       return m.bin(GT, m.bin(MINUS, m.id("x"), m.id("y")), m.num(1));
     },
     INVARIANT},
    {"1 < x - y",
     [](Model& m) {
       // With the operands swapped, 1 < x - y types like x - y > 1.
       return m.bin(LT, m.num(1), m.bin(MINUS, m.id("x"), m.id("y")));
     },
     INVARIANT},
    // A clock is compared with integers only, not with booleans.
    {"x < b", [](Model& m) { return m.bin(LT, m.id("x"), m.id("b")); }, FAILS},
    {"x < x - y",
     [](Model& m) {
       // A clock compared with a clock difference does not type at all, whether the comparison is
       // an upper or a lower bound.
       return m.bin(LT, m.id("x"), m.bin(MINUS, m.id("x"), m.id("y")));
     },
     FAILS},
    {"x >= x - y",
     [](Model& m) {
       return m.bin(GE, m.id("x"), m.bin(MINUS, m.id("x"), m.id("y")));
     },
     FAILS},
    {"x == y", [](Model& m) { return m.bin(EQ, m.id("x"), m.id("y")); }, GUARD},
    {"n == x", [](Model& m) { return m.bin(EQ, m.id("n"), m.id("x")); }, GUARD},
    {"1 == x - y",
     [](Model& m) {
       // An equality between an integer and a difference is a GUARD, like x == 3.
       return m.bin(EQ, m.num(1), m.bin(MINUS, m.id("x"), m.id("y")));
     },
     GUARD},
    {"b == n", [](Model& m) { return m.bin(EQ, m.id("b"), m.id("n")); }, BOOL},
    // A disequality of two clocks is a constraint as x != 3 is, although
    // two clocks are equivalent types.
    {"x != y", [](Model& m) { return m.bin(NEQ, m.id("x"), m.id("y")); },
     CONSTRAINT},
    {"n != x", [](Model& m) { return m.bin(NEQ, m.id("n"), m.id("x")); },
     CONSTRAINT},
    {"x - y != 1",
     [](Model& m) {
       // A disequality on a difference is a CONSTRAINT, like x != 3 and x != y.
       return m.bin(NEQ, m.bin(MINUS, m.id("x"), m.id("y")), m.num(1));
     },
     CONSTRAINT},
    {"b != n", [](Model& m) { return m.bin(NEQ, m.id("b"), m.id("n")); }, BOOL},
    {"2 == c'",
     [](Model& m) { return m.bin(EQ, m.num(2), m.un(RATE, m.id("c"))); },
     INVARIANT_WR},
    {"c' != 2",
     [](Model& m) { return m.bin(NEQ, m.un(RATE, m.id("c")), m.num(2)); },
     FAILS},
    {"n + x", [](Model& m) { return m.bin(PLUS, m.id("n"), m.id("x")); },
     CLOCK},
    {"x - n", [](Model& m) { return m.bin(MINUS, m.id("x"), m.id("n")); },
     CLOCK},
    {"1 + (x - y)",
     [](Model& m) {
       // Adding an integer to a difference, or subtracting the difference from one, keeps the DIFF
       // kind. Adding two clocks, as in x + y, fails.
       return m.bin(PLUS, m.num(1), m.bin(MINUS, m.id("x"), m.id("y")));
     },
     DIFF},
    {"1 - (x - y)",
     [](Model& m) {
       return m.bin(MINUS, m.num(1), m.bin(MINUS, m.id("x"), m.id("y")));
     },
     DIFF},
    {"x + y", [](Model& m) { return m.bin(PLUS, m.id("x"), m.id("y")); },
     FAILS},
    {"x != 3", [](Model& m) { return m.bin(NEQ, m.id("x"), m.num(3)); },
     CONSTRAINT},
    {"!(x < 3)",
     [](Model& m) { return m.un(NOT, m.bin(LT, m.id("x"), m.num(3))); },
     CONSTRAINT},
    {"b || x <= 3",
     [](Model& m) {
       // A boolean or-ed with an upper clock bound keeps the INVARIANT kind.
       return m.bin(OR, m.id("b"), m.bin(LE, m.id("x"), m.num(3)));
     },
     INVARIANT},
    // A disjunction types alike in both orders.
    {"x <= 3 || b",
     [](Model& m) {
       return m.bin(OR, m.bin(LE, m.id("x"), m.num(3)), m.id("b"));
     },
     INVARIANT},
    {"b || x >= 3",
     [](Model& m) {
       // A boolean or-ed with a lower clock bound keeps the GUARD kind.
       return m.bin(OR, m.id("b"), m.bin(GE, m.id("x"), m.num(3)));
     },
     GUARD},
    {"x >= 3 || b",
     [](Model& m) {
       return m.bin(OR, m.bin(GE, m.id("x"), m.num(3)), m.id("b"));
     },
     GUARD},
    {"x <= 3 || x >= 5",
     [](Model& m) {
       // Or-ing two clock bounds in opposite directions gives only a CONSTRAINT, neither guard nor
       // invariant.
       return m.bin(OR, m.bin(LE, m.id("x"), m.num(3)),
                    m.bin(GE, m.id("x"), m.num(5)));
     },
     CONSTRAINT},
    {"x <= 3 && b",
     [](Model& m) {
       // And-ing an upper bound with a boolean keeps INVARIANT. A lower and an upper bound
       // together, at the next case, give GUARD.
       return m.bin(AND, m.bin(LE, m.id("x"), m.num(3)), m.id("b"));
     },
     INVARIANT},
    {"x >= 3 && x <= 5",
     [](Model& m) {
       return m.bin(AND, m.bin(GE, m.id("x"), m.num(3)),
                    m.bin(LE, m.id("x"), m.num(5)));
     },
     GUARD},
    {"c' == 2",
     [](Model& m) { return m.bin(EQ, m.un(RATE, m.id("c")), m.num(2)); },
     INVARIANT_WR},
    {"x <= 5 && c' == 2",
     [](Model& m) {
       // A clock bound and-ed with a rate equation types as INVARIANT_WR, the same kind as the
       // rate equation alone.
       return m.bin(AND, m.bin(LE, m.id("x"), m.num(5)),
                    m.bin(EQ, m.un(RATE, m.id("c")), m.num(2)));
     },
     INVARIANT_WR},
    {"x'", [](Model& m) { return m.un(RATE, m.id("x")); }, FAILS},
    {"-b", [](Model& m) { return m.un(UNARY_MINUS, m.id("b")); }, INT},
    {"x * 2", [](Model& m) { return m.bin(MULT, m.id("x"), m.num(2)); }, FAILS},
    {"E<> x < 3",
     [](Model& m) { return m.un(EF, m.bin(LT, m.id("x"), m.num(3))); },
     FORMULA},
    {"x = 5", [](Model& m) { return m.assign(ASSIGN, m.id("x"), m.num(5)); },
     CLOCK},
  };
  for (const TypingCase& c: cases)
    {
      SCOPED_TRACE(c.text);
      Model m;
      m.standard();
      expression_t e = c.build(m);
      TypeChecker checker(&m.sys);
      bool ok = checker.checkExpression(e);
      if (c.type == FAILS)
        {
          EXPECT_FALSE(ok);
          EXPECT_EQ(Strings{"Type error"}, m.errors());
          ASSERT_EQ(1u, m.sys.getErrors().size());
          EXPECT_EQ(e.getPosition().start, m.sys.getErrors()[0].position.start);
        }
      else
        {
          EXPECT_TRUE(ok);
          EXPECT_TRUE(m.errors().empty());
          // strip() removes the prefixes before the kind is compared. For example, the assignment
          // x = 5 compares as CLOCK.
          EXPECT_EQ(c.type, e.getType().strip().getKind());
        }
    }
}

// n - x fails, and the enclosing + and < add no error of their own. The single error stays at the
// position of bad. Checking an empty expression succeeds and records nothing.
TEST(TypeChecker, FailedOperandAddsNoFurtherError)
{
  Model m;
  m.standard();
  expression_t bad = m.bin(MINUS, m.id("n"), m.id("x"));
  expression_t e = m.bin(LT, m.bin(PLUS, bad, m.num(1)), m.num(2));
  TypeChecker checker(&m.sys);
  EXPECT_FALSE(checker.checkExpression(e));
  ASSERT_EQ(1u, m.sys.getErrors().size());
  EXPECT_EQ(bad.getPosition().start, m.sys.getErrors()[0].position.start);
  EXPECT_TRUE(checker.checkExpression(expression_t()));
}

// The return value and the messages are compared separately, because a check can record an error
// and still return true, as for x += 1 and N += 1.
TEST(TypeChecker, AssignmentsAndLeftValues)
{
  struct Case
  {
    const char* text;
    Build build;
    bool ok;
    Strings errors;
  };
  const Case cases[] = {
    {"x += 1",
     [](Model& m) { return m.assign(ASSPLUS, m.id("x"), m.num(1)); },
     true,
     {"Increment operator can only be used for integer and cost variables."}},
    {"c += 2",
     [](Model& m) { return m.assign(ASSPLUS, m.id("c"), m.num(2)); },
     true,
     {}},
    {"N = 1",
     [](Model& m) { return m.assign(ASSIGN, m.id("N"), m.num(1)); },
     false,
     {"Left hand side value expected"}},
    {"N += 1",
     [](Model& m) { return m.assign(ASSPLUS, m.id("N"), m.num(1)); },
     true,
     {"Left hand side value expected"}},
    {"x *= 2",
     [](Model& m) { return m.assign(ASSMULT, m.id("x"), m.num(2)); },
     false,
     {"Non-integer types must use regular assignment operator"}},
    {"b++",
     [](Model& m) { return m.un(POSTINCREMENT, m.id("b")); },
     false,
     {"Integer expected"}},
    {"N++",
     [](Model& m) { return m.un(POSTINCREMENT, m.id("N")); },
     false,
     {"Left hand side value expected"}},
    {"--N",
     [](Model& m) { return m.un(PREDECREMENT, m.id("N")); },
     false,
     {"Left hand side value expected"}},
    {"N -= 1",
     [](Model& m) { return m.assign(ASSMINUS, m.id("N"), m.num(1)); },
     false,
     {"Left hand side value expected"}},
    {"n <<= b",
     [](Model& m) { return m.assign(ASSLSHIFT, m.id("n"), m.id("b")); },
     true,
     {}},
    {"(b ? n : N) = 1",
     [](Model& m) {
       // The ternary is given n's type by hand. With the constant N as one branch the whole is not
       // a modifiable target. With n on both sides, in the next case, the assignment passes.
       return m.assign(
         ASSIGN,
         expression_t::createTernary(INLINEIF, m.id("b"), m.id("n"), m.id("N"),
                                     m.next(), m.id("n").getType()),
         m.num(1));
     },
     false,
     {"Left hand side value expected"}},
    {"(b ? n : n) = 1",
     [](Model& m) {
       return m.assign(
         ASSIGN,
         expression_t::createTernary(INLINEIF, m.id("b"), m.id("n"), m.id("n"),
                                     m.next(), m.id("n").getType()),
         m.num(1));
     },
     true,
     {}},
    {"x ? 1 : 2",
     [](Model& m) {
       // The condition of an inline if is a clock here, which the check rejects.
       return expression_t::createTernary(INLINEIF, m.id("x"), m.num(1),
                                          m.num(2), m.next());
     },
     false,
     {"First argument of inline if must be an integer"}},
    {"b ? n : x",
     [](Model& m) {
       // The two branches are an integer and a clock, which do not combine.
       return expression_t::createTernary(INLINEIF, m.id("b"), m.id("n"),
                                          m.id("x"), m.next());
     },
     false,
     {"Incompatible arguments to inline if"}},
    {"x < 1, n = 1",
     [](Model& m) {
       // The left side of the comma is a clock bound and the right an integer assignment, which
       // the comma rejects.
       return m.bin(COMMA, m.bin(LT, m.id("x"), m.num(1)),
                    m.assign(ASSIGN, m.id("n"), m.num(1)));
     },
     false,
     {"Incompatible type for comma expression"}},
    {"n[1]",
     [](Model& m) { return m.index(m.id("n"), m.num(1)); },
     false,
     {"Array expected"}},
  };
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.text);
      Model m;
      m.standard();
      expression_t e = c.build(m);
      TypeChecker checker(&m.sys);
      EXPECT_EQ(c.ok, checker.checkExpression(e));
      EXPECT_EQ(c.errors, m.errors());
    }
}

// The three left-value tests, kind by kind: may the expression stand on
// the left of an assignment, may it be changed, and does it name one
// place known before the run.
TEST(TypeChecker, LeftValuesByKind)
{
  // A fresh Model per case declares, besides the standard globals, a (int array over 0..5), ca
  // (array of const int), r (record with field f) and p (process type with an empty frame). None
  // of the three queries needs checkExpression to run first.
  struct Case
  {
    const char* text;
    Build build;
    bool lvalue, modifiable, unique;
  };
  const Case cases[] = {
    {"n", [](Model& m) { return m.id("n"); }, true, true, true},
    {"N", [](Model& m) { return m.id("N"); }, true, false, true},
    {"1", [](Model& m) { return m.num(1); }, false, false, false},
    {"n + 1", [](Model& m) { return m.bin(PLUS, m.id("n"), m.num(1)); }, false,
     false, false},
    {"N = 1", [](Model& m) { return m.assign(ASSIGN, m.id("N"), m.num(1)); },
     true, true, true},
    {"a[n] += 1",
     [](Model& m) {
       // An assignment counts as a left value on its target. Uniqueness then follows the target's
       // index: a[n] is not unique because n is not constant, while a[N] is.
       return m.assign(ASSPLUS, m.index(m.id("a"), m.id("n")), m.num(1));
     },
     true, true, false},
    {"++N", [](Model& m) { return m.un(PREINCREMENT, m.id("N")); }, true, true,
     true},
    {"--n", [](Model& m) { return m.un(PREDECREMENT, m.id("n")); }, true, true,
     true},
    {"n++", [](Model& m) { return m.un(POSTINCREMENT, m.id("n")); }, false,
     false, false},
    {"a[1]", [](Model& m) { return m.index(m.id("a"), m.num(1)); }, true, true,
     true},
    {"a[N]", [](Model& m) { return m.index(m.id("a"), m.id("N")); }, true, true,
     true},
    {"a[n]", [](Model& m) { return m.index(m.id("a"), m.id("n")); }, true, true,
     false},
    {"ca[1]", [](Model& m) { return m.index(m.id("ca"), m.num(1)); }, true,
     false, true},
    {"r.f",
     [](Model& m) {
       // Field 0 of the record r is a modifiable left value. The same access on the process p, in
       // the next case, is a left value but cannot be changed.
       return expression_t::createDot(m.id("r"), 0, m.next(), Model::intType());
     },
     true, true, true},
    {"p.f",
     [](Model& m) {
       return expression_t::createDot(m.id("p"), 0, m.next(), Model::intType());
     },
     true, false, true},
    {"b ? n : n",
     [](Model& m) {
       // Both branches are n, so the result is a modifiable left value. It is not unique, since
       // which branch is taken is known only at run time.
       return expression_t::createTernary(INLINEIF, m.id("b"), m.id("n"),
                                          m.id("n"), m.next());
     },
     true, true, false},
    {"b ? n : N",
     [](Model& m) {
       return expression_t::createTernary(INLINEIF, m.id("b"), m.id("n"),
                                          m.id("N"), m.next());
     },
     true, false, false},
    {"b ? n : x",
     [](Model& m) {
       // A branch that is a clock, or the constant 1 in the next case, makes the whole expression
       // no left value.
       return expression_t::createTernary(INLINEIF, m.id("b"), m.id("n"),
                                          m.id("x"), m.next());
     },
     false, false, false},
    {"b ? n : 1",
     [](Model& m) {
       return expression_t::createTernary(INLINEIF, m.id("b"), m.id("n"),
                                          m.num(1), m.next());
     },
     false, false, false},
    {"n + 1, n",
     [](Model& m) {
       // A comma takes its left-value status from its right operand. "n + 1, n" is n, while "n, n
       // + 1" is no left value.
       return m.bin(COMMA, m.bin(PLUS, m.id("n"), m.num(1)), m.id("n"));
     },
     true, true, true},
    {"n, N", [](Model& m) { return m.bin(COMMA, m.id("n"), m.id("N")); }, true,
     false, true},
    {"n, n + 1",
     [](Model& m) {
       return m.bin(COMMA, m.id("n"), m.bin(PLUS, m.id("n"), m.num(1)));
     },
     false, false, false},
    {"(empty)", [](Model&) { return expression_t(); }, false, false, false},
  };
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.text);
      Model m;
      m.standard();
      // The bounds are built with m.num, so they use up positions from the same counter as the
      // expression built later.
      type_t size = type_t::createRange(Model::prim(INT), m.num(0), m.num(5));
      m.declare("a", type_t::createArray(Model::intType(), size));
      m.declare("ca", type_t::createArray(Model::constInt(), size));
      m.declare("r", type_t::createRecord({Model::intType()}, {"f"}));
      m.declare("p", type_t::createProcess(frame_t::createFrame()));
      TypeChecker checker(&m.sys);
      expression_t e = c.build(m);
      EXPECT_EQ(c.lvalue, checker.isLValue(e));
      EXPECT_EQ(c.modifiable, checker.isModifiableLValue(e));
      EXPECT_EQ(c.unique, checker.isUniqueReference(e));
    }
}

// scalarA and scalarB have the same range 0..2 but different labels, which makes them distinct
// scalar sets. a is indexed by an integer range, s by scalarA, and r1 and r2 differ only in their
// field name.
TEST(TypeChecker, ArrayIndicesAndRecords)
{
  Model m;
  m.standard();
  type_t scalarA = type_t::createRange(Model::prim(SCALAR), m.num(0), m.num(2))
                     .createLabel("#scalarset0");
  type_t scalarB = type_t::createRange(Model::prim(SCALAR), m.num(0), m.num(2))
                     .createLabel("#scalarset1");
  type_t bySize = type_t::createRange(Model::prim(INT), m.num(0), m.num(2));
  m.declare("a", type_t::createArray(Model::intType(), bySize));
  m.declare("s", type_t::createArray(Model::intType(), scalarA));
  m.declare("i", scalarA);
  m.declare("j", scalarB);
  m.declare("r1", type_t::createRecord({Model::intType()}, {"f"}));
  m.declare("r2", type_t::createRecord({Model::intType()}, {"g"}));
  TypeChecker checker(&m.sys);

  // A boolean index is accepted for an integer-indexed array, and the element type int is set on
  // the expression.
  expression_t byBool = m.index(m.id("a"), m.id("b"));
  EXPECT_TRUE(checker.checkExpression(byBool));
  EXPECT_TRUE(byBool.getType().is(INT));
  EXPECT_TRUE(checker.checkExpression(m.index(m.id("s"), m.id("i"))));
  EXPECT_TRUE(m.errors().empty());

  // Indexing s with j, a variable of the other scalar set, fails and records "Incompatible type".
  EXPECT_FALSE(checker.checkExpression(m.index(m.id("s"), m.id("j"))));
  EXPECT_EQ(Strings{"Incompatible type"}, m.errors());
  // Errors are cleared after each part, so the next comparison sees only the errors of its own
  // check.
  m.sys.clearErrors();

  // An integer index of a scalar-indexed array is reported but typed.
  EXPECT_TRUE(checker.checkExpression(m.index(m.id("s"), m.num(1))));
  EXPECT_EQ(Strings{"Incompatible type"}, m.errors());
  m.sys.clearErrors();

  // Records with different field names cannot be assigned to each other.
  EXPECT_FALSE(
    checker.checkExpression(m.assign(ASSIGN, m.id("r1"), m.id("r2"))));
  EXPECT_EQ(Strings{"Incompatible types"}, m.errors());
}

TEST(TypeChecker, TypeRelations)
{
  Model m;
  TypeChecker checker(&m.sys);
  // Builds an integer range from two constant bounds. Each call takes new positions, so two equal
  // ranges are distinct objects that are compared by their bounds.
  auto range = [&](int lo, int hi) {
    return type_t::createRange(Model::prim(INT), m.num(lo), m.num(hi));
  };
  type_t chan = Model::prim(CHANNEL);
  type_t urgent = chan.createPrefix(URGENT);
  type_t broadcast = chan.createPrefix(BROADCAST);
  // Ranges are equivalent only when their bounds match, and a range is equivalent to const int as
  // well. A plain channel is not equivalent to an urgent one.
  EXPECT_TRUE(checker.areEquivalent(range(0, 3), range(0, 3)));
  EXPECT_FALSE(checker.areEquivalent(range(0, 3), range(0, 4)));
  EXPECT_TRUE(checker.areEquivalent(range(0, 3), Model::constInt()));
  EXPECT_TRUE(checker.areEquivalent(chan, Model::prim(CHANNEL)));
  EXPECT_FALSE(checker.areEquivalent(chan, urgent));
  // A boolean may be assigned to a clock, but a clock may not be assigned to a boolean.
  EXPECT_TRUE(
    checker.areAssignmentCompatible(Model::prim(CLOCK), Model::prim(BOOL)));
  EXPECT_FALSE(
    checker.areAssignmentCompatible(Model::prim(BOOL), Model::prim(CLOCK)));
  EXPECT_TRUE(checker.areEqCompatible(Model::prim(BOOL), range(0, 1)));

  // Channel parameters accept channels of the same or a weaker rank.
  m.declare("plain", chan);
  m.declare("bc", broadcast);
  m.declare("urg", urgent);
  // Urgent and broadcast parameters accept a plain channel. A plain parameter rejects a broadcast
  // one, and a broadcast parameter rejects an urgent one.
  EXPECT_TRUE(checker.isParameterCompatible(urgent, m.id("plain")));
  EXPECT_TRUE(checker.isParameterCompatible(broadcast, m.id("plain")));
  EXPECT_FALSE(checker.isParameterCompatible(chan, m.id("bc")));
  EXPECT_FALSE(checker.isParameterCompatible(broadcast, m.id("urg")));
}

// A reference to int needs a changeable variable: n passes, while N and the sum n + 1 fail. A
// const reference accepts the sum, and a value parameter accepts N.
TEST(TypeChecker, ReferenceParameters)
{
  Model m;
  m.standard();
  TypeChecker checker(&m.sys);
  type_t ref = Model::intType().createPrefix(REF);
  type_t constRef = Model::intType().createPrefix(CONSTANT).createPrefix(REF);
  expression_t sum = m.bin(PLUS, m.id("n"), m.num(1));
  // The sum is checked first so it carries a type before the compatibility queries look at it.
  ASSERT_TRUE(checker.checkExpression(sum));
  EXPECT_TRUE(checker.isParameterCompatible(ref, m.id("n")));
  EXPECT_FALSE(checker.isParameterCompatible(ref, m.id("N")));
  // checkParameterCompatible records a message, while isParameterCompatible only answers. That is
  // why a single error is present after these calls.
  EXPECT_FALSE(checker.checkParameterCompatible(ref, sum));
  EXPECT_EQ(Strings{"Inompatible argument"}, m.errors());
  EXPECT_TRUE(checker.isParameterCompatible(constRef, sum));
  EXPECT_TRUE(checker.isParameterCompatible(Model::intType(), m.id("N")));
}

// visitState moves rate equations out of the invariant into costRate. For example, "x <= 5 && c'
// == 2" leaves x <= 5 with rate 2, and a pure rate equation leaves the invariant empty. With two
// rate equations the first, 3, is kept without a message. A rejected invariant keeps its text.
TEST(TypeChecker, LocationInvariants)
{
  struct Case
  {
    const char* text;
    Build build;
    Strings errors;
    std::string invariant; // after the check
    std::string rate;
  };
  const Case cases[] = {
    {"x <= 5",
     [](Model& m) { return m.bin(LE, m.id("x"), m.num(5)); },
     {},
     "x <= 5",
     ""},
    {"x >= 3",
     [](Model& m) { return m.bin(GE, m.id("x"), m.num(3)); },
     {"Expression of type (guard) cannot be used as an invariant"},
     "x >= 3",
     ""},
    {"x <= 5 && c' == 2",
     [](Model& m) {
       return m.bin(AND, m.bin(LE, m.id("x"), m.num(5)),
                    m.bin(EQ, m.un(RATE, m.id("c")), m.num(2)));
     },
     {},
     "x <= 5",
     "2"},
    {"c' == 2",
     [](Model& m) { return m.bin(EQ, m.un(RATE, m.id("c")), m.num(2)); },
     {},
     "",
     "2"},
    {"3 == c' && c' == 4",
     [](Model& m) {
       return m.bin(AND, m.bin(EQ, m.num(3), m.un(RATE, m.id("c"))),
                    m.bin(EQ, m.un(RATE, m.id("c")), m.num(4)));
     },
     {},
     "",
     "3"},
    {"x <= (n = 1)",
     [](Model& m) {
       return m.bin(LE, m.id("x"), m.assign(ASSIGN, m.id("n"), m.num(1)));
     },
     {"Invariant must be side-effect free"},
     "x <= (n = 1)",
     ""},
  };
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.text);
      Model m;
      m.standard();
      // A default location is used, with only its invariant set, so the check sees no other part.
      state_t s;
      s.invariant = c.build(m);
      TypeChecker checker(&m.sys);
      checker.visitState(s);
      EXPECT_EQ(c.errors, m.errors());
      EXPECT_EQ(c.invariant, s.invariant.toString());
      EXPECT_EQ(c.rate, s.costRate.toString());
    }
}

namespace
{
  struct EdgeCase
  {
    const char* text;
    std::function<void(Model&, edge_t&)> build;
    Strings errors;
    Strings warnings;
  };

  // Guard and update are the constant 1 and the sync stays empty, so the parts a case does not set
  // pass the check. Each case then overwrites only what it tests.
  void edgeDefaults(Model& m, edge_t& e)
  {
    e.guard = m.num(1);
    e.assign = m.num(1);
  }
}

// Each case declares u (urgent), ub (urgent broadcast) and bc (broadcast). A clock guard is
// rejected on urgent edges, and on broadcast receivers, where the urgent message wins for ub. It
// is allowed on a broadcast sender, and an integer guard on a receiver passes.
TEST(TypeChecker, Edges)
{
  const EdgeCase cases[] = {
    {"no guard, no update", [](Model&, edge_t&) {}, {}, {}},
    {"guard x != 3",
     [](Model& m, edge_t& e) { e.guard = m.bin(NEQ, m.id("x"), m.num(3)); },
     {"Expression of type (constraint) cannot be used as a guard"},
     {}},
    {"guard x != y",
     [](Model& m, edge_t& e) { e.guard = m.bin(NEQ, m.id("x"), m.id("y")); },
     {"Expression of type (constraint) cannot be used as a guard"},
     {}},
    {"guard n++",
     [](Model& m, edge_t& e) { e.guard = m.un(POSTINCREMENT, m.id("n")); },
     {"Guard must be side-effect free"},
     {}},
    {"update n == 1",
     [](Model& m, edge_t& e) { e.assign = m.bin(EQ, m.id("n"), m.num(1)); },
     {},
     {"Expression does not have any effect"}},
    {"update n = 1, n == 2",
     [](Model& m, edge_t& e) {
       // The assignment has an effect, but the right operand n == 2 does not, so a warning is
       // recorded and no error.
       e.assign = m.bin(COMMA, m.assign(ASSIGN, m.id("n"), m.num(1)),
                        m.bin(EQ, m.id("n"), m.num(2)));
     },
     {},
     {"Expression does not have any effect"}},
    {"update x < 1",
     [](Model& m, edge_t& e) { e.assign = m.bin(LT, m.id("x"), m.num(1)); },
     {"Invalid assignment expression"},
     {}},
    {"urgent channel with a clock guard",
     [](Model& m, edge_t& e) {
       e.guard = m.bin(GE, m.id("x"), m.num(1));
       e.sync = expression_t::createSync(m.id("u"), SYNC_SEND, m.next());
     },
     {"Clock guards are not allowed on urgent edges"},
     {}},
    {"urgent broadcast receiver with a clock guard",
     [](Model& m, edge_t& e) {
       e.guard = m.bin(GE, m.id("x"), m.num(1));
       e.sync = expression_t::createSync(m.id("ub"), SYNC_RECEIVE, m.next());
     },
     {"Clock guards are not allowed on urgent edges"},
     {}},
    {"broadcast receiver with a clock guard",
     [](Model& m, edge_t& e) {
       e.guard = m.bin(GE, m.id("x"), m.num(1));
       e.sync = expression_t::createSync(m.id("bc"), SYNC_RECEIVE, m.next());
     },
     {"Clock guards are not allowed on broadcast receivers"},
     {}},
    {"broadcast receiver with an integer guard",
     [](Model& m, edge_t& e) {
       e.guard = m.bin(GT, m.id("n"), m.num(0));
       e.sync = expression_t::createSync(m.id("bc"), SYNC_RECEIVE, m.next());
     },
     {},
     {}},
    {"broadcast sender with a clock guard",
     [](Model& m, edge_t& e) {
       e.guard = m.bin(GE, m.id("x"), m.num(1));
       e.sync = expression_t::createSync(m.id("bc"), SYNC_SEND, m.next());
     },
     {},
     {}},
    {"synchronisation on an integer",
     [](Model& m, edge_t& e) {
       // Only a channel can synchronise; an integer records "Channel expected".
       e.sync = expression_t::createSync(m.id("n"), SYNC_SEND, m.next());
     },
     {"Channel expected"},
     {}},
  };
  for (const EdgeCase& c: cases)
    {
      SCOPED_TRACE(c.text);
      Model m;
      m.standard();
      m.declare("u", Model::prim(CHANNEL).createPrefix(URGENT));
      m.declare("ub", Model::prim(CHANNEL).createPrefix(URGENT).createPrefix(
                        BROADCAST));
      m.declare("bc", Model::prim(CHANNEL).createPrefix(BROADCAST));
      edge_t e;
      edgeDefaults(m, e);
      c.build(m, e);
      TypeChecker checker(&m.sys);
      checker.visitEdge(e);
      EXPECT_EQ(c.errors, m.errors());
      EXPECT_EQ(c.warnings, m.warnings());
    }
}

// For the comma update, the warning about a missing effect points at the right operand n == 2, not
// at the comma that holds it.
TEST(TypeChecker, IgnoredValueIsReportedAtTheRightOperand)
{
  Model m;
  m.standard();
  expression_t right = m.bin(EQ, m.id("n"), m.num(2));
  edge_t e;
  e.guard = m.num(1);
  e.assign = m.bin(COMMA, m.assign(ASSIGN, m.id("n"), m.num(1)), right);
  TypeChecker checker(&m.sys);
  checker.visitEdge(e);
  ASSERT_EQ(1u, m.sys.getWarnings().size());
  EXPECT_EQ(right.getPosition().start, m.sys.getWarnings()[0].position.start);
}

// Each type is checked on its own with a fresh Model. N is constant, so int[0, N] passes, while
// int[0, n] is not computable at compile time. A record with a clock field draws the const or meta
// message.
TEST(TypeChecker, DeclaredTypes)
{
  struct Case
  {
    const char* text;
    std::function<type_t(Model&)> build;
    Strings errors;
  };
  const Case cases[] = {
    {"int", [](Model&) { return Model::intType(); }, {}},
    {"const clock",
     [](Model&) { return Model::prim(CLOCK).createPrefix(CONSTANT); },
     {"This type cannot be declared const or meta"}},
    {"meta chan",
     [](Model&) { return Model::prim(CHANNEL).createPrefix(META); },
     {"This type cannot be declared const or meta"}},
    {"urgent int",
     [](Model&) { return Model::intType().createPrefix(URGENT); },
     {"Prefix only allowed for locations and channels"}},
    {"broadcast int",
     [](Model&) { return Model::intType().createPrefix(BROADCAST); },
     {"Prefix only allowed for channels"}},
    {"committed chan",
     [](Model&) { return Model::prim(CHANNEL).createPrefix(COMMITTED); },
     {"Prefix only allowed for locations"}},
    {"buchi int",
     [](Model&) { return Model::intType().createPrefix(BUCHI); },
     {"BUCHI only allowed for locations"}},
    {"urgent broadcast chan",
     [](Model&) {
       return Model::prim(CHANNEL).createPrefix(URGENT).createPrefix(BROADCAST);
     },
     {}},
    {"buchi committed location",
     [](Model&) {
       return Model::prim(LOCATION).createPrefix(COMMITTED).createPrefix(BUCHI);
     },
     {}},
    {"ref void",
     [](Model&) { return Model::prim(VOID_TYPE).createPrefix(REF); },
     {"Reference to this type not allowed"}},
    {"struct { clock f; }",
     [](Model&) { return type_t::createRecord({Model::prim(CLOCK)}, {"f"}); },
     {"This type cannot be declared const or meta"}},
    {"int[0, n]",
     [](Model& m) {
       return type_t::createRange(Model::prim(INT), m.num(0), m.id("n"));
     },
     {"Must be computable at compile time"}},
    {"int[0, true]",
     [](Model& m) {
       // The constant 1 is retyped as bool, which makes the upper bound a boolean and leads to
       // "Integer expected".
       expression_t t = expression_t::createConstant(1, m.next());
       t.setType(Model::prim(BOOL));
       return type_t::createRange(Model::prim(INT), m.num(0), t);
     },
     {"Integer expected"}},
    {"int[0, N]",
     [](Model& m) {
       return type_t::createRange(Model::prim(INT), m.num(0), m.id("N"));
     },
     {}},
    {"clock[0, 3]",
     [](Model& m) {
       return type_t::createRange(Model::prim(CLOCK), m.num(0), m.num(3));
     },
     {"Range over this type not allowed"}},
    {"int a[bool]",
     [](Model&) {
       return type_t::createArray(Model::intType(), Model::prim(BOOL));
     },
     {"Invalid array size"}},
  };
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.text);
      Model m;
      m.standard();
      type_t t = c.build(m);
      TypeChecker checker(&m.sys);
      checker.checkType(t, false);
      EXPECT_EQ(c.errors, m.errors());
    }
}

namespace
{
  // An initialiser list as the builder makes it: typed as a record whose
  // labels are the field names written before the elements.
  expression_t list(Model& m,
                    std::vector<std::pair<std::string, expression_t>> elems)
  {
    std::vector<expression_t> subs;
    std::vector<type_t> types;
    std::vector<std::string> names;
    for (auto& p: elems)
      {
        subs.push_back(p.second);
        types.push_back(p.second.getType());
        names.push_back(p.first);
      }
    // The list is typed as a record with one label per element, "" for a positional one. This is
    // the form checkInitialiser reads field names from.
    return expression_t::createNary(LIST, subs, m.next(),
                                    type_t::createRecord(types, names));
  }
}

// checkInitialiser returns the initialiser it settled on, which may be reordered or cut. For
// example, {b: 1, a: 2} becomes { 2, 1 } in the field order a, b, and {1, 2, 3} for the two-field
// record becomes { 1, 2 }.
TEST(TypeChecker, Initialisers)
{
  struct Case
  {
    const char* text;
    std::function<type_t(Model&)> type;
    std::function<expression_t(Model&)> init;
    Strings errors;
    std::string result;
  };
  // The index range 0..1 gives an array of two elements.
  auto array2 = [](Model& m) {
    return type_t::createArray(
      Model::intType(),
      type_t::createRange(Model::prim(INT), m.num(0), m.num(1)));
  };
  auto record = [](Model&) {
    return type_t::createRecord({Model::intType(), Model::intType()},
                                {"a", "b"});
  };
  const Case cases[] = {
    {"int x = 5",
     [](Model&) { return Model::intType(); },
     [](Model& m) { return m.num(5); },
     {},
     "5"},
    {"clock x = 5",
     [](Model&) { return Model::prim(CLOCK); },
     [](Model& m) { return m.num(5); },
     {},
     "5"},
    {"int a[2] = {1, 2, 3}",
     array2,
     [](Model& m) {
       return list(m, {{"", m.num(1)}, {"", m.num(2)}, {"", m.num(3)}});
     },
     {},
     "{ 1, 2, 3 }"},
    {"int a[2] = {f: 1, 2}",
     array2,
     [](Model& m) {
       return list(m, {{"f", m.num(1)}, {"", m.num(2)}});
     },
     {"Field name not allowed in array initialiser"},
     "{ 1, 2 }"},
    {"record = {b: 1, a: 2}",
     record,
     [](Model& m) {
       return list(m, {{"b", m.num(1)}, {"a", m.num(2)}});
     },
     {},
     "{ 2, 1 }"},
    {"record = {b: 1, 2}",
     record,
     [](Model& m) {
       // b takes 1, and the positional 2 would go past b, the last field, so it is excess. a is
       // then left without a value, which yields both messages.
       return list(m, {{"b", m.num(1)}, {"", m.num(2)}});
     },
     {"Excess elements in intialiser", "Incomplete initialiser"},
     ""},
    {"record = {1}",
     record,
     [](Model& m) {
       return list(m, {{"", m.num(1)}});
     },
     {"Incomplete initialiser"},
     ""},
    {"record = {1, 2, 3}",
     record,
     [](Model& m) {
       return list(m, {{"", m.num(1)}, {"", m.num(2)}, {"", m.num(3)}});
     },
     {"Excess elements in intialiser"},
     "{ 1, 2 }"},
    {"record = {c: 1}",
     record,
     [](Model& m) {
       return list(m, {{"c", m.num(1)}});
     },
     {"Unknown field", "Incomplete initialiser"},
     ""},
    {"record = {a: 1, a: 2}",
     record,
     [](Model& m) {
       return list(m, {{"a", m.num(1)}, {"a", m.num(2)}});
     },
     {"Multiple initialisers for field", "Incomplete initialiser"},
     ""},
    {"int x = {1}",
     [](Model&) { return Model::intType(); },
     [](Model& m) {
       return list(m, {{"", m.num(1)}});
     },
     {"Invalid initialiser"},
     "{ 1 }"},
    {"record = 5",
     record,
     [](Model& m) { return m.num(5); },
     {"Invalid initialiser"},
     "5"},
  };
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.text);
      Model m;
      type_t type = c.type(m);
      expression_t init = c.init(m);
      TypeChecker checker(&m.sys);
      expression_t result = checker.checkInitialiser(type, init);
      EXPECT_EQ(c.errors, m.errors());
      // Incomplete lists hold empty entries, which do not print.
      if (!c.result.empty())
        {
          EXPECT_EQ(c.result, result.toString());
        }
      // When a list is accepted without errors, the result is retyped to the exact declared type
      // and no longer carries the label record.
      if (result.getKind() == LIST && init.getKind() == LIST
          && c.errors.empty())
        {
          EXPECT_TRUE(result.getType() == type);
        }
    }
}

namespace
{
  // Declares a global function with the given result type, parameters and
  // body; the body's frame starts with the parameters.
  function_t* function(Model& m, const std::string& name, type_t result,
                       std::vector<std::pair<std::string, type_t>> params,
                       std::function<void(BlockStatement*, function_t*)> fill)
  {
    std::vector<type_t> types;
    std::vector<std::string> names;
    // The body's frame is a child of the globals, so statements resolve both parameters and
    // globals. Each parameter goes into the frame and into the function type alike.
    frame_t frame = frame_t::createFrame(m.sys.getGlobals().frame);
    for (auto& p: params)
      {
        types.push_back(p.second);
        names.push_back(p.first);
        frame.addSymbol(p.first, p.second);
      }
    function_t* fn = nullptr;
    // addFunction hands the new function back through fn. The body is attached only afterwards,
    // then filled by the case.
    m.sys.getGlobals().addFunction(type_t::createFunction(result, types, names),
                                   name, fn);
    fn->body = new BlockStatement(frame);
    fill(fn->body, fn);
    return fn;
  }

  expression_t local(BlockStatement* b, const std::string& name)
  {
    // The name is resolved in the block's own frame, so locals and parameters are found. The
    // identifier gets no position.
    symbol_t s;
    b->frame.resolve(name, s);
    return expression_t::createIdentifier(s);
  }
}

// a = n is not computable at compile time, and the error sits at n. k = N + 1 passes. z = g() has
// a side effect because g's changes include n, and that error sits at the call. The errors follow
// the declaration order. The check also writes "n" and a newline to standard error, which is
// captured and compared here.
TEST(TypeChecker, GlobalInitialisers)
{
  Model m;
  m.standard();
  // A function without parameters that changes n.
  function_t* g = function(m, "g", Model::intType(), {},
                           [](BlockStatement*, function_t*) {});
  // Marking n as changed by g is what makes a call to g a side effect.
  g->changes.insert(m.id("n").getSymbol());
  expression_t call = expression_t::createNary(
    FUNCALL, {expression_t::createIdentifier(g->uid)}, m.next(),
    Model::intType());
  expression_t init = m.id("n");
  m.declare("a", Model::intType(), init);
  m.declare("k", Model::intType(), m.bin(PLUS, m.id("N"), m.num(1)));
  m.declare("z", Model::intType(), call);
  testing::internal::CaptureStderr();
  TypeChecker checker(&m.sys);
  m.sys.accept(checker);
  EXPECT_EQ("n\n", testing::internal::GetCapturedStderr());
  EXPECT_EQ((Strings{"Must be computable at compile time",
                     "Initialiser must be side-effect free"}),
            m.errors());
  ASSERT_EQ(2u, m.sys.getErrors().size());
  EXPECT_EQ(init.getPosition().start, m.sys.getErrors()[0].position.start);
  EXPECT_EQ(call.getPosition().start, m.sys.getErrors()[1].position.start);
}

// Each case builds f with the given result type and lets visitFunction check its body. Warnings
// are not compared, so the else branch n == 1 passes.
TEST(TypeChecker, FunctionBodies)
{
  struct Case
  {
    const char* text;
    std::function<void(Model&, BlockStatement*, function_t*)> fill;
    type_t result;
    Strings errors;
  };
  const Case cases[] = {
    {"clock f()",
     [](Model&, BlockStatement*, function_t*) {},
     Model::prim(CLOCK),
     {"Invalid return type"}},
    {"void f()",
     [](Model&, BlockStatement*, function_t*) {},
     Model::prim(VOID_TYPE),
     {}},
    {"while (x) ;",
     [](Model& m, BlockStatement* b, function_t*) {
       b->push_stat(new WhileStatement(m.id("x"), new EmptyStatement()));
     },
     Model::prim(VOID_TYPE),
     {"Boolean expected"}},
    {"if (n) n = 1; else n == 1;",
     [](Model& m, BlockStatement* b, function_t*) {
       b->push_stat(new IfStatement(
         m.id("n"), new ExprStatement(m.assign(ASSIGN, m.id("n"), m.num(1))),
         new ExprStatement(m.bin(EQ, m.id("n"), m.num(1)))));
     },
     Model::prim(VOID_TYPE),
     {}},
    {"assert(n++)",
     [](Model& m, BlockStatement* b, function_t*) {
       b->push_stat(new AssertStatement(m.un(POSTINCREMENT, m.id("n"))));
     },
     Model::prim(VOID_TYPE),
     {"Assertion must be side-effect free"}},
    {"return true in int f()",
     [](Model& m, BlockStatement* b, function_t*) {
       expression_t t = expression_t::createConstant(1, m.next());
       t.setType(Model::prim(BOOL));
       b->push_stat(new ReturnStatement(t));
     },
     Model::intType(),
     {}},
    {"return r in int f()",
     [](Model& m, BlockStatement* b, function_t*) {
       m.declare("r", type_t::createRecord({Model::intType()}, {"f"}));
       b->push_stat(new ReturnStatement(m.id("r")));
     },
     Model::intType(),
     {"Inompatible argument"}},
    {"for (i : const int) ;",
     [](Model& m, BlockStatement* b, function_t* fn) {
       // The loop variable lives in a child frame of the body's frame, which is handed to the
       // IterationStatement. A const int has no range, so it draws "Range expected".
       frame_t f = frame_t::createFrame(b->frame);
       variable_t* v = m.sys.addVariableToFunction(fn, f, Model::constInt(),
                                                   "i", expression_t());
       b->push_stat(new IterationStatement(v->uid, f, new EmptyStatement()));
     },
     Model::prim(VOID_TYPE),
     {"Range expected"}},
    {"for (i : bool) ;",
     [](Model& m, BlockStatement* b, function_t* fn) {
       frame_t f = frame_t::createFrame(b->frame);
       variable_t* v = m.sys.addVariableToFunction(
         fn, f, Model::prim(BOOL).createPrefix(CONSTANT), "i", expression_t());
       b->push_stat(new IterationStatement(v->uid, f, new EmptyStatement()));
     },
     Model::prim(VOID_TYPE),
     {"Scalar set or integer expected"}},
    {"int l = n; (local initialiser need not be constant)",
     [](Model& m, BlockStatement* b, function_t* fn) {
       m.sys.addVariableToFunction(fn, b->frame, Model::intType(), "l",
                                   m.id("n"));
     },
     Model::prim(VOID_TYPE),
     {}},
    {"int l = n++;",
     [](Model& m, BlockStatement* b, function_t* fn) {
       m.sys.addVariableToFunction(fn, b->frame, Model::intType(), "l",
                                   m.un(POSTINCREMENT, m.id("n")));
     },
     Model::prim(VOID_TYPE),
     {"Initialiser must be side-effect free"}},
  };
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.text);
      Model m;
      m.standard();
      // The fill lambda captures m by reference, because the helper passes only the block and the
      // function to it.
      function_t* fn
        = function(m, "f", c.result, {},
                   [&](BlockStatement* b, function_t* f) { c.fill(m, b, f); });
      TypeChecker checker(&m.sys);
      checker.visitFunction(*fn);
      EXPECT_EQ(c.errors, m.errors());
    }
}

// The parameter p and the local l appear in neither set. changes holds only the assigned global n,
// and depends holds the globals n and N that are read.
TEST(TypeChecker, FunctionEffectsLeaveOutLocalsAndParameters)
{
  Model m;
  m.standard();
  function_t* fn = function(
    m, "f", Model::prim(VOID_TYPE), {{"p", Model::intType()}},
    [&](BlockStatement* b, function_t* f) {
      m.sys.addVariableToFunction(f, b->frame, Model::intType(), "l",
                                  expression_t());
      // l = p; n = l + N;
      b->push_stat(
        new ExprStatement(m.assign(ASSIGN, local(b, "l"), local(b, "p"))));
      b->push_stat(new ExprStatement(
        m.assign(ASSIGN, m.id("n"), m.bin(PLUS, local(b, "l"), m.id("N")))));
    });
  TypeChecker checker(&m.sys);
  checker.visitFunction(*fn);
  EXPECT_TRUE(m.errors().empty());
  // Symbols are turned into names so the sets can be compared as plain strings.
  auto names = [](const std::set<symbol_t>& s) {
    std::set<std::string> out;
    for (const symbol_t& x: s)
      out.insert(x.getName());
    return out;
  };
  EXPECT_EQ((std::set<std::string>{"n"}), names(fn->changes));
  EXPECT_EQ((std::set<std::string>{"n", "N"}), names(fn->depends));
}

// A call passes on what the callee reads, but a function's name is no
// variable: a chain of calls does not make each function depend on every
// function below it.
TEST(TypeChecker, FunctionEffectsLeaveOutCalledFunctions)
{
  Model m;
  m.standard();
  auto names = [](const std::set<symbol_t>& s) {
    std::set<std::string> out;
    for (const symbol_t& x: s)
      out.insert(x.getName());
    return out;
  };
  // f0() { n = N; }, then fk() { f(k-1)(); }.
  function_t* below = function(
    m, "f0", Model::prim(VOID_TYPE), {}, [&](BlockStatement* b, function_t*) {
      b->push_stat(new ExprStatement(m.assign(ASSIGN, m.id("n"), m.id("N"))));
    });
  TypeChecker checker(&m.sys);
  checker.visitFunction(*below);
  // Each function is checked as soon as it is made, so a callee is always checked before its
  // caller. Its sets are therefore filled when the caller's call is checked.
  for (int k = 1; k <= 3; ++k)
    {
      // callee keeps the previous function. The lambda runs inside function(), before below is
      // replaced.
      function_t* callee = below;
      below = function(m, "f" + std::to_string(k), Model::prim(VOID_TYPE), {},
                       [&](BlockStatement* b, function_t*) {
                         b->push_stat(new ExprStatement(expression_t::createNary(
                           FUNCALL, {expression_t::createIdentifier(callee->uid)},
                           m.next(), Model::prim(VOID_TYPE))));
                       });
      checker.visitFunction(*below);
      SCOPED_TRACE(k);
      EXPECT_EQ((std::set<std::string>{"n"}), names(below->changes));
      // An assigned variable counts as read.
      EXPECT_EQ((std::set<std::string>{"N", "n"}), names(below->depends));
    }
  EXPECT_TRUE(m.errors().empty());
}

// Template P takes a value int v, a reference r and a const reference cr. Q, R and S are all
// checked, although only S is added as a process. Their errors come in the order Q, R, S.
TEST(TypeChecker, InstancesAndProcesses)
{
  Model m;
  m.standard();
  frame_t params = frame_t::createFrame();
  params.addSymbol("v", Model::intType());
  params.addSymbol("r", Model::intType().createPrefix(REF));
  params.addSymbol("cr",
                   Model::intType().createPrefix(CONSTANT).createPrefix(REF));
  template_t& t = m.sys.addTemplate("P", params);

  // Q = P(N, n + 1, N): the reference parameter needs a variable.
  expression_t bad = m.bin(PLUS, m.id("n"), m.num(1));
  frame_t own = frame_t::createFrame();
  m.sys.addInstance("Q", t, own, {m.id("N"), bad, m.id("N")});
  // R = P(n, n, N + 1): a value parameter needs a constant.
  expression_t notConstant = m.id("n");
  m.sys.addInstance("R", t, frame_t::createFrame(),
                    {notConstant, m.id("n"), m.bin(PLUS, m.id("N"), m.num(1))});
  // S(bool f) = P(N, n, N): a free parameter must be an integer or scalar.
  frame_t free = frame_t::createFrame();
  // A boolean is no bounded integer or scalar, which causes the third message.
  type_t freeType = Model::prim(BOOL);
  free.addSymbol("f", freeType);
  instance_t& s
    = m.sys.addInstance("S", t, free, {m.id("N"), m.id("n"), m.id("N")});
  m.sys.addProcess(s);

  TypeChecker checker(&m.sys);
  m.sys.accept(checker);
  EXPECT_EQ(
    (Strings{"Incompatible argument", "Incompatible argument",
             "Free process parameters must be a bounded integer or scalar."}),
    m.errors());
  ASSERT_EQ(3u, m.sys.getErrors().size());
  EXPECT_EQ(bad.getPosition().start, m.sys.getErrors()[0].position.start);
  EXPECT_EQ(notConstant.getPosition().start,
            m.sys.getErrors()[1].position.start);
}

// Of the four priorities two are reported. The first, "Must be computable at compile time", points
// at the index n of ch[n]. The constant index of ch[N] draws no message.
TEST(TypeChecker, ChannelPriorities)
{
  Model m;
  m.standard();
  type_t size = type_t::createRange(Model::prim(INT), m.num(0), m.num(1));
  m.declare("ch", type_t::createArray(Model::prim(CHANNEL), size));
  expression_t i = m.id("n");
  m.sys.setChanPriority(m.index(m.id("ch"), i), 1);
  m.sys.setChanPriority(m.index(m.id("ch"), m.id("N")), 2);
  m.sys.setChanPriority(m.id("ch"), 3);
  m.sys.setChanPriority(m.id("n"), 4);
  TypeChecker checker(&m.sys);
  m.sys.accept(checker);
  EXPECT_EQ((Strings{"Must be computable at compile time", "Channel expected"}),
            m.errors());
  ASSERT_FALSE(m.sys.getErrors().empty());
  EXPECT_EQ(i.getPosition().start, m.sys.getErrors()[0].position.start);
}

// The update set before the checker exists is checked by its constructor alone: "Type error" is
// recorded without accept().
TEST(TypeChecker, UpdatesOfTheSystemAreCheckedOnConstruction)
{
  Model m;
  m.standard();
  m.sys.setBeforeUpdate(m.bin(MINUS, m.id("n"), m.id("x")));
  TypeChecker checker(&m.sys);
  EXPECT_EQ(Strings{"Type error"}, m.errors());
}

// A property must be a path formula without side effects and without nested quantifiers, and
// wrapping it in CONTROL is accepted. A progress measure needs a boolean guard and an integer
// value. The clock bound x < 1 and the clock x fail one each.
TEST(TypeChecker, PropertiesAndProgressMeasures)
{
  struct Case
  {
    const char* text;
    std::function<void(Model&, TypeChecker&)> check;
    Strings errors;
  };
  const Case cases[] = {
    {"E<> x < 3",
     [](Model& m, TypeChecker& c) {
       c.visitProperty(m.un(EF, m.bin(LT, m.id("x"), m.num(3))));
     },
     {}},
    {"x < 3",
     [](Model& m, TypeChecker& c) {
       c.visitProperty(m.bin(LT, m.id("x"), m.num(3)));
     },
     {"Property must be a valid formula"}},
    {"E<> n++",
     [](Model& m, TypeChecker& c) {
       c.visitProperty(m.un(EF, m.un(POSTINCREMENT, m.id("n"))));
     },
     {"Property must be side-effect free"}},
    {"(E<> b) --> b",
     [](Model& m, TypeChecker& c) {
       c.visitProperty(m.bin(LEADSTO, m.un(EF, m.id("b")), m.id("b")));
     },
     {"Nesting of path quantifiers is not allowed"}},
    {"control: E<> b",
     [](Model& m, TypeChecker& c) {
       c.visitProperty(m.un(CONTROL, m.un(EF, m.id("b"))));
     },
     {}},
    {"progress { b : n; }",
     [](Model& m, TypeChecker& c) {
       progress_t p{m.id("b"), m.id("n")};
       c.visitProgressMeasure(p);
     },
     {}},
    {"progress { x < 1 : x; }",
     [](Model& m, TypeChecker& c) {
       progress_t p{m.bin(LT, m.id("x"), m.num(1)), m.id("x")};
       c.visitProgressMeasure(p);
     },
     {"Progress measure must evaluate to a boolean",
      "Progress measure must evaluate to a value"}},
  };
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.text);
      Model m;
      m.standard();
      TypeChecker checker(&m.sys);
      c.check(m, checker);
      EXPECT_EQ(c.errors, m.errors());
    }
}
