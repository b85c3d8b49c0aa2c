// The value intervals of integer expressions that the clock bounds take
// their constants from: elements and fields over the slots they may
// address, arithmetic over the ends of its operands, and every value for
// what is not computed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/timed/evaluator/model.hh"

namespace
{
  typedef std::pair<int32_t, int32_t> R;
  const int32_t MIN = -2147483647 - 1;
  const int32_t MAX = 2147483647;
  const R every(MIN, MAX);

  // Initial values outside the declared ranges (high[0], low[3], the
  // second field b of recs[1], m[0], rows[1][1], the argument of own)
  // are not checked by the declarations and count beside the ranges.
  const char* const declarations
    = "const int K[3] = {4, -9, 6};\n"
      "int[1,3] g = 1; int[0,7] i = 0; int[-5,-2] n = -3;\n"
      "int[-2147483647 - 1, 2147483647] w;\n"
      "int[1,3] gap[2] = {1, 1};\n"
      "int[0,4] high[3] = {9, 1, 2};\n"
      "int[-6,-1] low[int[2,4]] = {-1, -20, -3};\n"
      "typedef struct { int[0,1] a; int[10,12] b[2]; } R;\n"
      "R recs[2] = {{0, {10, 11}}, {1, {12, 40}}};\n"
      "int[0,5] grid[2][3]; bool flags[2];\n"
      "meta int[0,2] m[2] = {5, 1};\n"
      "int[0,3] rows[2][3] = {{0, 1, 2}, {3, 7, 3}};\n"
      "const int src[2] = {1, 9};\n"
      "int[0,3] f(int[0,3] v) { return v; }\n"
      "process P(int[0,3] &row[3], int[0,3] own[2]) {\n"
      "  int[2,8] mine[2] = {2, 30};\n"
      "  state a; init a; }\n"
      "P0 = P(rows[1], src);\n"
      "system P0;";

  struct range_case
  {
    const char* expression;
    int process; // -1: the global scope
    R range;
  };

  void expectRanges(const range_case* begin, const range_case* end,
                    const char* model = declarations)
  {
    Model m(model);
    ASSERT_EQ("", m.errors);
    for (const range_case* c = begin; c != end; ++c)
      {
        NTA::expression_t e = m.expr(c->expression, c->process);
        ASSERT_FALSE(e.empty()) << c->expression;
        EXPECT_EQ(c->range, m.ev.getRange(c->process, e)) << c->expression;
      }
  }
}

TEST(Ranges, ElementsAndFieldsRangeOverTheSlotsTheyMayAddress)
{
  const range_case cases[] = {
    // Known subscripts: one slot, its range joined with its initial value.
    {"gap[1]", -1, R(1, 3)},
    {"high[0]", -1, R(0, 9)},
    {"high[1]", -1, R(0, 4)},
    {"low[2]", -1, R(-6, -1)},
    {"low[3]", -1, R(-20, -1)},
    {"K[1]", -1, R(-9, -9)},
    // Unknown subscripts: the elements their range allows, clipped to the
    // array, which counts from the low end of its size.
    {"gap[i]", -1, R(1, 3)},
    {"high[i]", -1, R(0, 9)},
    {"high[i % 2 + 1]", -1, R(0, 4)},
    {"low[i]", -1, R(-20, -1)},
    {"low[g + 2]", -1, R(-20, -1)},
    {"low[i / 8 + 4]", -1, R(-6, -1)},
    {"K[i]", -1, R(-9, 6)},
    {"K[g]", -1, R(-9, 6)},
    {"K[g / 2]", -1, R(-9, 4)},
    {"flags[i]", -1, R(0, 1)},
    {"m[0]", -1, R(0, 5)},
    {"m[i]", -1, R(0, 5)},
    // Nesting: fields of elements, elements of fields, arrays of arrays.
    {"recs[0].b[1]", -1, R(10, 12)},
    {"recs[1].b[1]", -1, R(10, 40)},
    {"recs[1].b[i]", -1, R(10, 40)},
    {"recs[i].b[0]", -1, R(10, 12)},
    {"recs[i].b[1]", -1, R(10, 40)},
    {"recs[i].a", -1, R(0, 1)},
    {"grid[1][2]", -1, R(0, 5)},
    {"grid[i][g]", -1, R(0, 5)},
    {"rows[i][1]", -1, R(0, 7)},
    {"rows[0][i]", -1, R(0, 3)},
    // In a process: its own array, a reference parameter (the argument's
    // slots) and a value parameter (the argument's values).
    {"mine[0]", 0, R(2, 8)},
    {"mine[1]", 0, R(2, 30)},
    {"mine[i]", 0, R(2, 30)},
    {"row[1]", 0, R(0, 7)},
    {"row[2]", 0, R(0, 3)},
    {"row[i]", 0, R(0, 7)},
    {"own[0]", 0, R(0, 3)},
    {"own[i]", 0, R(0, 9)},
    // Inside the existing rules.
    {"gap[i] + high[1]", -1, R(1, 7)},
    {"g > 1 ? recs[i].a : low[2]", -1, R(-6, 1)},
    // A subscript that selects no element (an error state wherever it is
    // read): every value.
    {"low[n]", -1, every},
    {"gap[i + 2]", -1, every},
  };
  expectRanges(std::begin(cases), std::end(cases));
}

