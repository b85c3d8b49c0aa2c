// The pretty printer: functions with their statements, declarations and
// type texts, and the summaries of templates, locations and edges.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/print_model.hh"
#include "nta/prettyprinter.hh"
#include "nta/statement.hh"

using namespace NTA;

namespace
{
  std::string printFunction(Model& m, const char* name)
  {
    std::ostringstream out;
    SimplePrettyPrinter printer(out);
    printer.visitFunction(m.function(name));
    return out.str();
  }

  struct FunctionCase
  {
    const char* model;
    const char* expected;
  };

  TEST(PrettyPrinterFunctions, StatementsPrintIndentedInBraces)
  {
    const FunctionCase cases[] = {
      // No parameters: the head closes on the same line.
      {"void f() { }", "\nvoid f()\n{\n}\n"},
      // A reference to an array: "&" before the name, the index type of
      // the referenced array after it, the element type before.
      {"void f(int &b[3], bool c) { b[0] = 1; }",
       "\nvoid f(int &b[int[\"0\",\"3 - 1\"]], bool c)\n{\n   b[0] = 1;\n}\n"},
      // Then- and else-branch one level deeper, each in its braces.
      {"int v; void f(bool c) { if (c) { v = 1; } else v = 2; }",
       "\nvoid f(bool c)\n{\n   if (c)\n   {\n      v = 1;\n   } else\n"
       "   {\n      v = 2;\n   }\n}\n"},
      {"int v; void f() { if (v > 0) v--; }",
       "\nvoid f()\n{\n   if (v > 0)\n   {\n      v--;\n   }\n}\n"},
      // Loops; the body of an iteration stays at the level of its braces.
      {"int v; void f() { while (v < 3) { v++; } "
       "for (v = 0; v < 2; v++) v += 2; }",
       "\nvoid f()\n{\n   while (v < 3)\n   {\n      v++;\n   }\n"
       "   for(v = 0 ; v < 2 ; v++)\n   {\n      v += 2;\n   }\n}\n"},
      {"int v; void f() { for (j : int[0,2]) { v += j; } }",
       "\nvoid f()\n{\n   for(j : const int[\"0\",\"2\"])\n   {\n   v += j;\n"
       "   }\n}\n"},
      {"int v; void f() { do { v--; } while (v > 0); }",
       "\nvoid f()\n{\n   do\n   {\n      v--;\n   } while (v > 0)\n}\n"},
      // An assert has no semicolon; a bare return has an empty value.
      {"int v; void f() { assert v == 0; return; }",
       "\nvoid f()\n{\n   assert v == 0\n   return ;\n}\n"},
      {"int f(int a) { return a + 1; }",
       "\nint f(int a)\n{\n   return a + 1;\n}\n"},
      // A nested block: its locals first, then its statements, without
      // braces or indentation of its own.
      {"int v; void f() { v = 0; { int d = 2; v = d; } }",
       "\nvoid f()\n{\n   v = 0;\n   int d = 2;\n   v = d;\n}\n"},
      // A local record at level 1: fields at level 2, the brace at level 1.
      {"void f() { struct { int a; bool b[2]; } s; s.a = 1; }",
       "\nvoid f()\n{\n   struct{\n      int a;\n"
       "      bool b[int[\"0\",\"2 - 1\"]];\n   } s;\n   s.a = 1;\n}\n"},
      // A type named inside a body is no parameter.
      {"void f(int a) { typedef int T; T t; t = a; }",
       "\nvoid f(int a)\n{\n   T t;\n   t = a;\n}\n"},
    };
    for (const FunctionCase& c: cases)
      {
        Model m(c.model);
        EXPECT_EQ(c.expected, printFunction(m, "f")) << c.model;
      }
  }

  TEST(PrettyPrinterFunctions, StatementsTheTextFormCannotSpell)
  {
    // Break, continue and switch statements are made by hand: the text
    // form has no words for them.
    Model m("int v; void f() { v = 1; }");
    function_t& f = m.function("f");
    BlockStatement* body = f.body;
    body->push_stat(new BreakStatement());
    body->push_stat(new ContinueStatement());
    body->push_stat(new EmptyStatement());
    SwitchStatement* sw
      = new SwitchStatement(body->frame, expression_t::createConstant(1));
    CaseStatement* cs
      = new CaseStatement(body->frame, expression_t::createConstant(2));
    cs->push_stat(new BreakStatement());
    sw->push_stat(cs);
    sw->push_stat(new DefaultStatement(body->frame));
    body->push_stat(sw);
    body->push_stat(new ForStatement(expression_t(), expression_t(),
                                     expression_t(), new ReturnStatement()));
    EXPECT_EQ("\nvoid f()\n{\n   v = 1;\n   break;\n   continue;\n"
              "   for( ;  ; )\n   {\n      return ;\n   }\n}\n",
              printFunction(m, "f"));
  }

  struct DeclCase
  {
    const char* model;
    const char* variable;
    const char* expected;
  };

