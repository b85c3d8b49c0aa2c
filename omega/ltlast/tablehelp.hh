// Internal helpers shared by the unique tables of the node classes.
#ifndef OMEGA_LTLAST_TABLEHELP_HH
#define OMEGA_LTLAST_TABLEHELP_HH

#include <ostream>
#include <vector>

#include "omega/ltlast/formula.hh"

namespace omega
{
  namespace ltl
  {
    namespace detail
    {
      /// Write one line per table entry: address, " = ", reference count,
      /// " * " and the node's dump.
      template<class Map>
      std::ostream&
      dump_table(std::ostream& os, const Map& instances)
      {
        for (const auto& e : instances)
          os << static_cast<const void*>(e.second) << " = "
             << e.second->ref_count_() << " * " << e.second->dump()
             << std::endl;
        return os;
      }

      /// Lexicographic order of two operand vectors by address, a proper
      /// prefix being the smaller.
      bool operand_vector_less(const std::vector<formula*>& a,
                               const std::vector<formula*>& b);
    }
  }
}

#endif
