// The parsed system: construction, priorities, templates, locations,
// edges, instances, processes, the visitor walk and error recording.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nta/statement.hh"
#include "nta/system.hh"

using namespace NTA;
using namespace NTA::Constants;

namespace
{
  type_t prim(kind_t k)
  {
    return type_t::createPrimitive(k);
  }

  // Builds a root frame with one int symbol per name, in the given order. Templates and instances
  // take such a frame as their parameters.
  frame_t paramFrame(std::vector<const char*> names)
  {
    frame_t f = frame_t::createFrame();
    for (const char* n: names)
      f.addSymbol(n, prim(INT));
    return f;
  }

  // Runs f and returns the message of a TypeException it throws. It returns "" when nothing is
  // thrown. Other exception types are not caught and fail the test.
  std::string caught(std::function<void()> f)
  {
    try
      {
        f();
      }
    catch (const TypeException& e)
      {
        return e.what();
      }
    return "";
  }

  // Records the walk as text.
  struct Trace : public SystemVisitor
  {
    std::vector<std::string> log;
    // visitTemplateBefore returns this value. When it is false, the walk skips the template's
    // variables, states, edges and its visitTemplateAfter, as the second walk in VisitorWalk
    // shows.
    bool enterTemplates = true;
    void visitSystemBefore(TimedAutomataSystem*) override
    {
      log.push_back("before");
    }
    void visitSystemAfter(TimedAutomataSystem*) override
    {
      log.push_back("after");
    }
    void visitVariable(variable_t& v) override
    {
      log.push_back("var " + v.uid.getName());
    }
    bool visitTemplateBefore(template_t& t) override
    {
      log.push_back("template " + t.uid.getName());
      return enterTemplates;
    }
    void visitTemplateAfter(template_t& t) override
    {
      log.push_back("end " + t.uid.getName());
    }
    void visitState(state_t& s) override
    {
      log.push_back("state " + s.uid.getName());
    }
    void visitEdge(edge_t& e) override
    {
      // Edges carry no named uid, so the trace records them by their number.
      log.push_back("edge " + std::to_string(e.nr));
    }
    void visitInstance(instance_t& i) override
    {
      log.push_back("instance " + i.uid.getName());
    }
    void visitProcess(instance_t& p) override
    {
      log.push_back("process " + p.uid.getName());
    }
    void visitFunction(function_t& f) override
    {
      log.push_back("function " + f.uid.getName());
    }
    void visitTypeDef(symbol_t s) override
    {
      log.push_back("typedef " + s.getName());
    }
  };
}

TEST(System, FreshSystemHoldsOnlyTheGlobalClock)
{
  // A new system already holds one global symbol: a clock named "t(0)", backed by a single
  // variable with no initialiser.
  TimedAutomataSystem sys;
  frame_t g = sys.getGlobals().frame;
  ASSERT_EQ(1u, g.getSize());
  EXPECT_EQ("t(0)", g[0].getName());
  EXPECT_TRUE(g[0].getType().is(CLOCK));
  ASSERT_EQ(1u, sys.getGlobals().variables.size());
  EXPECT_TRUE(sys.getGlobals().variables.front().expr.empty());
  EXPECT_TRUE(sys.getTemplates().empty());
  EXPECT_TRUE(sys.getProcesses().empty());
  EXPECT_FALSE(sys.hasErrors());
  EXPECT_FALSE(sys.hasPriorityDeclaration());
  // With no priorities declared, the tau priority is 0.
  EXPECT_EQ(0, sys.getTauPriority());
  EXPECT_TRUE(sys.getBeforeUpdate().empty());
}

TEST(System, PrioritiesOfZeroDeclareNothing)
{
  // Zero priorities are still recorded, since the channel list holds one entry, yet they count as
  // no declaration. A non-zero process priority sets the flag, and setting the same process back
  // to 0 does not clear it. The default channel priority also becomes the tau priority, here 2.
  TimedAutomataSystem sys;
  sys.setChanPriority(expression_t::createConstant(0), 0);
  sys.setDefaultChanPriority(0);
  sys.setProcPriority("P", 0);
  EXPECT_FALSE(sys.hasPriorityDeclaration());
  EXPECT_EQ(1u, sys.getChanPriorities().size());
  sys.setProcPriority("Q", 3);
  EXPECT_TRUE(sys.hasPriorityDeclaration());
  sys.setProcPriority("Q", 0);
  EXPECT_TRUE(sys.hasPriorityDeclaration());
  EXPECT_EQ(0, sys.getProcPriority("Q"));
  sys.setDefaultChanPriority(2);
  EXPECT_EQ(2, sys.getTauPriority());
}

