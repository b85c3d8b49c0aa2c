// The system builder: templates, location flags (committed, urgent,
// Buchi), edges and their labels, instantiations, the system line and
// priorities, driven in the order the readers report a model.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/nta/builders/harness.hh"

using namespace NTA;
using namespace NTA::Constants;

namespace
{
  typedef ParserBuilder P;
  typedef std::vector<std::string> Errors;

  // Finds a location by name and throws logic_error when the template has none, so a missing
  // location fails the test instead of yielding a bad reference.
  state_t& location(template_t& t, const char* name)
  {
    for (state_t& s: t.states)
      if (s.uid.getName() == name)
        return s;
    throw std::logic_error(name);
  }
}

TEST(SystemBuilder, LocationFlags)
{
  // Each row sets flags on location l of a template whose initial location is k; is and isNot list
  // kinds that l's type must have and must not have.
  struct
  {
    const char* what;
    std::function<void(SystemBuilder&)> flags;
    std::vector<kind_t> is;
    std::vector<kind_t> isNot;
    bool buchi;
    Errors errors;
  } cases[] = {
    {"buchi",
     [](SystemBuilder& b) { b.procBuchi("l"); },
     {BUCHI, LOCATION},
     {COMMITTED, URGENT},
     true,
     {}},
    {"committed and buchi",
     [](SystemBuilder& b) {
       // Buchi combines with committed or with urgent, but committed and urgent exclude each
       // other.
       b.procStateCommit("l");
       b.procBuchi("l");
     },
     {BUCHI, COMMITTED, LOCATION},
     {URGENT},
     true,
     {}},
    {"urgent and buchi",
     [](SystemBuilder& b) {
       b.procStateUrgent("l");
       b.procBuchi("l");
     },
     {BUCHI, URGENT, LOCATION},
     {COMMITTED},
     true,
     {}},
    {"committed then urgent",
     [](SystemBuilder& b) {
       // The second flag is refused: l keeps only the first, and the message starts with C or U
       // for the flag already set.
       b.procStateCommit("l");
       b.procStateUrgent("l");
     },
     {COMMITTED},
     {URGENT, BUCHI},
     false,
     {"C States cannot be committed and urgent at the same time"}},
    {"urgent then committed",
     [](SystemBuilder& b) {
       b.procStateUrgent("l");
       b.procStateCommit("l");
     },
     {URGENT},
     {COMMITTED},
     false,
     {"U States cannot be committed and urgent at the same time"}},
    {"buchi on a variable",
     [](SystemBuilder& b) { b.procBuchi("v"); },
     {LOCATION},
     {BUCHI},
     false,
     {"ERROR:Buchi is not the part of state"}},
    {"buchi on an unknown name",
     [](SystemBuilder& b) { b.procBuchi("nowhere"); },
     {LOCATION},
     {BUCHI},
     false,
     {"ERROR:Buchi is not the part of state"}},
    {"committed on a variable",
     [](SystemBuilder& b) { b.procStateCommit("v"); },
     {LOCATION},
     {COMMITTED},
     false,
     {"Location expected"}},
    {"initial on a variable",
     [](SystemBuilder& b) { b.procStateInit("v"); },
     {LOCATION},
     {},
     false,
     {"Location expected"}},
  };
  for (const auto& c: cases)
    {
      Harness h;
      // k is the template's first and initial location; v and then l are declared after it, and
      // the row's flags come last.
      template_t& t = h.openTemplate("P", {}, {"k"});
      h.intVar("v");
      h.b.procState("l", false);
      h.run(c.flags);
      h.b.procEnd();
      state_t& l = location(t, "l");
      for (kind_t k: c.is)
        EXPECT_TRUE(l.uid.getType().is(k)) << c.what << " " << kindName(k);
      for (kind_t k: c.isNot)
        EXPECT_FALSE(l.uid.getType().is(k)) << c.what << " " << kindName(k);
      EXPECT_EQ(c.buchi, l.isBuchi) << c.what;
      // k must never be affected by flags given to l.
      EXPECT_FALSE(location(t, "k").isBuchi) << c.what;
      EXPECT_EQ(c.errors, h.errors()) << c.what;
      // A refused procStateInit on v leaves k as the initial location.
      EXPECT_TRUE(t.init == location(t, "k").uid) << c.what;
    }
}

