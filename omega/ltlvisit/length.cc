/*
 * Counts nodes with a postfix walk, in which each node adds one through `doit_default`.
 */
#include "omega/ltlvisit/length.hh"

#include "omega/ltlast/multop.hh"
#include "omega/ltlvisit/postfix.hh"

namespace omega
{
  namespace ltl
  {
    namespace
    {
      class length_visitor : public postfix_visitor
      {
      public:
        int result = 0;

        using postfix_visitor::visit;

        void visit(multop* mo) override
        {
          unsigned n = mo->size();
          for (unsigned i = 0; i < n; ++i)
            mo->nth(i)->accept(*this);
          // An n-ary node visits its operands itself and adds n - 1 instead of one: a & b & c
          // gives 3 + 2 = 5.
          result += n - 1;
        }

        void doit_default(formula*) override { ++result; }
      };
    }

    int length(const formula* f)
    {
      length_visitor v;
      const_cast<formula*>(f)->accept(v);
      return v.result;
    }
  }
}
