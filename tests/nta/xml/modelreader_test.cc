// The model-reading entry points: real models in both forms read and
// type-checked, errors with their printed positions, expressions parsed
// against a system, and the builder's stacks left balanced.
#include <cstdio>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nta/modelreader.hh"
#include "nta/systembuilder.hh"
#include "nta/xmlreader.hh"

using namespace NTA;
using namespace NTA::Constants;

namespace
{
  typedef std::vector<std::string> Strings;

  // Builds the path of a sample model under the source tree. TMC_SOURCE_DIR must be defined when
  // this file is compiled, so the tests find the models wherever the build runs.
  std::string model(const std::string& name)
  {
    return std::string(TMC_SOURCE_DIR) + "/tests/e2e/models/" + name;
  }

  // Formats each finding with its stream operator. The expected texts below show this appends the
  // position, and for XML also the element path, so one string comparison checks the message and
  // where it points.
  Strings printed(const std::vector<NTA::error_t>& list)
  {
    Strings out;
    for (const NTA::error_t& e: list)
      {
        std::ostringstream s;
        s << e;
        out.push_back(s.str());
      }
    return out;
  }

  // Opens the file itself and throws if it cannot, so a missing model fails with a clear message
  // instead of looking like a parse failure. The file is closed whatever parseXTA returns, and its
  // result is passed on unchanged. The lamp model passes false for newxta, the dispatch model
  // keeps the default true.
  bool readXtaFile(const std::string& path, TimedAutomataSystem& sys,
                   bool newxta = true)
  {
    FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
      throw std::runtime_error("cannot open " + path);
    bool ok = parseXTA(f, &sys, newxta);
    std::fclose(f);
    return ok;
  }

  // Collects the location prefixes of a symbol's type in a fixed order, each with a leading space,
  // so a plain location adds nothing. For example, a buchi location gives " buchi", which becomes
  // "location 1 work buchi marked" in the summary.
  std::string flags(const symbol_t& s)
  {
    type_t t = s.getType();
    std::string out;
    if (t.is(COMMITTED))
      out += " committed";
    if (t.is(URGENT))
      out += " urgent";
    if (t.is(BUCHI))
      out += " buchi";
    return out;
  }

  // Lists a frame's symbols as " name:type". For example, a select over i gives " i:(const ...)"
  // and a template parameter gives " gap:(const (int))".
  std::string names(frame_t f)
  {
    std::string out;
    // A default frame, as on an edge without a select, gives empty text, so the summary reads
    // "select guard ...".
    if (f == frame_t())
      return out;
    for (uint32_t i = 0; i < f.getSize(); i++)
      out += " " + f[i].getName() + ":" + f[i].getType().toString();
    return out;
  }

  // Everything a reader puts into a system, as text, positions left out.
  std::string summary(TimedAutomataSystem& sys)
  {
    // The order is fixed: globals, functions, templates with their parts, processes, channel
    // priorities, then the default priority. Two readers of the same model must therefore fill the
    // system in the same order for their summaries to match.
    std::ostringstream out;
    for (variable_t& v: sys.getGlobals().variables)
      out << "var " << v.uid.getName() << " " << v.uid.getType() << " = "
          << v.expr << "\n";
    for (function_t& f: sys.getGlobals().functions)
      out << "function " << f.uid.getName() << " " << f.uid.getType() << "\n";
    for (template_t& t: sys.getTemplates())
      {
        out << "template " << t.uid.getName() << names(t.parameters) << "\n";
        for (variable_t& v: t.variables)
          out << "  var " << v.uid.getName() << " " << v.uid.getType() << " = "
              << v.expr << "\n";
        // Each location shows its number, name, prefixes, the marked flag and its invariant in
        // braces. An empty invariant prints as "{}".
        for (state_t& s: t.states)
          out << "  location " << s.locNr << " " << s.uid.getName()
              << flags(s.uid) << (s.isBuchi ? " marked" : "") << " {"
              << s.invariant << "}\n";
        out << "  init " << t.init.getName() << "\n";
        // An edge prints " uncontrollable" only when its control flag is false. The guard, sync
        // and assign print as their expressions, which are empty text when absent.
        for (edge_t& e: t.edges)
          out << "  edge " << e.nr << " " << e.src->uid.getName() << " -> "
              << e.dst->uid.getName() << (e.control ? "" : " uncontrollable")
              << " select" << names(e.select) << " guard " << e.guard
              << " sync " << e.sync << " assign " << e.assign << "\n";
      }
    // The priority is looked up by the process name, so each process's line shows the priority the
    // system holds for that name.
    for (instance_t& p: sys.getProcesses())
      out << "process " << p.uid.getName() << " priority "
          << sys.getProcPriority(p.uid.getName().c_str()) << "\n";
    for (const chan_priority_t& c: sys.getChanPriorities())
      out << "chan " << c.chan << " priority " << c.priority << "\n";
    // The priority of actions without a channel closes the summary, so a difference there also
    // breaks the comparison.
    out << "default priority " << sys.getTauPriority() << "\n";
    return out.str();
  }

