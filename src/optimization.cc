#include "src/optimization.hh"

#include <cstdlib>
#include <iostream>

#include "omega/ltlvisit/depth.hh"
#include "omega/ltlvisit/lunabbrev.hh"
#include "omega/ltlvisit/nenoform.hh"
#include "omega/ltlvisit/reduce.hh"

namespace XYZ
{
  omega::ltl::formula* optimization(omega::ltl::formula* f)
  {
    using namespace omega::ltl;
    try
      {
        // One check of the parsed formula for the whole chain: the passes
        // below may deepen it (unabbreviation), but stay within the stack.
        omega::ltl::detail::depth_guard guard(f);
        formula* f1 = unabbreviate_logic(f);
        formula* f2 = negative_normal_form(f1, false);
        f->destroy();
        f1->destroy();
        formula* f3 = reduce(f2, Reduce_Basics);
        formula* f4 = unabbreviate_logic(f3);
        f2->destroy();
        f3->destroy();
        return f4;
      }
    catch (const formula_too_deep& e)
      {
        std::cerr << "\nThe property is too complex: " << e.what() << std::endl;
        std::exit(1);
      }
  }
}
