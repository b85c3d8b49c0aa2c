// N-ary conjunction and disjunction and their unique table.
#include "omega/ltlast/multop.hh"

#include <algorithm>
#include <cassert>

#include "omega/ltlast/constant.hh"
#include "omega/ltlast/tablehelp.hh"
#include "omega/ltlast/visitor.hh"

namespace omega
{
  namespace ltl
  {
    // Table keys are ordered by operator first, so every Or key sorts before every And key, then
    // by the operand lists.
    bool multop::paircmp::operator()(const pair& p1, const pair& p2) const
    {
      if (p1.first != p2.first)
        return p1.first < p2.first;
      return detail::operand_vector_less(*p1.second, *p2.second);
    }

    multop::map multop::instances;

    multop::multop(type op, vec* v)
      : op_(op),
        children_(v)
    {
    }

    multop::~multop()
    {
      // The lookup compares through the operand vector, so the children are released and the
      // vector deleted only after the entry is erased.
      map::iterator i = instances.find(pair(op_, children_));
      assert(i != instances.end());
      instances.erase(i);
      for (formula* c: *children_)
        c->destroy();
      delete children_;
    }

    formula* multop::instance(type op, formula* first, formula* second)
    {
      // The pair is put in a fresh vector and goes through the same flattening, sorting and table
      // lookup as any list.
      vec* v = new vec;
      v->push_back(first);
      v->push_back(second);
      return instance(op, v);
    }

    formula* multop::instance(type op, vec* v)
    {
      // Flatten operands of the same operator.  Their own operands are
      // never of that operator, so one level is enough.
      vec kept;
      vec inlined;
      kept.reserve(v->size());
      // For And(a, And(b, c)), kept is [a], inlined gets new references to b and c, and the
      // reference to the inner And is dropped.
      for (formula* f: *v)
        {
          multop* p = dynamic_cast<multop*>(f);
          if (p && p->op() == op)
            {
              // The children are cloned before the inner node is destroyed, because destroying it
              // may delete it and release those children.
              for (formula* c: *p->children_)
                inlined.push_back(c->clone());
              p->destroy();
            }
          else
            kept.push_back(f);
        }
      kept.insert(kept.end(), inlined.begin(), inlined.end());
      v->swap(kept);

      // Sorting by creation serial puts the same pointer next to itself, so duplicates become
      // adjacent.
      std::sort(v->begin(), v->end(), formula_ptr_less_than());

      // Drop duplicates, releasing their references.
      vec::iterator out = v->begin();
      // For [a, a, b] the second a is released instead of copied, leaving [a, b]; each kept
      // pointer still holds exactly one reference.
      for (vec::iterator in = v->begin(); in != v->end(); ++in)
        {
          if (out != v->begin() && *in == *(out - 1))
            (*in)->destroy();
          else
            *out++ = *in;
        }
      v->erase(out, v->end());

      // An empty list can only come from an empty `v`; it gives the neutral element of the
      // operator.
      if (v->empty())
        {
          delete v;
          switch (op)
            {
            case Or:
              return constant::false_instance();
            case And:
              return constant::true_instance();
            }
          assert(0);
          return constant::false_instance();
        }
      if (v->size() == 1)
        {
          // The single operand's reference passes straight to the caller: Or(a, a) returns a.
          formula* res = v->front();
          delete v;
          return res;
        }

      pair p(op, v);
      // A node with the same operator and operand list already exists: the new vector and its
      // references are dropped and the caller gets one more reference to that node.
      map::iterator it = instances.find(p);
      if (it != instances.end())
        {
          for (formula* c: *v)
            c->destroy();
          delete v;
          it->second->clone();
          return it->second;
        }
      // The table key and the node share the same vector, which the node deletes in its destructor
      // after erasing the key.
      multop* m = new multop(op, v);
      instances[p] = m;
      m->clone();
      return m;
    }

    void multop::accept(visitor& v)
    {
      v.visit(this);
    }

    void multop::accept(const_visitor& v) const
    {
      v.visit(this);
    }

    unsigned multop::size() const
    {
      return children_->size();
    }

    const formula* multop::nth(unsigned n) const
    {
      return (*children_)[n];
    }

    formula* multop::nth(unsigned n)
    {
      return (*children_)[n];
    }

    multop::type multop::op() const
    {
      return op_;
    }

    const char* multop::op_name() const
    {
      switch (op_)
        {
        case Or:
          return "Or";
        case And:
          return "And";
        }
      assert(0);
      return "?";
    }

    std::string multop::dump() const
    {
      std::string r = std::string("multop(") + op_name();
      for (const formula* c: *children_)
        r += ", " + c->dump();
      return r + ")";
    }

    unsigned multop::instance_count()
    {
      return instances.size();
    }

    std::ostream& multop::dump_instances(std::ostream& os)
    {
      return detail::dump_table(os, instances);
    }
  }
}
