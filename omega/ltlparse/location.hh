// Places in the text of a property: the positions and spans that the
// scanner gives every token and the parser every error.
#ifndef OMEGA_LTLPARSE_LOCATION_HH
#define OMEGA_LTLPARSE_LOCATION_HH

#include <ostream>
#include <string>

namespace ltlyy
{
  /// A point in the text: line and column, both counted from 1.
  class position
  {
  public:
    const std::string* filename = nullptr;
    unsigned line = 1;
    unsigned column = 1;

    position() = default;
    position(const std::string* f, unsigned l, unsigned c)
      : filename(f),
        line(l),
        column(c)
    {
    }

    /// Moves `count` lines down, back to the first column.
    void lines(int count = 1)
    {
      if (count)
        {
          column = 1;
          line = add(line, count);
        }
    }

    /// Moves `count` columns right (or left, never before column 1).
    void columns(int count = 1) { column = add(column, count); }

  private:
    static unsigned add(unsigned value, int delta)
    {
      long long r = static_cast<long long>(value) + delta;
      return r < 1 ? 1u : static_cast<unsigned>(r);
    }
  };

  inline bool operator==(const position& a, const position& b)
  {
    return a.line == b.line && a.column == b.column
           && (a.filename == b.filename
               || (a.filename && b.filename && *a.filename == *b.filename));
  }

  inline bool operator!=(const position& a, const position& b)
  {
    return !(a == b);
  }

  inline std::ostream& operator<<(std::ostream& os, const position& p)
  {
    if (p.filename)
      os << *p.filename << ':';
    return os << p.line << '.' << p.column;
  }

  /// A span of text: `end` is one past its last character.
  class location
  {
  public:
    position begin;
    position end;

    location() = default;
    location(const position& b, const position& e)
      : begin(b),
        end(e)
    {
    }
    explicit location(const position& p)
      : begin(p),
        end(p)
    {
    }

    /// Starts the next span where this one ends.
    void step() { begin = end; }

    /// Extends the span by `count` columns.
    void columns(int count = 1) { end.columns(count); }

    /// Extends the span by `count` lines.
    void lines(int count = 1) { end.lines(count); }
  };

  inline bool operator==(const location& a, const location& b)
  {
    return a.begin == b.begin && a.end == b.end;
  }

  inline bool operator!=(const location& a, const location& b)
  {
    return !(a == b);
  }

  /// Writes "1.3-5" for columns 3 to 5 of line 1 (the end column shown is
  /// the last character's).
  inline std::ostream& operator<<(std::ostream& os, const location& l)
  {
    unsigned last = l.end.column > 1 ? l.end.column - 1 : 1;
    os << l.begin;
    if (l.begin.line != l.end.line)
      os << '-' << l.end.line << '.' << last;
    else if (l.begin.column < last)
      os << '-' << last;
    return os;
  }
}

#endif
