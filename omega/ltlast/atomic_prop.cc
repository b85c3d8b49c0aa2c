// Atomic propositions and their unique table.
#include "omega/ltlast/atomic_prop.hh"

#include <cassert>
#include <ostream>

#include "omega/ltlast/tablehelp.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    // Keyed by the name and the environment's address, so one name in two environment objects
    // gives two separate entries.
    atomic_prop::map atomic_prop::instances;

    atomic_prop::atomic_prop(const std::string& name, environment& env)
      : name_(name),
        env_(&env)
    {
    }

    atomic_prop::~atomic_prop()
    {
      map::iterator i = instances.find(pair(name_, env_));
      assert(i != instances.end());
      // Erasing the entry lets a later instance() for the same name and environment build a new
      // node.
      instances.erase(i);
    }

    atomic_prop* atomic_prop::instance(const std::string& name,
                                       environment& env)
    {
      return detail::unique_node(
        instances, pair(name, &env), [&] { return new atomic_prop(name, env); },
        [] {});
    }

    void atomic_prop::accept(visitor& v)
    {
      v.visit(this);
    }

    void atomic_prop::accept(const_visitor& v) const
    {
      v.visit(this);
    }

    std::string atomic_prop::dump() const
    {
      return "AP(" + name_ + ")";
    }

    const std::string& atomic_prop::name() const
    {
      return name_;
    }

    environment& atomic_prop::env() const
    {
      return *env_;
    }

    unsigned atomic_prop::instance_count()
    {
      return instances.size();
    }

    std::ostream& atomic_prop::dump_instances(std::ostream& os)
    {
      // Writes one line per proposition: its address, its reference count, its name and its
      // environment's name.
      for (const auto& e: instances)
        os << static_cast<const void*>(e.second) << " = "
           << e.second->ref_count_() << " * atomic_prop(" << e.second->name_
           << ", " << e.second->env_->name() << ")" << std::endl;
      return os;
    }
  }
}
