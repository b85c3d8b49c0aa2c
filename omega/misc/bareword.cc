// Bare words: names that the writers may print without quotes.
#include "omega/misc/bareword.hh"

#include "omega/misc/escape.hh"

namespace omega
{
  namespace
  {
    bool ascii_letter(char c)
    {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
  }

  bool is_bare_word(const char* str)
  {
    if (!str || !*str)
      return false;
    char c = *str;
    if (!(ascii_letter(c) || c == '_' || c == '.'))
      return false;
    while ((c = *++str))
      if (!(ascii_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '.'))
        return false;
    return true;
  }

  std::string quote_unless_bare_word(const std::string& str)
  {
    // A string with an embedded NUL is never a bare word.
    if (str.find('\0') == std::string::npos && is_bare_word(str.c_str()))
      return str;
    return '"' + escape_str(str) + '"';
  }
}
