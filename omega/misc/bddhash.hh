// Hashing of BDDs for unordered containers.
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
}

#endif
