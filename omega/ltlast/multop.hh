// N-ary conjunction and disjunction.
#ifndef OMEGA_LTLAST_MULTOP_HH
#define OMEGA_LTLAST_MULTOP_HH

#include <iosfwd>
#include <map>
#include <utility>
#include <vector>

#include "omega/ltlast/refformula.hh"

namespace omega
{
  namespace ltl
  {
    /// Or / And over at least two operands, sorted oldest first and free
    /// of duplicates.
    class multop : public ref_formula
    {
    public:
      enum type
      {
        Or = 0,
        And = 1
      };

      typedef std::vector<formula*> vec;

      /// The node over `first` and `second`; takes over both references.
      static formula* instance(type op, formula* first, formula* second);

      /// The node over the operands of `v`, a heap-allocated vector that
      /// this call owns from now on, with the references in it.
      ///
      /// Operands of the same operator are flattened into the list, the
      /// list is sorted by creation and duplicates are dropped.  An empty
      /// list gives false (Or) or true (And); a single operand is returned
      /// itself.
      static formula* instance(type op, vec* v);

      void accept(visitor& v) override;
      void accept(const_visitor& v) const override;
      std::string dump() const override;

      unsigned size() const;
      const formula* nth(unsigned n) const;
      formula* nth(unsigned n);
      type op() const;
      const char* op_name() const;

      static unsigned instance_count();
      static std::ostream& dump_instances(std::ostream& os);

    protected:
      typedef std::pair<type, vec*> pair;
      /// Order of table keys: by type, then by the operand lists.
      struct paircmp
      {
        bool operator()(const pair& p1, const pair& p2) const;
      };
      typedef std::map<pair, multop*, paircmp> map;
      static map instances;

      multop(type op, vec* v);
      ~multop() override;

    private:
      type op_;
      vec* children_;
    };
  }
}

#endif
