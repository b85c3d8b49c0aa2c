// A small automaton for tests, given by the edges of the states 0 .. n-1.
#include "graph_automaton.hh"

namespace test
{
  int int_state::live = 0;
}
