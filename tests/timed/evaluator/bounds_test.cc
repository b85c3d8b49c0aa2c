// Clock bounds per location, their propagation, cuts and the bounds
// installed before extrapolation.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "tests/timed/evaluator/model.hh"

namespace
{
  const int32_t NB = -1073741823; // no bound

  // (upper, lower) of a clock in a location of process 0.
  std::pair<int32_t, int32_t> at(Model& m, int loc, int clock)
  {
    return m.ev.locClockLimits.at(0).at(loc).at(clock);
  }

  // The elements of arr reach the 32-bit limit: a constant no zone holds.
  const char* chain = "clock x, y, z; int[0,20] v;\n"
                      "int[0,2147483647] arr[3];\n"
                      "process P() {\n"
                      "  state a { x <= 10 }, b, c, d;\n"
                      "  init a;\n"
                      "  trans a -> b { guard x > 5; },\n"
                      "        b -> c { guard y < v; },\n"
                      "        c -> d { guard z > -3; assign x = 0; },\n"
                      "        d -> a { guard x < arr[1]; };\n"
                      "}\nsystem P;";
}

TEST(Bounds, LocationsCollectAndPropagateConstants)
{
  Model m(chain);
  ASSERT_EQ("", m.errors);
  typedef std::pair<int32_t, int32_t> B;
  struct Case
  {
    int loc;
    B x, y, z;
  } cases[] = {
    {0, B(10, 5), B(20, NB), B(NB, 3)},
    {1, B(NB, NB), B(20, NB), B(NB, 3)},
    {2, B(NB, NB), B(20, NB), B(NB, 3)}, // the reset of x stops x
    {3, B(2147483647, 5), B(20, NB), B(NB, 3)},
  };
  for (const Case& c: cases)
    {
      EXPECT_EQ(c.x, at(m, c.loc, 0)) << c.loc;
      EXPECT_EQ(c.y, at(m, c.loc, 1)) << c.loc;
      EXPECT_EQ(c.z, at(m, c.loc, 2)) << c.loc;
    }
  EXPECT_TRUE(m.ev.cuts.empty());
}

TEST(Bounds, InstalledBoundsFollowTheLocationsAndTheMode)
{
  Model m(chain);
  ASSERT_EQ("", m.errors);
  rovozo::Clocks& c = m.ev.clocks;
  m.ev.computeLocalBounds();
  EXPECT_EQ(10, c.getUpperBound(0));
  EXPECT_EQ(5, c.getLowerBound(0));
  m.ev.local_bounds = false;
  m.ev.computeLocalBounds();
  EXPECT_EQ(10, c.getUpperBound(0));
  EXPECT_EQ(10, c.getLowerBound(0));
  EXPECT_EQ(3, c.getUpperBound(2));
  // Constants beyond what zones hold are installed as the largest one.
  m.loc(0) = 3;
  m.ev.local_bounds = true;
  m.ev.computeLocalBounds();
  EXPECT_EQ(rovozo::max_clock_constant, c.getUpperBound(0));
  std::ostringstream out;
  m.ev.print_LU_bundeds(out);
  EXPECT_EQ("\nLU-Bounds:\nx:   5,  1073741822\ny:   -1073741823,  20\n"
            "z:   3,  -1073741823",
            out.str());
}

TEST(Bounds, PropertyStatesAddTheirRows)
{
  Model m(chain);
  ASSERT_EQ("", m.errors);
  m.ev.propClockLimits.assign(2, m.ev.noBounds());
  m.ev.propClockLimits[1][1] = std::make_pair(40, 30);
  m.ev.computeLocalBounds();
  EXPECT_EQ(20, m.ev.clocks.getUpperBound(1));
  m.loc(1) = 1; // the property state slot follows the locations
  m.ev.computeLocalBounds();
  EXPECT_EQ(40, m.ev.clocks.getUpperBound(1));
  EXPECT_EQ(30, m.ev.clocks.getLowerBound(1));
}