  // Searches by name and throws when the name is absent, so a missing template stops the test with
  // its name instead of yielding a bad reference.
  template_t& findTemplate(TimedAutomataSystem& sys, const std::string& name)
  {
    for (template_t& t: sys.getTemplates())
      if (t.uid.getName() == name)
        return t;
    throw std::runtime_error("no template " + name);
  }
}

// Each model is read from its text file and from its XML file. Both reads must end without errors
// or warnings and give identical summaries. The substring checks make sure the summary actually
// carries the expected content, since two empty summaries would also be equal.
TEST(ModelReader, BothFormsOfAModelReadAlike)
{
  struct Case
  {
    const char* text;
    const char* xml;
    bool newxta;
    Strings parts; // what the generators read from the model
  };
  const Case cases[] = {
    {"dispatch.xta",
     "dispatch.xml",
     true,
     {"location 1 work buchi marked {x <= 5}", "location 2 rest committed {}",
      "location 0 ready buchi marked {y <= 2}", "location 1 wait urgent {}",
      "location 2 empty buchi marked {}",
      "edge 0 ready -> wait select i:(const (label id_t:(range (int) \"0\" "
      "\"N - 1\"))) guard jobs > 0 && !stats[i].busy sync take[i]!",
      "var queue (array (range (int) \"-32767\" \"32767\") (range (int) "
      "\"0\" \"3 - 1\")) = { 1, 2, 3 }",
      "process Dispatcher priority 0\nprocess W0 priority 1\n"
      "process W1 priority 1\n",
      "chan take[0] priority 0\nchan take[1] priority 1\n"
      "chan done priority 2\ndefault priority 1\n"}},
    {"lamp.ta",
     "lamp.xml",
     false,
     {"var bound (const (int)) = 5", "location 1 low {y <= 10}",
      "edge 2 low -> bright select guard y < bound && level == 1 sync press? "
      "assign level = 2",
      "template User gap:(const (int))", "location 0 idle buchi marked {}",
      "location 1 pressing committed {}",
      "process Lamp priority 0\nprocess Alice priority 0\n"}},
  };
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.text);
      TimedAutomataSystem text;
      // parseXTA answers with a bool, while parseXMLFile answers with an int that is 0 on success.
      EXPECT_TRUE(readXtaFile(model(c.text), text, c.newxta));
      EXPECT_EQ(Strings{}, printed(text.getErrors()));
      EXPECT_EQ(Strings{}, printed(text.getWarnings()));

      TimedAutomataSystem xml;
      EXPECT_EQ(0, parseXMLFile(model(c.xml).c_str(), &xml, c.newxta));
      EXPECT_EQ(Strings{}, printed(xml.getErrors()));
      EXPECT_EQ(Strings{}, printed(xml.getWarnings()));

      // The XML summary is the one searched for the parts. Since it must equal the text summary,
      // the parts hold for both.
      std::string s = summary(xml);
      EXPECT_EQ(summary(text), s);
      for (const std::string& part: c.parts)
        EXPECT_NE(std::string::npos, s.find(part)) << part << "\n" << s;
    }
}

// After parseXMLFile the expressions carry checker types. For example, the second location of
// Worker has an invariant typed INVARIANT and its second edge a guard typed GUARD. The read thus
// includes the type check.
TEST(ModelReader, CheckerCompletesTheModel)
{
  TimedAutomataSystem xml;
  EXPECT_EQ(0, parseXMLFile(model("dispatch.xml").c_str(), &xml, true));
  template_t& worker = findTemplate(xml, "Worker");
  EXPECT_EQ(INVARIANT,
            std::next(worker.states.begin())->invariant.getType().getKind());
  EXPECT_EQ(GUARD, std::next(worker.edges.begin())->guard.getType().getKind());
  // This is the last global function of the dispatch model. The check has recorded exactly one
  // changed variable for it, stats.
  function_t& record = xml.getGlobals().functions.back();
  ASSERT_EQ(1u, record.changes.size());
  EXPECT_EQ("stats", record.changes.begin()->getName());
  // The initialiser list of queue became a list typed as the array.
  variable_t& queue = xml.getGlobals().variables.back();
  EXPECT_EQ("queue", queue.uid.getName());
  EXPECT_TRUE(queue.expr.getType().is(ARRAY));
}

