// Unary operators.
#ifndef OMEGA_LTLAST_UNOP_HH
#define OMEGA_LTLAST_UNOP_HH

#include <iosfwd>
#include <map>
#include <utility>

#include "omega/ltlast/refformula.hh"

namespace omega
{
  namespace ltl
  {
    /// Not, X (next), F (eventually), G (always) or Finish.
    class unop : public ref_formula
    {
    public:
      enum type
      {
        Not = 0,
        X = 1,
        F = 2,
        G = 3,
        Finish = 4
      };

      /// The node `op child`; takes over the caller's reference to `child`
      /// and returns one reference.
      static unop* instance(type op, formula* child);

      void accept(visitor& v) override;
      void accept(const_visitor& v) const override;
      std::string dump() const override;

      const formula* child() const;
      formula* child();
      type op() const;
      const char* op_name() const;

      static unsigned instance_count();
      static std::ostream& dump_instances(std::ostream& os);

    protected:
      typedef std::pair<type, formula*> pair;
      typedef std::map<pair, unop*> map;
      static map instances;

      unop(type op, formula* child);
      ~unop() override;

    private:
      type op_;
      formula* child_;
    };
  }
}

#endif
