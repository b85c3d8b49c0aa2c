// A pool of memory blocks of one fixed size.
#include "omega/misc/fixpool.hh"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace omega
{
  namespace
  {
    size_t round_block(size_t size)
    {
      const size_t align = alignof(std::max_align_t);
      if (size < sizeof(void*))
        size = sizeof(void*);
      return (size + align - 1) / align * align;
    }

    // A pool that fills a second chunk is a large one: the system supplies
    // the pages of its next chunks in one call rather than one fault each.
    // Only a hint: a system without it leaves the pages to the faults.
    void prefault(char* chunk, size_t size)
    {
#ifdef MADV_POPULATE_WRITE
      const uintptr_t page = 4096;
      const uintptr_t first
        = (reinterpret_cast<uintptr_t>(chunk) + page - 1) & ~(page - 1);
      const uintptr_t end
        = (reinterpret_cast<uintptr_t>(chunk) + size) & ~(page - 1);
      if (end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first,
                      MADV_POPULATE_WRITE);
#else
      (void)chunk;
      (void)size;
#endif
    }
  }

  fixed_size_pool::fixed_size_pool(size_t size)
    : size_(round_block(size)),
      freelist_(nullptr),
      free_start_(nullptr),
      free_end_(nullptr),
      chunklist_(nullptr)
  {
  }

  fixed_size_pool::~fixed_size_pool()
  {
    while (chunklist_)
      {
        chunk_* prev = chunklist_->prev;
        std::free(chunklist_);
        chunklist_ = prev;
      }
  }

  void fixed_size_pool::new_chunk()
  {
    // Chunks of about 1 MiB for small blocks; the chunk's first block is
    // its header, linking it to the previously allocated chunk.
    const size_t chunk_size = (size_ > 128 ? size_ : 128) * 8192 - 64;
    char* c = static_cast<char*>(std::malloc(chunk_size));
    if (!c)
      throw std::bad_alloc();
    if (chunklist_)
      prefault(c, chunk_size);
    chunk_* ch = reinterpret_cast<chunk_*>(c);
    ch->prev = chunklist_;
    chunklist_ = ch;
    free_start_ = c + size_;
    free_end_ = c + chunk_size;
  }
}
