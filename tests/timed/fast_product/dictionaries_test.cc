// The model-only generator: the model's marks and the propositions' model
// texts that it writes into the fast route's dictionaries, its printers
// and its debugging walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/timed/fast_product/fast_setup.hh"

namespace
{
  using fast_test::fast_setup;
  using timed_test::model_file;

  // Each model is read by the model-only generator, which then fills an acceptance dictionary.
  // process_marks_ gets one entry per process in system order. A process with a Büchi location
  // holds the index of its named mark, so in the second case P gets 0 and S gets 1. A process
  // without one also holds 0, so only the name list tells P and R apart.
  TEST(ModelMarks, OneMarkPerProcessWithABuchiLocation)
  {
    const struct
    {
      const char* model;
      // Expected process_marks_, one entry per process; Q = P() in the first model counts as a
      // second process.
      std::vector<int> marks;
      // Expected mark names by mark index; only processes with a Büchi location are registered.
      std::vector<std::string> names;
    } cases[] = {
      {"process P() { state A, B; init A; }\nQ = P();\nsystem P, Q;\n",
       {0, 0},
       {}},
      {"process P() { state A, B, C; buchi B, C; init A; }\n"
       "process R() { state A; init A; }\n"
       "process S() { state A; buchi A; init A; }\nsystem P, R, S;\n",
       {0, 0, 1},
       {"P", "S"}},
    };
    for (const auto& c: cases)
      {
        // The generator reads from a path, so each model text is handed to it through a
        // model_file.
        model_file f(c.model);
        rovozo::TAGen g;
        g.read(f.path());
        omega::acc_dict accs;
        // Marks are registered from the model already read, so this call has to follow read().
        g.set_acc_dict(&accs);
        EXPECT_EQ(c.marks, accs.process_marks_) << c.model;
        // ASSERT rather than EXPECT keeps the loop below from calling get() past the registered
        // marks.
        ASSERT_EQ(c.names.size(), accs.size()) << c.model;
        for (size_t i = 0; i < c.names.size(); ++i)
          EXPECT_EQ(c.names[i], accs.get(int(i)));
      }
  }

  // Two model clocks and an integer; the reset on the loop is there so x is a clock the model
  // uses.
  const char* clocked
    = "clock x, y;\nint v;\n"
      "process P() { state A; init A; trans A -> A { assign x = 0; }; }\n"
      "system P;\n";

  // The same with names of every kind that is no integer or boolean value.
  const char* valued
    = "clock x, y;\nint v;\nint arr[3];\nstruct { int a; int b; } s;\n"
      "chan c;\n"
      "process P() { state A; init A; trans A -> A { assign x = 0; }; }\n"
      "system P;\n";

  // Propositions are registered in the order listed, so index i of the dictionary matches case i.
  // Kind 2 covers a model clock compared with a constant on either side or with an integer
  // variable (x >= v). Everything else accepted here gets kind 1, including array elements, struct
  // fields, a whole-array comparison and a location test P.A.
  TEST(ModelTexts, PropositionsKeepTheirTextAndClockComparisonsBecomeKind2)
  {
    const struct
    {
      const char* text;
      int kind;
    } cases[] = {
      {"v == 1", 1},
      {"x < 5", 2},
      {"5 <= x", 2},
      {"x >= v", 2},
      {"x > 2", 2},
      // Elements and fields are values, and so is a comparison of arrays.
      {"arr[1]", 1},
      {"s.b", 1},
      {"arr == arr", 1},
      {"P.A", 1},
    };
    // The valued model declares the array, struct and channel that the element and field cases
    // refer to.
    fast_setup s(valued);
    for (const auto& c: cases)
      s.prop(c.text);
    // The texts and kinds are written only here, after every proposition has been registered.
    s.ta().set_ap_dict(&s.aps());
    // One stored text per registered proposition, kept exactly as written.
    ASSERT_EQ(std::size(cases), s.aps().exprs_.size());
    for (size_t i = 0; i < std::size(cases); ++i)
      {
        EXPECT_EQ(cases[i].text, s.aps().exprs_[i]);
        EXPECT_EQ(cases[i].kind, s.aps().get_type(int(i))) << cases[i].text;
      }
  }

  // With two property clocks, a constraint on clock i is written over the name _x<i> (_x0, _x1),
  // separate from the model clocks x and y. A reset of clock 1 becomes "_x1 = 0". The texts follow
  // registration order.
  TEST(ModelTexts, ClockAtomsAndResetsGetTheirPropertyClockTexts)
  {
    fast_setup s(clocked, 2);
    s.clock_constraint(0, ">=", 3);
    s.clock_constraint(1, "<=", 4);
    s.clock_constraint(0, ">", 5);
    s.clock_constraint(1, "<", 6);
    s.reset(1);
    s.ta().set_ap_dict(&s.aps());
    const std::vector<std::string> expected
      = {"_x0 >= 3", "_x1 <= 4", "_x0 > 5", "_x1 < 6", "_x1 = 0"};
    EXPECT_EQ(expected, s.aps().exprs_);
  }

