/*
 * Gathers clock numbers with a children-first walk. One collector adds the clock of each
 * clock-constraint atom. For a timed_next whose operand is a tbinop, it adds the clock that
 * operand generates. Every number goes into one set, either the caller's or a new one.
 */
#include "omega/ltlvisit/clockcollect.hh"

#include "omega/ltlast/atomic_clock_constraint.hh"
#include "omega/ltlast/tbinop.hh"
#include "omega/ltlast/timed_next.hh"
#include "omega/ltlvisit/postfix.hh"

namespace omega
{
  namespace ltl
  {
    namespace
    {
      class clock_int_collector : public postfix_visitor
      {
      public:
        explicit clock_int_collector(std::set<std::size_t>* s)
          : s_(s)
        {
        }

        using postfix_visitor::doit;

        void doit(atomic_clock_constraint* cc) override
        {
          s_->insert(cc->clock());
        }

        void doit(timed_next* tn) override
        {
          // Only a tbinop operand contributes: for any other kind the dynamic_cast yields null and
          // nothing is added.
          if (const tbinop* t = dynamic_cast<const tbinop*>(tn->child()))
            s_->insert(t->generateClock());
        }

      private:
        std::set<std::size_t>* s_;
      };
    }

    std::set<std::size_t>* clock_int_collect(const formula* f,
                                             std::set<std::size_t>* s)
    {
      // std::set drops duplicates, so a clock used in several places is stored once.
      if (!s)
        s = new std::set<std::size_t>;
      clock_int_collector v(s);
      const_cast<formula*>(f)->accept(v);
      return s;
    }
  }
}
