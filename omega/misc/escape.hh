// Quoting and trimming of strings for the writers of automata and reports.
#ifndef OMEGA_MISC_ESCAPE_HH
#define OMEGA_MISC_ESCAPE_HH

#include <iosfwd>
#include <string>

namespace omega
{
  // Writes `str` with '"' as \", '\' as \\ and a newline as \n.
  std::ostream& escape_str(std::ostream& os, const std::string& str);
  std::string escape_str(const std::string& str);

  // Writes `str` with every '"' doubled, as in a quoted CSV field (the
  // caller writes the surrounding quotes).
  std::ostream& escape_rfc4180(std::ostream& os, const std::string& str);

  // Removes white space at both ends of `str`, in place.
  std::string& trim(std::string& str);
}

#endif
