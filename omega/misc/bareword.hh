// Bare words: names that the writers may print without quotes.
#ifndef OMEGA_MISC_BAREWORD_HH
#define OMEGA_MISC_BAREWORD_HH

#include <string>

namespace omega
{
  // True for a non-empty string that starts with an ASCII letter, '_' or
  // '.', and continues with ASCII letters, digits, '_' or '.'.
  bool is_bare_word(const char* str);

  // `str` itself when it is a bare word, else its escaped form (escape_str)
  // between double quotes.
  std::string quote_unless_bare_word(const std::string& str);
}

#endif
