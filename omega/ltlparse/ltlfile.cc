// Files of formulas, one formula a line.
#include "omega/ltlparse/ltlfile.hh"

#include <cstdlib>
#include <iostream>

#include "omega/ltlparse/public.hh"

namespace omega
{
  namespace ltl
  {
    ltl_file::ltl_file(const std::string& filename)
      : in_(filename)
    {
      if (!in_)
        {
          std::cerr << "Cannot open " << filename << std::endl;
          std::exit(2);
        }
    }

    ltl_file::ltl_file(const char* filename)
      : ltl_file(std::string(filename))
    {
    }

    formula* ltl_file::next()
    {
      // After end of file or a failed read the stream is no longer good, so later calls keep
      // returning null.
      if (!in_.good())
        return nullptr;
      std::string line;
      // Blank lines are skipped; reaching end of file while skipping also yields null.
      do
        if (!std::getline(in_, line))
          return nullptr;
      while (line.empty());
      formula_syntax_errors errors;
      // Each line is parsed alone with the shared default environment, so any proposition name is
      // accepted.
      formula* f = parse(line, errors, default_environment::instance());
      // Errors are printed against this line's own text, so the carets fall under its columns,
      // before the process stops.
      if (format_parse_errors(std::cerr, line, errors))
        std::exit(1);
      return f;
    }
  }
}
