// A pool of memory blocks of one fixed size.
#include "omega/misc/fixpool.hh"

#include <cstdlib>
#include <new>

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
    chunk_* ch = reinterpret_cast<chunk_*>(c);
    ch->prev = chunklist_;
    chunklist_ = ch;
    free_start_ = c + size_;
    free_end_ = c + chunk_size;
  }
}
