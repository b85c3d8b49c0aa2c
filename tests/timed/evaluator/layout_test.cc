// The state layout and the declarations' numbering, storage and values.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/timed/evaluator/model.hh"

using rovozo::EvalError;
using rovozo::layout_t;
using rovozo::ModelError;

// Every case fits offVar = 2 × processes + 4 rounded up to a multiple of 4, offZone = offVar + 4 ×
// slots and stateSize = offZone + 4 × dim × dim; for three processes, 6 + 4 = 10 rounds to 12, one
// slot gives 16, and a 1 × 1 zone gives 20.
TEST(Layout, OffsetsFollowTheProcessCount)
{
  struct Case
  {
    uint32_t processes, slots, dim;
    uint32_t offVar, offZone, size;
  } cases[] = {
    {1, 2, 2, 8, 16, 32}, // locations 0, property 2, error 4, padding
    {2, 0, 1, 8, 8, 12},  // no clocks: one raw bound
    {3, 1, 1, 12, 16, 20},
    {0, 0, 1, 4, 4, 8},
  };
  for (const Case& c: cases)
    {
      layout_t l = layout_t::make(c.processes, c.slots, c.dim);
      EXPECT_EQ(c.offVar, l.offVar) << c.processes;
      EXPECT_EQ(c.offZone, l.offZone) << c.processes;
      EXPECT_EQ(c.size, l.stateSize) << c.processes;
    }
  // An oversized process count is rejected with ModelError instead of yielding a layout.
  EXPECT_THROW(layout_t::make(70000, 0, 1), ModelError);
}

TEST(Layout, DefaultValuesAndRanges)
{
  // An uninitialised bounded int starts at its lower bound when 0 lies outside its range (a at -5,
  // b at 3) and at 0 otherwise (c); an unbounded int gets [-32767, 32767] and the constant the
  // full int32 range.
  Model m("int[-5,-2] a; int[3,7] b; int[-2,4] c; bool d; int e;\n"
          "const int N = 4; meta int f = 2;\n"
          "process P() { state s; init s; }\nsystem P;");
  ASSERT_EQ("", m.errors);
  struct Case
  {
    const char* name;
    int32_t value, kind, storage, min, max;
  } cases[] = {
    {"a", -5, 1, 2, -5, -2},       {"b", 3, 1, 2, 3, 7},
    {"c", 0, 1, 2, -2, 4},         {"d", 0, 1, 2, 0, 1},
    {"e", 0, 1, 2, -32767, 32767}, {"N", 4, 1, 0, INT32_MIN, INT32_MAX},
    {"f", 2, 1, 1, -32767, 32767},
  };
  for (const Case& c: cases)
    {
      rovozo::Evaluator::VarData* v = m.ev.getVarData(-1, m.global(c.name));
      ASSERT_NE(nullptr, v) << c.name;
      EXPECT_EQ(c.value, m.value(c.name)) << c.name;
      EXPECT_EQ(c.kind, v->kind) << c.name;
      EXPECT_EQ(c.storage, v->storage) << c.name;
      EXPECT_EQ(c.min, v->min) << c.name;
      EXPECT_EQ(c.max, v->max) << c.name;
    }
  // Five state slots; the constant and the meta variable live elsewhere.
  EXPECT_EQ(5, m.ev.slotCount());
  // printVars ends each entry with "; " and marks constants with a "(CONST)" prefix.
  EXPECT_NE(std::string::npos, m.ev.printVars().find("(CONST)N=4; "));
  EXPECT_NE(std::string::npos, m.ev.printVars().find("a=-5; "));
}

TEST(Layout, ArraysAndRecordsAreFlattened)
{
  Model m("int a[3] = {1, 2, 3};\n"
          "struct { int x; int y; } r = {5, 6};\n"
          "struct { int x; int y; } rs[2];\n"
          "int b[3] = {7};\n" // shorter list: defaults after it
          "int[1,9] c[2][2] = {{1, 2}};\n"
          "int n[int[-2,2]] = {-2, -1, 0, 1, 2};\n"
          "process P() { state s; init s; }\nsystem P;");
  ASSERT_EQ("", m.errors);
  // Values are laid out in declaration order: a, r, rs (two records of two fields, all 0), b
  // padded with 0, c whose missing second row takes its lower bound 1 instead of 0, then n.
  std::vector<int32_t> expected
    = {1, 2, 3, 5, 6, 0, 0, 0, 0, 7, 0, 0, 1, 2, 1, 1, -2, -1, 0, 1, 2};
  EXPECT_EQ(expected, m.ev.initialValues);
  struct Case
  {
    const char* name;
    // offset is the first slot in initialValues and count the number of flattened slots, so each
    // offset is the previous offset plus its count (rs at 5 with 4 slots puts b at 9).
    int32_t offset, count;
  } cases[] = {{"a", 0, 3}, {"r", 3, 2},  {"rs", 5, 4},
               {"b", 9, 3}, {"c", 12, 4}, {"n", 16, 5}};
  for (const Case& c: cases)
    {
      rovozo::Evaluator::VarData* v = m.ev.getVarData(-1, m.global(c.name));
      ASSERT_NE(nullptr, v) << c.name;
      EXPECT_EQ(3, v->kind) << c.name;
      EXPECT_EQ(c.offset, v->offset) << c.name;
      EXPECT_EQ(c.count, v->count) << c.name;
    }
  // Subscripts start at the index type's lower bound.
  EXPECT_EQ(-2, m.value("n[-2]"));
  EXPECT_EQ(2, m.value("n[2]"));
  EXPECT_EQ(6, m.value("r.y"));
  EXPECT_EQ(1, m.value("c[1][0]"));
  EXPECT_NE(std::string::npos,
            m.ev.printVars().find("a[0]=1; a[1]=2; a[2]=3; "));
}

