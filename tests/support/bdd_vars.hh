// BDD variables for tests, from the package's own allocator.
#ifndef TESTS_SUPPORT_BDD_VARS_HH
#define TESTS_SUPPORT_BDD_VARS_HH

#include <bdd.h>
#include <vector>

#include "omega/misc/bddalloc.hh"

namespace test
{
  // n fresh variables, given back when the object dies.
  class bdd_vars
  {
  public:
    explicit bdd_vars(int n)
      : n_(n),
        first_(alloc_.allocate_variables(n))
    {
    }
    ~bdd_vars() { alloc_.release_variables(first_, n_); }
    bdd operator[](int i) const { return bdd_ithvar(first_ + i); }
    // The conjunction of the negations of all the variables.
    bdd neg() const
    {
      bdd res = bddtrue;
      for (int i = 0; i < n_; ++i)
        res &= bdd_nithvar(first_ + i);
      return res;
    }

  private:
    omega::bdd_allocator alloc_;
    int n_;
    int first_;
  };
}

#endif