// The largest bound of the tables, and the extrapolation that tells the
// zone view once the bounds are cached: a model whose constants are
// small bounds its zones, one that compares a clock with an array
// element whose range reaches the 32-bit limit does not.
TEST(Bounds, TheLargestBoundIsVouchedForOnceTheBoundsAreFinal)
{
  const char* small = "clock x, y;\n"
                      "process P() { state a { x <= 10 }, b; init a;\n"
                      "trans a -> b { guard y > 25; }; }\nsystem P;";
  const char* diagonal = "clock x, y;\n"
                         "process P() { state a, b; init a;\n"
                         "trans a -> b { guard x - y < 4; }; }\nsystem P;";
  const struct
  {
    const char* model;
    int32_t largest, property;
    bool bounded;
  } cases[] = {
    {small, 25, NB, true},
    {small, 40, 40, true},
    {chain, rovozo::max_clock_constant, NB, false},
    {diagonal, 4, NB, false}, // its cuts constrain extrapolated zones
  };
  for (const auto& c: cases)
    {
      Model m(c.model);
      ASSERT_EQ("", m.errors);
      m.ev.propClockLimits.assign(1, m.ev.noBounds());
      m.ev.propClockLimits[0][0] = std::make_pair(NB, c.property);
      EXPECT_EQ(c.largest, m.ev.largestBound()) << c.model;
      m.ev.clocks.up();
      m.ev.extrapolate();
      EXPECT_FALSE(m.ev.clocks.boundsVouched());
      m.ev.cacheLocalBounds(true);
      m.ev.extrapolate();
      EXPECT_TRUE(m.ev.clocks.boundsVouched());
      EXPECT_EQ(c.bounded, m.ev.clocks.bounded()) << c.model;
    }
}

TEST(Bounds, ConstraintForms)
{
  struct Case
  {
    const char* guard;
    int clock;
    std::pair<int32_t, int32_t> bound;
  } cases[] = {
    {"x > -3", 0, {NB, 3}},
    {"x + 1 < 5", 0, {4, NB}},
    {"7 >= y", 1, {7, NB}},
    {"x == 6", 0, {6, 6}},
    {"y - 2 > 1 && x < 4", 1, {NB, 3}},
    {"c[1] > 2", 3, {NB, 2}},
    {"c[1] > 2", 2, {NB, NB}},
    {"c[i] < 3", 2, {3, NB}}, // state subscript: every element
    {"c[i] < 3", 4, {3, NB}},
    {"x < (v > 2 ? 9 : 11)", 0, {11, NB}},
    // The value a clock is compared with, written on either side: only
    // its largest value counts, whatever the low end of its range.
    {"v > x", 0, {20, NB}},
    {"w >= x", 0, {5, NB}},
    {"w + 1 > x", 0, {6, NB}},
    {"w <= x", 0, {NB, 5}},
    {"w == x", 0, {5, 5}},
    {"x < w", 0, {5, NB}},
    {"n > x", 0, {5, NB}},
    {"x - w < 3", 0, {8, NB}},
  };
  for (const Case& c: cases)
    {
      std::string text = std::string("clock x, y, c[3]; int i; int[0,20] v;"
                                     " int[-2,5] w; int[-7,5] n;\n"
                                     "process P() { state a, b; init a;\n"
                                     "trans a -> b { guard ")
                         + c.guard + "; }; }\nsystem P;";
      Model m(text);
      ASSERT_EQ("", m.errors) << c.guard;
      EXPECT_EQ(c.bound, at(m, 0, c.clock)) << c.guard;
    }
}

TEST(Bounds, DiagonalConstraintsBecomeCuts)
{
  struct Case
  {
    const char* guards[2];
    size_t cuts;
  } cases[] = {
    {{"x - y < 4", "x - y < 4"}, 1},
    {{"x - y == 4", "1"}, 2},
    {{"x - y < 4", "x - y >= 4"}, 1},
    {{"x < y", "y - x > 2"}, 2},
  };
  for (const Case& c: cases)
    {
      std::string text
        = std::string("clock x, y;\nprocess P() { state a, b; init a;\n"
                      "trans a -> b { guard ")
          + c.guards[0] + "; }, b -> a { guard " + c.guards[1]
          + "; }; }\nsystem P;";
      Model m(text);
      ASSERT_EQ("", m.errors) << c.guards[0];
      EXPECT_EQ(c.cuts, m.ev.cuts.size()) << c.guards[0];
      if (c.cuts > 0)
        {
          EXPECT_EQ(0, m.ev.cuts[0].process);
          EXPECT_EQ(
            rovozo::Evaluator::negIneq(m.ev.cuts[0].inequality).getKind(),
            m.ev.cuts[0].negation.getKind());
        }
    }
  Model m("clock x, y;\nprocess P() { state a, b; init a;\n"
          "trans a -> b { guard x - y < 4; }; }\nsystem P;");
  ASSERT_EQ("", m.errors);
  EXPECT_EQ("x - y < 4", m.ev.cuts.at(0).inequality.toString());
  EXPECT_EQ("x - y >= 4", m.ev.cuts.at(0).negation.toString());
  EXPECT_EQ(std::make_pair(4, 4), m.ev.clockLimits.at(0));
  EXPECT_EQ(std::make_pair(4, 4), m.ev.clockLimits.at(1));
  EXPECT_EQ(std::make_pair(NB, NB), at(m, 0, 0));
}