TEST(Layout, ClocksChannelsAndProcessesAreNumbered)
{
  Model m("clock x; chan c[2]; urgent chan u; broadcast chan b;\n"
          "process P() { clock y, z[2]; state s; init s; }\n"
          "Q = P(); system P, Q;");
  ASSERT_EQ("", m.errors);
  // Global clocks come first, then each process's clocks in process order, prefixed with the
  // instance name.
  std::vector<std::string> names
    = {"x", "P.y", "P.z[0]", "P.z[1]", "Q.y", "Q.z[0]", "Q.z[1]"};
  EXPECT_EQ(names, m.ev.clocks.names);
  // dim is one more than the seven named clocks.
  EXPECT_EQ(8u, m.ev.clocks.dim);
  EXPECT_EQ(4u, m.ev.channels.size());
  // Channel arrays take consecutive ids, so c occupies 0 and 1, u is 2 and b is 3.
  EXPECT_EQ(1, m.ev.resolveId(-1, m.expr("c[1]")));
  EXPECT_EQ(2, m.ev.resolveId(-1, m.expr("u")));
  EXPECT_TRUE(m.ev.isChanUrgent(2));
  EXPECT_FALSE(m.ev.isChanUrgent(0));
  EXPECT_TRUE(m.ev.isChanBcast(3));
  EXPECT_EQ(1, m.ev.resolveId(-1, m.expr("Q")));
  EXPECT_EQ(2, m.ev.instances.size());
  EXPECT_EQ("Q", m.ev.instances[1].name);
  // Inside process 1, z[1] resolves to Q.z[1], index 6 of the clock names.
  EXPECT_EQ(6, m.ev.resolveId(1, m.expr("z[1]", 1)));
}

// Property clocks are declared as globals between the model's globals and
// its processes.
TEST(Layout, AddedGlobalClocksComeBeforeProcessClocks)
{
  Model m("clock x;\nprocess P() { clock y; state s; init s; }\nsystem P;",
          false);
  ASSERT_EQ("", m.errors);
  // The steps of load are run by hand, so clocks declared between the global and the process
  // passes land between their clocks.
  m.ev.processDeclGlobals(m.sys);
  for (int i = 0; i < 2; ++i)
    {
      NTA::symbol_t s = m.sys.getGlobals().frame.addSymbol(
        "_x" + std::to_string(i),
        NTA::type_t::createPrimitive(NTA::Constants::CLOCK));
      m.ev.processSingleDecl(s, NTA::expression_t(), -1, false);
    }
  std::vector<NTA::instance_t> procs(m.sys.getProcesses().begin(),
                                     m.sys.getProcesses().end());
  m.ev.processDecl(procs);
  std::vector<std::string> names = {"x", "_x0", "_x1", "P.y"};
  EXPECT_EQ(names, m.ev.clocks.names);
  EXPECT_EQ(5u, m.ev.clocks.dim);
  // One clock limit is kept per named clock, the extra dimension not counted.
  EXPECT_EQ(4u, m.ev.clockLimits.size());
}

TEST(Layout, ParametersAndLocalsOfProcesses)
{
  Model m("int g[3] = {4, 5, 6};\n"
          "process P(const int id, int v, int &r) { int w = id * 4; state s; "
          "init s; }\n"
          "A = P(1, 7, g[1]); B = P(2, 8, g[2]); system A, B;");
  ASSERT_EQ("", m.errors);
  EXPECT_EQ(1, m.value("id", 0));
  EXPECT_EQ(2, m.value("id", 1));
  EXPECT_EQ(4, m.value("w", 0));
  EXPECT_EQ(8, m.value("w", 1));
  EXPECT_EQ(7, m.value("v", 0));
  EXPECT_EQ(8, m.value("v", 1));
  // r of process B is a reference to g[2], so writing it changes the global, while A's r still
  // reads g[1] = 5.
  m.run("r = 9", 1);
  EXPECT_EQ(9, m.value("g[2]"));
  EXPECT_EQ(5, m.value("r", 0));
  EXPECT_NE(std::string::npos, m.ev.printVars().find("A.w=4; "));
}

