// The process-wide running position over every text the model readers read.
#include "nta/positiontracker.hh"

#include <utility>

#include "nta/builder.hh"

namespace NTA
{
  uint32_t PositionTracker::position = 0;
  uint32_t PositionTracker::offset = 0;
  uint32_t PositionTracker::line = 0;
  std::string PositionTracker::path;

  void PositionTracker::setPath(ParserBuilder* builder, std::string p)
  {
    line = 1;
    // The extra step puts the new text one position past the end of the previous text. Its first
    // record therefore lies above every record made before.
    position++;
    offset = 0;
    path = std::move(p);
    builder->addPosition(position, offset, line, path);
  }

  int PositionTracker::increment(ParserBuilder* builder, int n)
  {
    // The builder's span covers exactly the n characters being passed, starting at the current
    // position.
    builder->setPosition(position, position + n);
    uint32_t old = position;
    offset += n;
    position += n;
    return old;
  }

  void PositionTracker::newline(ParserBuilder* builder, int n)
  {
    line += n;
    // The record takes the current position and offset, so a later search on any position from
    // here on finds this line number.
    builder->addPosition(position, offset, line, path);
  }
}