TEST(Bounds, ClockCopiesCarryConstantsBack)
{
  Model m("clock x, y;\nprocess P() { state a, b; init a;\n"
          "trans a -> b { assign y = x + 1; }, b -> a { guard y > 7; }; }\n"
          "system P;");
  ASSERT_EQ("", m.errors);
  // y > 7 after y := x + 1 compares x with about 7 before it.
  EXPECT_EQ(std::make_pair(NB, 8), at(m, 0, 0));
  EXPECT_EQ(std::make_pair(NB, NB), at(m, 0, 1));
}

namespace
{
  const int32_t MAX = 2147483647;

  // (upper, lower) of a clock in a location of process p.
  std::pair<int32_t, int32_t> at(Model& m, int p, int loc, int clock)
  {
    return m.ev.locClockLimits.at(size_t(p)).at(loc).at(clock);
  }

  // A model whose one process runs `update` from a to b and then reads
  // y > 7: the bounds at a say where that constant flows back to.
  std::string updateThenGuard(const std::string& declarations,
                              const std::string& update)
  {
    return declarations
           + "\nprocess P() { state a, b, c; init a;\n"
             "trans a -> b { assign "
           + update + "; }, b -> c { guard y > 7; }; }\nsystem P;";
  }
}

// Where a clock's value after an update comes from, as the update runs:
// in order, and inside functions, by reference and in loops, where an
// assignment may not run and leaves the old value flowing too.  The
// constant is y > 7 after the update.
TEST(Bounds, CopiesFollowTheUpdateAsItRuns)
{
  typedef std::pair<int32_t, int32_t> B;
  const B seven(NB, 7), none(NB, NB);
  const struct
  {
    const char* decls;
    const char* update;
    B x, y, z; // at the update's source
  } cases[] = {
    {"", "x = y, y = x", none, seven, none},
    {"", "y = x + 1, x = y", B(NB, 8), none, none},
    {"", "y = 0, y = x", seven, none, none},
    {"", "x = y, y = 0, y = x", none, seven, none},
    {"", "x = z, y = x", none, none, seven},
    {"void cp() { y = x; }", "cp()", seven, seven, none},
    {"void cp(clock &a, clock &b) { a = b; }", "cp(y, z)", none, seven, seven},
    {"void cp() { for (i : int[0,2]) { y = x; x = z; } }", "cp()", seven, seven,
     seven},
    {"void cp(int i) { if (i > 0) y = x + 2; }", "cp(1)", B(NB, 9), seven,
     none},
    {"void cp() { y = 0; }", "cp()", none, seven, none},
  };
  for (const auto& c: cases)
    {
      const std::string text
        = updateThenGuard(std::string("clock x, y, z;\n") + c.decls, c.update);
      SCOPED_TRACE(text);
      Model m(text);
      ASSERT_EQ("", m.errors);
      EXPECT_EQ(c.x, at(m, 0, 0));
      EXPECT_EQ(c.y, at(m, 0, 1));
      EXPECT_EQ(c.z, at(m, 0, 2));
    }
}

