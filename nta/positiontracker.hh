// The running position over every text the model readers read.  Positions
// only grow over the life of the process, so the spans of different texts
// never overlap and the position table of a system stays ascending.
#ifndef NTA_POSITIONTRACKER_HH
#define NTA_POSITIONTRACKER_HH

#include <cstdint>
#include <string>

namespace NTA
{
  class ParserBuilder;

  class PositionTracker
  {
  public:
    static uint32_t position; // running character position
    static uint32_t offset;   // characters since the start of the text
    static uint32_t line;     // line within the current text, from 1
    static std::string path;  // name of the current text

    // Starts a new text one position further on, at line 1.
    static void setPath(ParserBuilder* builder, std::string path);
    // Moves over n characters; the builder's span becomes that stretch.
    // Returns the position before the move.
    static int increment(ParserBuilder* builder, int n);
    // Counts n line breaks and records where the next line starts.
    static void newline(ParserBuilder* builder, int n);
  };
}

#endif
