// Where atomic propositions come from.
#ifndef OMEGA_LTLENV_ENVIRONMENT_HH
#define OMEGA_LTLENV_ENVIRONMENT_HH

#include <string>

#include "omega/ltlast/predecl.hh"

namespace omega
{
  namespace ltl
  {
    /// Decides which atomic propositions may be named, and makes them.
    class environment
    {
    public:
      /// The proposition called `name`, with one reference for the
      /// caller, or null when this environment refuses the name.
      virtual formula* require(const std::string& name) = 0;
      /// The environment's own name, for messages.
      virtual const std::string& name() = 0;
      virtual ~environment() {}
    };
  }
}

#endif
