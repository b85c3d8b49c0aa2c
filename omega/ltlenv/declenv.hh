// An environment that accepts only declared names.
#ifndef OMEGA_LTLENV_DECLENV_HH
#define OMEGA_LTLENV_DECLENV_HH

#include <map>
#include <string>

#include "omega/ltlenv/environment.hh"

namespace omega
{
  namespace ltl
  {
    /// Accepts only names declared beforehand with `declare`.
    class declarative_environment : public environment
    {
    public:
      typedef std::map<std::string, atomic_prop*> prop_map;

      declarative_environment();
      ~declarative_environment() override;
      declarative_environment(const declarative_environment&) = delete;
      declarative_environment& operator=(const declarative_environment&)
        = delete;

      /// Declare `name`; false when it was already declared.
      bool declare(const std::string& name);

      formula* require(const std::string& name) override;
      const std::string& name() override;

      const prop_map& get_prop_map() const;

    private:
      prop_map props_;
    };
  }
}

#endif