TEST(SystemBuilder, TemplatesAndLocations)
{
  Harness h;
  template_t& t = h.openTemplate("P", {"id"}, {"a", "b"});
  // unbound counts the one parameter id.
  EXPECT_EQ(1u, t.unbound);
  // An invariant is reported before its location.
  h.b.exprId("id");
  h.b.exprNat(1);
  h.b.exprBinary(LE);
  // true makes procState take the expression on the stack as the location's invariant.
  h.b.procState("c", true);
  // a already exists, so this is a duplicate.
  h.run([](SystemBuilder& b) { b.procState("a", false); });
  // A name with conversion characters comes out as text.
  h.b.procState("_%n%s", false);
  h.run([](SystemBuilder& b) { b.procState("_%n%s", false); });
  h.b.procStateInit("b");
  h.b.procEnd();
  EXPECT_EQ(
    (Errors{"Duplicate definition of a", "Duplicate definition of _%n%s"}),
    h.errors());
  // Six entries: a, b, c and _%n%s, plus the two duplicates, which are still added.
  EXPECT_EQ(6u, t.states.size());
  EXPECT_EQ("id <= 1", location(t, "c").invariant.toString());
  // procStateInit on b replaces a, which openTemplate set as initial.
  EXPECT_TRUE(t.init == location(t, "b").uid);
  // The template's names are out of scope after it.
  EXPECT_FALSE(h.b.isType("a"));
  h.run([](SystemBuilder& b) { b.exprId("id"); });
  EXPECT_EQ("Unknown identifier: id", h.errors().back());

  // A second template of the same name is still made.
  h.sys.clearErrors();
  // Reusing the name P reports an error, yet the template is added and the global P refers to the
  // newer one.
  h.openTemplate("P", {}, {"x"});
  h.b.procEnd();
  EXPECT_EQ(Errors{"Identifier defined multiple times"}, h.errors());
  EXPECT_EQ(2u, h.sys.getTemplates().size());
  EXPECT_TRUE(h.global("P").getData()
              == static_cast<instance_t*>(&h.sys.getTemplates().back()));
}

TEST(SystemBuilder, EdgesAndTheirLabels)
{
  Harness h;
  h.b.typeChannel(P::PREFIX_NONE);
  h.b.declVar("go", false);
  template_t& t = h.openTemplate("P", {}, {"a", "b"});
  h.b.typeClock();
  h.b.declVar("x", false);

  // a -> b { select i : int[0,2]; guard x > i; sync go!; assign x = 0; }
  h.b.procEdgeBegin("a", "b", true);
  h.b.exprNat(0);
  h.b.exprNat(2);
  h.b.typeBoundedInt(P::PREFIX_NONE);
  // The range on the type stack becomes the type of the select binding i, which the later labels
  // can use.
  h.b.procSelect("i");
  h.b.exprId("x");
  h.b.exprId("i");
  h.b.exprBinary(GT);
  h.b.procGuard();
  h.b.exprId("go");
  h.b.procSync(SYNC_SEND);
  h.b.exprId("x");
  h.b.exprNat(0);
  h.b.exprAssignment(ASSIGN);
  h.b.procUpdate();
  h.b.procEdgeEnd("a", "b");
  // b -> a without labels
  h.b.procEdgeBegin("b", "a", false);
  h.b.procEdgeEnd("b", "a");
  h.b.procEnd();
  EXPECT_TRUE(h.errors().empty());
  EXPECT_EQ(0u, h.depth());

  ASSERT_EQ(2u, t.edges.size());
  edge_t& e = t.edges.front();
  EXPECT_TRUE(e.control);
  EXPECT_EQ(&location(t, "a"), e.src);
  EXPECT_EQ(&location(t, "b"), e.dst);
  ASSERT_EQ(1u, e.select.getSize());
  EXPECT_EQ("(const (range (int) \"0\" \"2\"))",
            e.select[0].getType().toString());
  EXPECT_EQ("x > i", e.guard.toString());
  // The i in the guard resolves to the edge's select symbol.
  EXPECT_TRUE(e.guard[1].getSymbol() == e.select[0]);
  EXPECT_EQ("go!", e.sync.toString());
  EXPECT_EQ("x = 0", e.assign.toString());
  edge_t& plain = t.edges.back();
  // The second edge carries number 1.
  EXPECT_EQ(1, plain.nr);
  // An edge without labels gets guard and update printed as 1, an empty sync and no select
  // symbols.
  EXPECT_EQ("1", plain.guard.toString());
  EXPECT_EQ("1", plain.assign.toString());
  EXPECT_TRUE(plain.sync.empty());
  EXPECT_EQ(0u, plain.select.getSize());
}

