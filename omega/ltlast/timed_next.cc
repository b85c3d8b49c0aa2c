// The pending obligation of a timed operator in the next step.
#include "omega/ltlast/timed_next.hh"

#include <cassert>

#include "omega/ltlast/tablehelp.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    timed_next::map timed_next::instances;

    timed_next::timed_next(formula* child)
      : child_(child)
    {
    }

    timed_next::~timed_next()
    {
      // The table is keyed only by the child's address, so there is one timed_next per child; the
      // entry is removed before this node's reference to the child is given back.
      map::iterator i = instances.find(child_);
      assert(i != instances.end());
      instances.erase(i);
      child_->destroy();
    }

    timed_next* timed_next::instance(formula* child)
    {
      // When a node for this child exists, the caller's child reference is released, since the
      // stored node already holds one; either way the caller gets one reference to the result.
      return detail::unique_node(
        instances, child, [&] { return new timed_next(child); },
        [&] { child->destroy(); });
    }

    void timed_next::accept(visitor& v)
    {
      v.visit(this);
    }

    void timed_next::accept(const_visitor& v) const
    {
      v.visit(this);
    }

    const formula* timed_next::child() const
    {
      return child_;
    }

    formula* timed_next::child()
    {
      return child_;
    }

    std::string timed_next::dump() const
    {
      return "timed_next(" + child_->dump() + ")";
    }

    unsigned timed_next::instance_count()
    {
      return instances.size();
    }

    std::ostream& timed_next::dump_instances(std::ostream& os)
    {
      return detail::dump_table(os, instances);
    }
  }
}
