/*
 * Collects atomic propositions with a children-first walk: a postfix visitor whose one override
 * inserts each atomic_prop it reaches into a set the caller supplies or this code creates.
 */
#include "omega/ltlvisit/apcollect.hh"

#include "omega/ltlvisit/postfix.hh"

namespace omega
{
  namespace ltl
  {
    namespace
    {
      class atomic_prop_collector : public postfix_visitor
      {
      public:
        explicit atomic_prop_collector(atomic_proposition_set* s)
          : sap_(s)
        {
        }

        void doit(atomic_prop* ap) override { sap_->insert(ap); }

        using postfix_visitor::doit;

      private:
        atomic_proposition_set* sap_;
      };
    }

    atomic_proposition_set* atomic_prop_collect(const formula* f,
                                                atomic_proposition_set* s)
    {
      if (!s)
        s = new atomic_proposition_set;
      atomic_prop_collector v(s);
      // accept needs a non-const formula; the collector only reads nodes and stores their pointers
      // in the set.
      const_cast<formula*>(f)->accept(v);
      return s;
    }
  }
}
