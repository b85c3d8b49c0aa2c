// Tests of comment removal and of the usable lines of property files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "misc/removecomments.hh"
#include "src/property.hh"

namespace
{
  // Runs the stream form of removecomments on an in-memory copy of the text and returns everything
  // it wrote.
  std::string without_comments(const std::string& text)
  {
    std::istringstream in(text);
    std::ostringstream out;
    XYZ::removecomments(out, in);
    return out.str();
  }

  // Block comments vanish, newlines inside them included. A line comment is cut up to its newline,
  // which stays, and a backslash just before that newline carries the comment over the next line
  // too. Quoted strings and characters, escaped quotes included, shield what is inside them. An
  // unclosed string keeps the rest as it is, while an unclosed block comment drops it.
  TEST(RemoveComments, Table)
  {
    struct case_
    {
      std::string in, out;
    };
    for (const case_& c: std::vector<case_>{
           {"a/* x */b", "ab"},
           {"a // x\nb", "a \nb"},
           {"/* one\ntwo */a\n", "a\n"},
           {"a /* x ** / y */ b", "a  b"},
           {"a / b", "a / b"},
           {"a // x \\\ny\nb", "a \nb"},
           {"a // x \\ y\nb", "a \nb"},
           {"\"a // b /* c\" // d", "\"a // b /* c\" "},
           {"'//' x /**/", "'//' x "},
           {"\"a\\\" // b\" c", "\"a\\\" // b\" c"},
           {"'\\'' /* x */", "'\\'' "},
           {"'\"' // x", "'\"' "},
           {"\"'\" // x", "\"'\" "},
           {"\"never closed // a\n/* b */", "\"never closed // a\n/* b */"},
           {"a /* never closed\nb", "a "},
           {"a // end of file", "a "},
           {"a /", "a /"},
         })
      EXPECT_EQ(without_comments(c.in), c.out) << c.in;
  }

  // A missing file and a directory both make the path form report failure and write nothing.
  TEST(RemoveComments, UnreadableFiles)
  {
    for (std::string path:
         {std::string("/nonexistent/p.prop"), testing::TempDir()})
      {
        std::ostringstream out;
        EXPECT_FALSE(XYZ::removecomments(out, path.c_str())) << path;
        EXPECT_EQ(out.str(), "");
      }
  }

  // Blank lines and, here, the lines '1 < 2' and '(1)' are dropped; a kept line loses its leading
  // blanks but keeps trailing ones, so 'G p\r' comes out as 'G p '.
  TEST(PropertyFile, UsableLines)
  {
    struct case_
    {
      std::string text;
      std::vector<std::string> lines;
    };
    for (const case_& c: std::vector<case_>{
           {"", {}},
           {"\n  \n\t\n", {}},
           {"1 < 2\n(1)\n  a U b\n\t\"p\"\n_\n", {"a U b", "\"p\"", "_"}},
           {"G p\r\nF q\r\n", {"G p ", "F q "}},
           {" \t -Exists a", {"-Exists a"}},
           {"last line", {"last line"}},
         })
      EXPECT_EQ(XYZ::usable_lines(c.text), c.lines) << c.text;
  }

  TEST(PropertyFile, QuantifierPrefixes)
  {
    struct case_
    {
      std::string in;
      std::string out;
      bool universal;
    };
    for (const case_& c: std::vector<case_>{
           {"G p", "G p", true},
           {"-Exists F p", " F p", false},
           {"-Forall G p", " G p", true},
           {"(-Exists F p)", "( F p)", false},
           {"1234-Exists p", "1234 p", false},
           {"12345-Exists p", "12345-Exists p", true},
           {"-Exists -Forall p", "  p", false},
           {"-Existsp", "-Existsp", true},
           {"p -Exists q", "p  q", false},
         })
      {
        std::string text = c.in;
        // The flag starts true: a lone -Forall leaves it so, and an -Exists clears it, even one
        // followed by -Forall. Each quantifier word becomes one space, and it is stripped at
        // offset 4 but not at offset 5, nor when a letter follows it.
        bool universal = true;
        XYZ::strip_quantifiers(text, universal);
        EXPECT_EQ(text, c.out) << c.in;
        EXPECT_EQ(universal, c.universal) << c.in;
      }
  }
}
