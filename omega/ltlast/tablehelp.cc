// Helpers shared by the unique tables of the formula node classes.
#include "omega/ltlast/tablehelp.hh"

#include <functional>

namespace omega
{
  namespace ltl
  {
    namespace detail
    {
      bool operand_vector_less(const std::vector<formula*>& a,
                               const std::vector<formula*>& b)
      {
        // std::less gives a total order on pointers, which the built-in < does not promise for
        // unrelated objects.
        std::less<const formula*> lt;
        std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i)
          {
            if (lt(a[i], b[i]))
              return true;
            if (lt(b[i], a[i]))
              return false;
          }
        // Vectors equal up to the shorter length compare by size: {a,b} is less than {a,b,c}, and
        // equal vectors are not less.
        return a.size() < b.size();
      }
    }
  }
}
