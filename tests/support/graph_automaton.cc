/*
 * Defines the count of int_state objects still alive, starting at zero.
 */
#include "tests/support/graph_automaton.hh"

namespace test
{
  int int_state::live = 0;
}
