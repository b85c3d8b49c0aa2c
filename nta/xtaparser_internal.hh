// What the scanner and the grammar of model text share.
#ifndef NTA_XTAPARSER_INTERNAL_HH
#define NTA_XTAPARSER_INTERNAL_HH

#include <string>

namespace NTA
{
  class ParserBuilder;

  // Room for a name: at most MAXLEN - 1 characters and the NUL.
  enum
  {
    MAXLEN = 64
  };

  // The builder of the parse in progress.
  extern ParserBuilder* activeBuilder;

  // The token that selects the part of the grammar; returned once by the
  // scanner before the text, then 0.
  extern int startToken;
}

// Reports a message at the span of the current token.
void reportSyntaxError(const char* msg);

// Parses the scanner's current input from the given start token in the
// given modes; 0 when the parser got to the end, else -1.
int runXtaParser(NTA::ParserBuilder* builder, unsigned flags, int start,
                 const std::string& path);

#endif
