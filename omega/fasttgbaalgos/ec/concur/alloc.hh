// Memory of the lock-free structures: cache-line aligned, zeroed blocks,
// large ones taken straight from anonymous mappings.  Every allocation
// failure throws std::bad_alloc.
#ifndef OMEGA_FASTTGBAALGOS_EC_CONCUR_ALLOC_HH
#define OMEGA_FASTTGBAALGOS_EC_CONCUR_ALLOC_HH

#include <cstddef>

// The size of a cache line in bytes, asked once from the system (64 when
// the system does not say, or says something that is not a power of two
// of at least 16).
size_t RTcacheLineSize();

// Size 0 gives null.
void* RTmalloc(size_t size);
// Zeroed, the size rounded up to whole cache lines; size 0 gives null.
void* RTmallocZero(size_t size);
void* RTalign(size_t alignment, size_t size);
// Aligned and zeroed; size 0 gives null.  Blocks of 1 MiB and more are
// anonymous mappings, released again by RTfree.
void* RTalignZero(size_t alignment, size_t size);
// Size 0 frees the block and gives null.
void* RTrealloc(void* block, size_t size);
// Releases a block of any of the functions above; null is ignored.
void RTfree(void* block);

#endif
