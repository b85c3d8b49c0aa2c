// The position table and the printed line of errors and warnings.
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "nta/position.hh"
#include "nta/typeexception.hh"

using namespace NTA;

namespace
{
  // Builds an error_t from the line records for the range's start and end, then streams it. The
  // table must not be empty, because find throws on an empty table.
  std::string print(const Positions& table, position_t range,
                    const std::string& msg)
  {
    NTA::error_t e{table.find(range.start), table.find(range.end), range, msg};
    std::ostringstream out;
    out << e;
    return out.str();
  }
}

// find returns the last record whose position is at most the offset. An offset below every record
// falls back to the first record, and when two records share a position, the later one wins.
TEST(Positions, FindsTheLastRecordNotAboveTheOffset)
{
  Positions table;
  table.add(3, 0, 1, "/nta/template[1]");
  table.add(10, 7, 2, "/nta/template[1]");
  table.add(10, 0, 1, "/nta/system");
  table.add(20, 10, 2, "/nta/system");
  struct
  {
    unsigned at;
    unsigned line;
    const char* path;
  } cases[] = {
    {0, 1, "/nta/template[1]"}, // before every record: the first
    {3, 1, "/nta/template[1]"}, {9, 1, "/nta/template[1]"},
    {10, 1, "/nta/system"}, // equal positions: the later record
    {19, 1, "/nta/system"},     {20, 2, "/nta/system"},
    {1000, 2, "/nta/system"},
  };
  for (const auto& c: cases)
    {
      const Positions::line_t& l = table.find(c.at);
      EXPECT_EQ(c.line, l.line) << c.at;
      EXPECT_EQ(c.path, l.path) << c.at;
    }
}

TEST(Positions, RefusesDecreasingRecordsAndLookupsInAnEmptyTable)
{
  Positions table;
  // Looking up in an empty table throws a logic_error.
  EXPECT_THROW(table.find(0), std::logic_error);
  table.add(5, 0, 1, "");
  try
    {
      // A position lower than the last one added is rejected with a logic_error, and the table
      // stays as it was.
      table.add(4, 0, 1, "");
      FAIL();
    }
  catch (const std::logic_error& e)
    {
      EXPECT_STREQ("Positions must be monotonically increasing", e.what());
    }
  EXPECT_EQ(5u, table.find(100).position); // the old record is kept
  try
    {
      Positions().find(1);
      FAIL();
    }
  catch (const std::logic_error& e)
    {
      EXPECT_STREQ("No positions have been added", e.what());
    }
}

TEST(ErrorLine, PrintsMessagePathLinesAndColumns)
{
  Positions xml;
  xml.add(3, 0, 1, "/nta/template[1]");
  xml.add(40, 37, 2, "/nta/template[1]");
  Positions text;
  text.add(0, 0, 1, "");
  text.add(12, 12, 2, "");
  Positions late;
  late.add(8, 0, 1, "");
  // The column is the offset minus the position of the record find returns; e.g. 38 finds the
  // record at 3, giving column 35, and 45 finds the record at 40, giving column 5. The path
  // appears with "in" only when it is non-empty.
  struct
  {
    const Positions* table;
    position_t range;
    const char* line;
  } cases[] = {
    {&xml, position_t(5, 6),
     "bad in /nta/template[1] at line 1 column 2 to line 1 column 3"},
    {&xml, position_t(38, 45),
     "bad in /nta/template[1] at line 1 column 35 to line 2 column 5"},
    {&text, position_t(13, 15), "bad at line 2 column 1 to line 2 column 3"},
    // a start before the first record counts back in unsigned arithmetic
    {&late, position_t(7, 8),
     "bad at line 1 column 4294967295 to line 1 column 0"},
  };
  for (const auto& c: cases)
    EXPECT_EQ(c.line, print(*c.table, c.range, "bad"));
}

TEST(TypeException, CarriesItsMessage)
{
  EXPECT_STREQ("plain", TypeException("plain").what());
  // boost::format substitutes "x" for %1% before the message is stored.
  EXPECT_STREQ(
    "Duplicate definition of x",
    TypeException(boost::format("Duplicate definition of %1%") % "x").what());
}
