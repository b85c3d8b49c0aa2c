// Atomic propositions.
#ifndef OMEGA_LTLAST_ATOMIC_PROP_HH
#define OMEGA_LTLAST_ATOMIC_PROP_HH

#include <iosfwd>
#include <map>
#include <string>
#include <utility>

#include "omega/ltlast/refformula.hh"
#include "omega/ltlenv/environment.hh"

namespace omega
{
  namespace ltl
  {
    /// A named proposition, made by an environment.  The same name from
    /// two environments gives two distinct propositions.
    class atomic_prop : public ref_formula
    {
    public:
      /// The proposition `name` of `env`, with one reference for the caller.
      static atomic_prop* instance(const std::string& name, environment& env);

      void accept(visitor& v) override;
      void accept(const_visitor& v) const override;
      std::string dump() const override;

      const std::string& name() const;
      environment& env() const;

      /// Number of live propositions.
      static unsigned instance_count();
      static std::ostream& dump_instances(std::ostream& os);

    protected:
      atomic_prop(const std::string& name, environment& env);
      ~atomic_prop() override;

      typedef std::pair<std::string, environment*> pair;
      typedef std::map<pair, atomic_prop*> map;
      static map instances;

    private:
      std::string name_;
      environment* env_;
    };
  }
}

#endif
