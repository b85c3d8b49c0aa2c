// Tests of the binding of the property to the model.
#include <gtest/gtest.h>

#include <string>

#include "nta/modelreader.hh"
#include "tests/support/product_setup.hh"
#include "src/binding.hh"
#include "timed/model_file.hh"

namespace
{
  using timed_test::product_setup;

  // The base model has two clocks x and y, an int v, and a process P with the single location A.
  const char* const model = "clock x, y;\nint v;\n"
                            "process P() { state A; init A; }\nsystem P;\n";
  // The same with names of every kind that is no integer or boolean value.
  const char* const valued
    = "clock x, y;\nint v;\nint arr[3];\nstruct { int a; int b; } s;\n"
      "chan c;\nprocess P() { state A; init A; }\nsystem P;\n";

  // These cases pin the rule: the name must end in exactly ".xml", case included. So "m.XML" and
  // "m.xml.bak" go to the other reader, while "dir.x/m.xml" and the bare ".xml" still match.
  TEST(ModelReaderRule, OnlyExactXmlSuffixSelectsTheXmlReader)
  {
    const struct
    {
      const char* name;
      bool xml;
    } cases[] = {
      {"m.xml", true},      {"dir.x/m.xml", true}, {"m.XML", false},
      {"m.xml.bak", false}, {"m.xta", false},      {"xml", false},
      {".xml", true},
    };
    for (const auto& c: cases)
      EXPECT_EQ(c.xml, rovozo::is_xml_model_name(c.name)) << c.name;
  }

  TEST(ModelReaderRule, XmlModelsAreReadByTheXmlReader)
  {
    // The ".xml" suffix makes read_model_file take the XML reader on this text.
    timed_test::model_file f(
      "<?xml version=\"1.0\"?><nta><declaration>int v;</declaration>"
      "<template><name>P</name><location id=\"a\"><name>A</name></location>"
      "<init ref=\"a\"/></template><system>system P;</system></nta>",
      ".xml");
    NTA::TimedAutomataSystem sys;
    ASSERT_TRUE(rovozo::read_model_file(f.path(), sys));
    EXPECT_FALSE(sys.hasErrors());
    EXPECT_EQ(1u, sys.getProcesses().size());
    NTA::TimedAutomataSystem missing;
    // A path that does not exist gives false here, not an ended run as in set_bdd_dict below.
    EXPECT_FALSE(rovozo::read_model_file(f.path() + ".none", missing));
  }

  TEST(Binding, PropositionsAreStoredWithTheirTextAndClockReadingsMarked)
  {
    const struct
    {
      const char* text;
      bool clock;
    } cases[] = {
      {"x > 5", true},
      {"5 < x", true},
      {"v == 1", false},
      // Not a model expression at all: stored by name, no clock.
      {"no_such_name", false},
      // A location the process lacks leaves the process itself behind.
      {"P.B", false},
      // Elements and fields are values, and so is a comparison of arrays.
      {"arr[1]", false},
      {"s.b", false},
      {"arr == arr", false},
      {"P.A", false},
    };
    for (const auto& c: cases)
      {
        // A fresh setup for each case keeps one proposition's entry out of the next case's
        // dictionary.
        product_setup s(valued);
        bdd v = s.prop(c.text);
        // The binding happens only here, after prop has made the variable: the model at s.path()
        // is read and each proposition is checked against it.
        XYZ::set_bdd_dict(s.path(), &s.dict());
        EXPECT_EQ(c.text, s.dict().var_expr_map[bdd_var(v)]) << c.text;
        // With only one proposition, atom_cc_set is exactly its variable when it reads a clock,
        // and stays bddtrue otherwise.
        EXPECT_EQ(c.clock, s.dict().atom_cc_set == v) << c.text;
        if (!c.clock)
          {
            EXPECT_EQ(bddtrue, s.dict().atom_cc_set) << c.text;
          }
      }
  }

  TEST(Binding, ClockAtomsGetTheirModelTexts)
  {
    product_setup s(model, 3);
    bdd ge = s.clock_constraint(0, ">=", 5);
    bdd lt = s.clock_constraint(2, "<", 7);
    bdd r = s.reset(2);
    XYZ::set_bdd_dict(s.path(), &s.dict());
    // Clock atoms are named by number with a leading "_x", not by the model's clock names.
    EXPECT_EQ("_x0 >= 5", s.dict().var_expr_map[bdd_var(ge)]);
    EXPECT_EQ("_x2 < 7", s.dict().var_expr_map[bdd_var(lt)]);
    EXPECT_EQ("_x2 = 0", s.dict().var_expr_map[bdd_var(r)]);
    // In these cases op code 1 gives "<=" and 2 gives ">". Code 4 gives the bare clock name and
    // drops the bound.
    EXPECT_EQ("_x1 <= 3", XYZ::clock_constraint_text(1, 1, 3));
    EXPECT_EQ("_x1 > 3", XYZ::clock_constraint_text(1, 2, 3));
    EXPECT_EQ("_x4", XYZ::clock_constraint_text(4, 4, 3));
  }

