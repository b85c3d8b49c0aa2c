// Binary operators.
#ifndef OMEGA_LTLAST_BINOP_HH
#define OMEGA_LTLAST_BINOP_HH

#include <iosfwd>
#include <map>
#include <utility>

#include "omega/ltlast/refformula.hh"

namespace omega
{
  namespace ltl
  {
    /// Xor, Implies, Equiv, U (until), R (release), W (weak until) or
    /// M (strong release).
    class binop : public ref_formula
    {
    public:
      enum type
      {
        Xor = 0,
        Implies = 1,
        Equiv = 2,
        U = 3,
        R = 4,
        W = 5,
        M = 6
      };

      /// The node `first op second`; takes over both references.  The
      /// operands of the symmetric Xor and Equiv are put in a fixed order.
      static binop* instance(type op, formula* first, formula* second);

      void accept(visitor& v) override;
      void accept(const_visitor& v) const override;
      std::string dump() const override;

      const formula* first() const;
      formula* first();
      const formula* second() const;
      formula* second();
      type op() const;
      const char* op_name() const;

      static unsigned instance_count();
      static std::ostream& dump_instances(std::ostream& os);

    protected:
      typedef std::pair<formula*, formula*> pairf;
      typedef std::pair<type, pairf> pair;
      typedef std::map<pair, binop*> map;
      static map instances;

      binop(type op, formula* first, formula* second);
      ~binop() override;

    private:
      type op_;
      formula* first_;
      formula* second_;
    };
  }
}

#endif
