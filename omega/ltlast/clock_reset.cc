// Clock-reset atoms over property clocks and their unique table.
#include "omega/ltlast/clock_reset.hh"

#include <cassert>
#include <ostream>

#include "omega/ltlast/atomic_clock_constraint.hh"
#include "omega/ltlast/tablehelp.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    clock_reset::map clock_reset::instances;

    // The label is computed once here; `name` and `dump` return this copy.
    clock_reset::clock_reset(int clock)
      : clock_(clock),
        label_(detail::clock_label(clock))
    {
    }

    clock_reset::~clock_reset()
    {
      // The table is keyed by the clock number alone, so after this erase a later instance(clock)
      // builds a fresh node.
      map::iterator i = instances.find(clock_);
      assert(i != instances.end());
      instances.erase(i);
    }

    clock_reset* clock_reset::instance(int clock)
    {
      // A reset has no operands, so there is nothing to release when no node is built.
      return detail::unique_node(
        instances, clock, [&] { return new clock_reset(clock); }, [] {});
    }

    void clock_reset::accept(visitor& v)
    {
      v.visit(this);
    }

    void clock_reset::accept(const_visitor& v) const
    {
      v.visit(this);
    }

    int clock_reset::num() const
    {
      return clock_;
    }

    std::string clock_reset::name() const
    {
      return label_;
    }

    std::string clock_reset::dump() const
    {
      return "Reset(" + label_ + ")";
    }

    unsigned clock_reset::instance_count()
    {
      return instances.size();
    }

    std::ostream& clock_reset::dump_instances(std::ostream& os)
    {
      // Each line holds the node's address, its reference count and its clock number, as "address
      // = count * reset(clock)".
      for (const auto& e: instances)
        os << static_cast<const void*>(e.second) << " = "
           << e.second->ref_count_() << " * reset(" << e.first << ")"
           << std::endl;
      return os;
    }
  }
}
