/*
 * Writes the text returned by the formula's own dump onto the stream.
 */
#include "omega/ltlvisit/dump.hh"

#include <ostream>

#include "omega/ltlast/formula.hh"

namespace omega
{
  namespace ltl
  {
    std::ostream& dump(std::ostream& os, const formula* f)
    {
      return os << f->dump();
    }
  }
}
