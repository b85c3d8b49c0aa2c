// A 64-bit integer mix, used to spread the hashes of composite states.
#ifndef OMEGA_TGBA_INTMIX_HH
#define OMEGA_TGBA_INTMIX_HH

#include <bdd.h>
#include <cstddef>
#include <cstdint>

namespace omega
{
  inline uint64_t integer_mix(uint64_t k)
  {
    k += ~(k << 15);
    k ^= (k >> 10);
    k += (k << 3);
    k ^= (k >> 6);
    k += ~(k << 11);
    k ^= (k >> 16);
    return k;
  }

  // The hash of a state made of a wrapped state's hash and a BDD.
  inline size_t state_bdd_hash(size_t wrapped, const bdd& b)
  {
    uint64_t id = static_cast<uint64_t>(static_cast<int64_t>(b.id()));
    return static_cast<size_t>(integer_mix(wrapped) ^ integer_mix(id));
  }
}

#endif
