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
      template <class Map>
      std::ostream& dump_table(std::ostream& os, const Map& instances)
      {
        for (const auto& e: instances)
          os << static_cast<const void*>(e.second) << " = "
             << e.second->ref_count_() << " * " << e.second->dump()
             << std::endl;
        return os;
      }

      /// The node stored under `key`, with one more reference for the
      /// caller.  When the table has one, `release()` first gives up what
      /// the caller handed over for a new node; otherwise `make()` builds
      /// the node, which enters the table.
      template <class Map, class Make, class Release>
      typename Map::mapped_type unique_node(Map& instances,
                                            const typename Map::key_type& key,
                                            Make make, Release release)
      {
        auto i = instances.find(key);
        if (i != instances.end())
          {
            release();
            i->second->clone();
            return i->second;
          }
        typename Map::mapped_type n = make();
        instances[key] = n;
        n->clone();
        return n;
      }

      /// Lexicographic order of two operand vectors by address, a proper
      /// prefix being the smaller.
      bool operand_vector_less(const std::vector<formula*>& a,
                               const std::vector<formula*>& b);
    }
  }
}

#endif
