// Tests of the printed list of parse errors.
#include <gtest/gtest.h>

#include <sstream>

#include "omega/ltlparse/public.hh"

namespace
{
  using namespace omega::ltl;

  // Tests format_parse_errors, which prints, for each error in list order, the input after ">>> ",
  // a line of carets under the error's columns, the message and a blank line. It returns true
  // exactly when the list is not empty. entry builds an error whose location sets only the begin
  // and end columns.
  parse_error entry(unsigned begin, unsigned end, const std::string& message)
  {
    ltlyy::location loc;
    loc.begin.column = begin;
    loc.end.column = end;
    return parse_error(loc, message);
  }

  TEST(FormatParseErrors, CaretsUnderTheColumns)
  {
    struct case_
    {
      std::string text;
      formula_syntax_errors errors;
      std::string printed;
    };
    // Columns count from 1 and the end is exclusive: begin 3 and end 6 in "ab(cde" put three
    // carets under "(cd", shifted right by the four characters of ">>> ".
    for (const case_& c: std::vector<case_>{
           {"a & b", {}, ""},
           {"", {entry(1, 1, "empty input")}, ">>> \n    ^\nempty input\n\n"},
           {"ab(cde", {entry(3, 6, "m")}, ">>> ab(cde\n      ^^^\nm\n\n"},
           // An end before the begin still gets one caret.
           {"abc", {entry(3, 2, "m")}, ">>> abc\n      ^\nm\n\n"},
         })
      {
        std::ostringstream os;
        EXPECT_EQ(format_parse_errors(os, c.text, c.errors), !c.errors.empty());
        EXPECT_EQ(os.str(), c.printed) << c.text;
      }
  }

  TEST(FormatParseErrors, ListingOfAParse)
  {
    formula_syntax_errors errors;
    formula* f = parse("a &", errors);
    std::ostringstream os;
    // The unexpected end at column 4 is listed first, then the missing operand under the "&" at
    // column 3.
    EXPECT_TRUE(format_parse_errors(os, "a &", errors));
    EXPECT_EQ(os.str(), ">>> a &\n"
                        "       ^\n"
                        "syntax error, unexpected end of formula\n"
                        "\n"
                        ">>> a &\n"
                        "      ^\n"
                        "missing right operand for \"and operator\"\n"
                        "\n");
    // Recovery still yields a formula despite the errors, so it has to be released.
    f->destroy();
  }
}
