// A pool of memory blocks of one fixed size.  Blocks are carved out of large
// chunks; released blocks go on a free list and are handed out again first.
// Memory returns to the system only when the pool is destroyed.  A pool is
// not synchronised: one thread at a time uses it.
//
// Under AddressSanitizer a released block is poisoned until it is handed
// out again, so that a use after release is reported, as it would be for
// memory given back to the system.
#ifndef OMEGA_MISC_FIXPOOL_HH
#define OMEGA_MISC_FIXPOOL_HH

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define OMEGA_FIXPOOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMEGA_FIXPOOL_POISON 1
#endif
#endif
#ifdef OMEGA_FIXPOOL_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace omega
{
  class fixed_size_pool
  {
  public:
    // Blocks of at least `size` bytes.  The size is rounded up so that every
    // block is suitably aligned for any object.
    explicit fixed_size_pool(size_t size);
    ~fixed_size_pool();

    fixed_size_pool(const fixed_size_pool&) = delete;
    fixed_size_pool& operator=(const fixed_size_pool&) = delete;

    // One block; throws std::bad_alloc when no chunk can be obtained.
    void* allocate()
    {
      if (freelist_)
        {
          block_* b = freelist_;
#ifdef OMEGA_FIXPOOL_POISON
          ASAN_UNPOISON_MEMORY_REGION(b, size_);
#endif
          freelist_ = b->next;
          return b;
        }
      if (static_cast<size_t>(free_end_ - free_start_) < size_)
        new_chunk();
      void* res = free_start_;
      free_start_ += size_;
      return res;
    }

    // Gives back a block obtained from allocate() on this pool.
    void deallocate(const void* ptr)
    {
      block_* b = reinterpret_cast<block_*>(const_cast<void*>(ptr));
      b->next = freelist_;
      freelist_ = b;
#ifdef OMEGA_FIXPOOL_POISON
      ASAN_POISON_MEMORY_REGION(b, size_);
#endif
    }

    size_t block_size() const { return size_; }

  private:
    struct block_
    {
      block_* next;
    };
    struct chunk_
    {
      chunk_* prev;
    };

    void new_chunk();

    const size_t size_;
    block_* freelist_;
    char* free_start_;
    char* free_end_;
    chunk_* chunklist_;
  };
}

#endif
