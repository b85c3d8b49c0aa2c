// Clock-constraint atoms over property clocks.
#ifndef OMEGA_LTLAST_ATOMIC_CLOCK_CONSTRAINT_HH
#define OMEGA_LTLAST_ATOMIC_CLOCK_CONSTRAINT_HH

#include <iosfwd>
#include <map>
#include <string>

#include "omega/ltlast/refformula.hh"

namespace omega
{
  namespace ltl
  {
    /// A comparison of one numbered property clock with an integer, such
    /// as x0<=5.  The clock is labelled by its name followed by the number
    /// of earlier clocks of the same name.
    class atomic_clock_constraint : public ref_formula
    {
    public:
      /// The atom `clock comparison bound`, with one reference for the
      /// caller.  `clock` must be a numbered clock.
      static atomic_clock_constraint*
      instance(int clock, const std::string& comparison, int bound);

      void accept(visitor& v) override;
      void accept(const_visitor& v) const override;
      std::string dump() const override;

      int clock() const;
      /// ">=" 0, "<=" 1, ">" 2, "<" 3, anything else 4.
      int op() const;
      int clockvalue() const;
      /// The constraint, e.g. "x0<=5".
      const std::string& str_for_cc() const;
      /// The negated constraint, e.g. "x0>5".
      const std::string& str_for_negcc() const;

      static unsigned instance_count();
      static std::ostream& dump_instances(std::ostream& os);

    protected:
      typedef std::map<std::string, atomic_clock_constraint*> map;
      static map instances;

      atomic_clock_constraint(int clock, const std::string& comparison,
                              int bound);
      ~atomic_clock_constraint() override;

    private:
      int clock_;
      std::string label_;
      std::string comparison_;
      int bound_;
      std::string cc_;
      std::string negcc_;
    };

    namespace detail
    {
      /// The printed label of a numbered clock: its name and its
      /// same-name index, e.g. "x0".
      std::string clock_label(int clock);
    }
  }
}

#endif
