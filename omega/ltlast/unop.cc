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
      : op_(op), child_(child)
    {
    }

    unop::~unop()
    {
      map::iterator i = instances.find(pair(op_, child_));
      assert(i != instances.end());
      instances.erase(i);
      child_->destroy();
    }

    unop*
    unop::instance(type op, formula* child)
    {
      pair p(op, child);
      map::iterator i = instances.find(p);
      if (i != instances.end())
        {
          child->destroy();
          i->second->clone();
          return i->second;
        }
      unop* u = new unop(op, child);
      instances[p] = u;
      u->clone();
      return u;
    }

    void
    unop::accept(visitor& v)
    {
      v.visit(this);
    }

    void
    unop::accept(const_visitor& v) const
    {
      v.visit(this);
    }

    const formula*
    unop::child() const
    {
      return child_;
    }

    formula*
    unop::child()
    {
      return child_;
    }

    unop::type
    unop::op() const
    {
      return op_;
    }

    const char*
    unop::op_name() const
    {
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

    std::string
    unop::dump() const
    {
      return std::string("unop(") + op_name() + ", " + child_->dump() + ")";
    }

    unsigned
    unop::instance_count()
    {
      return instances.size();
    }

    std::ostream&
    unop::dump_instances(std::ostream& os)
    {
      return detail::dump_table(os, instances);
    }
  }
}
