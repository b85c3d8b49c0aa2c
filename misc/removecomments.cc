// Removal of the comments of a property file before its lines are read.
#include "misc/removecomments.hh"

#include <fstream>
#include <istream>
#include <ostream>

namespace XYZ
{
  namespace
  {
    // These are the scanner's modes. Exactly one is active at a time, and each character decides
    // the next mode.
    enum class scan_state
    {
      text,
      block_comment,
      line_comment,
      literal,       // inside single or double quotes
      literal_escape // just after a backslash inside quotes
    };
  }

  // The input is read in one pass, with a single character of lookahead through `peek`. A block
  // comment left open at the end of the input drops everything after its opener.
  void removecomments(std::ostream& out, std::istream& in)
  {
    typedef std::istream::traits_type traits;
    scan_state state = scan_state::text;
    char quote = 0; // the quote that opened the current literal
    for (int c = in.get(); c != traits::eof(); c = in.get())
      {
        char ch = traits::to_char_type(c);
        switch (state)
          {
          case scan_state::text:
            if (ch == '/' && in.peek() == '*')
              {
                in.get();
                state = scan_state::block_comment;
              }
            else if (ch == '/' && in.peek() == '/')
              {
                in.get();
                state = scan_state::line_comment;
              }
            else
              {
                out.put(ch);
                // The opening quote is copied, and only the same quote character closes the
                // literal. For example, in "it's", the apostrophe is plain text.
                if (ch == '\'' || ch == '"')
                  {
                    quote = ch;
                    state = scan_state::literal;
                  }
              }
            break;
          case scan_state::block_comment:
            if (ch == '*' && in.peek() == '/')
              {
                in.get();
                state = scan_state::text;
              }
            break;
          case scan_state::line_comment:
            // A backslash before a line feed drops both characters, so the comment also swallows
            // the next line.
            if (ch == '\\' && in.peek() == '\n')
              in.get();
            else if (ch == '\n')
              {
                // Only the line feed of a line comment is kept, so the number of lines stays the
                // same.
                out.put(ch);
                state = scan_state::text;
              }
            break;
          case scan_state::literal:
            out.put(ch);
            if (ch == quote)
              state = scan_state::text;
            else if (ch == '\\')
              state = scan_state::literal_escape;
            break;
          case scan_state::literal_escape:
            // The character after a backslash is copied without being examined, so \" does not
            // close a double-quoted literal.
            out.put(ch);
            state = scan_state::literal;
            break;
          }
      }
  }

  bool removecomments(std::ostream& out, const char* file)
  {
    std::ifstream in(file, std::ios::binary);
    // Failing to open the file returns false before anything is written.
    if (!in)
      return false;
    removecomments(out, in);
    // A directory opens but cannot be read.
    return !in.bad();
  }
}
