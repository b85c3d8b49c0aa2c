// The root of every temporal formula node.
#ifndef OMEGA_LTLAST_FORMULA_HH
#define OMEGA_LTLAST_FORMULA_HH

#include <cstddef>
#include <cstdint>
#include <string>

#include "omega/ltlast/predecl.hh"

namespace omega
{
  namespace ltl
  {
    /// A node of a formula tree.
    ///
    /// Nodes are shared and immutable: every node kind is made through the
    /// `instance` operation of its class, which returns the one live node for
    /// given arguments.  Two formulas are therefore equal exactly when their
    /// pointers are.  Every node carries a creation serial number, which is
    /// its hash and orders formulas oldest first.
    ///
    /// References: `clone` takes one, `destroy` drops one and deletes the
    /// node when none is left; deleting a node releases its operands.
    class formula
    {
    public:
      formula(const formula&) = delete;
      formula& operator=(const formula&) = delete;

      virtual void accept(visitor& v) = 0;
      virtual void accept(const_visitor& v) const = 0;
      /// The node in the debugging form, e.g. "unop(Not, AP(a))".
      virtual std::string dump() const = 0;

      /// Take one more reference and return the node.
      formula* clone() const;
      /// Drop one reference; the node is deleted when it was the last.
      ///
      /// Releasing a whole tree never recurses deeper than one level, so
      /// arbitrarily deep formulas can be released.
      void destroy() const;

      /// The creation serial number.
      std::size_t hash() const { return serial_; }

      /// The number of nodes ever made in the process (the serial of the
      /// newest one).  Serials are never reused.
      static std::uint64_t max_count;

    protected:
      formula();
      virtual ~formula();

      virtual void ref_() const;
      /// Drop a reference; true when the node must now be deleted.
      virtual bool unref_() const;

    private:
      std::uint64_t serial_;
    };

    /// Strict order of formula pointers by creation, oldest first.
    struct formula_ptr_less_than
    {
      bool operator()(const formula* left, const formula* right) const;
    };

    /// Hash of a formula pointer: its creation serial.
    struct formula_ptr_hash
    {
      std::size_t operator()(const formula* that) const;
    };
  }
}

#endif
