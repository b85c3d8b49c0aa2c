// The environment that accepts every proposition name.
#ifndef OMEGA_LTLENV_DEFAULTENV_HH
#define OMEGA_LTLENV_DEFAULTENV_HH

#include "omega/ltlenv/environment.hh"

namespace omega
{
  namespace ltl
  {
    /// Accepts every name.  One instance per process, never destroyed.
    class default_environment : public environment
    {
    public:
      ~default_environment() override;
      formula* require(const std::string& name) override;
      const std::string& name() override;

      static default_environment& instance();

    protected:
      default_environment();
    };
  }
}

#endif