// Reading a text model as XML throws a runtime_error with the XML library's message, not a finding
// in the system. The system is left without errors.
TEST(ModelReader, TextModelsAreNoXml)
{
  TimedAutomataSystem sys;
  try
    {
      parseXMLFile(model("dispatch.xta").c_str(), &sys, true);
      FAIL() << "read as XML";
    }
  catch (const std::runtime_error& e)
    {
      EXPECT_STREQ("Unexpected end of XML document", e.what());
    }
  EXPECT_FALSE(sys.hasErrors());
}

// For a file that cannot be opened, parseXMLFile returns -1 and records nothing. findPosition(0)
// then throws, because no position was ever added.
TEST(ModelReader, MissingFileLeavesTheSystemUntouched)
{
  TimedAutomataSystem sys;
  EXPECT_EQ(-1, parseXMLFile("/nonexistent/dir/model.xml", &sys, true));
  EXPECT_FALSE(sys.hasErrors());
  // No position was recorded either.
  EXPECT_THROW(sys.findPosition(0), std::logic_error);
}

namespace
{
  // Every XML case shares these globals (x, n, c) and one template P in the system. This is why
  // the expected paths read /nta/template[1]/... and columns count from the start of a label's own
  // text.
  const char* XML_HEAD = "<?xml version=\"1.0\"?><nta><declaration>"
                         "clock x; int n; chan c;</declaration>";

  std::string xmlModel(const std::string& templateBody)
  {
    return std::string(XML_HEAD) + "<template><name>P</name>" + templateBody
           + "</template><system>system P;</system></nta>";
  }
}

// XML buffers return 0 even when they report errors, so their result is compared with 0. parseXTA
// returns true exactly when a case expects no error. The duplicate location case shows that the
// guard error is not reported once a duplicate stops the check. A location without identifier
// yields neither errors nor warnings.
TEST(ModelReader, ErrorsAndWarnings)
{
  struct Case
  {
    const char* what;
    bool xml;
    std::string text;
    Strings errors;
    Strings warnings;
  };
  const Case cases[] = {
    {"a type error in a guard",
     true,
     xmlModel("<location id=\"a\"><name>A</name></location><init ref=\"a\"/>"
              "<transition><source ref=\"a\"/><target ref=\"a\"/>"
              "<label kind=\"guard\">x != 3</label></transition>"),
     {"Expression of type (constraint) cannot be used as a guard in "
      "/nta/template[1]/transition[1]/label[1] at line 1 column 0 to line 1 "
      "column 6"},
     {}},
    {"an update without effect",
     false,
     "clock x; int n;\nprocess P() { state A; init A;\n"
     "trans A -> A { assign n == 1; }; }\nsystem P;",
     {},
     {"Expression does not have any effect at line 3 column 22 to line 3 "
      "column 28"}},
    {"a duplicate location stops the type check",
     true,
     xmlModel(
       "<location id=\"a\"><name>A</name></location>"
       "<location id=\"b\"><name>A</name><urgent/></location>"
       "<init ref=\"a\"/><transition><source ref=\"a\"/><target ref=\"a\"/>"
       "<label kind=\"guard\">x != 3</label></transition>"),
     {"Duplicate definition of A in /nta/template[1]/location[2] at line 1 "
      "column 0 to line 1 column 1"},
     {}},
    {"an unknown location on an edge",
     false,
     "process P() { state A; init A;\ntrans A -> B { }; }\nsystem P;",
     {"No such location (destination) at line 2 column 6 to line 2 column 12"},
     {}},
    {"a syntax error",
     false,
     "clock x;\nprocess P() { state A; init A; trans A -> A { guard x >; }; }\n"
     "system P;",
     {"syntax error, unexpected ';' at line 2 column 55 to line 2 column 56"},
     {}},
    {"a free parameter used in an array size",
     false,
     "process P(const int[0,2] n) { int a[n + 1]; state A; init A; }\n"
     "system P;",
     {"Free process parameters must not be used directly or indirectly in an "
      "array declaration. at line 1 column 10 to line 1 column 24"},
     {}},
    // The end of input has a position of its own: the end of this text.
    {"an empty model",
     false,
     "",
     {"syntax error, unexpected $end at line 1 column 0 to line 1 column 0"},
     {}},
    {"a model cut short",
     false,
     "int v;\nsystem",
     {"syntax error, unexpected $end at line 2 column 6 to line 2 column 6"},
     {}},
    // The constant prefix given to the loop variable's type is placed
    // where the type is written.
    {"a loop over booleans",
     false,
     "int v;\nvoid f() { for (l : bool) v = l; }\n"
     "process P() { state A; init A; }\nsystem P;",
     {"Scalar set or integer expected at line 2 column 20 to line 2 column "
      "24"},
     {}},
    {"a location without identifier",
     true,
     xmlModel("<location><name>A</name></location><location id=\"b\"/>"
              "<init ref=\"b\"/>"),
     {},
     {}},
  };
  for (const Case& c: cases)
    {
      SCOPED_TRACE(c.what);
      TimedAutomataSystem sys;
      if (c.xml)
        EXPECT_EQ(0, parseXMLBuffer(c.text.c_str(), &sys, true));
      else
        EXPECT_EQ(c.errors.empty(), parseXTA(c.text.c_str(), &sys, true));
      EXPECT_EQ(c.errors, printed(sys.getErrors()));
      EXPECT_EQ(c.warnings, printed(sys.getWarnings()));
    }
}

