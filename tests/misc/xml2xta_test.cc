// The model text writer: the printed forms of declarations, templates,
// instances and the system line, and models that read back to the same
// system.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "misc/print_info_nta.hh"
#include "misc/xml2xta.hh"
#include "tests/support/print_model.hh"
#include "nta/modelreader.hh"
#include "nta/prettyprinter.hh"

using namespace NTA;

namespace
{
  std::string write(Model& m)
  {
    std::ostringstream out;
    xml2xta(out, m.system);
    return out.str();
  }

  struct WriteCase
  {
    const char* model;
    const char* expected;
  };

  TEST(ModelTextWriter, WritesTheSystemInTheNewSyntax)
  {
    const WriteCase cases[] = {
      // The global clock is never written; an invariant follows its
      // location in braces; an urgent Buchi location is in both lists;
      // default guards and assignments are left out; an uncontrollable
      // edge has its own arrow.
      {"clock x; int v = 3;\n"
       "process P() { state a {x <= 2}, b; urgent b; buchi b; init a;\n"
       "  trans a -> b { guard x > 1; }, b -u-> a { }; }\n"
       "system P;",
       "clock x; \nint v = 3; \n"
       "\nprocess P () {\nstate \n    a  {x <= 2},\n    b;\n"
       "urgent \n    b;\nbuchi \n    b;\ninit a;\n"
       "trans\n     a -> b {  guard x > 1;  },\n     b -u-> a {  };\n \n}\n"
       "\nsystem  P;"},
      // Every edge part in the order the grammar reads them; select
      // symbols without their const qualifier.
      {"chan c; int v;\n"
       "process P() { state a, b; commit b; init a;\n"
       "  trans a -> b { select i : int[0,2], j : int[1,3]; guard v < i; "
       "sync c!; assign v = i + j; }; }\n"
       "system P;",
       "chan c; \nint v; \n"
       "\nprocess P () {\nstate \n    a,\n    b;\ncommit \n    b;\ninit a;\n"
       "trans\n     a -> b {  select i: int[0,2], j: int[1,3];  guard v < i;  "
       "sync c!;  assign v = i + j;  };\n \n}\n"
       "\nsystem  P;"},
      // Parameters, locals in the order written, a template without
      // edges, instances with and without parameters of their own.
      {"int g;\n"
       "process T(const int k, int &w, int a[2]) { int n = k; clock z;\n"
       "  void h() { w = n; }\n  typedef int[0,3] R; R r;\n"
       "  state s; init s; }\n"
       "process U() { state u; init u; }\n"
       "I1 = T(1, g, g);\nI2(const int j) = T(j, g, g);\nJ = U();\n"
       "system I1, I2, J, U;",
       "int g; \n"
       "\nprocess T (const int  k,  int  &w,  int  a) {\n"
       "int n = k; \nclock z; \n\nvoid h()\n{\n   w = n;\n}\n"
       "typedef int[0,3] R;\nR r; \n"
       "state \n    s;\ninit s;\n \n}\n"
       "\nprocess U () {\nstate \n    u;\ninit u;\n \n}\n"
       "I1 = T (1,  g,  g);\nI2(const int  j) = T (j,  g,  g);\nJ = U ();\n"
       "\nsystem  I1, I2, J, U;"},
      // Dimensions as written, named types, records, initialisers.
      {"const int N = 2; typedef int[0,3] R;\n"
       "typedef struct { int a; bool b[N][2]; } S;\n"
       "R r[N][3]; S s; int q[int[1,4]]; int l[2] = { 1, 2 };\n"
       "broadcast chan bc; urgent chan uc; bool f = true; meta int m;\n"
       "urgent broadcast chan ub;\n"
       "process P() { state a; init a; } system P;",
       "const int N = 2; \ntypedef int[0,3] R;\n"
       "typedef struct\n{\nint a;\nbool b[N][2];\n} S;\n"
       "R r[N][3]; \nS s; \nint q[int[1,4]]; \nint l[2] = { 1, 2 }; \n"
       "broadcast chan bc; \nurgent chan uc; \nbool f = 1; \nmeta int m; \n"
       "urgent broadcast chan ub; \n"
       "\nprocess P () {\nstate \n    a;\ninit a;\n \n}\n"
       "\nsystem  P;"},
      // Scalar sets are written in the form they were declared in.
      {"typedef scalar[3] S; S s; scalar[2] t; int a[S];\n"
       "process P() { typedef scalar[2] L; L l; state q; init q;\n"
       "  trans q -> q { select i : S; assign a[i] = 1; }; }\n"
       "system P;",
       "typedef scalar[3] S;\nS s; \nscalar[2] t; \nint a[S]; \n"
       "\nprocess P () {\ntypedef scalar[2] L;\nL l; \nstate \n    q;\n"
       "init q;\ntrans\n     q -> q {  select i: S;  assign a[i] = 1;  };\n"
       " \n}\n\nsystem  P;"},
    };
    for (const WriteCase& c: cases)
      {
        Model m(c.model);
        EXPECT_EQ(c.expected, write(m)) << c.model;
        // What was written reads again and is written the same way.
        Model again(c.expected);
        EXPECT_EQ(c.expected, write(again)) << c.model;
      }
  }

