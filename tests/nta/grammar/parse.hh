// Runs the text parser on a recording builder.
#ifndef TESTS_NTA_GRAMMAR_PARSE_HH
#define TESTS_NTA_GRAMMAR_PARSE_HH

#include <string>

#include <gtest/gtest.h>

#include "nta/xtaparser.hh"
#include "tests/support/recording_builder.hh"

// Parsed pairs the parser's return status with the RecordingBuilder that heard every call.
// parseInto fills an existing Parsed, which lets a test set builder options first; parsePart makes
// a fresh one. expectCalls requires a parse with no errors and no faults whose trace matches
// exactly.
struct Parsed
{
  int status = 0;
  RecordingBuilder builder;
  std::string calls() const { return builder.text(); }
};

inline void parseInto(Parsed& p, const std::string& text, NTA::xta_part_t part,
                      bool newxta = true)
{
  // An empty path is passed for texts that come from no file.
  p.status = parseXTA(text.c_str(), &p.builder, newxta, part, "");
}

inline Parsed parsePart(const std::string& text, NTA::xta_part_t part,
                        bool newxta = true)
{
  Parsed p;
  parseInto(p, text, part, newxta);
  return p;
}

// A text and the reports it must give, without errors.
struct CallCase
{
  const char* text;
  const char* calls;
};

inline void expectCalls(const CallCase& c, NTA::xta_part_t part,
                        bool newxta = true)
{
  Parsed p = parsePart(c.text, part, newxta);
  // Status, errors, faults and trace are each checked, so a failure shows which one differs.
  EXPECT_EQ(0, p.status) << c.text;
  EXPECT_TRUE(p.builder.errors.empty()) << c.text << ": " << p.calls();
  EXPECT_TRUE(p.builder.faults.empty()) << c.text;
  EXPECT_EQ(c.calls, p.calls()) << c.text;
}

#endif