// A call applies its function's summary for the clocks its arguments
// name: arguments that name one clock twice, or a clock the function
// names itself, are that one clock inside the body, also through a
// nested call and element by element through arrays.  The constant is
// y > 7 after the update.
TEST(Bounds, SummariesKeepTheClocksThatArgumentsShare)
{
  typedef std::pair<int32_t, int32_t> B;
  const B seven(NB, 7), none(NB, NB);
  const char* const decls
    = "void g(clock &a, clock &b, clock &c) { a = z; c = b; }\n"
      "void h(clock &a, clock &c) { x = z; c = a; }\n"
      "void k(clock &a, clock &b) { g(a, b, y); }\n"
      "void r(clock &p[2], clock &q[2]) { p[1] = z; y = q[1]; }";
  const struct
  {
    const char* update;
    B x, z, u; // at the update's source
  } cases[] = {
    {"g(x, x, y)", seven, seven, none}, {"g(x, u, y)", none, none, seven},
    {"h(x, y)", seven, seven, none},    {"h(u, y)", none, none, seven},
    {"k(x, x)", seven, seven, none},    {"k(x, u)", none, none, seven},
    {"r(w, w)", none, seven, none},     {"r(w, v)", none, none, none},
  };
  for (const auto& c: cases)
    {
      const std::string text = updateThenGuard(
        std::string("clock x, y, z, u, w[2], v[2];\n") + decls, c.update);
      SCOPED_TRACE(text);
      Model m(text);
      ASSERT_EQ("", m.errors);
      EXPECT_EQ(c.x, at(m, 0, 0));
      EXPECT_EQ(c.z, at(m, 0, 2));
      EXPECT_EQ(c.u, at(m, 0, 3));
    }
}

// Summaries are computed callees first, in time and stack that do not
// grow with the depth of the calls, and without a limit on it: a chain
// of 1050 functions each calling the next, and one function summary for
// every binding of ten references that a tree of calls swaps and rotates
// 40 levels deep (2^40 call paths).
TEST(Bounds, SummariesOfDeepCalls)
{
  typedef std::pair<int32_t, int32_t> B;
  {
    std::string text = "clock x, y, z;\n"
                       "void f0(clock &a, clock &b) { a = b + 1; }\n";
    const int depth = 1050;
    for (int d = 1; d <= depth; ++d)
      text += "void f" + std::to_string(d) + "(clock &a, clock &b) { f"
              + std::to_string(d - 1) + "(a, b); }\n";
    Model m(updateThenGuard(text, "f" + std::to_string(depth) + "(y, x)"));
    ASSERT_EQ("", m.errors);
    EXPECT_EQ(B(NB, 8), at(m, 0, 0));
    EXPECT_EQ(B(NB, 7), at(m, 0, 1));
    EXPECT_EQ(B(NB, NB), at(m, 0, 2));
  }
  {
    std::string params, swapped = "a1, a0", rotated;
    for (int i = 0; i < 10; ++i)
      {
        const std::string a = "a" + std::to_string(i);
        params += (i ? ", clock &" : "clock &") + a;
        if (i >= 2)
          swapped += ", " + a;
        if (i >= 1)
          rotated += a + ", ";
      }
    rotated += "a0";
    std::string text
      = "clock x[10], z;\nvoid f0(" + params + ") { a0 = a1; }\n";
    const int depth = 40;
    for (int d = 1; d <= depth; ++d)
      {
        const std::string callee = "f" + std::to_string(d - 1);
        text += "void f" + std::to_string(d) + "(" + params + ") { " + callee
                + "(" + swapped + "); " + callee + "(" + rotated + "); }\n";
      }
    std::string args;
    for (int i = 0; i < 10; ++i)
      args += (i ? ", x[" : "x[") + std::to_string(i) + "]";
    text += "process P() { state a, b, c; init a;\n"
            "trans a -> b { assign f"
            + std::to_string(depth) + "(" + args
            + "); }, b -> c { guard x[0] > 7; }; }\nsystem P;";
    Model m(text);
    ASSERT_EQ("", m.errors);
    // Any clock may end in x[0].
    for (int k = 0; k < 10; ++k)
      EXPECT_EQ(B(NB, 7), at(m, 0, k)) << k;
    EXPECT_EQ(B(NB, NB), at(m, 0, 10));
  }
}

// A copy made by one process hands the constants that another compares
// its target with to its source, in every location of the other; the
// copying process keeps its own flow.
TEST(Bounds, CopiesOfOtherProcessesReachEveryLocation)
{
  Model m("clock x, y; chan c;\n"
          "process A() { state a0, a1, a2; init a0;\n"
          "  trans a0 -> a1 { sync c!; assign x = y; },\n"
          "        a1 -> a2 { guard x <= 3; }; }\n"
          "process B() { state b0, b1, b2; init b0;\n"
          "  trans b0 -> b1 { sync c?; }, b1 -> b2 { guard x >= 5; }; }\n"
          "system A, B;");
  ASSERT_EQ("", m.errors);
  typedef std::pair<int32_t, int32_t> B;
  EXPECT_EQ(B(NB, 5), at(m, 1, 0, 0));
  EXPECT_EQ(B(NB, 5), at(m, 1, 0, 1));
  EXPECT_EQ(B(NB, 5), at(m, 1, 1, 1));
  EXPECT_EQ(B(NB, NB), at(m, 1, 2, 1));
  // A's own copy: y before it, x after it.
  EXPECT_EQ(B(3, NB), at(m, 0, 0, 1));
  EXPECT_EQ(B(NB, NB), at(m, 0, 1, 1));
  EXPECT_EQ(B(3, NB), at(m, 0, 1, 0));
}

