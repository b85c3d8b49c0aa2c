// Tests of the verdict texts and of the processor-time report.
#include <gtest/gtest.h>

#include <sstream>

#include "src/entry.hh"

namespace
{
  // The verdict is framed above and below by a line of 43 stars.
  const std::string stars(43, '*');

  // The same finding means the opposite verdict when universal changes.
  TEST(Verdict, FourTexts)
  {
    struct
    {
      bool found, universal;
      const char* text;
    } cases[] = {
      {true, true, "A counter example is found, the property is not TRUE!"},
      {false, true, "No counter example is found, the property is TRUE!"},
      {true, false, "An accepting path is found, the property is TRUE!"},
      {false, false, "No accepting path is found, the property is not TRUE!"},
    };
    for (const auto& c: cases)
      {
        std::ostringstream os;
        XYZ::print_verdict(os, c.found, c.universal);
        EXPECT_EQ(os.str(),
                  "\n" + stars + "\n" + c.text + "\n\n" + stars + "\n\n");
      }
  }

  TEST(Verdict, TimeReport)
  {
    std::ostringstream os;
    {
      // The inner scope destroys the report at once, so the printed time rounds to 0.00.
      XYZ::cpu_time_report t(os);
    }
    EXPECT_EQ(os.str(), "0.00 s\n\n");
  }
}
