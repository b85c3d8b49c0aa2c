// Clock-constraint atoms over property clocks and their unique table.
#include "omega/ltlast/atomic_clock_constraint.hh"

#include <cassert>
#include <ostream>

#include "omega/ltlast/tablehelp.hh"
#include "omega/ltlast/tbinop.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    namespace detail
    {
      std::string clock_label(int clock)
      {
        // Both tbinop tables are indexed by the clock number, so it is checked against
        // numOfClocks() first.
        assert(clock >= 0 && clock < tbinop::numOfClocks());
        return tbinop::clock_names[clock]
               + std::to_string(tbinop::clock_local[clock]);
      }
    }

    namespace
    {
      std::string table_key(int clock, const std::string& comparison, int bound)
      {
        // Clock 2, "<=" and 5 give the key "2<=5"; the destructor rebuilds the same key to find
        // its own entry.
        return std::to_string(clock) + comparison + std::to_string(bound);
      }

      const char* negated(const std::string& comparison)
      {
        if (comparison == ">=")
          return "<";
        if (comparison == "<=")
          return ">";
        if (comparison == ">")
          return "<=";
        if (comparison == "<")
          return ">=";
        // Any comparison other than the four orderings negates to "!=".
        return "!=";
      }
    }

    atomic_clock_constraint::map atomic_clock_constraint::instances;

    // cc_ and negcc_ read label_, which is declared before them and so is already set; reordering
    // the fields would break this. A clock labelled x0 with "<" and 3 gives "x0<3" and "x0>=3".
    atomic_clock_constraint::atomic_clock_constraint(
      int clock, const std::string& comparison, int bound)
      : clock_(clock),
        label_(detail::clock_label(clock)),
        comparison_(comparison),
        bound_(bound),
        cc_(label_ + comparison + std::to_string(bound)),
        negcc_(label_ + negated(comparison) + std::to_string(bound))
    {
    }

    atomic_clock_constraint::~atomic_clock_constraint()
    {
      map::iterator i = instances.find(table_key(clock_, comparison_, bound_));
      assert(i != instances.end());
      // Erasing the entry lets a later instance() with the same arguments build a fresh atom.
      instances.erase(i);
    }

    atomic_clock_constraint*
    atomic_clock_constraint::instance(int clock, const std::string& comparison,
                                      int bound)
    {
      // Calls with equal clock, comparison and bound produce the same key and so share one node.
      return detail::unique_node(
        instances, table_key(clock, comparison, bound),
        [&] { return new atomic_clock_constraint(clock, comparison, bound); },
        [] {});
    }

    void atomic_clock_constraint::accept(visitor& v)
    {
      v.visit(this);
    }

    void atomic_clock_constraint::accept(const_visitor& v) const
    {
      v.visit(this);
    }

    int atomic_clock_constraint::clock() const
    {
      return clock_;
    }

    int atomic_clock_constraint::op() const
    {
      if (comparison_ == ">=")
        return 0;
      if (comparison_ == "<=")
        return 1;
      if (comparison_ == ">")
        return 2;
      if (comparison_ == "<")
        return 3;
      return 4;
    }

    int atomic_clock_constraint::clockvalue() const
    {
      return bound_;
    }

    const std::string& atomic_clock_constraint::str_for_cc() const
    {
      return cc_;
    }

    const std::string& atomic_clock_constraint::str_for_negcc() const
    {
      return negcc_;
    }

    std::string atomic_clock_constraint::dump() const
    {
      return "CC(" + cc_ + ")";
    }

    unsigned atomic_clock_constraint::instance_count()
    {
      // The number of distinct live atoms, one per table key.
      return instances.size();
    }

    std::ostream& atomic_clock_constraint::dump_instances(std::ostream& os)
    {
      // Writes one line per atom: its address, its reference count and its table key.
      for (const auto& e: instances)
        os << static_cast<const void*>(e.second) << " = "
           << e.second->ref_count_() << " * atomic_clock_constraint(" << e.first
           << ")" << std::endl;
      return os;
    }
  }
}