TEST(Layout, InitialValueOutOfRangeFails)
{
  Model m("int[0,3] a = 5;\nprocess P() { state s; init s; }\nsystem P;",
          false);
  ASSERT_EQ("", m.errors);
  // load reports the failing check on stdout before it throws, so the output is captured to be
  // checked.
  testing::internal::CaptureStdout();
  try
    {
      m.load();
      ADD_FAILURE() << "no error";
    }
  catch (const EvalError& e)
    {
      EXPECT_EQ(202, e.getCode());
      EXPECT_STREQ("Out of range variable assignment", e.what());
    }
  EXPECT_EQ("\ninRange: a = 5, out of Range",
            testing::internal::GetCapturedStdout());
}

TEST(Layout, LocationNumbersMustFitTheirSlots)
{
  Model m("process P() { state s, t; init s; }\nsystem P;", false);
  ASSERT_EQ("", m.errors);
  // Location numbers are stored as uint16_t by Model::loc, and 70000 does not fit, so load must
  // throw ModelError.
  m.templ("P").states.back().locNr = 70000;
  EXPECT_THROW(m.load(), ModelError);
}

TEST(Layout, ChannelPriorities)
{
  Model m("chan a[2], b, c;\nchan priority b < a < default;\n"
          "process P() { state s; init s; }\nsystem P;");
  ASSERT_EQ("", m.errors);
  ASSERT_EQ(4u, m.ev.channelPriority.size());
  int tau = m.sys.getTauPriority();
  // The channel ids are a[0] = 0, a[1] = 1, b = 2 and c = 3; the elements of an array share one
  // priority.
  EXPECT_EQ(m.ev.channelPriority[0], m.ev.channelPriority[1]);
  EXPECT_NE(m.ev.channelPriority[0], m.ev.channelPriority[2]);
  // A channel left out of the priority declaration takes the tau priority.
  EXPECT_EQ(tau, m.ev.channelPriority[3]);
}

// A template's channels get numbers of their own in each process, after
// the global ones, each with its kind and the default priority, which a
// priority of the global channel of the same name does not change.
TEST(Layout, ChannelsOfATemplateAreNumberedInEachProcess)
{
  Model m("chan a[2], d;\nchan priority d < default < a;\n"
          "process P(const int[0,1] i) { urgent broadcast chan d[2]; chan e;"
          " state s; init s; }\nP0 = P(0); P1 = P(1);\nsystem P0, P1;");
  ASSERT_EQ("", m.errors);
  // Three global channels (a[0], a[1], d) plus three per process (d[0], d[1], e) for two
  // processes.
  const size_t n = 3 + 2 * 3;
  ASSERT_EQ(n, m.ev.channels.size());
  ASSERT_EQ(n, m.ev.channelPriority.size());
  ASSERT_EQ(n, m.ev.urgentChannels.size());
  ASSERT_EQ(n, m.ev.broadcastChannels.size());
  const int tau = m.sys.getTauPriority();
  EXPECT_NE(tau, m.ev.channelPriority[0]);
  EXPECT_NE(tau, m.ev.channelPriority[2]);
  for (int p = 0; p < 2; ++p)
    {
      SCOPED_TRACE(p);
      const int d1 = m.ev.resolveId(p, m.expr("d[1]", p));
      const int e = m.ev.resolveId(p, m.expr("e", p));
      // Process p's channels start after the globals at 3 + 3p, so for p = 1 d[1] is 7 and e is 8.
      EXPECT_EQ(3 + 3 * p + 1, d1);
      EXPECT_EQ(3 + 3 * p + 2, e);
      EXPECT_TRUE(m.ev.isChanUrgent(d1));
      EXPECT_TRUE(m.ev.isChanBcast(d1));
      EXPECT_FALSE(m.ev.isChanUrgent(e));
      EXPECT_FALSE(m.ev.isChanBcast(e));
      // The global d is given a priority, yet the template's d keeps the tau priority.
      EXPECT_EQ(tau, m.ev.channelPriority[size_t(d1)]);
      EXPECT_EQ(tau, m.ev.channelPriority[size_t(e)]);
    }
  // At global scope d still names the global channel, id 2.
  EXPECT_EQ(2, m.ev.resolveId(-1, m.expr("d")));
}

TEST(Layout, PrintsVariablesAndZone)
{
  Model m("int a = 1; clock x;\nprocess P() { int b[2] = {3, 4}; state s; init "
          "s; }\nsystem P;");
  ASSERT_EQ("", m.errors);
  std::ostringstream out;
  // Streaming the evaluator writes the variables first and then the zone, one bound per line.
  out << m.ev;
  EXPECT_NE(std::string::npos, out.str().find("a=1; "));
  EXPECT_NE(std::string::npos, out.str().find("P.b[0]=3; P.b[1]=4; "));
  // The zone is printed as set up by clocks.initial() during load, with x at 0.
  EXPECT_NE(std::string::npos, out.str().find("\nx <= 0\t\n"));
}