  TEST(ModelTextWriter, SingleElements)
  {
    Model m("clock x; int v[3] = { 1, 2, 3 };\n"
            "process P() { state a {x < 1}, b; init a;\n"
            "  trans a -> b { }; }\n"
            "system P;");
    variable_t& v = m.variable("v");
    std::ostringstream out;
    visitVariable(out, v);
    printVarDecl(out, m.system.getGlobals().variables.front());
    visitVariable(out, m.system.getGlobals().variables.front());
    EXPECT_EQ("int v = { 1, 2, 3 };\n", out.str());
    EXPECT_EQ("int v[3]", handleVars(v));

    template_t& p = m.templ("P");
    out.str("");
    printState(out, p.states.front());
    printState(out, p.states.back());
    printEdge(out, p.edges.front());
    EXPECT_EQ("    a  {x < 1}    b     a -> b {  }", out.str());

    out.str("");
    printFrameNames(out, p.frame);
    symbol_t a = p.states.front().uid;
    printSymbolName(out, a);
    frame_t none;
    printFrameNames(out, none);
    EXPECT_EQ("a b a", out.str());

    // A parameter-style declaration keeps the dimensions; a symbol that
    // declares a record of its own is not written.
    Model f("void f(int &b[3][2], bool c) { }");
    frame_t params = f.function("f").body->frame;
    out.str("");
    for (uint32_t i = 0; i < params.getSize(); i++)
      {
        symbol_t s = params[static_cast<int32_t>(i)];
        printSymbolDecl(out, s);
      }
    printSymbolDecl(out, a);
    EXPECT_EQ("int &b[3][2] bool c ", out.str());
  }

  TEST(ModelTextWriter, TypeTextsOfEveryKind)
  {
    EXPECT_EQ("", handleType(type_t()));
    EXPECT_EQ("void",
              handleType(type_t::createPrimitive(Constants::VOID_TYPE)));
    EXPECT_EQ("", handleType(type_t::createPrimitive(Constants::LOCATION)));
    EXPECT_EQ("", handleArrayDecls(type_t::createPrimitive(Constants::INT)));
    EXPECT_EQ("", handleExpression(expression_t()));
    type_t ref
      = type_t::createPrimitive(Constants::BOOL).createPrefix(Constants::REF);
    EXPECT_EQ("bool", handleType(ref));
  }

  // The text of a system as every printer of this area sees it: written
  // as model text, listed by the pretty printer, and its declarations and
  // templates dumped.
  struct Views
  {
    std::string text, pretty, dump;
  };

  // A model read and type-checked through the reading entry points.
  struct CheckedModel
  {
    TimedAutomataSystem system;
    CheckedModel(const std::string& text, bool xml)
    {
      if (xml)
        EXPECT_EQ(0, parseXMLBuffer(text.c_str(), &system, true));
      else
        parseXTA(text.c_str(), &system, true);
      std::ostringstream errors;
      for (const NTA::error_t& e: system.getErrors())
        errors << e << "\n";
      EXPECT_EQ("", errors.str()) << text;
    }
  };

  Views views(TimedAutomataSystem& system)
  {
    Views v;
    std::ostringstream text;
    xml2xta(text, system);
    v.text = text.str();
    std::ostringstream pretty;
    SimplePrettyPrinter printer(pretty);
    system.accept(printer);
    v.pretty = pretty.str();
    v.dump = captureStdout([&] {
      printDeclInfo(system.getGlobals());
      printuTemplateList(system.getTemplates());
    });
    return v;
  }

  Views views(Model& m)
  {
    return views(m.system);
  }

