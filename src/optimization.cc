// The simplification passes the property goes through before translation.
#include "src/optimization.hh"

#include <cstdlib>
#include <iostream>

#include "omega/ltlvisit/depth.hh"
#include "omega/misc/destroy_handle.hh"
#include "omega/ltlvisit/lunabbrev.hh"
#include "omega/ltlvisit/nenoform.hh"
#include "omega/ltlvisit/reduce.hh"

namespace XYZ
{
  omega::ltl::formula* optimization(omega::ltl::formula* f)
  {
    using namespace omega::ltl;
    typedef omega::destroy_handle<formula> handle;
    handle input(f);
    try
      {
        // One check of the parsed formula for the whole chain: the passes
        // below may deepen it (unabbreviation), but stay within the stack.
        omega::ltl::detail::depth_guard guard(f);
        handle f1(unabbreviate_logic(f));
        handle f2(negative_normal_form(f1.get(), false));
        input.reset();
        f1.reset();
        handle f3(reduce(f2.get(), Reduce_Basics));
        formula* f4 = unabbreviate_logic(f3.get());
        f2.reset();
        f3.reset();
        return f4;
      }
    catch (const formula_too_deep& e)
      {
        std::cerr << "\nThe property is too complex: " << e.what() << std::endl;
        std::exit(1);
      }
  }
}