  // When no atom has been registered, set_ap_dict adds no text.
  TEST(ModelTexts, AnEmptyDictionaryIsLeftAlone)
  {
    fast_setup s(clocked);
    s.ta().set_ap_dict(&s.aps());
    EXPECT_TRUE(s.aps().exprs_.empty());
  }

  // A refused text ends the process with code 1. The message is matched as a regular expression,
  // hence the escaped parentheses in the negation case. Clock texts are refused unless they
  // compare one clock with a value using <, <=, > or >=. Side effects are refused. Bare arrays,
  // structs, channels and processes are refused too, although an element, a field or P.A was
  // accepted above.
  TEST(ModelTextsDeathTest, RefusedPropositionsEndTheRun)
  {
    const struct
    {
      const char* text;
      const char* message;
    } cases[] = {
      {"x", "x is not a valid atomic clock constraint!"},
      {"x == 3", "x == 3 is not a valid atomic clock constraint!"},
      {"x != 3", "x != 3 is not a valid atomic clock constraint!"},
      {"x < y", "x < y is not a valid atomic clock constraint!"},
      {"x < 3 && y > 2",
       "x < 3 && y > 2 is not a valid atomic clock constraint!"},
      {"!(x < 5)", "!\\(x < 5\\) is not a valid atomic clock constraint!"},
      {"v = 1", "Property must be side-effect free: v = 1"},
      {"v-- == 0", "Property must be side-effect free: v-- == 0"},
      {"arr", "Property must be an integer or boolean value: arr"},
      {"s", "Property must be an integer or boolean value: s"},
      {"c", "Property must be an integer or boolean value: c"},
      {"P", "Property must be an integer or boolean value: P"},
    };
    for (const auto& c: cases)
      {
        // A fresh setup per case, so the dictionary holds only the one text whose refusal is
        // checked.
        fast_setup s(valued);
        s.prop(c.text);
        EXPECT_EXIT(s.ta().set_ap_dict(&s.aps()), ::testing::ExitedWithCode(1),
                    c.message)
          << c.text;
      }
  }

  TEST(ModelOnlyGenerator, ReadsBothFormsAndRefusesBrokenModels)
  {
    const char* xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<nta>\n"
                      "<declaration>int v;</declaration>\n"
                      "<template><name>P</name>"
                      "<location id=\"a\"><name>A</name></location>"
                      "<init ref=\"a\"/></template>\n"
                      "<system>system P;</system>\n</nta>\n";
    // The .xml suffix selects the XML form of the model.
    model_file x(xml, ".xml");
    rovozo::TAGen g;
    g.read(x.path());
    // The XML system instantiates one process.
    EXPECT_EQ(1u, g.getProcCount());

    // init B names a state P does not declare.
    model_file broken("process P() { state A; init B; }\nsystem P;\n");
    // The same generator, after a successful read, must throw a runtime_error with this fixed
    // message rather than keep the broken model.
    try
      {
        g.read(broken.path());
        FAIL() << "a model with errors was read";
      }
    catch (const std::runtime_error& e)
      {
        EXPECT_EQ(std::string("Error reading input model."), e.what());
      }
    // A path with no file behind it also throws.
    EXPECT_THROW(g.read("/nonexistent/model.xta"), std::runtime_error);
  }

  TEST(ModelOnlyGenerator, ShowNodeAndTheDebuggingWalk)
  {
    model_file f("clock x;\nint v;\n"
                 "process P() { state A { x <= 4 }, B; init A;\n"
                 "  trans A -> B { guard x >= 2; assign v = 1; }; }\n"
                 "system P;\n");
    rovozo::TAGen g;
    g.read(f.path());
    // The state buffer is sized by the generator, and initial() fills it with the model's initial
    // state.
    std::vector<char> buf(g.getStateSize());
    g.initial(buf.data());
    const std::string node = g.showNode(buf.data());
    // The printout starts with each process's location, the prop value and the invariant of the
    // current location A, before the evaluation section.
    EXPECT_EQ(0u, node.find("\n====TAGen::showNode:  \nP = A; \nprop = 0\n"
                            "\ninv: x <= 4;  \neval:\n "))
      << node;
    EXPECT_NE(std::string::npos, node.find("\n====End of showNode\n"));

    // test1 prints its walk to stdout, so the output is captured for matching.
    testing::internal::CaptureStdout();
    g.test1(buf.data());
    const std::string out = testing::internal::GetCapturedStdout();
    // The walk expands successor 0 and shows the edge's guard x >= 2 inside the callback.
    EXPECT_EQ(0u, out.find("\n\n\n>>>>> genSuccs: i = 0\n"
                           "\n------Begin of callback in test1\n"
                           "\n*****TAGen::showEdge: \n  guard:  x >= 2 "))
      << out;
    // The successor reached over the edge puts P in B.
    EXPECT_NE(std::string::npos, out.find("P = B; "));
    EXPECT_NE(std::string::npos,
              out.find("\n------End of callback in test1\n"));

    // After the buffer is marked with error code 203, showNode prints only the error text instead
    // of the state.
    g.makeErrState(buf.data(), 203);
    EXPECT_EQ("Error:Invalid shift operation", g.showNode(buf.data()));
  }
}