// The bounds for all locations and the property states' rows are closed
// under the copies once the generators have added theirs.
TEST(Bounds, CloseBoundsCarriesCopiesIntoTheRows)
{
  Model m("clock x, y;\nprocess P() { state a, b; init a;\n"
          "trans a -> b { assign y = x + 2; }; }\nsystem P;");
  ASSERT_EQ("", m.errors);
  m.ev.propClockLimits.assign(2, m.ev.noBounds());
  m.ev.propClockLimits[1][1] = std::make_pair(10, NB);
  m.ev.clockLimits[1] = std::make_pair(3, 4);
  m.ev.closeBounds();
  EXPECT_EQ(std::make_pair(12, NB), m.ev.propClockLimits[1][0]);
  EXPECT_EQ(std::make_pair(NB, NB), m.ev.propClockLimits[0][0]);
  EXPECT_EQ(std::make_pair(5, 6), m.ev.clockLimits[0]);
}

// Diagonal constraints after a clock is set or copied: x := d, then
// z - x >= 2 asks z >= d + 2 where the assignment starts, a lower constant
// of z there when d + 2 > 0; x := y + o, then z - x >= 2 compares z - y
// with 2 + o before the copy, a cut of its own for every value of o.  The
// copies carry the cut back only along the edges into the location that
// reads it, so offsets that do not go round a cycle (x = x + 1, once)
// give one cut more, not an end of them.
TEST(Bounds, DiagonalsReadAfterSetsAndCopies)
{
  typedef std::pair<int32_t, int32_t> B;
  const struct
  {
    const char* update;
    B x, y, z; // in clockLimits
    B zm;      // z's bounds in m, where the update starts
    std::vector<std::string> cuts;
  } cases[] = {
    {"x = 0", B(2, 2), B(NB, NB), B(2, 2), B(NB, 2), {"z - x >= 2"}},
    {"x = 2", B(2, 2), B(NB, NB), B(2, 2), B(NB, 4), {"z - x >= 2"}},
    {"x = v", B(2, 2), B(NB, NB), B(2, 2), B(NB, 8), {"z - x >= 2"}},
    {"x = y",
     B(2, 2),
     B(2, 2),
     B(2, 2),
     B(NB, NB),
     {"z - x >= 2", "y - z <= -2"}},
    {"x = y + 3",
     B(2, 2),
     B(5, 5),
     B(5, 5),
     B(NB, NB),
     {"z - x >= 2", "y - z <= -5"}},
    {"x = y - v",
     B(2, 2),
     B(8, 8),
     B(4, 4),
     B(NB, NB),
     {"z - x >= 2", "y - z <= -2", "y - z <= -1", "y - z <= 0", "y - z <= 1",
      "y - z <= 2", "y - z <= 3", "y - z <= 4"}},
    {"x = x + 1",
     B(MAX, MAX),
     B(NB, NB),
     B(3, 3),
     B(NB, NB),
     {"z - x >= 2", "x - z <= -3"}},
    {"x = z", B(2, 2), B(NB, NB), B(2, 2), B(NB, NB), {"z - x >= 2"}},
  };
  for (const auto& c: cases)
    {
      const std::string text
        = std::string("clock x, y, z; int[0,6] v;\n"
                      "process P() { state s, m, q, r; init s;\n"
                      "trans s -> m { }, m -> q { assign ")
          + c.update + "; },\n  q -> r { guard z - x >= 2; }; }\nsystem P;";
      SCOPED_TRACE(text);
      Model m(text);
      ASSERT_EQ("", m.errors);
      EXPECT_EQ(c.x, m.ev.clockLimits.at(0));
      EXPECT_EQ(c.y, m.ev.clockLimits.at(1));
      EXPECT_EQ(c.z, m.ev.clockLimits.at(2));
      EXPECT_EQ(c.zm, at(m, 1, 2));
      std::vector<std::string> cuts;
      for (const auto& cut: m.ev.cuts)
        cuts.push_back(m.ev.cutText(cut, false));
      EXPECT_EQ(c.cuts, cuts);
    }
}