// Every other way a slot is reached: references of a process of every
// type and storage (a bool or a meta element holds what its initialiser
// gave it, which no declaration checks), and a process's own variables,
// parameters and locations read through the process.
TEST(Ranges, ReferencesAndProcessMembersRangeOverTheSlotsTheyName)
{
  const char* const model
    = "typedef struct { int[0,1] a; int[0,3] b; } S;\n"
      "bool ba[2] = {5, 0}; bool flag;\n"
      "meta int[0,3] m[3] = {0, 1, 9}; meta S ms = {0, 8};\n"
      "int[0,3] a[3] = {0, 1, 9}; int[0,7] i = 0;\n"
      "process P(bool &b, int[0,3] &r, int[0,3] &f, int[0,3] &e,\n"
      "          bool &plain) {\n"
      "  int[0,20] v = 0; meta int[0,5] mv[2] = {7, 1}; const int c = 4;\n"
      "  state s, t; init s; }\n"
      "P0 = P(ba[0], m[2], ms.b, a[2], flag);\nsystem P0;";
  const range_case cases[] = {
    // Through the references, whatever their type and storage.
    {"b", 0, R(0, 5)},
    {"b * 10 - 1", 0, R(-1, 49)},
    {"r", 0, R(0, 9)},
    {"f", 0, R(0, 8)},
    {"e", 0, R(0, 9)},
    {"plain", 0, R(0, 1)},
    {"flag", -1, R(0, 1)},
    // Read through the process, as inside it.
    {"P0.v", -1, R(0, 20)},
    {"P0.v - 6", -1, R(-6, 14)},
    {"P0.b", -1, R(0, 5)},
    {"P0.r + P0.e", -1, R(0, 18)},
    {"P0.c", -1, R(4, 4)},
    {"P0.mv[0]", -1, R(0, 7)},
    {"P0.mv[1]", -1, R(0, 5)},
    {"P0.mv[i]", -1, R(0, 7)},
    {"P0.s", -1, R(0, 1)},
  };
  expectRanges(std::begin(cases), std::end(cases), model);
}

