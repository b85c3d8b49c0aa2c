// Whole runs of tmc on small models that use channel arrays, records with
// fields of different ranges and disjunctive guards, each model written
// once and run in both model forms; and the refusal of the constructs of
// other tools that tmc does not read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/model_forms.hh"
#include "tests/support/run_program.hh"
#include "tests/support/temp_dir.hh"

using tmc_test::run_program;
using tmc_test::tmc_path;

namespace
{
  using namespace tmc_test::forms;

  // Replaces every occurrence of from by to.
  std::string replaced(std::string s, const std::string& from,
                       const std::string& to)
  {
    for (size_t at = s.find(from); at != std::string::npos;
         at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
    return s;
  }

  model with_channel(model m, const std::string& from, const std::string& to)
  {
    m.declarations = replaced(m.declarations, from, to);
    for (automaton& a: m.templates)
      for (edge& e: a.edges)
        e.sync = replaced(e.sync, from, to);
    return m;
  }

  // S sends twice on c[1]; each of R1 and R2 takes one message.  A
  // broadcast reaches both receivers at once, and the second one, which
  // no receiver awaits, does not block.
  model broadcast_model()
  {
    return model{
      "broadcast chan c[2];",
      {automaton{"S",
                 {{"a", ""}, {"b", ""}},
                 {{"a", "b", "", "c[1]!", ""}, {"b", "b", "", "c[1]!", ""}}},
       automaton{
         "R", {{"w", ""}, {"got", ""}}, {{"w", "got", "", "c[1]?", ""}}}},
      "R1 = R(); R2 = R();\nsystem S, R1, R2;"};
  }

  // While the synchronisation on u[0] is enabled time cannot pass, so the
  // edge to `late` (after 1 time unit) is never taken.
  model urgent_model()
  {
    return model{
      "urgent chan u[1];\nclock x;",
      {automaton{"S",
                 {{"a", ""}, {"b", ""}, {"late", ""}},
                 {{"a", "b", "", "u[0]!", ""},
                  {"a", "late", "x > 1", "", ""},
                  {"b", "b", "", "", ""},
                  {"late", "late", "", "", ""}}},
       automaton{"R",
                 {{"w", ""}, {"got", ""}},
                 {{"w", "got", "", "u[0]?", ""}, {"got", "got", "", "", ""}}}},
      "system S, R;"};
  }

  // An urgent broadcast without receivers: never blocked, and time
  // cannot pass while it is enabled.
  model urgent_broadcast_model()
  {
    return model{"urgent broadcast chan ub[3];\nclock x;",
                 {automaton{"S",
                            {{"a", ""}, {"b", ""}, {"late", ""}},
                            {{"a", "b", "", "ub[2]!", ""},
                             {"a", "late", "x > 1", "", ""},
                             {"b", "b", "", "", ""},
                             {"late", "late", "", "", ""}}}},
                 "system S;"};
  }

  struct channel_case
  {
    const char* name;
    model array;
    const char* element; // the channel element the model uses
    const char* scalar;  // its scalar twin
    const char *declaration, *twin_declaration;
    std::string property;
    const std::string* verdict;
  };

  // An array of urgent or broadcast channels behaves as its scalar twin:
  // same verdicts, same numbers of states and transitions.
  TEST(Constructs, ChannelArraysBehaveAsTheirScalarTwins)
  {
    const channel_case cases[] = {
      {"broadcast reaches every receiver", broadcast_model(), "c[1]", "c1",
       "chan c[2]", "chan c1", "-Exists <> (\"S.b\" && \"R1.w\")",
       &no_accepting_path},
      {"broadcast never blocks", broadcast_model(), "c[1]", "c1", "chan c[2]",
       "chan c1", "-Exists []<> \"S.b\"", &accepting_path},
      {"urgent stops time", urgent_model(), "u[0]", "u0", "chan u[1]",
       "chan u0", "-Exists <> \"S.late\"", &no_accepting_path},
      {"urgent may synchronise", urgent_model(), "u[0]", "u0", "chan u[1]",
       "chan u0", "-Exists <> \"S.b\"", &accepting_path},
      {"urgent broadcast stops time", urgent_broadcast_model(), "ub[2]", "ub",
       "chan ub[3]", "chan ub", "-Exists <> \"S.late\"", &no_accepting_path},
      {"urgent broadcast never blocks", urgent_broadcast_model(), "ub[2]", "ub",
       "chan ub[3]", "chan ub", "-Exists <> \"S.b\"", &accepting_path},
    };
    for (const channel_case& c: cases)
      {
        SCOPED_TRACE(c.name);
        model twin = with_channel(with_channel(c.array, c.element, c.scalar),
                                  c.declaration, c.twin_declaration);
        outcome array = run_both(c.array, c.property);
        outcome scalar = run_both(twin, c.property);
        EXPECT_EQ(array.status, 0) << array.output;
        EXPECT_EQ(array.verdict, *c.verdict) << array.output;
        EXPECT_EQ(scalar.verdict, *c.verdict) << scalar.output;
        EXPECT_EQ(array.states, scalar.states);
        EXPECT_EQ(array.transitions, scalar.transitions);
      }
  }

  // Records whose fields have ranges of their own, nested records and
  // arrays of records: a guard reads every default, the update assigns.
  model record_model(const std::string& assignment)
  {
    return model{
      "typedef struct { bool busy; int[0,10] lo; int[-1,5] count; } S;\n"
      "S st;\nS ps[2];\n"
      "struct { int[0,3] a; struct { int[-2,2] b; int[7,9] c[2]; } in; } n;\n"
      "void setCount(S &s, int v) { s.count = v; }\n"
      "int viaLocal(int v) { S l; l.count = v; return l.count; }",
      {automaton{"P",
                 {{"a", ""}, {"b", ""}},
                 {{"a", "b",
                   "n.in.c[0] == 7 && n.in.c[1] == 7 && st.count == 0"
                   " && ps[1].lo == 0 && n.in.b == 0",
                   "", assignment},
                  {"b", "b", "", "", ""}}}},
      "system P;"};
  }

  TEST(Constructs, RecordFieldsKeepTheirOwnRanges)
  {
    const struct
    {
      const char* assignment;
      int status;
    } cases[] = {
      {"st.count = -1", 0},
      {"st.count = 5", 0},
      {"st.count = -2", 202},
      {"st.count = 6", 202},
      {"st.lo = 0", 0},
      {"st.lo = 10", 0},
      {"st.lo = 11", 202},
      {"st.busy = 1", 0},
      {"st.busy = 2", 202},
      {"ps[1].count = -1", 0},
      {"ps[1].count = 6", 202},
      {"ps[0].lo = 10", 0},
      {"ps[0].lo = -1", 202},
      {"n.a = 3", 0},
      {"n.a = 4", 202},
      {"n.in.b = -2", 0},
      {"n.in.b = -3", 202},
      {"n.in.c[1] = 9", 0},
      {"n.in.c[1] = 7", 0},
      {"n.in.c[1] = 6", 202},
      {"n.in.c[0] = 10", 202},
      // Through a reference parameter and through a local record.
      {"setCount(st, -1)", 0},
      {"setCount(ps[1], 6)", 202},
      {"st.lo = viaLocal(-1) + 1", 0},
      {"st.lo = viaLocal(-2) + 2", 202},
      // A whole record copied keeps each field in its range.
      {"ps[0] = st", 0},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.assignment);
        outcome o
          = run_both(record_model(c.assignment), "-Exists []<> \"P.b\"");
        EXPECT_EQ(o.status, c.status) << o.output;
        if (c.status == 0)
          {
            EXPECT_EQ(o.verdict, accepting_path) << o.output;
          }
      }
  }