namespace
{

  // A copy x := y + o on a cycle raises the bounds it carries on every
  // round: they reach the largest bound, in the same few rounds whatever
  // the offset.
  std::string copy_cycle(const std::string& copies, int64_t offset)
  {
    std::string update = copies;
    for (size_t at = update.find('O'); at != std::string::npos;
         at = update.find('O', at))
      update.replace(at, 1, std::to_string(offset));
    return "clock x, y;\nprocess P() {\nstate l0 { x <= 5 }, l1;\ninit l0;\n"
           "trans l0 -> l1 { guard x >= 2; assign "
           + update
           + "; },\n  l1 -> l0 { guard x <= 6; },\n  l1 -> l1 { };\n}\n"
             "system P;";
  }
}

TEST(Bounds, CopiesOnACycleTakeTheLargestBoundAtOnce)
{
  // The clock whose value goes round the cycle of each update: updates
  // run in order, so y = x after x = y + O reads the new x.
  const struct
  {
    const char* form;
    int clock;
  } forms[] = {{"x = x + O", 0},
               {"x = y + O, y = x", 1},
               {"x = O + y, y = x", 1},
               {"y = x + O, x = y", 0}};
  for (const auto& f: forms)
    {
      for (int64_t offset: {1, 1000, 100000000})
        {
          SCOPED_TRACE(copy_cycle(f.form, offset));
          Model m(copy_cycle(f.form, offset));
          ASSERT_EQ("", m.errors);
          for (int loc: {0, 1})
            EXPECT_EQ(std::make_pair(MAX, MAX), at(m, loc, f.clock)) << loc;
        }
    }
}