// The document goes through a SystemBuilder directly, so its state can be inspected after the
// read. Of location A's two invariants the second is kept. Location B's label "x <=" has no right
// side and leaves an empty invariant. One error is counted in all, and the invariant label on the
// transition adds none.
TEST(ModelReader, SecondInvariantLabelWins)
{
  TimedAutomataSystem sys;
  SystemBuilder builder(&sys);
  std::string doc = xmlModel(
    "<location id=\"a\"><name>A</name><label kind=\"invariant\">x &lt;= "
    "1</label>"
    "<label kind=\"invariant\">x &lt;= 2</label></location>"
    "<location id=\"b\"><name>B</name><label kind=\"invariant\">x &lt;=</label>"
    "</location><init ref=\"a\"/>"
    "<transition><source ref=\"a\"/><target ref=\"b\"/>"
    "<label kind=\"invariant\">x &lt;= 3</label></transition>");
  EXPECT_EQ(0, parseXMLBuffer(doc.c_str(), &builder, true));
  // The builder's stack of pending expressions is empty at the end, so every label, including the
  // broken one, was taken off the stack.
  EXPECT_EQ(0u, builder.getExpressions().size());
  template_t& t = sys.getTemplates().front();
  ASSERT_EQ(2u, t.states.size());
  EXPECT_EQ("x <= 2", t.states.front().invariant.toString());
  EXPECT_TRUE(t.states.back().invariant.empty());
  EXPECT_EQ(1u, sys.getErrors().size());
}

TEST(ModelReader, Expressions)
{
  TimedAutomataSystem sys;
  ASSERT_TRUE(parseXTA("clock x; int n;\nprocess P() { state A; init A; }\n"
                       "system P;",
                       &sys, true));

  expression_t gt = parseExpression("n > 2", &sys, true);
  ASSERT_FALSE(gt.empty());
  EXPECT_EQ(GT, gt.getKind());
  EXPECT_TRUE(gt.getType().is(BOOL));
  expression_t clock = parseExpression("x <= 3", &sys, true);
  EXPECT_TRUE(clock.getType().is(INVARIANT));
  EXPECT_FALSE(sys.hasErrors());

  expression_t unknown = parseExpression("z > 2", &sys, true);
  EXPECT_EQ(
    Strings{"Unknown identifier: z at line 1 column 0 to line 1 column 1"},
    printed(sys.getErrors()));

  // Errors of earlier calls skip the type check of later ones.
  expression_t bad = parseExpression("n - x", &sys, true);
  // The count stays at 1: the earlier unknown identifier keeps n - x from being checked, so its
  // type remains unknown instead of raising "Type error".
  EXPECT_EQ(1u, sys.getErrors().size());
  EXPECT_TRUE(bad.getType().unknown());

  // An empty text is reported at its own end, not in the earlier texts.
  expression_t none = parseExpression("", &sys, true);
  EXPECT_TRUE(none.empty());
  ASSERT_EQ(2u, sys.getErrors().size());
  EXPECT_EQ("syntax error, unexpected $end at line 1 column 0 to line 1 "
            "column 0",
            printed(sys.getErrors()).back());
}

// Even on a system with no declarations and no earlier text, a lone closing parenthesis yields an
// empty expression and records an error.
TEST(ModelReader, EmptyExpressionOnAFreshSystem)
{
  TimedAutomataSystem sys;
  expression_t e = parseExpression(")", &sys, true);
  EXPECT_TRUE(e.empty());
  EXPECT_TRUE(sys.hasErrors());
}