  // The guard of the step from a to c, with b starting false or true; c
  // loops while its guard allows.
  model disjunction_model(const std::string& guard, bool b,
                          const std::string& loop,
                          const std::string& invariant = "")
  {
    return model{
      std::string("bool b = ") + (b ? "true" : "false") + ";\nclock x;",
      {automaton{"P",
                 {{"a", invariant}, {"c", ""}},
                 {{"a", "c", guard, "", ""}, {"c", "c", loop, "", ""}}}},
      "system P;"};
  }

  // Either order of a disjunctive guard; c may loop only before 1 time
  // unit, so a bound that constrains the zone where it should not shows.
  TEST(Constructs, DisjunctionsAreTheSameInBothOrders)
  {
    const struct
    {
      const char *guard, *swapped;
      bool b;
      const std::string* verdict; // of -Exists []<> "P.c"
    } cases[] = {
      {"!b || (x > 1 && b)", "(x > 1 && b) || !b", false, &accepting_path},
      {"!b || (x > 1 && b)", "(x > 1 && b) || !b", true, &no_accepting_path},
      {"b || x > 1", "x > 1 || b", false, &no_accepting_path},
      {"b || x > 1", "x > 1 || b", true, &accepting_path},
      {"b || x >= 1 && x <= 3", "x >= 1 && x <= 3 || b", false,
       &no_accepting_path},
      {"!b || x == 0", "x == 0 || !b", true, &accepting_path},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(std::string(c.guard) + (c.b ? ", b" : ", !b"));
        outcome one = run_both(disjunction_model(c.guard, c.b, "x < 1"),
                               "-Exists []<> \"P.c\"");
        outcome other = run_both(disjunction_model(c.swapped, c.b, "x < 1"),
                                 "-Exists []<> \"P.c\"");
        EXPECT_EQ(one.status, 0) << one.output;
        EXPECT_EQ(other.status, 0) << other.output;
        EXPECT_EQ(one.verdict, *c.verdict) << one.output;
        EXPECT_EQ(other.verdict, *c.verdict) << other.output;
        EXPECT_EQ(one.states, other.states);
        EXPECT_EQ(one.transitions, other.transitions);
      }
  }

