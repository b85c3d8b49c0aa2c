// Tests of the option maps read from option texts.
#include <gtest/gtest.h>

#include <sstream>

#include "omega/misc/optionmap.hh"

namespace
{
  // parse_options returns nullptr on success. Blanks, commas and semicolons separate options, a
  // bare name sets 1, and a leading ! sets 0, which get returns in place of its default.
  TEST(OptionMap, ParsesLists)
  {
    omega::option_map m;
    EXPECT_EQ(m.parse_options(""), nullptr);
    EXPECT_EQ(m.parse_options(" ,;\t\n"), nullptr);
    std::ostringstream empty;
    empty << m;
    EXPECT_EQ(empty.str(), "");

    EXPECT_EQ(m.parse_options("a, b;c,!d"), nullptr);
    EXPECT_EQ(m.get("a"), 1);
    EXPECT_EQ(m.get("b"), 1);
    EXPECT_EQ(m.get("c"), 1);
    EXPECT_EQ(m.get("d", 5), 0);

    EXPECT_EQ(m.parse_options("x=3 y = 4 z=-2 n=2K m=3M"), nullptr);
    EXPECT_EQ(m.get("x"), 3);
    EXPECT_EQ(m.get("y"), 4);
    EXPECT_EQ(m.get("z"), -2);
    // A K suffix multiplies by 1024 and M by 1024 * 1024: 2K gives 2048 and 3M gives 3145728.
    EXPECT_EQ(m.get("n"), 2048);
    EXPECT_EQ(m.get("m"), 3145728);

    // The letter after the suffix does not make the text an error, and b still reads 1.
    EXPECT_EQ(m.parse_options("k=2Kb"), nullptr);
    EXPECT_EQ(m.get("k"), 2048);
    EXPECT_EQ(m.get("b"), 1);
  }

  // 4096M is 2^32, which becomes 0 once narrowed to 32 bits, and 2097151K is 2^31 - 1024, which
  // still fits in an int.
  TEST(OptionMap, LargeSuffixedValuesWrapWithoutOverflow)
  {
    omega::option_map m;
    EXPECT_EQ(m.parse_options("a=-1K b=4096M c=2097151K"), nullptr);
    EXPECT_EQ(m.get("a"), -1024);
    EXPECT_EQ(m.get("b"), 0); // 2^32 narrowed to 32 bits
    EXPECT_EQ(m.get("c"), 2147482624);
  }

  TEST(OptionMap, ErrorPositions)
  {
    struct
    {
      const char* text;
      // pos is the offset of the returned pointer into text: the ! of a negated option that is
      // given a value, the name of an option whose value is missing or not a number, or the first
      // digit of a value with a stray letter after it.
      std::ptrdiff_t pos;
    } cases[] = {
      {"q !a=3", 2}, {"q a=", 2}, {"q a=x", 2}, {"q a=12x", 4}, {"q !", 2},
    };
    for (const auto& c: cases)
      {
        omega::option_map m;
        const char* r = m.parse_options(c.text);
        ASSERT_NE(r, nullptr) << c.text;
        EXPECT_EQ(r - c.text, c.pos) << c.text;
        EXPECT_EQ(m.get("q"), 1) << c.text; // options before the error stay
      }
  }

  // A ! followed by a blank sets the empty name to 0 instead of negating the next word, and that
  // word is still set to 1.
  TEST(OptionMap, BlankAfterNegationMakesEmptyName)
  {
    omega::option_map m;
    EXPECT_EQ(m.parse_options("! a"), nullptr);
    EXPECT_EQ(m.get("", 9), 0);
    EXPECT_EQ(m.get("a"), 1);
  }

  TEST(OptionMap, GetSetAndPrint)
  {
    omega::option_map m;
    EXPECT_EQ(m.get("never", 7), 7);
    // set returns the value the name held before, 0 when it was absent.
    EXPECT_EQ(m.set("a", 5), 0);
    EXPECT_EQ(m.get("a", 9), 5);
    EXPECT_EQ(m.set("a", 1, 3), 5);
    m["b"] = 20;
    const omega::option_map& cm = m;
    EXPECT_EQ(cm["b"], 20);
    // Reading through a const map gives 0 for a missing name.
    EXPECT_EQ(cm["zz"], 0);

    omega::option_map other;
    other.set("c", 3);
    other.set("a", 8);
    // Merging another map overwrites the names both maps hold and keeps those only this map holds.
    m.set(other);
    EXPECT_EQ(m.get("a"), 8);
    EXPECT_EQ(m.get("b"), 20);

    omega::option_map p;
    p.set("b", 20);
    p.set("a", 1);
    std::ostringstream os;
    os << p;
    // Printing lists the names in sorted order, not insertion order, each quoted and followed by
    // its value.
    EXPECT_EQ(os.str(), "\"a\" = 1\n\"b\" = 20\n");
    EXPECT_STREQ(omega::version(), "1.0.2");
  }
}
