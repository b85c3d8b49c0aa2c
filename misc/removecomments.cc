#include "misc/removecomments.hh"

#include <fstream>
#include <istream>
#include <ostream>

namespace XYZ
{
  namespace
  {
    enum class scan_state
    {
      text,
      block_comment,
      line_comment,
      char_literal,
      char_escape,
      string_literal,
      string_escape
    };
  }

  void removecomments(std::ostream& out, std::istream& in)
  {
    typedef std::istream::traits_type traits;
    scan_state state = scan_state::text;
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
                if (ch == '\'')
                  state = scan_state::char_literal;
                else if (ch == '"')
                  state = scan_state::string_literal;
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
            if (ch == '\\' && in.peek() == '\n')
              in.get();
            else if (ch == '\n')
              {
                out.put(ch);
                state = scan_state::text;
              }
            break;
          case scan_state::char_literal:
            out.put(ch);
            if (ch == '\'')
              state = scan_state::text;
            else if (ch == '\\')
              state = scan_state::char_escape;
            break;
          case scan_state::string_literal:
            out.put(ch);
            if (ch == '"')
              state = scan_state::text;
            else if (ch == '\\')
              state = scan_state::string_escape;
            break;
          case scan_state::char_escape:
            out.put(ch);
            state = scan_state::char_literal;
            break;
          case scan_state::string_escape:
            out.put(ch);
            state = scan_state::string_literal;
            break;
          }
      }
  }

  bool removecomments(std::ostream& out, const char* file)
  {
    std::ifstream in(file, std::ios::binary);
    if (!in)
      return false;
    removecomments(out, in);
    return true;
  }
}