  // An invariant with a disjunction, in either order: with b the process
  // may stay in a for ever, without it a must be left by time 2.
  TEST(Constructs, DisjunctiveInvariantsInBothOrders)
  {
    for (const char* invariant: {"b || x <= 2", "x <= 2 || b"})
      for (bool b: {false, true})
        {
          SCOPED_TRACE(std::string(invariant) + (b ? ", b" : ", !b"));
          outcome o = run_both(disjunction_model("x > 3", b, "", invariant),
                               "-Exists []<> \"P.c\"");
          EXPECT_EQ(o.status, 0) << o.output;
          EXPECT_EQ(o.verdict, b ? accepting_path : no_accepting_path)
            << o.output;
        }
  }

  // P toggles one value on each of its two steps.  Kept in the state the
  // values double the states; kept out of it, as meta values are, the
  // locations alone tell the states apart.
  model meta_model(const std::string& declarations, const std::string& first,
                   const std::string& second)
  {
    return model{declarations,
                 {automaton{"P",
                            {{"a", ""}, {"b", ""}},
                            {{"a", "b", "", "", first + " = 1 - " + first},
                             {"b", "a", "", "", second + " = 1 - " + second}}}},
                 "system P;"};
  }

  // Arrays of meta values, and arrays of meta records, stay out of the
  // state as scalar metas do: same counts as a twin with scalar metas, and
  // fewer than the same model without the prefix.
  TEST(Constructs, MetaArraysStayOutOfTheState)
  {
    const struct
    {
      const char* name;
      const char *declaration, *first, *second;
      const char *twin_declaration, *twin_first, *twin_second;
      const char* stored_declaration; // the same without meta
    } cases[] = {
      {"array", "meta int m[2];", "m[0]", "m[1]", "meta int m0, m1;", "m0",
       "m1", "int m[2];"},
      {"array of arrays", "meta int[0,1] g[2][2];", "g[0][1]", "g[1][0]",
       "meta int[0,1] g01, g10;", "g01", "g10", "int[0,1] g[2][2];"},
      {"array of records", "meta struct { int a; bool f; } r[2];", "r[0].a",
       "r[1].a", "meta struct { int a; bool f; } r0, r1;", "r0.a", "r1.a",
       "struct { int a; bool f; } r[2];"},
      {"meta record", "meta struct { int a; int b; } r;", "r.a", "r.b",
       "meta int ra, rb;", "ra", "rb", "struct { int a; int b; } r;"},
      {"named meta element", "typedef meta int M;\nM m[2];", "m[0]", "m[1]",
       "typedef meta int M;\nM m0, m1;", "m0", "m1", "int m[2];"},
    };
    const std::string property = "-Exists <> (\"P.a\" && \"P.b\")";
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.name);
        outcome meta
          = run_both(meta_model(c.declaration, c.first, c.second), property);
        outcome twin = run_both(
          meta_model(c.twin_declaration, c.twin_first, c.twin_second),
          property);
        outcome stored = run_both(
          meta_model(c.stored_declaration, c.first, c.second), property);
        EXPECT_EQ(meta.status, 0) << meta.output;
        EXPECT_EQ(meta.verdict, no_accepting_path) << meta.output;
        EXPECT_EQ(twin.verdict, no_accepting_path) << twin.output;
        EXPECT_EQ(meta.states, twin.states);
        EXPECT_EQ(meta.transitions, twin.transitions);
        EXPECT_LT(meta.states, stored.states);
      }
  }

  // P enters c with x and y reset at once (so x - y == 0 there) or with y
  // reset after x > 1 (so x - y > 1); the edges from c to b carry the
  // given guards, and b loops.
  model disequality_model(bool apart, const std::vector<std::string>& guards,
                          const std::string& invariant = "")
  {
    automaton p{
      "P",
      {{"a", ""}, {"c", invariant}, {"b", ""}},
      {{"a", "c", apart ? "x > 1" : "", "", apart ? "y = 0" : "x = 0, y = 0"},
       {"b", "b", "", "", ""}}};
    for (const std::string& g: guards)
      p.edges.push_back({"c", "b", g, "", ""});
    return model{"clock x, y;", {p}, "system P;"};
  }

  // A clock disequality is not convex: like x != 3 it is refused where a
  // guard or an invariant stands, with a type error in both model forms.
  TEST(Constructs, ClockDisequalitiesAreRefused)
  {
    const struct
    {
      const char *guard, *invariant, *message;
    } cases[] = {
      {"x != y", "",
       "Expression of type (constraint) cannot be used as a "
       "guard"},
      {"y != x", "",
       "Expression of type (constraint) cannot be used as a "
       "guard"},
      {"x - y != 1", "",
       "Expression of type (constraint) cannot be used as "
       "a guard"},
      {"x != 3", "",
       "Expression of type (constraint) cannot be used as a "
       "guard"},
      {"x > 1 && x != y", "",
       "Expression of type (constraint) cannot be "
       "used as a guard"},
      {"", "x != y",
       "Expression of type (constraint) cannot be used as an "
       "invariant"},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(std::string(c.guard) + c.invariant);
        outcome o = run_both(disequality_model(true, {c.guard}, c.invariant),
                             "[] !\"P.b\"");
        EXPECT_EQ(o.status, 1) << o.output;
        EXPECT_EQ(o.verdict, "") << o.output;
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
      }
  }

  // What a disequality of clocks means is written as two edges, through a
  // difference or through a comparison of the two clocks: both splits give
  // the same verdicts and the same counts.
  TEST(Constructs, SplitClockDisequalities)
  {
    for (bool apart: {false, true})
      {
        SCOPED_TRACE(apart ? "x - y > 1 in c" : "x == y in c");
        outcome diff = run_both(
          disequality_model(apart, {"x - y > 0", "x - y < 0"}), "[] !\"P.b\"");
        outcome clocks = run_both(disequality_model(apart, {"x > y", "x < y"}),
                                  "[] !\"P.b\"");
        EXPECT_EQ(diff.status, 0) << diff.output;
        EXPECT_EQ(clocks.status, 0) << clocks.output;
        EXPECT_EQ(diff.verdict, apart ? counter_example : no_counter_example)
          << diff.output;
        EXPECT_EQ(clocks.verdict, diff.verdict) << clocks.output;
        EXPECT_EQ(clocks.states, diff.states);
        EXPECT_EQ(clocks.transitions, diff.transitions);
      }
  }
}

