// Evaluation of expressions, updates, clock constraints and functions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "tests/timed/evaluator/model.hh"

using rovozo::EvalError;
using rovozo::ModelError;

namespace
{
  // The model every integer test reads: small is bounded to [0,3] for the range tests, and neg is
  // indexed from -2, so neg[-2] is its first element and neg[0] its third. MIN is written as a
  // difference so that no literal above INT32_MAX is needed. Each call of pos increments cnt, so
  // cnt counts how many quantifier bodies ran.
  const char* integers
    = "int a = 7; int b = -3; int i = 0; int[0,3] small = 2; bool t = true;\n"
      "int arr[4] = {1, 2, 3, 4}; int neg[int[-2,1]] = {10, 20, 30, 40};\n"
      "const int MIN = -2147483647 - 1; const int MAX = 2147483647;\n"
      "int cnt;\n"
      "bool pos(int k) { cnt++; return arr[k] > 1; }\n"
      "process P() { state s; init s; }\nsystem P;";

  // The code of the EvalError that running f raises; 0 when none.
  int errorOf(const std::function<void()>& f)
  {
    // Only EvalError is caught. A ModelError or any other exception thrown by f passes through to
    // the test, so a code of 0 means f ran to its end.
    try
      {
        f();
      }
    catch (const EvalError& e)
      {
        return e.getCode();
      }
    return 0;
  }
}

// The expected values show the arithmetic rules. Division and remainder truncate toward zero (-7 /
// 2 is -3 and -7 % 3 is -1). Overflow wraps in 32 bits: MAX + 1 is INT32_MIN, and MIN / -1 and
// -MIN stay INT32_MIN. A quantifier over the empty range int[4,3] gives false for exists and true
// for forall.
TEST(Eval, IntegerOperators)
{
  Model m(integers);
  ASSERT_EQ("", m.errors);
  struct Case
  {
    const char* text;
    int32_t value;
  } cases[] = {
    {"a + b", 4},
    {"a - b", 10},
    {"a * b", -21},
    {"a / 2", 3},
    {"-a / 2", -3},
    {"a % 3", 1},
    {"-a % 3", -1},
    {"a << 2", 28},
    {"b >> 1", -2},
    {"a & 3", 3},
    {"a | 8", 15},
    {"a ^ 1", 6},
    {"a < b", 0},
    {"a <= 7", 1},
    {"a == 7", 1},
    {"a != 7", 0},
    {"a >= 8", 0},
    {"a > b", 1},
    {"a && 0", 0},
    {"0 || b", 1},
    {"!a", 0},
    {"-a", -7},
    {"t ? a : b", 7},
    {"!t ? a : b", -3},
    {"MAX + 1", INT32_MIN},
    {"MIN - 1", INT32_MAX},
    {"MIN * -1", INT32_MIN},
    {"-MIN", INT32_MIN},
    {"MIN / -1", INT32_MIN},
    {"MIN % -1", 0},
    {"neg[-2]", 10},
    {"neg[1]", 40},
    {"arr[3]", 4},
    {"forall (k : int[0,3]) arr[k] > 0", 1},
    {"forall (k : int[0,3]) arr[k] > 2", 0},
    {"exists (k : int[0,3]) arr[k] == 3", 1},
    {"exists (k : int[4,3]) arr[0] == 1", 0},
    {"forall (k : int[4,3]) arr[0] == 0", 1},
  };
  // Each result is tagged with its text, so a failing case names itself.
  for (const Case& c: cases)
    EXPECT_EQ(c.value, m.value(c.text)) << c.text;
}