TEST(Ranges, ArithmeticTakesTheEndsOfItsOperands)
{
  const range_case cases[] = {
    {"-(-g)", -1, R(1, 3)},
    {"-n", -1, R(2, 5)},
    {"-gap[i]", -1, R(-3, -1)},
    {"-w", -1, every}, // the smallest integer wraps
    {"2 * g", -1, R(2, 6)},
    {"g * n", -1, R(-15, -2)},
    {"n * n", -1, R(4, 25)},
    {"w * 0", -1, R(0, 0)},
    {"w * 2", -1, every},
    {"g * gap[i] * 1000000000", -1, every},
    {"10 / g", -1, R(3, 10)},
    {"10 / n", -1, R(-5, -2)},
    {"n / g", -1, R(-5, 0)},
    {"K[i] / g", -1, R(-9, 6)},
    // Divisors around 0: the values of each sign, 0 left out.
    {"g / (i - 1)", -1, R(-3, 3)},
    {"n / (i - 1)", -1, R(-5, 5)},
    {"w / 2", -1, R(-1073741824, 1073741823)},
    {"w / (g - 2)", -1, every}, // the smallest integer by -1 wraps
    {"g / (i * 0)", -1, every}, // only 0: no value at all
    {"7 % g", -1, R(0, 2)},
    {"n % g", -1, R(-2, 0)},
    {"n % 3", -1, R(-2, 0)},
    {"n % (i - 1)", -1, R(-5, 0)},
    {"n % (g - 4)", -1, R(-2, 0)},
    {"(g - 2) % 5", -1, R(-1, 1)},
    {"i % 100", -1, R(0, 7)},
    {"w % -1", -1, R(0, 0)},
    {"w % (g - 2)", -1, R(0, 0)},
    {"w % (g - 4)", -1, R(-2, 2)},
    {"w % 10", -1, R(-9, 9)},
    {"w % w", -1, R(-MAX, MAX)},
    {"g % (i * 0)", -1, every},
    // Calls, whose results are not checked, and bitwise operators.
    {"f(g)", -1, every},
    {"f(g) * 0", -1, R(0, 0)},
    {"g & 1", -1, every},
  };
  expectRanges(std::begin(cases), std::end(cases));
}

// The ranges of elements and fields rest on this: whatever writes a slot
// of an array or record checks the value against that slot's own declared
// range (a field's, not its record's first), as the declarations alone do
// not.  Each write below passes its slot's range: error 202.
TEST(Ranges, EveryWriteChecksTheRangeOfItsSlot)
{
  const char* const model
    = "typedef struct { int[0,1] a; int[10,12] b; } R;\n"
      "R r = {0, 12}; R src = {0, 40};\n"
      "int[0,3] arr[2]; int[0,3] bad[2] = {0, 7}; int[0,1] i = 1;\n"
      "void set(int v) { r.b = v; }\n"
      "void take(R x) { }\n"
      "void copy() { R y = src; }\n"
      "void through(int[10,12] &p) { p = 13; }\n"
      "process P() { state a; init a; }\nsystem P;";
  const char* const writes[] = {
    "r.b = 9",    "r.b = 13",    "r.a = 2",  "r.b += 1",     "r.b++",
    "arr[1] = 4", "arr[i] -= 1", "--arr[0]", "r = src",      "arr = bad",
    "set(13)",    "take(src)",   "copy()",   "through(r.b)",
  };
  for (const char* w: writes)
    {
      Model m(model);
      ASSERT_EQ("", m.errors);
      int code = 0;
      testing::internal::CaptureStdout();
      try
        {
          m.run(w);
        }
      catch (const rovozo::EvalError& e)
        {
          code = e.getCode();
        }
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(202, code) << w;
    }
}

// The constants a clock bound and a diagonal's cuts take from an element
// written with values not known before exploration.
TEST(Ranges, ElementsBoundClocksAndCutDiagonals)
{
  Model m("clock x, y; int[1,3] gap[2] = {1, 1};\n"
          "process P() { state a, b; init a;\n"
          "trans a -> b { select v : int[1,3]; guard x >= gap[1] * 2;\n"
          "               assign gap[1] = v; },\n"
          "  b -> a { guard y - x < gap[1] + 2; }; }\nsystem P;");
  ASSERT_EQ("", m.errors);
  EXPECT_EQ(6, m.ev.locClockLimits.at(0).at(0).at(0).second);
  std::vector<int32_t> bounds;
  for (const auto& cut: m.ev.cuts)
    bounds.push_back(cut.bound);
  EXPECT_EQ(std::vector<int32_t>({3, 4, 5}), bounds);
}
