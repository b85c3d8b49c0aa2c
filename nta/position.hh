// Positions of model text, the position table that maps running offsets to
// lines and XML paths, and the errors and warnings recorded with them.
#ifndef NTA_POSITION_HH
#define NTA_POSITION_HH

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace NTA
{
  // Where a node came from: running offsets of its first character and
  // just behind its last one.
  struct position_t
  {
    uint32_t start;
    uint32_t end;
    position_t()
      : start(0),
        end(0xFFFFFFFFu)
    {
    }
    position_t(uint32_t s, uint32_t e)
      : start(s),
        end(e)
    {
    }
  };

  class Positions
  {
  public:
    struct line_t
    {
      uint32_t position; // running offset of the line start
      uint32_t offset;   // offset of the line start within its text
      uint32_t line;     // line number within the text, from 1
      std::string path;  // XML path of the text; empty for a text file
    };

    // Appends a record; positions must not decrease (std::logic_error).
    void add(unsigned position, unsigned offset, unsigned line,
             std::string path);
    // The last record whose position is not above the given one (the first
    // record when it lies before all); std::logic_error on an empty table.
    const line_t& find(unsigned position) const;
    // The same search over the records first (included) to last (excluded).
    const line_t& find(unsigned position, unsigned first, unsigned last) const;
    void dump();

  private:
    std::vector<line_t> elements;
  };

  // An error or a warning: both ends of its range resolved to line records.
  struct error_t
  {
    Positions::line_t start;
    Positions::line_t end;
    position_t position;
    std::string msg;
  };

  // msg [" in " path] " at line " L " column " C " to line " L " column " C
  std::ostream& operator<<(std::ostream& out, const error_t& e);
}

#endif