namespace
{
  // A model of the form's syntax for other tools, refused in both forms
  // with a model error that names what is wrong.
  model foreign_model(const std::string& declarations,
                      const std::string& invariant, const std::string& guard,
                      const std::string& sync = "")
  {
    return model{
      declarations + "\nclock x;\nint v;\nbroadcast chan b;",
      {automaton{"P",
                 {{"a", invariant}, {"c", ""}},
                 {{"a", "c", guard, sync, ""}, {"c", "c", "", "", ""}}},
       automaton{"S", {{"s", ""}}, {{"s", "s", "", "b!", ""}}}},
      "system P, S;"};
  }

  // Each construct that README lists as one tmc does not read.
  TEST(Constructs, ForeignConstructsAreRefused)
  {
    const struct
    {
      const char* name;
      model m;
      const char* message; // in the report of both forms
    } cases[] = {
      {"old syntax", foreign_model("const k 3;", "", ""),
       "syntax error, unexpected T_ID"},
      {"stopwatch", foreign_model("", "x' == 0", ""), "Type error"},
      {"clock guard on a broadcast receiver",
       foreign_model("", "", "x > 1", "b?"),
       "Clock guards are not allowed on broadcast receivers"},
      {"built-in function", foreign_model("", "", "abs(v) < 2"),
       "Unknown identifier: abs"},
      {"empty initialiser", foreign_model("int w[2] = {};", "", ""),
       "syntax error, unexpected '}'"},
      {"import of external functions",
       foreign_model("import \"lib.so\" { int f(int); };", "", ""),
       "Unknown symbol"},
      {"floating-point type", foreign_model("double d;", "", ""),
       "syntax error"},
      {"floating-point literal", foreign_model("", "", "v < 18.0"),
       "syntax error"},
      {"cost", foreign_model("", "", "cost > 2"), "Unknown identifier: cost"},
      {"literal beyond 32 bits", foreign_model("int w = 2147483648;", "", ""),
       "Integer constant out of range"},
      {"clock lower bound in an invariant", foreign_model("", "x >= 2", ""),
       "cannot be used as an invariant"},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.name);
        tmc_test::temp_dir dir;
        for (const outcome& o: {run(dir, "m.xta", as_text(c.m), "[]<>\"P.c\""),
                                run(dir, "m.xml", as_xml(c.m), "[]<>\"P.c\"")})
          {
            EXPECT_EQ(o.status, 1) << o.output;
            EXPECT_EQ(o.verdict, "") << o.output;
            EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
          }
      }
  }

  // The same for the old syntax in a .ta file and in XML, and for the
  // XML form's own elements of other tools.
  TEST(Constructs, ForeignFilesAreRefused)
  {
    const std::string models
      = std::string(TMC_SOURCE_DIR) + "/tests/e2e/models/";
    const std::string tail = "<init ref=\"a\"/></template>"
                             "<system>system P;</system></nta>";
    const std::string head = "<?xml version=\"1.0\"?><nta><template><name>P"
                             "</name><location id=\"a\"><name>a</name>"
                             "</location>";
    const struct
    {
      const char* name;
      std::string file; // a model file, or XML text when `text`
      bool text;
      const char* message;
    } cases[] = {
      {"old syntax in a .ta file", models + "lamp.ta", false,
       "syntax error, unexpected T_ID"},
      {"old syntax in XML", models + "lamp.xml", false,
       "syntax error, unexpected T_ID"},
      {"imports element",
       "<?xml version=\"1.0\"?><nta><declaration>int v;</declaration>"
       "<imports>import \"lib.so\" { int f(int); };</imports>"
       "<template><name>P</name><location id=\"a\"><name>a</name></location>"
         + tail,
       true, "Missing system tag"},
      {"branch point", head + "<branchpoint id=\"b\"/>" + tail, true,
       "Unknown tag in XML file"},
    };
    for (const auto& c: cases)
      {
        SCOPED_TRACE(c.name);
        tmc_test::temp_dir dir;
        std::string path = c.file;
        if (c.text)
          {
            path = dir.path() + "m.xml";
            std::ofstream(path, std::ios::binary) << c.file;
          }
        std::string prop = dir.path() + "property.prop";
        std::ofstream(prop, std::ios::binary) << "[]<>\"P.a\"\n";
        tmc_test::program_result r = run_program({tmc_path(), path, prop});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ(r.out.find("*****"), std::string::npos) << r.out;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos)
          << r.out << r.err;
      }
  }
}
