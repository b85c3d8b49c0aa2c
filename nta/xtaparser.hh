// The entry points of the text parser: whole .xta/.ta models in the new or
// the old syntax, the texts of the elements of an XML model, single
// expressions and property lists.  Each reports what it reads to a builder.
#ifndef NTA_XTAPARSER_HH
#define NTA_XTAPARSER_HH

#include <cstdio>
#include <string>

#include "nta/builder.hh"

namespace NTA
{
  // The part of the grammar a text is parsed with.
  enum xta_part_t
  {
    PART_FILE = 0,
    PART_DECLARATIONS = 1,
    PART_LOCAL_DECLARATIONS = 2,
    PART_INSTANTIATION = 3,
    PART_SYSTEM = 4,
    PART_PARAMETERS = 5,
    PART_INVARIANT = 6,
    PART_SELECT = 7,
    PART_GUARD = 8,
    PART_SYNC = 9,
    PART_ASSIGNMENT = 10,
    PART_EXPRESSION = 11,
    PART_PROPERTY = 12
  };
}

// Each returns 0 when the parser got to the end of the text (syntax errors
// it got past are reported to the builder) and -1 when it stopped early.
// The texts are copied; files are read from their current offset and left
// open.  Path names the text in the position table.
int parseXTA(const char* text, NTA::ParserBuilder* builder, bool newxta,
             NTA::xta_part_t part, std::string path);
int parseXTA(const char* text, NTA::ParserBuilder* builder, bool newxta);
int parseXTA(FILE* file, NTA::ParserBuilder* builder, bool newxta);
int parseProperty(const char* text, NTA::ParserBuilder* builder,
                  bool statementQueries);
int parseProperty(FILE* file, NTA::ParserBuilder* builder,
                  bool statementQueries);

#endif
