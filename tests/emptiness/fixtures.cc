// Automata for the tests of emptiness checks and runs.
#include "fixtures.hh"

namespace test
{
  int zone_state::live = 0;
}
