// Hashing and ordering of BDDs for containers.
#ifndef OMEGA_MISC_BDDHASH_HH
#define OMEGA_MISC_BDDHASH_HH

#include <bdd.h>
#include <cstddef>

namespace omega
{
  // The node number: two BDDs are equal exactly when their node numbers
  // are.
  struct bdd_hash
  {
    std::size_t operator()(const bdd& b) const noexcept
    {
      return static_cast<std::size_t>(b.id());
    }
  };

  // The order of node numbers, for ordered containers of BDDs.
  struct bdd_less_than
  {
    bool operator()(const bdd& left, const bdd& right) const noexcept
    {
      return left.id() < right.id();
    }
  };
}

#endif
