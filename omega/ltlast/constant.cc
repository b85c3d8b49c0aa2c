// The constants true and false.
#include "omega/ltlast/constant.hh"

#include <cassert>

#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    // There is no table: only true_instance and false_instance construct, one node for each value.
    constant::constant(type val)
      : val_(val)
    {
    }

    constant::~constant() {}

    void constant::accept(visitor& v)
    {
      v.visit(this);
    }

    void constant::accept(const_visitor& v) const
    {
      v.visit(this);
    }

    constant::type constant::val() const
    {
      return val_;
    }

    const char* constant::val_name() const
    {
      // Any value other than True or False hits the assertion, and "?" is returned when assertions
      // are disabled.
      switch (val_)
        {
        case True:
          return "1";
        case False:
          return "0";
        }
      assert(0);
      return "?";
    }

    std::string constant::dump() const
    {
      // True dumps as "constant(1)", false as "constant(0)".
      return std::string("constant(") + val_name() + ")";
    }

    // Made at the first request (thread-safe initialisation of a local
    // static) and never deleted.
    constant* constant::true_instance()
    {
      static constant* t = new constant(True);
      return t;
    }

    constant* constant::false_instance()
    {
      static constant* f = new constant(False);
      return f;
    }
  }
}
