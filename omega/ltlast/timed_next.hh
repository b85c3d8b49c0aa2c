// The pending obligation of a timed operator in the next step.
#ifndef OMEGA_LTLAST_TIMED_NEXT_HH
#define OMEGA_LTLAST_TIMED_NEXT_HH

#include <iosfwd>
#include <map>

#include "omega/ltlast/refformula.hh"

namespace omega
{
  namespace ltl
  {
    /// Wraps a timed operator (normally a tbinop) whose obligation is
    /// still pending in the next step.
    class timed_next : public ref_formula
    {
    public:
      /// Takes over the caller's reference to `child`.
      static timed_next* instance(formula* child);

      void accept(visitor& v) override;
      void accept(const_visitor& v) const override;
      std::string dump() const override;

      const formula* child() const;
      formula* child();

      static unsigned instance_count();
      static std::ostream& dump_instances(std::ostream& os);

    protected:
      typedef std::map<formula*, timed_next*> map;
      static map instances;

      explicit timed_next(formula* child);
      ~timed_next() override;

    private:
      formula* child_;
    };
  }
}

#endif
