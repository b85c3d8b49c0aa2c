// Unary operators and their unique table.
#include "omega/ltlast/unop.hh"

#include <cassert>

#include "omega/ltlast/tablehelp.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    unop::map unop::instances;

    unop::unop(type op, formula* child)
      : op_(op),
        child_(child)
    {
    }

    unop::~unop()
    {
      // The key (op_, child_) is the one instance() stored the node under, so the entry is found
      // and removed before the node's own child reference is dropped.
      map::iterator i = instances.find(pair(op_, child_));
      assert(i != instances.end());
      instances.erase(i);
      child_->destroy();
    }

    unop* unop::instance(type op, formula* child)
    {
      // Sharing is by operator and child address: F applied twice to the same child returns one
      // node with its count raised, and the second caller's child reference is released.
      return detail::unique_node(
        instances, pair(op, child), [&] { return new unop(op, child); },
        [&] { child->destroy(); });
    }

    void unop::accept(visitor& v)
    {
      v.visit(this);
    }

    void unop::accept(const_visitor& v) const
    {
      v.visit(this);
    }

    const formula* unop::child() const
    {
      return child_;
    }

    formula* unop::child()
    {
      return child_;
    }

    unop::type unop::op() const
    {
      return op_;
    }

    const char* unop::op_name() const
    {
      // Every enumerator has a case; the assert and "?" below are reached only for a value outside
      // the enum.
      switch (op_)
        {
        case Not:
          return "Not";
        case X:
          return "X";
        case F:
          return "F";
        case G:
          return "G";
        case Finish:
          return "Finish";
        }
      assert(0);
      return "?";
    }

    std::string unop::dump() const
    {
      // Example: G over a child that dumps as "C" gives "unop(G, C)".
      return std::string("unop(") + op_name() + ", " + child_->dump() + ")";
    }

    unsigned unop::instance_count()
    {
      return instances.size();
    }

    std::ostream& unop::dump_instances(std::ostream& os)
    {
      return detail::dump_table(os, instances);
    }
  }
}