TEST(System, DuplicateNamesAreAddedThenReported)
{
  // The second x is added before the error is thrown. After the catch, the variables are the
  // clock, the int x and the bool x, which makes 3. Resolving x then finds the BOOL one.
  TimedAutomataSystem sys;
  declarations_t* g = &sys.getGlobals();
  sys.addVariable(g, prim(INT), "x", expression_t());
  EXPECT_EQ("Duplicate definition of identifier x", caught([&] {
              sys.addVariable(g, prim(BOOL), "x",
                              expression_t::createConstant(1));
            }));
  EXPECT_EQ(3u, g->variables.size());
  EXPECT_EQ(1, g->variables.back().expr.getValue());
  symbol_t x;
  ASSERT_TRUE(g->frame.resolve("x", x));
  EXPECT_TRUE(x.getType().is(BOOL));

  function_t* fn = nullptr;
  // On success, addFunction returns true and points fn at the function it just appended, whose
  // symbol data points back at it.
  EXPECT_TRUE(g->addFunction(prim(FUNCTION), "f", fn));
  EXPECT_TRUE(fn == &g->functions.back());
  EXPECT_TRUE(fn->uid.getData() == fn);
  // A clash with the variable x makes addFunction return false without throwing. The function list
  // still grows to 2.
  EXPECT_FALSE(g->addFunction(prim(FUNCTION), "x", fn));
  EXPECT_EQ(2u, g->functions.size());

  // A duplicate location behaves the same way: the second idle is appended with locNr 1 and then
  // reported.
  template_t& t = sys.addTemplate("P", paramFrame({}));
  t.addLocation("idle", expression_t());
  EXPECT_EQ("Duplicate definition of idle",
            caught([&] { t.addLocation("idle", expression_t()); }));
  ASSERT_EQ(2u, t.states.size());
  EXPECT_EQ(1, t.states.back().locNr);
  EXPECT_FALSE(t.states.back().isBuchi);
}

TEST(System, TemplatesLocationsAndEdges)
{
  TimedAutomataSystem sys;
  // A template with two parameters has both unbound and no arguments. It is its own templ, and its
  // frame hangs under the global frame, so its names resolve outwards to globals.
  template_t& t = sys.addTemplate("P", paramFrame({"a", "b"}));
  EXPECT_EQ(2u, t.unbound);
  EXPECT_EQ(0u, t.arguments);
  EXPECT_TRUE(t.templ == &t);
  EXPECT_EQ(2u, t.frame.getSize());
  EXPECT_TRUE(t.frame.getParent() == sys.getGlobals().frame);
  EXPECT_EQ(INSTANCE, t.uid.getType().getKind());
  EXPECT_TRUE(t.uid.getData() == static_cast<instance_t*>(&t));

  state_t& s0 = t.addLocation("s0", expression_t());
  state_t& s1 = t.addLocation("s1", expression_t::createConstant(1));
  EXPECT_EQ(0, s0.locNr);
  EXPECT_EQ(1, s1.locNr);
  EXPECT_TRUE(s1.uid.getType().is(LOCATION));
  // Edges are numbered 0, 1, 2 in the order they are added. The third argument becomes control, so
  // only edge 1 has it. Guard, assignment, sync and select start empty.
  for (int i = 0; i < 3; i++)
    {
      edge_t& e = t.addEdge(s0.uid, s1.uid, i == 1);
      EXPECT_EQ(i, e.nr);
      EXPECT_EQ(i == 1, e.control);
      EXPECT_TRUE(e.src == &s0 && e.dst == &s1);
      EXPECT_TRUE(e.guard.empty() && e.assign.empty() && e.sync.empty());
      EXPECT_TRUE(e.select == frame_t());
    }

  // The first location of a name is marked, although lookup finds the
  // second.
  t.addLocation("b1", expression_t());
  EXPECT_THROW(t.addLocation("b1", expression_t()), TypeException);
  // addBuchi reports an unknown name by printing to stdout rather than throwing, so the output is
  // captured to check the message.
  testing::internal::CaptureStdout();
  t.addBuchi("b1");
  t.addBuchi("nowhere");
  EXPECT_EQ("Buchi is not a state", testing::internal::GetCapturedStdout());
  // There are four states: s0, s1, b1 and the duplicate b1. Only the third one is marked.
  std::vector<bool> marks;
  for (const state_t& s: t.states)
    marks.push_back(s.isBuchi);
  EXPECT_EQ((std::vector<bool>{false, false, true, false}), marks);
}

