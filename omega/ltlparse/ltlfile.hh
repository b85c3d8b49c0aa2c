// A file of formulas, one a line.
#ifndef OMEGA_LTLPARSE_LTLFILE_HH
#define OMEGA_LTLPARSE_LTLFILE_HH

#include <fstream>
#include <string>

#include "omega/ltlast/formula.hh"

namespace omega
{
  namespace ltl
  {
    /// Reads formulas from a file, one per non-empty line, with the
    /// default environment.  A file that cannot be opened ends the process
    /// with status 2; a line with syntax errors has them printed on the
    /// error stream and ends the process with status 1.
    class ltl_file
    {
    public:
      explicit ltl_file(const std::string& filename);
      explicit ltl_file(const char* filename);

      /// The formula of the next non-empty line, with one reference for
      /// the caller, or null at the end of the file.
      formula* next();

    private:
      std::ifstream in_;
    };
  }
}

#endif