// Every text is run as an update through errorOf, so each case checks the code of the first
// EvalError it raises. Shift counts outside 0 to 31 raise 203 whichever way they fall, and
// compound assignments check their divisor and index just as plain operators do.
TEST(Eval, ErrorCodes)
{
  Model m(integers);
  ASSERT_EQ("", m.errors);
  struct Case
  {
    const char* text;
    int code;
  } cases[] = {
    {"a / 0", 200},    {"a % 0", 200},      {"1 << 32", 203}, {"1 << -1", 203},
    {"a >> 40", 203},  {"arr[4]", 201},     {"arr[-1]", 201}, {"neg[2]", 201},
    {"neg[-3]", 201},  {"arr[4] = 1", 201}, {"a /= 0", 200},  {"a %= 0", 200},
    {"a <<= 33", 203},
  };
  for (const Case& c: cases)
    EXPECT_EQ(c.code, errorOf([&] { m.run(c.text); })) << c.text;
  // The divisor is checked before the dividend is evaluated.
  EXPECT_EQ(200, errorOf([&] { m.run("i++ / 0"); }));
  EXPECT_EQ(0, m.value("i"));
  // Out-of-bounds writes leave the neighbours alone.
  EXPECT_EQ(10, m.value("neg[-2]"));
  EXPECT_EQ(4, m.value("arr[3]"));
  // The messages are tied to the codes alone: an EvalError is built directly from each code, and
  // any code outside the known set, 7 here, gives the generic text.
  struct Text
  {
    int code;
    const char* text;
  } texts[] = {{200, "Divide by zero"},
               {201, "Array index out of bounds"},
               {202, "Out of range variable assignment"},
               {203, "Invalid shift operation"},
               {204, "Negative clock assignment"},
               {205, "Invariant does not hold"},
               {206, "Time deadlock"},
               {7, "Unknown error"}};
  for (const Text& t: texts)
    EXPECT_STREQ(t.text, EvalError(t.code).what());
}

// i starts at 0. i++ gives 0 and leaves 1, ++i gives 2, i-- gives 2 and leaves 1, and --i gives 0.
TEST(Eval, IncrementsAndAssignments)
{
  Model m(integers);
  ASSERT_EQ("", m.errors);
  EXPECT_EQ(0, m.value("i++"));
  EXPECT_EQ(1, m.value("i"));
  EXPECT_EQ(2, m.value("++i"));
  EXPECT_EQ(2, m.value("i--"));
  EXPECT_EQ(0, m.value("--i"));
  // The comma runs the parts left to right: a becomes 7 + 3 = 10 and b becomes -3 * 2 = -6. arr[1]
  // becomes arr[2] + neg[0] = 3 + 30 = 33, because neg[0] is neg's third element.
  m.run("a += 3, b *= 2, arr[1] = arr[2] + neg[0]");
  EXPECT_EQ(10, m.value("a"));
  EXPECT_EQ(-6, m.value("b"));
  EXPECT_EQ(33, m.value("arr[1]"));
  // A whole array is copied element by element by position, even though the index ranges differ
  // (0..3 against -2..1): arr[3] takes neg[1], which is 40.
  m.run("arr = neg");
  EXPECT_EQ(40, m.value("arr[3]"));
}

// small has the range [0,3], so 3 is still allowed. small++ would make it 4, which raises 202,
// prints the assignment to stdout and keeps the old value 3.
TEST(Eval, AssignmentOutOfRangeIsAnErrorState)
{
  Model m(integers);
  ASSERT_EQ("", m.errors);
  m.run("small = 3");
  testing::internal::CaptureStdout();
  EXPECT_EQ(202, errorOf([&] { m.run("small++"); }));
  EXPECT_EQ("\nassign:  .small = 4, out of range",
            testing::internal::GetCapturedStdout());
  EXPECT_EQ(3, m.value("small"));
}

// forall stops at its first false body: pos(0) sees arr[0] = 1, which is not above 1, so cnt is 1.
// exists stops at its first true body: pos(0) is false and pos(1) is true, adding 2 and making cnt
// 3.
TEST(Eval, QuantifiersStopAtTheDecidingBody)
{
  Model m(integers);
  ASSERT_EQ("", m.errors);
  EXPECT_EQ(0, m.value("forall (k : int[0,3]) pos(k)"));
  EXPECT_EQ(1, m.value("cnt"));
  EXPECT_EQ(1, m.value("exists (k : int[0,3]) pos(k)"));
  EXPECT_EQ(3, m.value("cnt"));
}

TEST(Eval, EmptyExpressionIsTrue)
{
  Model m(integers);
  ASSERT_EQ("", m.errors);
  // A default-constructed expression_t is the empty case, and it evaluates to 1.
  EXPECT_EQ(1, m.ev.eval(-1, NTA::expression_t()).get());
}

namespace
{
  // In the evaluator's numbering x is clock 0 and y is clock 1. c[0..2] follow them as clocks 2 to
  // 4, so with i = 1, c[i] is clock 3. With j = 0, c[j - 1] is out of bounds.
  const char* clockModel = "clock x, y, c[3]; int i = 1; int j = 0;\n"
                           "process P() { state s; init s; }\nsystem P;";

