// Timed until and release operators, and the registry of property clocks.
#ifndef OMEGA_LTLAST_TBINOP_HH
#define OMEGA_LTLAST_TBINOP_HH

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "omega/ltlast/refformula.hh"

namespace omega
{
  namespace ltl
  {
    /// A timed until (U[..], SU[..]) or release (R[..], SR[..]) whose
    /// obligation is bounded by comparing a clock with an integer.
    ///
    /// The type divided by 4 gives the family (0 U, 1 R, 2 SU, 3 SR), the
    /// type modulo 4 the comparison (0 "<=", 1 ">=", 2 "<", 3 ">").
    ///
    /// A node gets a property clock of its own the first time
    /// `generateClock` is called on it; the process-wide registry below
    /// records every clock numbered so far.
    class tbinop : public ref_formula
    {
    public:
      enum type
      {
        TU_LEQ = 0,
        TU_GEQ = 1,
        TU_LT = 2,
        TU_GT = 3,
        TR_LEQ = 4,
        TR_GEQ = 5,
        TR_LT = 6,
        TR_GT = 7,
        TSU_LEQ = 8,
        TSU_GEQ = 9,
        TSU_LT = 10,
        TSU_GT = 11,
        TSR_LEQ = 12,
        TSR_GEQ = 13,
        TSR_LT = 14,
        TSR_GT = 15
      };

      /// The largest bound that a timed operator may carry: the largest
      /// clock constant that the zones of the timed product can hold.
      static constexpr int max_bound = 0x3FFFFFFE;

      /// The node `first op[text] second`; takes over both references.
      /// A text without a clock name, such as "<=5", gets the clock "x".
      /// `written` is the operator as the property wrote it, such as
      /// "<>[>=5]" (a node rewritten from another passes the other's): a
      /// node met again keeps the first one it was given.
      static tbinop* instance(type op, std::string text, formula* first,
                              formula* second, const std::string& written = "");

      void accept(visitor& v) override;
      void accept(const_visitor& v) const override;
      std::string dump() const override;

      const formula* first() const;
      formula* first();
      const formula* second() const;
      formula* second();
      type op() const;
      const char* op_name() const;

      /// The bound of the constraint.
      int tconst() const;
      /// The bound in decimal.
      std::string strtconst() const;
      /// The constraint text as stored, e.g. "x<=5".
      std::string tstr_const() const;
      /// The clock name of the constraint, e.g. "x".
      const std::string& clock_name() const;
      /// The operator as the property wrote it, e.g. "U[>5]" for the node
      /// that negation made "R[x>5]" of it; "" when it was not given.
      const std::string& written() const;

      /// This node's clock number; numbers the clock on the first call.
      int generateClock() const;

      /// Numbers a new clock of kind `kind` (see `typeOfClock`), named
      /// `name` and compared with `bound`, that belongs to no node; returns
      /// its number.  `written` is the operator that compares it as the
      /// property wrote it, "" for none.
      static int add_clock(int kind, const std::string& name, int bound,
                           const std::string& written = "");

      /// The clock-constraint atom of this node (clock, comparison, bound),
      /// with one reference for the caller.  The node must have a clock.
      formula* cc() const;
      /// The reset atom of this node's clock, with one reference for the
      /// caller.  The node must have a clock.
      formula* reset() const;

      /// The kind of clock `index`: 0 until with an upper bound, 1 release
      /// with an upper bound, 2 until with a lower bound, 3 release with a
      /// lower bound.
      static int typeOfClock(std::uint64_t index);
      /// The number of clocks numbered so far.
      static int numOfClocks();

      static unsigned instance_count();
      static std::ostream& dump_instances(std::ostream& os);

      // The clock registry: entry n describes clock number n.  It only
      // grows during a process.
      static std::vector<int> clocks;              ///< kind, 0 to 3
      static std::vector<std::string> clock_names; ///< clock name
      static std::vector<int> clock_local; ///< earlier clocks of that name
      static std::vector<int> clock_const; ///< bound
      /// The operator as written, "" for none; may be shorter than the
      /// others where the registry was filled by hand.
      static std::vector<std::string> clock_written;
      static int clock_max_count;          ///< clocks so far

    protected:
      typedef std::pair<type, std::string> pairo;
      typedef std::pair<formula*, formula*> pairf;
      typedef std::pair<pairo, pairf> pair;
      typedef std::map<pair, tbinop*> map;
      static map instances;

      tbinop(type op, const std::string& text, formula* first, formula* second);
      ~tbinop() override;

    private:
      mutable int clock_;
      std::string clock_name_;
      type op_;
      formula* first_;
      formula* second_;
      int bound_;
      std::string text_;
      std::string written_;
    };

    /// The comparison of a timed type: "<=", ">=", "<" or ">".
    const char* tbinop_comparison(tbinop::type op);
  }
}

#endif
