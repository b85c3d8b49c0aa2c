// The debug dump of a parsed system and its parts.
#include <gtest/gtest.h>

#include <string>

#include "misc/print_info_nta.hh"
#include "tests/support/print_model.hh"

using namespace NTA;

namespace
{
  // Even a default-constructed system holds one global symbol, the clock t, so the dump shows one
  // frame and one variable, and zero functions, templates and instances.
  TEST(DebugDump, SystemWithoutTemplatesAndInstances)
  {
    TimedAutomataSystem system;
    std::string out = captureStdout([&] { ntaTest(system); });
    EXPECT_EQ(
      "global declaration: \n"
      "frame number: 1\nPrint  1 frames:\n"
      "\n   The 0th  frame: Name of the symbol: t(0)\n"
      "      Type of the symbol: 602 \n"
      "      Print type into a string: (clock) \n has parent frame :false"
      "\n\n\nvariable number: 1\n"
      " Name of the symbol: t(0)\n      Type of the symbol: 602 \n"
      "      Print type into a string: (clock) \n"
      "functions number: 0\n\n"
      "\nmodel templates size is 0\n"
      "\nmodel instances size is 0\n",
      out);
  }

  TEST(DebugDump, TemplatesInstancesAndInitialisers)
  {
    Model m("int v = 2; int w = v + 1;\n"
            "int f(int a, int b) { int c = a; return c + b; }\n"
            "process P(const int k) { void h() { } state a, b; init a;\n"
            "  trans a -> b { guard v > k; }; }\n"
            "process Q() { state q; init q; }\n"
            "I = P(1);\nsystem I, Q;");
    std::string out = captureStdout([&] { ntaTest(m.system); });
    // A constant initialiser shows its value, any other its text.
    EXPECT_NE(
      std::string::npos,
      out.find(
        " Name of the symbol: v\n      Type of the symbol: 650 \n"
        "      Print type into a string: (range (int) \"-32767\" \"32767\") \n"
        "initialiser:2  Name of the symbol: w\n"));
    // The initialiser of w is written as source text, and the functions header follows it on the
    // same line without a newline.
    EXPECT_NE(std::string::npos, out.find("initialiser:v + 1 functions"));
    EXPECT_NE(
      std::string::npos,
      out.find("functions number: 1\n\n0th function: \nfunction name is:  f\n"
               "function parameter is: a  b  \n"));
    // If the marker were missing, find would return npos and substr would throw std::out_of_range,
    // so the test would stop here instead of comparing.
    std::string templates = out.substr(out.find("\nmodel templates"));
    EXPECT_EQ("\nmodel templates size is 2\n"
              "\n0th model template:\nTemplate name:P\n"
              "Template set decls: empty\n"
              "\n0th function: \nfunction name is:  h\n"
              "function parameter is: \n"
              "state\n    a,\n    b;\ninit a ;\ntrans\n"
              "     a -> b {  guard  v > k  ;  assign  1  ;  } \n"
              "\n1th model template:\nTemplate name:Q\n"
              "Template set decls: empty\n"
              "state\n    q;\ninit q ;\ntrans\n"
              "\nmodel instances size is 1\n"
              "0th instance\nname:I\n"
              "Print  1 frames:\n\n   The 0th  frame: Name of the symbol: k\n"
              "      Type of the symbol: 513 \n"
              "      Print type into a string: (const (int)) \n"
              " has parent frame :true\n\n"
              " map size:1\nThe original map is:\nk ---> 1\n"
              " arguments size:1 unbound:0 Restricted variables:0\n"
              "\nThe template for this instance is P: \n\n",
              templates);
  }

  // All five printers write into one capture, so the expected text is their outputs joined. The
  // empty expression and the default progress add nothing.
  TEST(DebugDump, SingleParts)
  {
    Model m("int[0,5] r; clock x;\n"
            "process P() { state a {x <= 2}; init a; } system P;");
    std::string out = captureStdout([&] {
      type_t range = m.variable("r").uid.getType();
      printRangeInfo(range);
      state_t& a = m.templ("P").states.front();
      printStateInfo(a);
      expression_t none;
      printExprInfo(none);
      progress_t p;
      printProgInfo(p);
      // Before any frame is printed, cout is not in boolalpha mode, so true is written as 1.
      std::cout << true;
    });
    EXPECT_EQ(" int[0, 5]"
              "      Name of the symbol: a\n      Type of the symbol: 606 \n"
              "      Print type into a string: (location) \n"
              " x <= 2 \n"
              "1",
              out);
    // After a frame was listed, booleans are written as words.
    out = captureStdout([&] {
      frame_t frame = m.system.getGlobals().frame;
      printFrameInfo(frame);
      std::cout << true;
    });
    // Only the last four characters are checked, because the frame listing before them is not
    // compared here.
    EXPECT_EQ("true", out.substr(out.size() - 4));
  }

  // A template with nothing in it still gets its state, init and trans headers, with empty lists
  // between them.
  TEST(DebugDump, TemplateWithoutFunctionsLocationsAndEdges)
  {
    TimedAutomataSystem system;
    template_t& t = system.addTemplate("T", frame_t::createFrame());
    std::string out = captureStdout([&] { printuTemplateInfo(t); });
    EXPECT_EQ("Template name:T\nTemplate set decls: empty\nstate\n;\n"
              "init  ;\ntrans\n",
              out);
  }

  // The assertion message names the source file and the failed size check, and the regex matches
  // both.
  TEST(DebugDumpDeathTest, RangeInfoNeedsARange)
  {
    type_t clock = type_t::createPrimitive(Constants::CLOCK);
    EXPECT_DEATH(printRangeInfo(clock), "misc/print_info_nta.*3 == size");
  }
}