TEST(SystemBuilder, SelectBindingsNeedARange)
{
  struct
  {
    const char* what;
    std::function<void(SystemBuilder&)> type;
    unsigned symbols;
    Errors errors;
  } cases[] = {
    {"int", [](SystemBuilder& b) { b.typeInt(P::PREFIX_NONE); }, 1, {}},
    {"scalar set",
     [](SystemBuilder& b) {
       b.exprNat(3);
       b.typeScalar(P::PREFIX_NONE);
     },
     1,
     {}},
    {"bool",
     [](SystemBuilder& b) { b.typeBool(P::PREFIX_NONE); },
     0,
     {"Scalar set or integer expected"}},
    {"const int",
     [](SystemBuilder& b) { b.typeInt(P::PREFIX_CONSTANT); },
     0,
     {"Range expected"}},
  };
  for (const auto& c: cases)
    {
      Harness h;
      template_t& t = h.openTemplate("P", {}, {"a"});
      h.b.procEdgeBegin("a", "a", false);
      // The type is pushed through run so that a thrown message is recorded; an accepted binding
      // is made constant, and a bool or constant int gives no symbol.
      h.run(c.type);
      h.b.procSelect("i");
      h.b.procEdgeEnd("a", "a");
      h.b.procEnd();
      EXPECT_EQ(c.symbols, t.edges.front().select.getSize()) << c.what;
      if (c.symbols)
        {
          EXPECT_TRUE(t.edges.front().select[0].getType().is(CONSTANT))
            << c.what;
        }
      EXPECT_EQ(c.errors, h.errors()) << c.what;
    }
}

TEST(SystemBuilder, LabelsOfARefusedEdgeAreDropped)
{
  struct
  {
    const char* from;
    const char* to;
    const char* error;
  } cases[] = {
    {"nowhere", "a", "No such location (source)"},
    {"a", "nowhere", "No such location (destination)"},
    {"v", "a", "No such location (source)"},
  };
  for (const auto& c: cases)
    {
      Harness h;
      template_t& t = h.openTemplate("P", {}, {"a"});
      h.intVar("v");
      h.b.procEdgeBegin("a", "a", false);
      // A first, valid edge, so leaked labels from the refused one would show on it.
      h.b.procEdgeEnd("a", "a");
      // The refused edge's labels must not reach the edge before it.
      h.b.procEdgeBegin(c.from, c.to, false);
      h.b.typeInt(P::PREFIX_NONE);
      h.b.procSelect("i");
      h.b.exprFalse();
      h.b.procGuard();
      h.b.exprId("v");
      h.b.procSync(SYNC_RECEIVE);
      h.b.exprId("v");
      h.b.exprNat(2);
      h.b.exprAssignment(ASSIGN);
      h.b.procUpdate();
      h.b.procEdgeEnd(c.from, c.to);
      // The template's scope is still open: its names resolve.
      h.b.exprId("v");
      // v still resolves, so the template's scope survived the refused edge.
      EXPECT_EQ(1u, h.depth()) << c.from;
      h.b.getExpressions().pop();
      h.b.procEnd();
      EXPECT_EQ(Errors{c.error}, h.errors()) << c.from;
      ASSERT_EQ(1u, t.edges.size()) << c.from;
      const edge_t& e = t.edges.front();
      // The first edge keeps the default labels of an edge without any.
      EXPECT_EQ("1", e.guard.toString()) << c.from;
      EXPECT_EQ("1", e.assign.toString()) << c.from;
      EXPECT_TRUE(e.sync.empty()) << c.from;
      EXPECT_EQ(0u, e.select.getSize()) << c.from;
      // After the template the global scope is back.
      EXPECT_FALSE(h.b.isType("a"));
      h.run([](SystemBuilder& b) { b.exprId("v"); });
      EXPECT_EQ("Unknown identifier: v", h.errors().back()) << c.from;
    }
}

TEST(SystemBuilder, Instantiations)
{
  struct
  {
    const char* what;
    unsigned args;
    Errors errors;
    size_t instances;
  } cases[] = {
    {"right count", 2, {}, 1},
    {"too few", 1, {"Too few arguments"}, 0},
    {"too many", 3, {"Too many arguments"}, 0},
  };
  for (const auto& c: cases)
    {
      Harness h;
      h.openTemplate("P", {"a", "b"}, {"l"});
      h.b.procEnd();
      h.b.exprNat(99); // below the arguments; must stay
      h.b.instantiationBegin("Q", 0, "P");
      // Pushes c.args arguments against P's two parameters.
      for (unsigned i = 0; i < c.args; i++)
        h.b.exprNat(i);
      h.b.instantiationEnd("Q", 0, "P", c.args);
      // A wrong count is reported and no instance is added, yet the arguments are still removed
      // and 99 stays on top.
      EXPECT_EQ(c.errors, h.errors()) << c.what;
      EXPECT_EQ(c.instances, h.sys.getInstances().size()) << c.what;
      ASSERT_EQ(1u, h.depth()) << c.what;
      EXPECT_EQ("99", h.top().toString()) << c.what;
    }

  Harness h;
  h.b.exprNat(1);
  // An unknown template name is reported; its argument is consumed and the earlier 1 remains
  // alone.
  h.b.instantiationBegin("Q", 0, "nothing");
  h.b.exprNat(1);
  h.b.instantiationEnd("Q", 0, "nothing", 1);
  EXPECT_EQ(Errors{"Not a template"}, h.errors());
  EXPECT_EQ(1u, h.depth());
  EXPECT_TRUE(h.sys.getInstances().empty());
}

