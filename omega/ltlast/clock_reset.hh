// Clock-reset atoms over property clocks.
#ifndef OMEGA_LTLAST_CLOCK_RESET_HH
#define OMEGA_LTLAST_CLOCK_RESET_HH

#include <iosfwd>
#include <map>
#include <string>

#include "omega/ltlast/refformula.hh"

namespace omega
{
  namespace ltl
  {
    /// The reset of one numbered property clock to zero.
    class clock_reset : public ref_formula
    {
    public:
      /// The reset of `clock`, with one reference for the caller.  `clock`
      /// must be a numbered clock.
      static clock_reset* instance(int clock);

      void accept(visitor& v) override;
      void accept(const_visitor& v) const override;
      std::string dump() const override;

      int num() const;
      /// The clock's label, e.g. "x0".
      std::string name() const;

      static unsigned instance_count();
      static std::ostream& dump_instances(std::ostream& os);

    protected:
      typedef std::map<int, clock_reset*> map;
      static map instances;

      explicit clock_reset(int clock);
      ~clock_reset() override;

    private:
      int clock_;
      std::string label_;
    };
  }
}

#endif