  // x - y in [0, inf), y >= 0, c equal to x.
  void baseZone(Model& m)
  {
    // The zone is first let delay from its initial state. Then y is reset to 0 and the zone delays
    // again, so y can never exceed x.
    m.ev.clocks.initial();
    m.ev.clocks.up();
    m.ev.clocks.set(1, 0);
    m.ev.clocks.up();
  }

  std::vector<raw_t> zoneOf(Model& m)
  {
    // A copy of the dim × dim matrix of raw bounds, so two zones can be compared with ==.
    return std::vector<raw_t>(m.zone(),
                              m.zone() + m.ev.clocks.dim * m.ev.clocks.dim);
  }
}

// Each case builds the expected zone by applying the primitive constraints to a fresh base zone.
// It then evaluates the text on another fresh base zone and compares the two. constrainClocks(i,
// j, b, strict) bounds clock i minus clock j by b. So "x - y > 2" becomes y - x < -2, and "x + 2
// >= y + 1" becomes y - x <= 1.
TEST(Eval, ClockConstraintsNarrowTheZone)
{
  Model m(clockModel);
  ASSERT_EQ("", m.errors);
  rovozo::Clocks& c = m.ev.clocks;
  struct Case
  {
    const char* text;
    int32_t value;
    std::function<void()> same; // the primitive constraints it stands for
  } cases[] = {
    {"x < 5 && y > 3", 1,
     [&] {
       c.constrainBelow(0, 5, true);
       c.constrainAbove(1, 3, true);
     }},
    {"5 > x", 1, [&] { c.constrainBelow(0, 5, true); }},
    {"3 <= y", 1, [&] { c.constrainAbove(1, 3, false); }},
    {"x == 3", 1,
     [&] {
       c.constrainAbove(0, 3, false);
       c.constrainBelow(0, 3, false);
     }},
    {"x + 1 < 5", 1, [&] { c.constrainBelow(0, 4, true); }},
    {"x - 2 >= 1", 1, [&] { c.constrainAbove(0, 3, false); }},
    {"1 + y <= 4", 1, [&] { c.constrainBelow(1, 3, false); }},
    {"x - y <= 3", 1, [&] { c.constrainClocks(0, 1, 3, false); }},
    {"3 >= x - y", 1, [&] { c.constrainClocks(0, 1, 3, false); }},
    {"x - y > 2", 1, [&] { c.constrainClocks(1, 0, -2, true); }},
    {"x - y == 2", 1,
     [&] {
       c.constrainClocks(1, 0, -2, false);
       c.constrainClocks(0, 1, 2, false);
     }},
    {"5 - (x - y) > 1", 1, [&] { c.constrainClocks(0, 1, 4, true); }},
    {"x - y + 1 < 3", 1, [&] { c.constrainClocks(0, 1, 2, true); }},
    {"y < x", 1, [&] { c.constrainClocks(1, 0, 0, true); }},
    {"x + 2 >= y + 1", 1, [&] { c.constrainClocks(1, 0, 1, false); }},
    {"c[i] < 3", 1, [&] { c.constrainBelow(3, 3, true); }},
    {"x > 5 && y < 3", 1,
     [&] {
       c.constrainAbove(0, 5, true);
       c.constrainBelow(1, 3, true);
     }},
    {"x < y", 0, [&] { c.constrainClocks(0, 1, 0, true); }},
    {"x < 2 && y > 3", 0,
     [&] {
       c.constrainBelow(0, 2, true);
       c.constrainAbove(1, 3, true);
     }},
  };
  for (const Case& k: cases)
    {
      // The base zone is built again before the text is evaluated, so both paths start from the
      // same zone and only the constraint differs.
      baseZone(m);
      k.same();
      std::vector<raw_t> expected = zoneOf(m);
      baseZone(m);
      EXPECT_EQ(k.value, m.value(k.text)) << k.text;
      // An unsatisfiable text gives 0. "x < y" and "x < 2 && y > 3" both contradict y <= x in the
      // base zone. For these only emptiness is checked, not the matrix.
      if (k.value == 1)
        {
          EXPECT_EQ(expected, zoneOf(m)) << k.text;
        }
      else
        {
          EXPECT_TRUE(c.isEmpty()) << k.text;
        }
    }
  // A constraint that empties the zone stops the conjunction: y keeps its
  // lower bound 0.
  baseZone(m);
  EXPECT_EQ(0, m.value("x < 0 && y > 3"));
}

