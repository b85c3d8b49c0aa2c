// Positions of model text and the table that maps them to lines.
#include "nta/position.hh"

#include <iostream>
#include <stdexcept>

using namespace NTA;

// Appending only succeeds while the table stays ascending. That is what lets find search it by
// halving.
void Positions::add(unsigned position, unsigned offset, unsigned line,
                    std::string path)
{
  // Comparing with the last record is enough because every earlier add kept the table ascending.
  // An equal position is accepted, so two records may share one position.
  if (!elements.empty() && position < elements.back().position)
    throw std::logic_error("Positions must be monotonically increasing");
  elements.push_back(line_t{position, offset, line, std::move(path)});
}

const Positions::line_t& Positions::find(unsigned position, unsigned first,
                                         unsigned last) const
{
  // Binary search for the last record not above the position.
  unsigned lo = first, hi = last;
  // lo always holds a record not above the position (or the first record), and hi is one past the
  // candidates. With records at 0, 40 and 90, position 50 ends with lo on the record at 40.
  while (lo + 1 < hi)
    {
      unsigned mid = lo + (hi - lo) / 2;
      if (position >= elements[mid].position)
        lo = mid;
      else
        hi = mid;
    }
  return elements[lo];
}

const Positions::line_t& Positions::find(unsigned position) const
{
  if (elements.empty())
    throw std::logic_error("No positions have been added");
  return find(position, 0, elements.size());
}

void Positions::dump()
{
  for (const line_t& l: elements)
    std::cout << l.position << ' ' << l.offset << ' ' << l.line << ' ' << l.path
              << std::endl;
}

std::ostream& NTA::operator<<(std::ostream& out, const error_t& e)
{
  out << e.msg;
  if (!e.start.path.empty())
    out << " in " << e.start.path;
  // A column is the distance from the line start's running position. A line record at 120 and a
  // start at 125 give column 5, with the first character of a line being column 0.
  uint32_t startColumn = e.position.start - e.start.position;
  uint32_t endColumn = e.position.end - e.end.position;
  out << " at line " << e.start.line << " column " << startColumn << " to line "
      << e.end.line << " column " << endColumn;
  return out;
}
