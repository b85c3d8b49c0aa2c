// Binary operators and their unique table.
#include "omega/ltlast/binop.hh"

#include <cassert>
#include <functional>

#include "omega/ltlast/tablehelp.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    binop::map binop::instances;

    binop::binop(type op, formula* first, formula* second)
      : op_(op),
        first_(first),
        second_(second)
    {
    }

    binop::~binop()
    {
      // The stored operands are already in the order `instance` chose for Xor and Equiv, so this
      // key matches the one the node was entered under.
      map::iterator i = instances.find(pair(op_, pairf(first_, second_)));
      assert(i != instances.end());
      instances.erase(i);
      first_->destroy();
      second_->destroy();
    }

    binop* binop::instance(type op, formula* first, formula* second)
    {
      // Xor and Equiv are symmetric: one node for both operand orders.
      if ((op == Xor || op == Equiv)
          && std::less<const formula*>()(second, first))
        std::swap(first, second);

      return detail::unique_node(
        instances, pair(op, pairf(first, second)),
        [&] { return new binop(op, first, second); },
        [&] {
          first->destroy();
          second->destroy();
        });
    }

    void binop::accept(visitor& v)
    {
      v.visit(this);
    }

    void binop::accept(const_visitor& v) const
    {
      v.visit(this);
    }

    const formula* binop::first() const
    {
      return first_;
    }

    formula* binop::first()
    {
      return first_;
    }

    const formula* binop::second() const
    {
      return second_;
    }

    formula* binop::second()
    {
      return second_;
    }

    binop::type binop::op() const
    {
      return op_;
    }

    const char* binop::op_name() const
    {
      switch (op_)
        {
        case Xor:
          return "Xor";
        case Implies:
          return "Implies";
        case Equiv:
          return "Equiv";
        case U:
          return "U";
        case R:
          return "R";
        case W:
          return "W";
        case M:
          return "M";
        }
      // Reached only for a value outside the enum; with assertions disabled "?" is returned.
      assert(0);
      return "?";
    }

    std::string binop::dump() const
    {
      // For example "binop(U, d1, d2)", with d1 and d2 the operands' dumps.
      return std::string("binop(") + op_name() + ", " + first_->dump() + ", "
             + second_->dump() + ")";
    }

    unsigned binop::instance_count()
    {
      return instances.size();
    }

    std::ostream& binop::dump_instances(std::ostream& os)
    {
      return detail::dump_table(os, instances);
    }
  }
}
