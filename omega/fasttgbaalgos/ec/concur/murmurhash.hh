// The 32-bit hash of keys that bring no hash function of their own.
#ifndef OMEGA_FASTTGBAALGOS_EC_CONCUR_MURMURHASH_HH
#define OMEGA_FASTTGBAALGOS_EC_CONCUR_MURMURHASH_HH

#include <cstddef>
#include <cstdint>

// MurmurHash3, x86 variant with a 32-bit result, over `len` bytes.
uint32_t MurmurHash32(const void* key, size_t len, uint32_t seed);

#endif
