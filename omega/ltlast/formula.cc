// The root of every temporal formula node: references, ordering and hashing of
// formulas.
#include "omega/ltlast/formula.hh"

#include <cassert>
#include <vector>

namespace omega
{
  namespace ltl
  {
    std::uint64_t formula::max_count = 0;

    namespace
    {
      // Nodes whose last reference was dropped while another node was being
      // deleted.  Deleting a node releases its operands, which may delete
      // them in turn; queuing them here instead of deleting them at once
      // keeps the stack flat however deep the tree is.
      bool releasing = false;

      std::vector<const formula*>& pending()
      {
        static std::vector<const formula*>* p = new std::vector<const formula*>;
        return *p;
      }
    }

    formula::formula()
      : serial_(++max_count)
    {
    }

    formula::~formula() {}

    void formula::ref_() const {}

    bool formula::unref_() const
    {
      return false;
    }

    formula* formula::clone() const
    {
      ref_();
      return const_cast<formula*>(this);
    }

    void formula::destroy() const
    {
      if (!unref_())
        return;
      std::vector<const formula*>& todo = pending();
      if (releasing)
        {
          todo.push_back(this);
          return;
        }
      releasing = true;
      delete this;
      while (!todo.empty())
        {
          const formula* f = todo.back();
          todo.pop_back();
          delete f;
        }
      releasing = false;
    }

    bool formula_ptr_less_than::operator()(const formula* left,
                                           const formula* right) const
    {
      assert(left);
      assert(right);
      if (left == right)
        return false;
      std::size_t l = left->hash();
      std::size_t r = right->hash();
      if (l != r)
        return l < r;
      return left->dump() < right->dump();
    }

    std::size_t formula_ptr_hash::operator()(const formula* that) const
    {
      assert(that);
      return that->hash();
    }
  }
}
