// Brute-force reference for BDD tests: Boolean functions over a few
// consecutive BDD variables as truth tables in one machine word.
#ifndef TMC_TESTS_OMEGA_MISC_BDD_TRUTH_TABLE_HH
#define TMC_TESTS_OMEGA_MISC_BDD_TRUTH_TABLE_HH

#include <bdd.h>
#include <cstdint>
#include <random>

#include "omega/misc/bddalloc.hh"

namespace bdd_test
{
  // Functions of `n` (at most 5) variables numbered base .. base + n - 1.
  // Bit x of a table is the value on assignment x, where bit i of x is the
  // value of variable base + i.
  class space
  {
  public:
    explicit space(int n)
      : n_(n)
    {
      omega::bdd_allocator alloc;
      base_ = alloc.allocate_variables(n);
    }

    int size() const { return n_; }
    int var(int i) const { return base_ + i; }
    std::uint32_t all() const
    {
      return n_ == 5 ? 0xffffffffu : (1u << (1 << n_)) - 1;
    }

    bdd from_table(std::uint32_t t) const
    {
      bdd res = bddfalse;
      for (int x = 0; x < (1 << n_); ++x)
        if (t >> x & 1)
          {
            bdd m = bddtrue;
            for (int i = 0; i < n_; ++i)
              m &= (x >> i & 1) ? bdd_ithvar(var(i)) : bdd_nithvar(var(i));
            res |= m;
          }
      return res;
    }

    // Evaluates `f` on assignment x; `f` must depend on no other variable.
    bool eval(bdd f, int x) const
    {
      while (f != bddtrue && f != bddfalse)
        {
          int i = bdd_var(f) - base_;
          f = (x >> i & 1) ? bdd_high(f) : bdd_low(f);
        }
      return f == bddtrue;
    }

    std::uint32_t table(const bdd& f) const
    {
      std::uint32_t t = 0;
      for (int x = 0; x < (1 << n_); ++x)
        if (eval(f, x))
          t |= 1u << x;
      return t;
    }

    // Whether `f` depends only on variables of the space.
    bool within(const bdd& f) const
    {
      for (bdd s = bdd_support(f); s != bddtrue && s != bddfalse;
           s = bdd_high(s))
        if (bdd_var(s) < base_ || bdd_var(s) >= base_ + n_)
          return false;
      return true;
    }

    // The variable set (conjunction) of the variables in `mask`.
    bdd vars(unsigned mask) const
    {
      bdd res = bddtrue;
      for (int i = 0; i < n_; ++i)
        if (mask >> i & 1)
          res &= bdd_ithvar(var(i));
      return res;
    }

  private:
    int n_;
    int base_;
  };

  // Three variables and their literals, for small hand-written cases.
  struct abc
  {
    space s{3};
    bdd a = bdd_ithvar(s.var(0));
    bdd b = bdd_ithvar(s.var(1));
    bdd c = bdd_ithvar(s.var(2));
    bdd na = bdd_nithvar(s.var(0));
    bdd nb = bdd_nithvar(s.var(1));
    bdd nc = bdd_nithvar(s.var(2));
  };

  // Whether `c` is a conjunction of literals (true included).
  inline bool is_cube(const bdd& c)
  {
    return c != bddfalse && bdd_satone(c) == c;
  }
}

#endif