// The propagation that takes a bound still rising to the largest one at
// once reaches the same bounds as plain rounds run until a whole round
// changes nothing, on random templates with copies, resets and guards.
// The offsets are large, so that the plain propagation reaches the largest
// bound in a few dozen rounds; offset 0 and chains longer than a cycle
// check that no bound that stops rising is taken for one that does not.
TEST(Bounds, PropagationReachesTheFixpointOfThePlainRounds)
{
  typedef std::pair<int32_t, int32_t> B;
  struct Copy
  {
    int target, source;
    int64_t offset;
  };
  struct Edge
  {
    int src, dst;
    std::vector<Copy> copies;
    std::vector<int> resets;
    int guardClock = -1;
    bool upper = false;
    int32_t constant = 0;
  };
  std::mt19937 rng(2026);
  auto pick
    = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const int64_t offsets[] = {0, 300000000, 700000000};
  for (int round = 0; round < 300; ++round)
    {
      const int L = 2 + pick(6), C = 1 + pick(3), E = 1 + pick(9);
      std::vector<Edge> edges(static_cast<size_t>(E), Edge());
      std::ostringstream text;
      text << "clock";
      for (int c = 0; c < C; ++c)
        text << (c ? ", x" : " x") << c;
      text << ";\nprocess P() {\nstate";
      for (int l = 0; l < L; ++l)
        text << (l ? ", l" : " l") << l;
      text << ";\ninit l0;\ntrans";
      for (int i = 0; i < E; ++i)
        {
          Edge& e = edges[size_t(i)];
          // Mostly a chain forwards, so bounds travel far back.
          e.src = pick(3) == 0 ? pick(L) : i % L;
          e.dst = pick(3) == 0 ? pick(L) : (e.src + 1) % L;
          // The assignments run in order: where the value of each clock
          // comes from after all of them, (clock before, offset).
          auto from
            = std::vector<std::vector<std::pair<int, int64_t>>>(size_t(C));
          for (int k = 0; k < C; ++k)
            from[size_t(k)].emplace_back(k, 0);
          std::vector<std::string> parts;
          for (int k = 0; k < C; ++k)
            switch (pick(4))
              {
              case 0:
                e.resets.push_back(k);
                from[size_t(k)].clear();
                parts.push_back("x" + std::to_string(k) + " = 0");
                break;
              case 1:
                {
                  const int source = pick(C);
                  const int64_t offset
                    = offsets[pick(3) == 0 ? 0 : 1 + pick(2)];
                  e.resets.push_back(k);
                  std::vector<std::pair<int, int64_t>> moved
                    = from[size_t(source)];
                  for (auto& s: moved)
                    s.second += offset;
                  from[size_t(k)] = moved;
                  parts.push_back("x" + std::to_string(k) + " = x"
                                  + std::to_string(source) + " + "
                                  + std::to_string(offset));
                }
                break;
              default:
                break;
              }
          for (int k: e.resets)
            for (const auto& s: from[size_t(k)])
              e.copies.push_back(Copy{k, s.first, s.second});
          if (pick(2) == 0)
            {
              e.guardClock = pick(C);
              e.upper = pick(2) == 0;
              e.constant = pick(50);
            }
          text << (i ? ",\n  l" : " l") << e.src << " -> l" << e.dst << " {";
          if (e.guardClock >= 0)
            text << " guard x" << e.guardClock << (e.upper ? " < " : " > ")
                 << e.constant << ";";
          for (size_t p = 0; p < parts.size(); ++p)
            text << (p ? ", " : " assign ") << parts[p]
                 << (p + 1 == parts.size() ? ";" : "");
          text << " }";
        }
      text << ";\n}\nsystem P;";
      SCOPED_TRACE(text.str());

      // The plain rounds.
      std::vector<std::vector<B>> b(size_t(L),
                                    std::vector<B>(size_t(C), B(NB, NB)));
      for (const Edge& e: edges)
        if (e.guardClock >= 0)
          {
            int32_t& c = e.upper
                           ? b[size_t(e.src)][size_t(e.guardClock)].first
                           : b[size_t(e.src)][size_t(e.guardClock)].second;
            c = std::max(c, e.constant);
          }
      auto raise = [](int32_t& to, int32_t from, int64_t offset) {
        if (from == NB)
          return false;
        const int32_t v
          = int32_t(std::min<int64_t>(MAX, int64_t(from) + offset));
        if (v <= to)
          return false;
        to = v;
        return true;
      };
      for (bool changed = true; changed;)
        {
          changed = false;
          for (const Edge& e: edges)
            {
              std::vector<B>& src = b[size_t(e.src)];
              const std::vector<B>& dst = b[size_t(e.dst)];
              for (int k = 0; k < C; ++k)
                if (std::find(e.resets.begin(), e.resets.end(), k)
                    == e.resets.end())
                  {
                    changed
                      |= raise(src[size_t(k)].first, dst[size_t(k)].first, 0);
                    changed
                      |= raise(src[size_t(k)].second, dst[size_t(k)].second, 0);
                  }
              for (const Copy& c: e.copies)
                {
                  changed |= raise(src[size_t(c.source)].first,
                                   dst[size_t(c.target)].first, c.offset);
                  changed |= raise(src[size_t(c.source)].second,
                                   dst[size_t(c.target)].second, c.offset);
                }
            }
        }

      Model m(text.str());
      ASSERT_EQ("", m.errors);
      for (int l = 0; l < L; ++l)
        for (int k = 0; k < C; ++k)
          EXPECT_EQ(b[size_t(l)][size_t(k)], at(m, l, k))
            << "l" << l << " x" << k;
    }
}

TEST(Bounds, ModelWithoutClocks)
{
  Model m("int i;\nprocess P() { state a, b; init a; trans a -> b { guard i < "
          "3; }; }\n"
          "system P;");
  ASSERT_EQ("", m.errors);
  EXPECT_TRUE(m.ev.clockLimits.empty());
  EXPECT_EQ(1u, m.ev.clocks.dim);
  m.ev.extrapolate();
  EXPECT_EQ(8u + 4 * 1 + 4, m.layout.stateSize);
}

namespace
{
  // The constants at which y - x <= v is cut, v's values as the model
  // writes them (the first edge reads the diagonal, `decls` and `update`
  // come before it and on a second edge).
  std::vector<int32_t> diagonalConstants(const std::string& decls,
                                         const std::string& update)
  {
    Model m("clock x, y;\n" + decls
            + "\nprocess P() { state a, b; init a;\n"
              "trans a -> b { guard y - x <= v; }, b -> a { assign "
            + update + "; }; }\nsystem P;");
    EXPECT_EQ("", m.errors);
    std::vector<int32_t> out;
    for (const auto& cut: m.ev.cuts)
      if (cut.i == 1 && cut.j == 0)
        out.push_back(cut.bound);
    return out;
  }
}

