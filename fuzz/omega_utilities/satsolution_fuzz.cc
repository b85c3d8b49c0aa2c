// Arbitrary solver output read back as a solution (from the standard
// input): the reader never fails and returns no 0 literal.
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "omega/misc/invariant.hh"
#include "omega/misc/satsolver.hh"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::streambuf* old = std::cin.rdbuf(in.rdbuf());
  std::cin.clear();
  for (int lit: omega::satsolver_get_solution("-"))
    OMEGA_ASSERT(lit != 0);
  std::cin.rdbuf(old);
  std::cin.clear();
  return 0;
}