TEST(SystemBuilder, PartialInstantiationKeepsParametersAndRestrictions)
{
  Harness h;
  h.constInt("K", 2);
  // P(const int n, const int m) { clock c[n]; }
  template_t& t = h.openTemplate("P", {"n", "m"}, {"l"});
  h.b.typeClock();
  h.b.exprId("n");
  h.b.typeArrayOfSize(0);
  h.b.declVar("c", false);
  h.b.procEnd();
  // Only n is restricted, because it sizes the clock array; m is not used in P.
  ASSERT_EQ(1u, t.restricted.size());
  EXPECT_EQ("n", t.restricted.begin()->getName());
  // Q(const int k) = P(K, k);
  h.b.typeInt(P::PREFIX_CONSTANT);
  h.b.declParameter("k", false);
  h.b.instantiationBegin("Q", 1, "P");
  h.b.exprId("K");
  h.b.exprId("k");
  h.b.instantiationEnd("Q", 1, "P", 2);
  EXPECT_TRUE(h.errors().empty());
  instance_t& q = h.sys.getInstances().back();
  // One parameter of Q is left unbound, while both of P's are mapped: n to K and m to k.
  EXPECT_EQ(1u, q.unbound);
  EXPECT_EQ(2u, q.arguments);
  EXPECT_EQ("K", q.mapping[t.parameters[0]].toString());
  EXPECT_EQ("k", q.mapping[t.parameters[1]].toString());
  // The restriction on n carries over to K, the argument bound to it.
  ASSERT_EQ(1u, q.restricted.size());
  EXPECT_EQ("K", q.restricted.begin()->getName());
  // The parameter k is out of scope again.
  h.run([](SystemBuilder& b) { b.exprId("k"); });
  EXPECT_EQ(Errors{"Unknown identifier: k"}, h.errors());
}

TEST(SystemBuilder, SystemLineAndPriorities)
{
  Harness h;
  h.openTemplate("P", {}, {"l"});
  h.b.procEnd();
  h.openTemplate("R", {}, {"l"});
  h.b.procEnd();
  h.intVar("v");
  h.b.typeChannel(P::PREFIX_NONE);
  h.b.declVar("c", false);
  h.b.instantiationBegin("Q", 0, "P");
  h.b.instantiationEnd("Q", 0, "P", 0);

  h.run([](SystemBuilder& b) { b.process("Q"); });
  // incProcPriority raises the priority for processes added after it, so Q stays at 0 and R gets
  // 1.
  h.b.incProcPriority();
  h.run([](SystemBuilder& b) { b.process("R"); });
  h.run([](SystemBuilder& b) { b.process("Q"); }); // now a process
  h.run([](SystemBuilder& b) { b.process("v"); });
  h.run([](SystemBuilder& b) { b.process("ghost"); });
  h.run([](SystemBuilder& b) { b.procPriority("ghost"); });
  // Q, already a process, and v are refused as non-templates; ghost is unknown both to process and
  // to procPriority.
  EXPECT_EQ((Errors{"Not a template: Q", "Not a template: v",
                    "No such process: ghost", "No such process: ghost"}),
            h.errors());
  ASSERT_EQ(2u, h.sys.getProcesses().size());
  EXPECT_EQ(0, h.sys.getProcPriority("Q"));
  EXPECT_EQ(1, h.sys.getProcPriority("R"));
  EXPECT_TRUE(h.sys.hasPriorityDeclaration());

  // c is given a channel priority, then incChanPriority and defaultChanPriority follow; the test
  // expects c at 0 and the tau priority at 1.
  h.b.exprId("c");
  h.b.chanPriority();
  h.b.incChanPriority();
  h.b.defaultChanPriority();
  // The before and after updates are taken from the stack, so done leaves it empty.
  h.b.exprId("v");
  h.b.beforeUpdate();
  h.b.exprId("v");
  h.b.exprNat(1);
  h.b.exprAssignment(ASSIGN);
  h.b.afterUpdate();
  h.b.done();
  EXPECT_EQ(0u, h.depth());
  ASSERT_EQ(1u, h.sys.getChanPriorities().size());
  EXPECT_EQ(0, h.sys.getChanPriorities().front().priority);
  EXPECT_EQ(1, h.sys.getTauPriority());
  EXPECT_EQ("v", h.sys.getBeforeUpdate().toString());
  EXPECT_EQ("v = 1", h.sys.getAfterUpdate().toString());
}

