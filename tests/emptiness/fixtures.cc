#include "fixtures.hh"

namespace test
{
  int zone_state::live = 0;
}