// Disequality cannot be stated as a zone constraint: the text gives 0, writes its message to
// stderr and leaves the zone as it was.
TEST(Eval, ClockDisequalityIsReportedAndLeavesTheZone)
{
  Model m(clockModel);
  ASSERT_EQ("", m.errors);
  baseZone(m);
  std::vector<raw_t> before = zoneOf(m);
  testing::internal::CaptureStderr();
  EXPECT_EQ(0, m.value("x != 3"));
  EXPECT_EQ("Unknown binop 23 on clocks\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(before, zoneOf(m));
}

// A case with a null same expects only an error code, and its zone is not compared. "x = y"
// becomes copy(0, 1, 0), and "y = x + 2" becomes copy(1, 0, 2), that is y := x + 2.
TEST(Eval, ClockAssignments)
{
  Model m(clockModel);
  ASSERT_EQ("", m.errors);
  rovozo::Clocks& c = m.ev.clocks;
  struct Case
  {
    const char* text;
    int code;
    std::function<void()> same;
  } cases[] = {
    {"x = 0, y = 5", 0,
     [&] {
       c.set(0, 0);
       c.set(1, 5);
     }},
    {"c[i] = 2", 0, [&] { c.set(3, 2); }},
    {"x = y", 0, [&] { c.copy(0, 1, 0); }},
    {"y = x + 2", 0, [&] { c.copy(1, 0, 2); }},
    {"x = -1", 204, nullptr},
    {"c[j - 1] = 0", 201, nullptr},
    {"x = y - 1", 204, nullptr}, // y may be 0
  };
  for (const Case& k: cases)
    {
      baseZone(m);
      if (k.same)
        k.same();
      std::vector<raw_t> expected = zoneOf(m);
      baseZone(m);
      EXPECT_EQ(k.code, errorOf([&] { m.run(k.text); })) << k.text;
      if (k.code == 0)
        {
          EXPECT_EQ(expected, zoneOf(m)) << k.text;
        }
    }
  // With y >= 1 the copy stays non-negative.
  baseZone(m);
  c.constrainAbove(1, 1, false);
  EXPECT_EQ(0, errorOf([&] { m.run("x = y - 1"); }));
}

// Each text must either fail to parse, giving an empty expression that is skipped, or throw when
// run as a command. Mixing clocks into integer values, sums of clocks, and clock increments are
// all covered.
TEST(Eval, ClockMisusesAreModelErrors)
{
  Model m(clockModel);
  ASSERT_EQ("", m.errors);
  baseZone(m);
  const char* texts[]
    = {"i = x", "x + y < 3", "x - y < c[0] - c[1]", "x += 1",
       "x++",   "i + x",     "x = x - y",           "x < 1000000000000 / 1"};
  for (const char* text: texts)
    {
      NTA::expression_t e = m.expr(text);
      if (e.empty())
        continue; // not even parsed
      EXPECT_THROW(m.ev.evalCmd(-1, e), std::exception) << text;
    }
  // Even INT32_MAX itself is refused as a clock bound and as a value assigned to a clock, and the
  // refusal is a ModelError, not an EvalError.
  EXPECT_THROW(m.run("x < 2147483647"), ModelError);
  EXPECT_THROW(m.run("x = 2147483647"), ModelError);
}

namespace
{
  // Clocks x, y and z over the declarations `decls`, in the zone
  // x >= y >= z >= 0 with every difference free, so that a copy between
  // any two of them shows.
  struct ClockValueModel : Model
  {
    // decls sit after the fixed clocks and integers, so any function in them can name x, y, z, b
    // and c.
    explicit ClockValueModel(const std::string& decls)
      : Model("clock x, y, z; int b, c;\n" + decls
              + "\nprocess P() { state s; init s; }\nsystem P;")
    {
    }
    // Each reset follows a delay, so z <= y <= x, and every copy between two of them changes the
    // matrix.
    void spread()
    {
      ev.clocks.initial();
      ev.clocks.up();
      ev.clocks.set(1, 0);
      ev.clocks.up();
      ev.clocks.set(2, 0);
      ev.clocks.up();
    }
  };
}

// A clock assignment has no value the evaluator knows (a copy's value is
// a clock's), so its value may be dropped but never used: such a use is
// refused as the update is compiled, before it changes anything.
TEST(Eval, ClockAssignmentValues)
{
  struct Case
  {
    const char* decls;
    const char* update;
    const char* refused; // the assignment named by the refusal; null: none
    std::function<void(rovozo::Clocks&)> same;
    const char* holds; // an integer condition after the update
  } cases[] = {
    {"", "x = (y = z)", "y = z", nullptr, nullptr},
    {"", "x = (y = z) + 1", "y = z", nullptr, nullptr},
    {"", "x = 1 + (y = z)", "y = z", nullptr, nullptr},
    {"", "x = (y = z) - 1", "y = z", nullptr, nullptr},
    // The value of a set is known, but has no more meaning than a copy's.
    {"", "x = (y = 5)", "y = 5", nullptr, nullptr},
    {"", "(x = 2) + 1", "x = 2", nullptr, nullptr},
    {"", "y = 0, x = (y = z)", "y = z", nullptr, nullptr},
    {"", "x = (b == 0 ? (y = 1) : (y = 2))", "y = 1", nullptr, nullptr},
    {"void f() { x = (y = z); }", "f()", "y = z", nullptr, nullptr},
    {"void f(clock &r) { x = (r = z) + 1; }", "f(y)", "r = z", nullptr,
     nullptr},
    {"void g(clock &r) { r = 1; }", "g((y = z))", "y = z", nullptr, nullptr},
    // Values dropped: updates and statements of their own, commas and
    // the branches of a conditional whose value is dropped.
    {"", "x = y, y = 0", nullptr,
     [](rovozo::Clocks& k) {
       k.copy(0, 1, 0);
       k.set(1, 0);
     },
     nullptr},
    {"", "x = y + 1", nullptr, [](rovozo::Clocks& k) { k.copy(0, 1, 1); },
     nullptr},
    {"", "x = (b = 2)", nullptr, [](rovozo::Clocks& k) { k.set(0, 2); },
     "b == 2"},
    {"", "b = (c = 2) + 1", nullptr, nullptr, "b == 3 && c == 2"},
    {"", "b == 0 ? (x = z) : (x = 3)", nullptr,
     [](rovozo::Clocks& k) { k.copy(0, 2, 0); }, nullptr},
    {"void f() { x = z; y = 0; }", "f()", nullptr,
     [](rovozo::Clocks& k) {
       k.copy(0, 2, 0);
       k.set(1, 0);
     },
     nullptr},
    {"void f() { for (x = z; b < 2; y = x) b++; }", "f()", nullptr,
     [](rovozo::Clocks& k) {
       k.copy(0, 2, 0);
       k.copy(1, 0, 0);
     },
     "b == 2"},
    {"void f() { int k; for (k = 0; k < 2; k++, y = z) b++; }", "f()", nullptr,
     [](rovozo::Clocks& k) { k.copy(1, 2, 0); }, "b == 2"},
    {"void f() { if (x = z, b == 0) b = 1; }", "f()", nullptr,
     [](rovozo::Clocks& k) { k.copy(0, 2, 0); }, "b == 1"},
  };
  // Each case gets its own model, because the declarations differ. The expected zone is the spread
  // zone, changed by same when same is given.
  for (const Case& k: cases)
    {
      const std::string what = std::string(k.decls) + " " + k.update;
      ClockValueModel m(k.decls);
      ASSERT_EQ("", m.errors) << what;
      m.spread();
      if (k.same)
        k.same(m.ev.clocks);
      const std::vector<raw_t> expected = zoneOf(m);
      m.spread();
      // A refused update must fail with a ModelError whose text names the inner assignment. In "y
      // = 0, x = (y = z)" the message names "y = z".
      if (k.refused != nullptr)
        {
          try
            {
              m.run(k.update);
              ADD_FAILURE() << what << ": accepted";
            }
          catch (const ModelError& e)
            {
              EXPECT_EQ(std::string("A clock assignment cannot be used as a "
                                    "value: ")
                          + k.refused,
                        e.what())
                << what;
            }
        }
      else
        EXPECT_NO_THROW(m.run(k.update)) << what;
      // For a refused case the expected zone is the untouched spread zone. So even a leading "y =
      // 0" must not have run before the refusal.
      EXPECT_EQ(expected, zoneOf(m)) << what;
      if (k.holds != nullptr)
        {
          EXPECT_EQ(1, m.value(k.holds)) << what;
        }
    }
}

// The reader already refuses the other uses of a clock assignment's
// value: as an integer, in a guard, as a function's result or argument.
TEST(Eval, ReaderRefusesClockAssignmentValues)
{
  // Each model uses a clock assignment's value: assigned to an integer, inside a guard, returned
  // from a function, or passed as an argument. Each must leave reader errors.
  const char* models[] = {
    "clock y; int b;\nprocess P() { state s; init s;\n"
    "trans s -> s { assign b = (y = 2); }; }\nsystem P;",
    "clock y;\nprocess P() { state s; init s;\n"
    "trans s -> s { guard (y = 2) > 1; }; }\nsystem P;",
    "clock y, z; int f() { return (y = z); }\n"
    "process P() { state s; init s; }\nsystem P;",
    "clock y, z; int b; int g(int v) { return v; }\n"
    "process P() { state s; init s;\n"
    "trans s -> s { assign b = g((y = z)); }; }\nsystem P;",
  };
  for (const char* text: models)
    EXPECT_NE("", Model(text, false).errors) << text;
}

namespace
{
  // fact only returns n, and brk sets g before returning. The tests below rewrite these two bodies
  // in place. rst resets a clock through a reference.
  const char* functions
    = "int g; int arr[3]; int[0,3] small; clock x, cs[2];\n"
      "void rst(clock &c, int v) { c = v; }\n"
      "void noret() { g = 1; }\n"
      "int dw() { int n = 0; do { n++; } while (false); return n; }\n"
      "int fact(int n) { return n; }\n"
      "void setref(int &r, int v) { r = v; }\n"
      "int add(int v, int w) { return v + w; }\n"
      "int sum() { int s = 0; for (k : int[1,4]) { s += k; } return s; }\n"
      "int loop() { int s = 0; int k; for (k = 0; k < 5; k++) s += k; while (s "
      "> 3) s--; return s; }\n"
      "int local() { int q = 5; q++; return q; }\n"
      "int narrow(int[0,3] v) { return v; }\n"
      "void bump(int &r) { r++; }\n"
      "int brk() { g = 2; return 3; }\n"
      "process P() { state s; init s; }\nsystem P;";
}

// dw's do-while body runs once. In loop, s sums 0 to 4 to make 10, then the while lowers it to 3.
// local gives 6 twice, so its local q is set to 5 again at each call. noret's value is 0.
TEST(Eval, FunctionCalls)
{
  Model m(functions);
  ASSERT_EQ("", m.errors);
  struct Case
  {
    const char* text;
    int32_t value;
  } cases[] = {
    {"noret()", 0}, {"dw()", 1},    {"add(1, add(2, 3))", 6}, {"sum()", 10},
    {"loop()", 3},  {"local()", 6}, {"local()", 6},           {"narrow(3)", 3},
  };
  for (const Case& c: cases)
    EXPECT_EQ(c.value, m.value(c.text)) << c.text;
  EXPECT_EQ(1, m.value("g"));
  // Reference parameters are bound anew at every call.
  m.run("setref(arr[1], 9), setref(arr[2], 8), setref(g, 4)");
  EXPECT_EQ(9, m.value("arr[1]"));
  EXPECT_EQ(8, m.value("arr[2]"));
  EXPECT_EQ(4, m.value("g"));
  // Clocks passed by reference are reset through the reference.
  m.ev.clocks.up();
  m.run("rst(cs[1], 3), rst(x, 2)");
  EXPECT_EQ(1, m.value("cs[1] == 3 && x == 2 && cs[0] > 4"));
  // Through a reference the referenced variable's range holds.
  m.run("small = 3");
  testing::internal::CaptureStdout();
  EXPECT_EQ(202, errorOf([&] { m.run("bump(small)"); }));
  // Only the code matters here, so the captured output is thrown away.
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  // A value parameter is range-checked against its own type: 5 does not fit int[0,3], so the call
  // raises 202 and prints the parameter check.
  EXPECT_EQ(202, errorOf([&] { m.run("narrow(5)"); }));
  EXPECT_EQ("\ninRange: v = 5, out of Range",
            testing::internal::GetCapturedStdout());
}

namespace
{
  NTA::function_t& function(Model& m, const char* name)
  {
    // The reference it returns points into the system's own function list, so edits made through
    // it change the model the evaluator will load. An unknown name throws runtime_error.
    for (NTA::function_t& f: m.sys.getGlobals().functions)
      if (f.uid.getName() == name)
        return f;
    throw std::runtime_error(name);
  }
}

// The text reader has no words for these statements; they are put into a
// body by hand.
TEST(Eval, UnsupportedStatementsEndTheCall)
{
  struct Case
  {
    std::function<NTA::Statement*()> make;
    const char* message;
  } cases[] = {
    {[] { return new NTA::BreakStatement(); },
     "Break statement is not supported\n"},
    {[] { return new NTA::ContinueStatement(); },
     "Continue statement is not supported\n"},
    {[] {
       return new NTA::SwitchStatement(NTA::frame_t::createFrame(),
                                       NTA::expression_t::createConstant(1));
     },
     "Switch statement is not supported\n"},
    {[] { return new NTA::DefaultStatement(NTA::frame_t::createFrame()); },
     "Default statement is not supported\n"},
    {[] {
       return new NTA::AssertStatement(NTA::expression_t::createConstant(1));
     },
     "Unknown statement type\n"},
    {[] { return nullptr; }, "Unknown statement type\n"},
  };
  // The statement is inserted at position 1 of brk's body, after "g = 2" and before "return 3".
  // The call therefore yields 0, not 3. A null statement and an assert both count as unknown
  // types.
  for (const Case& c: cases)
    {
      // The body is edited in place, so each case needs a model of its own.
      Model m(functions, false);
      ASSERT_EQ("", m.errors);
      NTA::BlockStatement* body = function(m, "brk").body;
      body->stats.insert(body->stats.begin() + 1, c.make());
      m.load();
      testing::internal::CaptureStderr();
      EXPECT_EQ(0, m.value("brk()")) << c.message;
      EXPECT_EQ(c.message, testing::internal::GetCapturedStderr());
      EXPECT_EQ(2, m.value("g")); // the statement before it ran
    }
}

TEST(Eval, RecursionIsRefused)
{
  Model m(functions, false);
  ASSERT_EQ("", m.errors);
  NTA::function_t& fact = function(m, "fact");
  NTA::ReturnStatement* ret
    = dynamic_cast<NTA::ReturnStatement*>(fact.body->stats.back());
  ASSERT_NE(nullptr, ret);
  // The return becomes a call of fact on the old returned value, so fact now calls itself
  // directly. The ModelError must name fact.
  ret->value = NTA::expression_t::createNary(
    NTA::Constants::FUNCALL,
    {NTA::expression_t::createIdentifier(fact.uid), ret->value},
    NTA::position_t(), fact.uid.getType().get(0));
  m.load();
  try
    {
      m.value("fact(3)");
      ADD_FAILURE() << "recursion accepted";
    }
  catch (const ModelError& e)
    {
      EXPECT_NE(nullptr, std::strstr(e.what(), "fact"));
    }
}

// A range read while a body is compiled may call a function: the bodies
// it reaches are compiled then, one of them also pending for the body.
TEST(Eval, RangesMayCallFunctions)
{
  // g(n) is n + 1, so h's parameter range is [0,4]. In f(5): r is 6, a has g(1) = 2 elements, and
  // i runs over [0, g(0)] = [0,1]. So a[1] is 1 + 6 = 7, and adding h(4) = 4 gives 11. h(5) falls
  // outside [0,4] and raises 202.
  Model m("int g(int n) { return n + 1; }\n"
          "int h(int[0, g(3)] v) { return v; }\n"
          "int f(int n) { int r = g(n); int a[g(1)];\n"
          "  for (i : int[0, g(0)]) a[i] = i + r; return a[1] + h(4); }\n"
          "process P() { state s; init s; }\nsystem P;");
  ASSERT_EQ("", m.errors);
  EXPECT_EQ(7 + 4, m.value("f(5)"));
  EXPECT_EQ(4, m.value("h(4)"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(202, errorOf([&] { m.value("h(5)"); }));
  testing::internal::GetCapturedStdout();
}

// The reader refuses a range that calls the function it is read for, so
// these are put into the functions by hand: a parameter's range, a loop's
// range, and a parameter's range that calls a function calling this one.
// Each is refused, again at the next try, and the others still run.
TEST(Eval, RecursionThroughARangeIsRefused)
{
  // Builds a call of f with one constant argument. upTo builds the range int[0, upper].
  auto call = [](NTA::function_t& f, int32_t arg) {
    return NTA::expression_t::createNary(
      NTA::Constants::FUNCALL,
      {NTA::expression_t::createIdentifier(f.uid),
       NTA::expression_t::createConstant(arg)},
      NTA::position_t(), f.uid.getType().get(0));
  };
  auto upTo = [](NTA::expression_t upper) {
    return NTA::type_t::createRange(
      NTA::type_t::createPrimitive(NTA::Constants::INT),
      NTA::expression_t::createConstant(0), upper);
  };
  struct Case
  {
    const char* name;
    std::function<void(Model&)> change;
    const char* text;   // a call that reads the range
    const char* callee; // the function said to call itself
  } cases[] = {
    {"parameter",
     [&](Model& m) {
       NTA::function_t& f = function(m, "narrow");
       f.body->frame[0].setType(upTo(call(f, 1)));
     },
     "narrow(1)", "narrow"},
    {"loop",
     [&](Model& m) {
       NTA::function_t& f = function(m, "sum");
       NTA::BlockStatement* block = f.body;
       for (NTA::Statement* st: block->stats)
         if (auto* it = dynamic_cast<NTA::IterationStatement*>(st))
           it->symbol.setType(upTo(call(f, 1)));
     },
     "sum()", "sum"},
    {"through another function",
     [&](Model& m) {
       NTA::function_t& fact = function(m, "fact");
       NTA::function_t& narrow = function(m, "narrow");
       narrow.body->frame[0].setType(upTo(call(fact, 1)));
       auto* ret = dynamic_cast<NTA::ReturnStatement*>(fact.body->stats.back());
       ret->value = call(narrow, 2);
     },
     "fact(3)", "fact"},
  };
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.name);
      Model m(functions, false);
      ASSERT_EQ("", m.errors);
      c.change(m);
      m.load();
      // Two tries show that a refusal is repeated on the next call and is not remembered as a
      // success.
      for (int attempt = 0; attempt < 2; ++attempt)
        try
          {
            m.value(c.text);
            ADD_FAILURE() << "recursion accepted";
          }
        catch (const ModelError& e)
          {
            EXPECT_NE(nullptr, std::strstr(e.what(), c.callee)) << e.what();
            EXPECT_NE(nullptr, std::strstr(e.what(), "calls itself"))
              << e.what();
          }
      // After the refusal, functions with no part in the cycle still compile and run.
      EXPECT_EQ(6, m.value("add(1, add(2, 3))"));
      EXPECT_EQ(6, m.value("local()"));
    }
}

// A chain of calls with value parameters, each level calling the one
// below and a function of its own, compiles without stack per level: it
// is compiled here and not run, for the run nests as deep.
TEST(Eval, ChainsOfValueCallsCompileWithoutNesting)
{
  // f_k(n) returns f_(k-1)(n) + g_k(n) - n, and g_k(n) is n, so each level returns what the level
  // below returns. The whole chain returns n, which is why f10(1) is 1.
  const int depth = 5000;
  std::string text = "int f0(int n) { return n; }\n";
  for (int k = 1; k <= depth; ++k)
    {
      const std::string n = std::to_string(k);
      text += "int g" + n + "(int n) { return n; }\nint f" + n
              + "(int n) { return f" + std::to_string(k - 1) + "(n) + g" + n
              + "(n) - n; }\n";
    }
  Model m(text + "process P() { state s; init s; }\nsystem P;");
  ASSERT_EQ("", m.errors);
  // Only compilation is asked of the deepest chain. The shallow f10 is the one actually run.
  EXPECT_NE(rovozo::Evaluator::no_code,
            m.ev.compile(-1, m.expr("f" + std::to_string(depth) + "(1)")));
  EXPECT_EQ(1, m.value("f10(1)"));
}

TEST(Eval, ProcessMembersAndLocations)
{
  // P(1) and P(2) give the two instances id 1 and 2, so B.v is 2 * 10 = 20. Both start in location
  // a.
  Model m("process P(const int id) { int v = id * 10; clock z; state a, b; "
          "init a; }\n"
          "A = P(1); B = P(2); system A, B;");
  ASSERT_EQ("", m.errors);
  EXPECT_EQ(20, m.value("B.v"));
  EXPECT_EQ(1, m.value("A.a"));
  EXPECT_EQ(0, m.value("A.b"));
  // Setting loc(0) to 1 moves A to its second location, b, and B stays in a.
  m.loc(0) = 1;
  EXPECT_EQ(1, m.value("A.b && B.a"));
  m.ev.clocks.up();
  // Evaluating "B.z < 4" narrows the shared zone, and the clocks, delayed together, stay equal. So
  // A.z > 4 no longer holds.
  EXPECT_EQ(1, m.value("B.z < 4"));
  EXPECT_EQ(0, m.value("A.z > 4"));
}