TEST(SystemBuilder, ProgressMeasuresAndTemplateDeclarations)
{
  Harness h;
  h.intVar("g");
  // false means no guard: only the measure g is on the stack.
  h.b.exprId("g");
  h.b.declProgress(false);
  template_t& t = h.openTemplate("P", {}, {"l"});
  h.intVar("v");
  h.b.typeVoid();
  h.b.declFuncBegin("f");
  h.b.declFuncEnd();
  // true takes two expressions, the guard v > 0 pushed first, then the measure v.
  h.b.exprId("v");
  h.b.exprNat(0);
  h.b.exprBinary(GT);
  h.b.exprId("v");
  h.b.declProgress(true);
  h.b.procEnd();
  EXPECT_TRUE(h.errors().empty());
  ASSERT_EQ(1u, h.sys.getGlobals().progress.size());
  EXPECT_TRUE(h.sys.getGlobals().progress.front().guard.empty());
  ASSERT_EQ(1u, t.progress.size());
  EXPECT_EQ("v > 0", t.progress.front().guard.toString());
  EXPECT_EQ("v", t.progress.front().measure.toString());
  EXPECT_EQ(1u, t.variables.size());
  EXPECT_EQ(1u, t.functions.size());
  // f is declared in the template's frame, not the global one.
  EXPECT_TRUE(t.functions.front().uid.getFrame() == t.frame);
}

TEST(SystemBuilder, ScopesRecoverWhenEndsAreNeverReported)
{
  // A reader that recovers from a syntax error may skip the report that
  // ends a function, an edge or a quantifier.
  Harness h;
  // g is global and must stay visible after the recovery.
  h.intVar("g");
  h.b.typeVoid();
  h.b.declFuncBegin("f"); // never ended
  h.b.blockBegin();
  // Opening a template while f and its block are still open closes them.
  template_t& t = h.openTemplate("P", {}, {"a", "b"});
  h.intVar("v");
  h.b.typeVoid();
  h.b.declFuncBegin("local"); // ended
  h.b.declFuncEnd();
  h.b.procEdgeBegin("a", "b", false);
  h.b.exprNat(0);
  h.b.exprNat(1);
  h.b.typeBoundedInt(P::PREFIX_NONE);
  h.b.procSelect("i"); // edge never ended
  // A new edge begins while the previous one still holds its select i.
  h.b.procEdgeBegin("b", "a", false);
  h.b.typeBool(P::PREFIX_NONE);
  // The bool range is refused here with the quantifier message; procEnd then closes the open
  // quantifier.
  h.b.exprForAllBegin("q"); // quantifier never ended
  h.b.procEnd();
  // Both edges, the variable v and the function local are kept in the template.
  EXPECT_EQ(2u, t.edges.size());
  EXPECT_EQ(1u, t.variables.size());
  EXPECT_EQ(1u, t.functions.size());
  // The second edge does not see the first edge's select binding.
  h.run([](SystemBuilder& b) { b.exprId("i"); });
  // Back in the global scope: the template's names are gone, g is there.
  h.run([](SystemBuilder& b) { b.exprId("v"); });
  // g resolves in the restored global scope and stays on the stack.
  h.b.exprId("g");
  // Ends reported after their construct was closed change nothing.
  h.b.procEnd();
  h.b.procEdgeEnd("a", "b");
  h.b.blockEnd();
  h.b.exprId("g");
  // Four entries: the placeholders for i and v, and the two g.
  EXPECT_EQ(4u, h.depth());
  EXPECT_EQ((Errors{"Quantifier must range over integer or scalar set",
                    "Unknown identifier: i", "Unknown identifier: v"}),
            h.errors());
  EXPECT_EQ(1u, h.sys.getGlobals().functions.size());
  // f is the only global function, and it has a body even though its end was never reported.
  EXPECT_NE(nullptr, h.sys.getGlobals().functions.front().body);
}