TEST(System, InstancesAndProcesses)
{
  TimedAutomataSystem sys;
  template_t& t = sys.addTemplate("P", paramFrame({"a", "b"}));
  frame_t own = paramFrame({"c"});
  std::vector<expression_t> args{expression_t::createConstant(1),
                                 expression_t::createConstant(2)};
  // Two arguments bind both template parameters. mapping is keyed by the template's parameter
  // symbols and yields the argument expressions 1 and 2.
  instance_t& full = sys.addInstance("Q", t, frame_t::createFrame(), args);
  EXPECT_EQ(2u, full.arguments);
  EXPECT_EQ(0u, full.unbound);
  EXPECT_TRUE(full.templ == &t);
  ASSERT_EQ(2u, full.mapping.size());
  EXPECT_EQ(1, full.mapping[t.parameters[0]].getValue());
  EXPECT_EQ(2, full.mapping[t.parameters[1]].getValue());

  // With one argument, one parameter stays unbound. The instance's parameter frame has three
  // entries, while its type lists only c from the frame passed in.
  instance_t& partial = sys.addInstance("R", t, own, {args[0]});
  EXPECT_EQ(1u, partial.unbound);
  EXPECT_EQ(3u, partial.parameters.getSize());
  EXPECT_EQ(1u, partial.mapping.size());
  EXPECT_EQ("(instance c:(int))", partial.uid.getType().toString());

  // The fully bound instance becomes a PROCESS whose type has two parts. The partial one becomes a
  // PROCESSSET whose printed type lists its own parameter c.
  sys.addProcess(full);
  sys.addProcess(partial);
  ASSERT_EQ(2u, sys.getProcesses().size());
  const instance_t& p = sys.getProcesses().front();
  EXPECT_EQ(PROCESS, p.uid.getType().getKind());
  EXPECT_EQ(2u, p.uid.getType().size());
  EXPECT_TRUE(p.uid.getData() == &p);
  EXPECT_EQ(PROCESSSET, sys.getProcesses().back().uid.getType().getKind());
  EXPECT_EQ("(type(660) c:(int))",
            sys.getProcesses().back().uid.getType().toString());
  // Resolving Q in the global frame yields the process entry's uid.
  symbol_t q;
  ASSERT_TRUE(sys.getGlobals().frame.resolve("Q", q));
  EXPECT_TRUE(q == p.uid);
}

TEST(System, VisitorWalk)
{
  TimedAutomataSystem sys;
  declarations_t* g = &sys.getGlobals();
  // The system gets one item of each visited kind. The progress measure and the URGENT prefix on
  // l1 leave no line in the trace.
  g->frame.addSymbol("T", type_t::createTypeDef("T", prim(INT)));
  sys.addVariable(g, type_t::createArray(prim(CHANNEL), prim(INT)), "c",
                  expression_t());
  function_t* fn;
  g->addFunction(type_t::createFunction(prim(VOID_TYPE), {}, {}), "f", fn);
  template_t& t = sys.addTemplate("P", paramFrame({"a"}));
  sys.addVariable(&t, prim(CLOCK), "x", expression_t());
  state_t& l1 = t.addLocation("l1", expression_t());
  state_t& l0 = t.addLocation("l0", expression_t());
  l1.uid.setType(l1.uid.getType().createPrefix(URGENT));
  t.addEdge(l1.uid, l0.uid, false);
  sys.addProgressMeasure(g, expression_t(), expression_t::createConstant(1));
  std::vector<expression_t> args{expression_t::createConstant(1)};
  instance_t& i = sys.addInstance("I", t, frame_t::createFrame(), args);
  sys.addProcess(i);

  Trace trace;
  sys.accept(trace);
  // Order of the walk: globals first (the clock, the typedef, c, f), then each template with its
  // variables, states in the order added (l1 before l0), edges and end. Instances follow, starting
  // with the template P itself and then I, and processes come last.
  EXPECT_EQ((std::vector<std::string>{
              "before", "var t(0)", "typedef T", "var c", "function f",
              "template P", "var x", "state l1", "state l0", "edge 0", "end P",
              "instance P", "instance I", "process I", "after"}),
            trace.log);

  Trace closed;
  closed.enterTemplates = false;
  sys.accept(closed);
  EXPECT_EQ((std::vector<std::string>{
              "before", "var t(0)", "typedef T", "var c", "function f",
              "template P", "instance P", "instance I", "process I", "after"}),
            closed.log);
}

TEST(System, ErrorsAndWarningsResolveTheirPositions)
{
  TimedAutomataSystem sys;
  // addError needs at least one recorded position. Before any exists it throws logic_error and
  // records nothing.
  EXPECT_THROW(sys.addError(position_t(0, 1), "early"), std::logic_error);
  EXPECT_FALSE(sys.hasErrors());
  sys.addPosition(3, 0, 1, "/nta/template[1]");
  sys.addPosition(20, 17, 2, "/nta/template[1]");
  sys.addError(position_t(5, 22), "bad");
  sys.addWarning(position_t(4, 4), "odd");
  ASSERT_TRUE(sys.hasErrors());
  std::ostringstream out;
  out << sys.getErrors()[0];
  EXPECT_EQ("bad in /nta/template[1] at line 1 column 2 to line 2 column 2",
            out.str());
  EXPECT_EQ(2u, sys.findPosition(25).line);
  // clearErrors leaves warnings in place, and they are cleared separately.
  sys.clearErrors();
  EXPECT_FALSE(sys.hasErrors());
  EXPECT_TRUE(sys.hasWarnings());
  sys.clearWarnings();
  EXPECT_FALSE(sys.hasWarnings());
}
