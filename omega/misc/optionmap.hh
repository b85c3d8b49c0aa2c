// Named integer options read from a short option text ("shy=1 !group").
#ifndef OMEGA_MISC_OPTIONMAP_HH
#define OMEGA_MISC_OPTIONMAP_HH

#include <iosfwd>
#include <map>
#include <string>

namespace omega
{
  class option_map
  {
  public:
    // Reads options separated by blanks, commas or semicolons.  Returns null
    // when the whole text was read, else the place of the first error; the
    // options read before it stay set.
    const char* parse_options(const char* options);

    int get(const char* option, int def = 0) const;
    int operator[](const char* option) const;
    int& operator[](const char* option);
    // Sets `option` and returns what get(option, def) gave before.
    int set(const char* option, int val, int def = 0);
    void set(const option_map& o);

    friend std::ostream& operator<<(std::ostream& os, const option_map& m);

  private:
    std::map<std::string, int> options_;
  };

  // Version text of the automata and formula library.
  const char* version();
}

#endif