  std::string readFile(const std::string& path)
  {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void expectSameViews(const Views& a, const Views& b, const std::string& what)
  {
    EXPECT_EQ(a.text, b.text) << what;
    EXPECT_EQ(a.pretty, b.pretty) << what;
    EXPECT_EQ(a.dump, b.dump) << what;
  }

  // Written as text, the model reads again to the same system, both as the
  // builders leave it and as the type checker completes it.
  void expectReadsBack(const std::string& text, const std::string& what)
  {
    Model first(text);
    Views a = views(first);
    Model second(a.text);
    expectSameViews(a, views(second), what);

    CheckedModel checked(text, false);
    Views c = views(checked.system);
    CheckedModel checkedAgain(c.text, false);
    expectSameViews(c, views(checkedAgain.system), what);
  }

  // Read from the XML form and written as text, the model reads again
  // from the text to the same system; returns what was written.
  std::string expectXmlReadsBackAsText(const std::string& xml,
                                       const std::string& what)
  {
    CheckedModel fromXml(xml, true);
    Views a = views(fromXml.system);
    CheckedModel fromText(a.text, false);
    expectSameViews(a, views(fromText.system), what);
    return a.text;
  }

  TEST(ModelTextWriter, WrittenModelsReadBackToTheSameSystem)
  {
    const char* models[] = {
      "const int N = 3;\nclock x, y;\nint v = 2;\nint[0,5] r[N][2];\n"
      "bool flags[2] = { true, false };\ntypedef int[1,4] small;\n"
      "typedef struct { int a; bool b[2]; } pair;\nsmall s;\npair p;\n"
      "chan c;\nurgent chan u;\nbroadcast chan bc;\nmeta int m;\n"
      "int f(int a, int &b) { int c = a; if (a > 0) { b = c; } "
      "else { b = 0; } while (c > 0) c--; "
      "for (c = 0; c < 2; c++) { b++; } return c + b; }\n"
      "void g() { { int d; d = 1; v = d; } return; }\n"
      "process P(const int k, int &w) {\n  int loc;\n  clock z;\n"
      "  void h() { loc = k; }\n"
      "  state a {x <= 3}, b, cc, d;\n  commit cc;\n  urgent d;\n"
      "  buchi b, d;\n  init a;\n"
      "  trans a -> b { select i : int[0,2]; guard x > 1 && v < N; "
      "sync c!; assign x = 0, loc = i, h(); },\n"
      "        b -u-> cc { sync c?; },\n        cc -> d { },\n"
      "        d -> a { guard z >= 1; assign w = f(1, loc); };\n}\n"
      "process Q() { state q; init q; }\n"
      "P1 = P(1, v);\nP2(const int j) = P(j, v);\nsystem P1, P2, Q;\n",
      // Nested records, arrays of records, channel qualifiers, functions
      // in templates, edges that share their source.
      "const int N = 2;\n"
      "typedef struct { int a; bool b[N][2]; struct { int c; } inner; } R;\n"
      "R rs[N];\n"
      "int[0,N] m[N][N] = { { 0, 1 }, { 2, 0 } };\n"
      "typedef int[0,N-1] id_t;\n"
      "const int K[N] = { 1, 2 };\n"
      "chan c[N];\n"
      "broadcast chan all;\n"
      "urgent broadcast chan ub;\n"
      "clock x;\n"
      "bool fl = false;\n"
      "int g(const int k) { int j = 0; for (j = 0; j < N; j++) m[j][0] = k; "
      "return K[0] * -1 + (k > 0 ? 1 : 2); }\n"
      "void h() { int i; i = 1; }\n"
      "process P(const id_t id, R &r) {\n"
      "  int loc[N];\n"
      "  meta int mm;\n"
      "  bool t(int v) { return v == id || !fl; }\n"
      "  state a {x <= 3 && r.a < 2}, b, e;\n"
      "  commit e; urgent b; buchi a, e;\n"
      "  init a;\n"
      "  trans a -> b { select s : id_t, u : int[0,3]; guard x >= 1 && t(s) && "
      "loc[s] != u; sync c[s]!; assign x = 0, loc[s] = u, r.inner.c++; },\n"
      "    b -> e { sync all?; assign m[id][0] += 1, mm = 1; },\n"
      "    -> a { guard fl == false; };\n"
      "}\n"
      "process Q() { state q; init q; trans q -> q { sync c[0]?; }, q -> q { "
      "sync c[1]?; }, q -> q { sync all!; }, q -> q { sync ub!; }; }\n"
      "P0 = P(0, rs[0]);\n"
      "P1(const id_t j) = P(j, rs[1]);\n"
      "system P0, P1, Q;\n",
      // Bounded types inside functions, loops ended by their condition,
      // assertions, and sibling blocks that declare the same name.
      "int v;\n"
      "int f(int[0,3] a) { int[0,3] r = a; do { r--; } while (r > 0); "
      "do v++; while (v < 2); assert v >= 0; "
      "{ int t = 1; v = t; } { int t = 2; { int t = 3; v = v + t; } } "
      "for (l : int[0,3]) { v = v + l; } "
      "for (l : int[1,2]) { int w = l; v = w; } return r; }\n"
      "process P() { int[0,3] z;\n"
      "  void h(int[0,3] &q) { int[2,5] k = 2; assert q < k; q = k; }\n"
      "  state a; init a; trans a -> a { assign h(z), z = f(1); }; }\n"
      "system P;\n",
    };
    for (const char* model: models)
      expectReadsBack(model, model);

    // The example models of the project, in both forms.
    const char* examples[]
      = {"buchi", "cycle", "fischer", "fischer-broken", "train-gate"};
    for (const char* name: examples)
      {
        std::string path = std::string(TMC_SOURCE_DIR) + "/examples/" + name;
        expectReadsBack(readFile(path + ".xta"), name);

        expectXmlReadsBackAsText(readFile(path + ".xml"), name);
      }
  }

  TEST(ModelTextWriter, CheckedModelsInBothFormsReadBackAsText)
  {
    const char* xml
      = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<nta>\n"
        "  <declaration>const int N = 2; clock x; int[0,3] v[N];\n"
        "typedef int[0,N-1] id_t; chan go[N]; urgent chan hurry;\n"
        "int sum(int a, int b) { return a + b; }</declaration>\n"
        "  <template><name>Worker</name>\n"
        "    <parameter>const id_t id, int &amp;count</parameter>\n"
        "    <declaration>clock y; int n = 0;</declaration>\n"
        "    <location id=\"a\"><name>idle</name>\n"
        "      <label kind=\"invariant\">y &lt;= 5</label></location>\n"
        "    <location id=\"b\"><name>busy</name><urgent/><buchi/></location>\n"
        "    <location id=\"c\"><name>done</name><committed/></location>\n"
        "    <init ref=\"a\"/>\n"
        "    <transition><source ref=\"a\"/><target ref=\"b\"/>\n"
        "      <label kind=\"select\">k : int[0,1]</label>\n"
        "      <label kind=\"guard\">y &gt;= 1 &amp;&amp; v[id] &lt; "
        "3</label>\n"
        "      <label kind=\"synchronisation\">go[id]?</label>\n"
        "      <label kind=\"assignment\">y = 0, n = sum(n, k)</label>\n"
        "    </transition>\n"
        "    <transition controllable=\"false\"><source ref=\"b\"/>"
        "<target ref=\"c\"/>\n"
        "      <label kind=\"synchronisation\">hurry!</label></transition>\n"
        "    <transition><source ref=\"c\"/><target ref=\"a\"/>\n"
        "      <label kind=\"assignment\">count = count + 1</label>"
        "</transition>\n"
        "  </template>\n"
        "  <template><name>Boss</name>\n"
        "    <location id=\"s\"><name>s</name></location><init ref=\"s\"/>\n"
        "    <transition><source ref=\"s\"/><target ref=\"s\"/>\n"
        "      <label kind=\"select\">i : id_t</label>\n"
        "      <label kind=\"synchronisation\">go[i]!</label></transition>\n"
        "    <transition><source ref=\"s\"/><target ref=\"s\"/>\n"
        "      <label kind=\"synchronisation\">hurry?</label></transition>\n"
        "  </template>\n"
        "  <system>int done = 0;\nW0 = Worker(0, done);\n"
        "W1 = Worker(1, done);\nsystem W0, W1, Boss;</system>\n"
        "</nta>\n";
    std::string text = expectXmlReadsBackAsText(xml, "xml");
    // The scope order of the system element is kept: its variable comes
    // after the templates and before the instances.
    EXPECT_NE(std::string::npos,
              text.find("\n}\nint done = 0; \nW0 = Worker (0,  done);"));
  }

  TEST(ModelTextWriterDeathTest, ScopesAndListsThatDisagreeStop)
  {
    // A variable record that its scope does not know of.
    Model m("int v;\nprocess P() { state a; init a; } system P;");
    m.system.getGlobals().variables.emplace_back();
    EXPECT_DEATH(write(m), "misc/xml2xta");
  }
}

#include "misc/xml2dot.hh"

namespace
{
  TEST(ModelPrinters, TemplateWithoutInitialLocationIsWrittenWithoutOne)
  {
    Model m("process P() { state a; init a; } system P;");
    template_t& p = m.templ("P");
    p.init = symbol_t();

    std::ostringstream text;
    printuTemplate(text, p);
    EXPECT_EQ("\nprocess P () {\nstate \n    a;\n \n}\n", text.str());

    std::ostringstream dot;
    xml2dot(dot, m.system, "");
    EXPECT_NE(std::string::npos, dot.str().find("[label=\" a\" ]; \n }\n\n}"));

    std::ostringstream pretty;
    SimplePrettyPrinter printer(pretty);
    printer.visitTemplateBefore(p);
    EXPECT_NE(std::string::npos, pretty.str().find("\nInitial location: \n"));

    std::string dump = captureStdout([&] { printuTemplateInfo(p); });
    EXPECT_NE(std::string::npos, dump.find("\ninit  ;\n"));
  }
}
