// Automaton operators and their unique table.
#include "omega/ltlast/automatop.hh"

#include <cassert>

#include "omega/ltlast/tablehelp.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    // Keys are ordered by the identity of the automaton's shared owner (owner_before), not by its
    // contents, so two separately built but identical automata give distinct keys; ties go to the
    // negation flag, then to the operand lists.
    bool automatop::tripletcmp::operator()(const triplet& p1,
                                           const triplet& p2) const
    {
      const nfa::ptr& n1 = p1.first.first;
      const nfa::ptr& n2 = p2.first.first;
      if (n1.owner_before(n2))
        return true;
      if (n2.owner_before(n1))
        return false;
      // When the flags differ the result is p2's flag, so the unnegated key sorts first: p1
      // unnegated and p2 negated gives true.
      if (p1.first.second != p2.first.second)
        return p2.first.second;
      return detail::operand_vector_less(*p1.second, *p2.second);
    }

    automatop::map automatop::instances;

    automatop::automatop(nfa::ptr nfa, vec* v, bool negated)
      : nfa_(nfa),
        children_(v),
        negated_(negated)
    {
    }

    automatop::~automatop()
    {
      // The lookup compares through the operand vector, so the entry must be erased before the
      // operands are released and the vector deleted.
      map::iterator i
        = instances.find(triplet(std::make_pair(nfa_, negated_), children_));
      assert(i != instances.end());
      instances.erase(i);
      for (formula* c: *children_)
        c->destroy();
      delete children_;
    }

    automatop* automatop::instance(nfa::ptr nfa, vec* v, bool negated)
    {
      assert(nfa != 0);
      // detail::unique_node gets the key and two actions: one builds a node that keeps `v`, the
      // other releases `v` and every reference in it.
      return detail::unique_node(
        instances, triplet(std::make_pair(nfa, negated), v),
        [&] { return new automatop(nfa, v, negated); },
        [&] {
          for (formula* c: *v)
            c->destroy();
          delete v;
        });
    }

    void automatop::accept(visitor& v)
    {
      v.visit(this);
    }

    void automatop::accept(const_visitor& v) const
    {
      v.visit(this);
    }

    unsigned automatop::size() const
    {
      return children_->size();
    }

    const formula* automatop::nth(unsigned n) const
    {
      return (*children_)[n];
    }

    formula* automatop::nth(unsigned n)
    {
      return (*children_)[n];
    }

    nfa::ptr automatop::get_nfa() const
    {
      assert(nfa_ != 0);
      return nfa_;
    }

    bool automatop::is_negated() const
    {
      return negated_;
    }

    std::string automatop::dump() const
    {
      // For a negated automaton named F over two operands this gives "!F(d0, d1)", where d0 and d1
      // are the operands' dumps; the separator is only put before the second and later operands.
      std::string r = negated_ ? "!" : "";
      r += nfa_->get_name() + "(";
      for (unsigned i = 0; i < children_->size(); ++i)
        r += (i ? ", " : "") + (*children_)[i]->dump();
      return r + ")";
    }

    unsigned automatop::instance_count()
    {
      return instances.size();
    }

    std::ostream& automatop::dump_instances(std::ostream& os)
    {
      return detail::dump_table(os, instances);
    }
  }
}
