// The environment that accepts every proposition name.
#include "omega/ltlenv/defaultenv.hh"

#include "omega/ltlast/atomic_prop.hh"

namespace omega
{
  namespace ltl
  {
    default_environment::default_environment() {}

    default_environment::~default_environment() {}

    formula* default_environment::require(const std::string& s)
    {
      // Every name is accepted; the atom is made with this environment.
      return atomic_prop::instance(s, *this);
    }

    const std::string& default_environment::name()
    {
      static const std::string name("default environment");
      return name;
    }

    default_environment& default_environment::instance()
    {
      // Allocated once and never deleted, so the reference stays valid even while other static
      // objects are being destroyed.
      static default_environment* env = new default_environment;
      return *env;
    }
  }
}