  // A proposition is read in every state it is checked in: one that may
  // write a variable would change the state space, and a clock anywhere
  // but in a plain comparison cannot be read on a zone.
  TEST(BindingDeathTest, RefusedPropositionsEndTheRun)
  {
    const struct
    {
      const char* text;
      const char* message;
    } rejected[] = {
      {"x == 5", "x == 5 is not a valid atomic clock constraint!"},
      {"x != 5", "x != 5 is not a valid atomic clock constraint!"},
      {"x > y", "x > y is not a valid atomic clock constraint!"},
      {"x > 5 && v == 1", " is not a valid atomic clock constraint!"},
      {"!(x > 5)", "!\\(x > 5\\) is not a valid atomic clock constraint!"},
      {"x > (y > 2 ? 1 : 0)", " is not a valid atomic clock constraint!"},
      {"v = 5", "Property must be side-effect free: v = 5"},
      {"v++ > 0", "Property must be side-effect free: v\\+\\+ > 0"},
      {"x = 5", "Property must be side-effect free: x = 5"},
      // Only an integer or boolean value is true or false in a state.
      {"arr", "Property must be an integer or boolean value: arr"},
      {"s", "Property must be an integer or boolean value: s"},
      {"c", "Property must be an integer or boolean value: c"},
      {"P", "Property must be an integer or boolean value: P"},
    };
    // Each expected message is a regular expression for EXPECT_EXIT, so "(", ")" and "+" are
    // escaped. Messages for long texts match only their common tail.
    for (const auto& c: rejected)
      {
        product_setup s(valued);
        // prop accepts any text. The refusal comes only when set_bdd_dict binds it, ending a child
        // process with code 1.
        s.prop(c.text);
        EXPECT_EXIT(XYZ::set_bdd_dict(s.path(), &s.dict()),
                    ::testing::ExitedWithCode(1), c.message)
          << c.text;
      }
  }

  TEST(BindingDeathTest, ModelErrorsAndMissingFilesEndTheRun)
  {
    product_setup bad("int v = ;\nsystem Q;\n");
    // An empty message pattern matches any output, so only the exit code of a model with syntax
    // errors is checked.
    EXPECT_EXIT(XYZ::set_bdd_dict(bad.path(), &bad.dict()),
                ::testing::ExitedWithCode(1), "");
    omega::bdd_dict dict;
    EXPECT_EXIT(XYZ::set_bdd_dict("/nonexistent/model.xta", &dict),
                ::testing::ExitedWithCode(1),
                "Error opening /nonexistent/model.xta");
  }

  TEST(ClockTests, HasAClockAndIsAClockConstraint)
  {
    NTA::TimedAutomataSystem sys;
    ASSERT_TRUE(parseXTA(model, &sys, true));
    // has_a_clock is true when a clock appears anywhere in the expression. is_a_clock_constrain is
    // true only for one clock compared with a clock-free bound, which may be a variable as in "x
    // <= v". Equality, clock differences, negation and compound forms do not count.
    const struct
    {
      const char* text;
      bool has;
      bool constraint;
    } cases[] = {
      {"x > 5", true, true},
      {"x <= v", true, true},
      {"x == 5", true, false},
      {"x - y < 2", true, false},
      {"v > 1", false, false},
      {"!(x > 5)", true, false},
      {"x > (y > 2 ? 1 : 0)", true, false},
      {"v > 1 || x > 1", true, false},
    };
    for (const auto& c: cases)
      {
        NTA::expression_t e = parseExpression(c.text, &sys, true);
        EXPECT_EQ(c.has, XYZ::has_a_clock(e)) << c.text;
        EXPECT_EQ(c.constraint, XYZ::is_a_clock_constrain(e)) << c.text;
      }
    // A default expression_t holds no clock and is no constraint.
    EXPECT_FALSE(XYZ::has_a_clock(NTA::expression_t()));
    EXPECT_FALSE(XYZ::is_a_clock_constrain(NTA::expression_t()));
  }
}
