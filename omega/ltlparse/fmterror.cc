// The printer of a property's parse errors, with carets under the columns.
#include <ostream>

#include "omega/ltlparse/public.hh"

namespace omega
{
  namespace ltl
  {
    bool format_parse_errors(std::ostream& os, const std::string& text,
                             const formula_syntax_errors& errors)
    {
      for (const parse_error& e: errors)
        {
          unsigned begin = e.first.begin.column;
          unsigned end = e.first.end.column;
          os << ">>> " << text << std::endl;
          // The text is shifted by the four characters of ">>> ".
          os << std::string(begin + 3, ' ')
             << std::string(end > begin + 1 ? end - begin : 1, '^')
             << std::endl;
          os << e.second << std::endl;
          os << std::endl;
        }
      return !errors.empty();
    }
  }
}
