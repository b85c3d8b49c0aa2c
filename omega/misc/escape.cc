// Quoting and trimming of strings for the writers of automata and reports.
#include "omega/misc/escape.hh"

#include <cctype>
#include <ostream>
#include <sstream>

namespace omega
{
  std::ostream& escape_str(std::ostream& os, const std::string& str)
  {
    // Only these three characters change; every other byte, including other control characters, is
    // written as it is.
    for (char c: str)
      switch (c)
        {
        case '"':
          os << "\\\"";
          break;
        case '\\':
          os << "\\\\";
          break;
        case '\n':
          os << "\\n";
          break;
        default:
          os << c;
          break;
        }
    return os;
  }

  std::string escape_str(const std::string& str)
  {
    std::ostringstream os;
    escape_str(os, str);
    return os.str();
  }

  std::ostream& escape_rfc4180(std::ostream& os, const std::string& str)
  {
    for (char c: str)
      {
        // Example: a"b becomes a""b.
        if (c == '"')
          os << '"';
        os << c;
      }
    return os;
  }

  std::string& trim(std::string& str)
  {
    // The cast to unsigned char matters because std::isspace is undefined for a negative char
    // other than EOF.
    auto space
      = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::string::size_type end = str.size();
    // The tail is trimmed first, so the leading scan runs on the shorter string. A string of only
    // spaces is empty after this erase.
    while (end > 0 && space(str[end - 1]))
      --end;
    str.erase(end);
    std::string::size_type begin = 0;
    while (begin < str.size() && space(str[begin]))
      ++begin;
    str.erase(0, begin);
    return str;
  }
}
