// The parser with the system builder: whole models are read into a parsed
// system, and syntax errors that leave constructs open are recorded as
// errors instead of stopping the process.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "nta/system.hh"
#include "nta/systembuilder.hh"
#include "nta/xtaparser.hh"

namespace
{
  std::string read(const char* text, bool newxta, int& status)
  {
    NTA::TimedAutomataSystem system;
    NTA::SystemBuilder builder(&system);
    status = parseXTA(text, &builder, newxta);
    std::ostringstream out;
    for (const NTA::error_t& e: system.getErrors())
      out << e << "\n";
    return out.str();
  }

  TEST(SystemBuilderParse, CorrectModelsHaveNoErrors)
  {
    const char* newModel
      = "const int N = 2; chan c; clock x; int v[N];\n"
        "int f(int a) { int i; for (i = 0; i < a; i++) v[0]++; return i; }\n"
        "process P(const int k) { state a {x <= 3}, b; commit b; buchi a;\n"
        "  init a; trans a -> b { guard x > 1; sync c!; assign x = 0, "
        "v[k] = f(k); }, -> a { sync c?; };\n}\n"
        "Q = P(1);\nsystem Q;\n";
    const char* oldModel
      = "const N 2; chan c; clock x; int v[N];\n"
        "process P(const k) { state a {x =< 3, v[k] < 4}, b; init a;\n"
        "  trans a -> b { guard x => 1; sync c!; assign x := 0; }; }\n"
        "Q := P(1);\nsystem Q;\n";
    int status = -2;
    EXPECT_EQ("", read(newModel, true, status));
    EXPECT_EQ(0, status);
    EXPECT_EQ("", read(oldModel, false, status));
    EXPECT_EQ(0, status);
  }

  TEST(SystemBuilderParse, ErrorsThatLeaveConstructsOpenAreRecorded)
  {
    const char* texts[] = {
      "int f() { int x = 1 }  int a;  int g() { return 1; }  system P;",
      "int f() { { { int x = 1 } }  system P;",
      "void f() { for (i : int[0,3]) x = ; }  system P;",
      ("process P() { void f() { int y = } state a; init a; }\n"
       "process Q() { state b; init b; } system P;"),
      "process P() { state a; init a; trans a -> a { guard x",
      "int f() { x = ",
      // A record type as an index type: its own declarators do not take
      // over the count of index types of the enclosing one.
      "typedef int[0,1] T; int x[T][struct { int y[2]; }]; system P;",
    };
    for (const char* text: texts)
      {
        int status = -2;
        std::string errors = read(text, true, status);
        EXPECT_NE("", errors) << text;
      }
    int status = -2;
    std::string errors = read("int f() { int x = 1 }  int a;\n"
                              "int g() { return 1; }  system P;",
                              true, status);
    EXPECT_EQ(0, status);
    EXPECT_EQ("syntax error, unexpected '}', expecting ';' or ',' at line 1 "
              "column 20 to line 1 column 21",
              errors.substr(0, errors.find('\n')));
  }
}