  TEST(PrettyPrinterDeclarations, VariablesPrintTypeNameDimensionsAndValue)
  {
    const DeclCase cases[] = {
      {"int v;", "v", "int v;\n"},
      {"int[0,5] r = 2;", "r", "int[\"0\",\"5\"] r = 2;\n"},
      {"int[-32767,32767] d;", "d", "int d;\n"},
      {"const int N = 3;", "N", "const int N = 3;\n"},
      {"bool b[2][3];", "b",
       "bool b[int[\"0\",\"2 - 1\"]][int[\"0\",\"3 - 1\"]];\n"},
      {"clock x;", "x", "clock x;\n"},
      {"chan c;", "c", "chan c;\n"},
      {"urgent chan u;", "u", "urgent chan u;\n"},
      {"broadcast chan c;", "c", "broadcast chan c;\n"},
      {"int a[2] = { 1, 2 };", "a",
       "int a[int[\"0\",\"2 - 1\"]] = { 1, 2 };\n"},
      // A named type prints its name; a named array has no suffix.
      {"typedef int[1,4] S; S s;", "s", "S s;\n"},
      {"typedef int Pair[2]; Pair a;", "a", "Pair a;\n"},
      {"struct { int a; bool b; } r;", "r",
       "struct{\n   int a;\n   bool b;\n} r;\n"},
    };
    for (const DeclCase& c: cases)
      {
        Model m(c.model);
        std::ostringstream out;
        SimplePrettyPrinter printer(out);
        printer.visitVariable(m.variable(c.variable));
        EXPECT_EQ(c.expected, out.str()) << c.model;
      }
  }

  TEST(PrettyPrinterDeclarations, TypeDefinitionsAndOtherKinds)
  {
    Model m("typedef int[1,4] S;\n"
            "process P() { state a; commit a; init a; } system P;");
    std::ostringstream out;
    SimplePrettyPrinter printer(out);
    symbol_t s;
    m.system.getGlobals().frame.resolve("S", s);
    printer.visitTypeDef(s);
    EXPECT_EQ("typedef int[\"1\",\"4\"] S\n", out.str());
    // Kinds without a written form show their structural text.
    type_t loc = m.templ("P").states.front().uid.getType();
    EXPECT_EQ("(committed (location))", printer.handleType(loc));
    EXPECT_EQ("unknown", printer.handleType(type_t()));
    EXPECT_EQ("", printer.handleArrayDecls(type_t()));
    EXPECT_EQ("", printer.handleExpression(expression_t()));
  }

  TEST(PrettyPrinterSummaries, TemplatesLocationsEdgesAndProgress)
  {
    Model m("clock x; chan c; int v;\n"
            "process P(const int k) { int w; void h() { w = k; }\n"
            "  state a {x <= 3}, b; init a;\n"
            "  trans a -> b { select i : int[0,2]; guard x > 1; sync c!; "
            "assign w = i; },\n"
            "  b -u-> a { };\n}\n"
            "process Q() { state q; init q; }\n"
            "system P, Q;");
    template_t& p = m.templ("P");
    // Progress measures are given by hand: the template text has none.
    symbol_t w;
    p.frame.resolve("w", w);
    expression_t wid = expression_t::createIdentifier(w);
    m.system.addProgressMeasure(&p, wid, wid);
    m.system.addProgressMeasure(
      &p, expression_t(),
      expression_t::createBinary(Constants::PLUS, wid,
                                 expression_t::createConstant(1)));

    std::ostringstream out;
    SimplePrettyPrinter printer(out);
    EXPECT_TRUE(printer.visitTemplateBefore(p));
    EXPECT_EQ("----------------------------P"
              "-------------------------------------------\n"
              "Number of arguments: 0\nInitial location: a\n"
              "Progresses:\n     w\n     w\n     \n     w + 1\n"
              "Edges:\n     a-->b\n     b-->a\n"
              "Functions declared:\n     h\n"
              "States declared:\n     a\n     b\n"
              "Variables declared:\n     w\n"
                + std::string(70, '-') + "\n",
              out.str());

    out.str("");
    EXPECT_TRUE(printer.visitTemplateBefore(m.templ("Q")));
    EXPECT_EQ("----------------------------Q"
              "-------------------------------------------\n"
              "Number of arguments: 0\nInitial location: q\nProgresses:\n"
              "Edges:\nFunctions declared:\nStates declared:\n     q\n"
              "Variables declared:\n"
                + std::string(70, '-') + "\n",
              out.str());

    out.str("");
    printer.visitState(p.states.front());
    EXPECT_EQ("-------------------state 0----------------\na\nCostrate: \n"
              "Invariant: x <= 3\n",
              out.str());

    out.str("");
    printer.visitEdge(p.edges.front());
    printer.visitEdge(p.edges.back());
    EXPECT_EQ("-------------------edge 0---------------------\n"
              "start--|guard|--|assign|--|sync|-->end\nControl\n"
              "Select: i: const int[\"0\",\"2\"]\n"
              "a--|x > 1|--|w = i|--|c!|-->b\n\n\n"
              "-------------------edge 1---------------------\n"
              "start--|guard|--|assign|--|sync|-->end\nNot Control\n"
              "b--|1|--|1|--||-->a\n\n\n",
              out.str());

    // An edge without any label keeps every separator.
    out.str("");
    edge_t bare = p.edges.back();
    bare.guard = bare.assign = expression_t();
    printer.visitEdge(bare);
    EXPECT_NE(std::string::npos, out.str().find("\nb--||--||--||-->a\n"));

    out.str("");
    progress_t measure{wid, expression_t()};
    printer.visitProgressMeasure(measure);
    EXPECT_EQ("Progress measure | Guard:w measure: ;\n", out.str());
  }

  TEST(PrettyPrinterSummaries, WholeSystemLeavesTheLevelWhereItWas)
  {
    Model m("int v; void f() { if (v > 0) { while (v > 0) v--; } }\n"
            "process P() { int w; state a; init a; } system P;");
    std::ostringstream out;
    SimplePrettyPrinter printer(out);
    m.system.accept(printer);
    // After the nested function body the template's variable is written
    // at level 0 again.
    EXPECT_NE(std::string::npos,
              out.str().find("-----\nint w;\n-------------------state 0"));
    EXPECT_EQ(0u, out.str().find("clock t(0);\nint v;\n\nvoid f()\n"));
  }
}