// A variable that is never written keeps its initial value, one given only
// constants takes those and its initial value; one written otherwise, or
// passed to a function's reference, takes its whole range.
TEST(Bounds, DiagonalConstantsTakeTheValuesTheirVariablesHold)
{
  typedef std::vector<int32_t> V;
  V range;
  for (int32_t c = 0; c <= 59; ++c)
    range.push_back(c);
  const struct
  {
    const char* decls;
    const char* update;
    V cuts;
  } cases[] = {
    {"int[0,59] v = 30;", "x = 0", V{30}},
    {"int[0,59] v = 30;", "v = 5, v = 40", V{5, 30, 40}},
    {"const int K = 7; int[0,59] v = 30;", "v = K", V{7, 30}},
    {"int[0,59] v = 30;", "v++", range},
    {"int[0,59] v = 30; int[0,59] w;", "v = w", range},
    {"int[0,59] v = 30; void f(int[0,59] &r) { r = 1; }", "f(v)", range},
    {"int[0,59] v = 30; void f() { v = 9; }", "f()", V{9, 30}},
    // Elements: any element written at an unknown index takes the value.
    {"int[0,59] arr[3] = {1, 2, 3}; int[0,2] i = 1;\n"
     "int[0,59] v = 30;",
     "arr[i] = 8, v = arr[0]",
     range},
  };
  for (const auto& c: cases)
    {
      SCOPED_TRACE(std::string(c.decls) + " / " + c.update);
      EXPECT_EQ(c.cuts, diagonalConstants(c.decls, c.update));
    }
  // An element read at an index that never changes.
  Model m("clock x, y; int[0,59] arr[3] = {1, 2, 3}; int[0,2] i = 1;\n"
          "process P() { state s, t; init s;\n"
          "trans s -> t { guard y - x < arr[i] + arr[2]; },\n"
          "  t -> s { assign arr[0] = 9; }; }\nsystem P;");
  ASSERT_EQ("", m.errors);
  ASSERT_EQ(1u, m.ev.cuts.size());
  EXPECT_EQ(5, m.ev.cuts[0].bound);
}

// A diagonal's cuts split the zones of the locations from which it can
// still be read before its clocks are written: with x[p] reset on the way
// into req, where the process reads x[p] - x[p + 1], only there.
TEST(Bounds, CutsSplitOnlyWhereTheirDiagonalCanStillBeRead)
{
  Model m("const int N = 2;\nclock x[N];\nint id = -1;\n"
          "process P(const int[0, N - 1] pid) {\n"
          "state A, req { x[pid] <= 2 }, wait, cs; init A;\n"
          "trans A -> req { guard id == -1; assign x[pid] = 0; },\n"
          "  req -> wait { guard x[pid] - x[(pid + 1) % N] <= 5;\n"
          "                assign x[pid] = 0, id = pid; },\n"
          "  wait -> req { guard id == -1; assign x[pid] = 0; },\n"
          "  wait -> cs { guard x[pid] > 2 && id == pid; },\n"
          "  cs -> A { assign id = -1; }; }\n"
          "P0 = P(0); P1 = P(1);\nsystem P0, P1;");
  ASSERT_EQ("", m.errors);
  ASSERT_EQ(2u, m.ev.cuts.size());
  std::vector<uint32_t> live;
  for (uint16_t l0 = 0; l0 < 4; ++l0)
    for (uint16_t l1 = 0; l1 < 4; ++l1)
      {
        m.loc(0) = l0;
        m.loc(1) = l1;
        m.ev.activeCuts(live);
        std::vector<std::string> texts;
        for (uint32_t c: live)
          texts.push_back(m.ev.cutText(m.ev.cuts[c], false));
        std::vector<std::string> expected;
        if (l0 == 1)
          expected.push_back("x[pid] - x[(pid + 1) % N] <= 5");
        if (l1 == 1)
          expected.push_back("x[pid] - x[(pid + 1) % N] <= 5");
        EXPECT_EQ(expected, texts) << l0 << ", " << l1;
      }
  // The reset of the other clock asks x[p] <= 5 + 0 in req: the constant
  // the diagonal gives it anyway.
  EXPECT_EQ(std::make_pair(5, 5), m.ev.clockLimits.at(0));
}
