/*
 * Allocation for the lock-free structures, wrapping malloc, calloc, posix_memalign and mmap so
 * that each failure throws std::bad_alloc rather than returning null. RTalignZero serves blocks of
 * at least 1 MiB from private anonymous mappings and records each one in a fixed registry of 1024
 * slots. RTfree first looks a pointer up in that registry and unmaps it when found, and otherwise
 * hands it to free.
 */
#include "omega/fasttgbaalgos/ec/concur/alloc.hh"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
  const size_t large_block = 0x100000;

  // The caller's check (and whatever thread runs it) decides how the run
  // ends.
  [[noreturn]] void out_of_memory()
  {
    throw std::bad_alloc();
  }

  // Registry of the mappings behind large blocks.  A slot is published by
  // storing its aligned address last; a released slot is cleared and never
  // reused.  When the registry is full, large blocks come from the heap.
  struct mapping
  {
    std::atomic<void*> aligned{nullptr};
    void* base = nullptr;
    size_t length = 0;
  };

  const unsigned registry_slots = 1024;
  mapping registry[registry_slots];
  std::atomic<unsigned> registry_next{0};
}

size_t RTcacheLineSize()
{
  // Worked out on the first call only; C++ runs this initialisation once even when callers are
  // concurrent.
  static const size_t line = [] {
    long l = -1;
#ifdef _SC_LEVEL1_DCACHE_LINESIZE
    l = sysconf(_SC_LEVEL1_DCACHE_LINESIZE);
#endif
    // Errors and odd answers fall back to 64: for example 48 fails because 48 & 47 is 32, not 0.
    if (l < 16 || l > 4096 || (l & (l - 1)) != 0)
      l = 64;
    return static_cast<size_t>(l);
  }();
  return line;
}

void* RTmalloc(size_t size)
{
  if (size == 0)
    return nullptr;
  void* p = std::malloc(size);
  if (!p)
    out_of_memory();
  return p;
}

void* RTmallocZero(size_t size)
{
  if (size == 0)
    return nullptr;
  size_t line = RTcacheLineSize();
  // Checked before rounding so that size + line - 1 cannot wrap; for example 100 bytes with
  // 64-byte lines becomes 128.
  if (size > SIZE_MAX - line)
    out_of_memory();
  size = (size + line - 1) / line * line;
  void* p = std::calloc(1, size);
  if (!p)
    out_of_memory();
  return p;
}

void* RTalign(size_t alignment, size_t size)
{
  void* p = nullptr;
  // Asking for at least one byte gives a real block even for size 0, which RTfree can then
  // release.
  if (posix_memalign(&p, alignment, size ? size : 1) != 0)
    out_of_memory();
  return p;
}

void* RTalignZero(size_t alignment, size_t size)
{
  if (alignment == 0)
    out_of_memory();
  if (size == 0)
    return nullptr;
  // The relaxed load is only a quick test; the fetch_add below is what claims a slot, so
  // registry_next can go past the slot count.
  if (size >= large_block
      && registry_next.load(std::memory_order_relaxed) < registry_slots)
    {
      unsigned slot = registry_next.fetch_add(1);
      if (slot < registry_slots)
        {
          if (size > SIZE_MAX - 2 * alignment)
            out_of_memory();
          size_t rounded = (size + alignment - 1) / alignment * alignment;
          // Room to move the start up to the alignment.
          size_t length = rounded + alignment;
          void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
          if (base == MAP_FAILED)
            out_of_memory();
          uintptr_t a = reinterpret_cast<uintptr_t>(base);
          a = (a + alignment - 1) / alignment * alignment;
          void* aligned = reinterpret_cast<void*>(a);
          registry[slot].base = base;
          registry[slot].length = length;
          // Stored last with release, so a thread that sees this address with an acquire load also
          // sees base and length.
          registry[slot].aligned.store(aligned, std::memory_order_release);
          return aligned; // fresh mappings are zero-filled
        }
    }
  void* p = RTalign(alignment, size);
  // Heap memory is not zero-filled, unlike fresh mappings.
  std::memset(p, 0, size);
  return p;
}

void* RTrealloc(void* block, size_t size)
{
  if (size == 0)
    {
      RTfree(block);
      return nullptr;
    }
  void* p = std::realloc(block, size);
  if (!p)
    out_of_memory();
  return p;
}

void RTfree(void* block)
{
  if (!block)
    return;
  // registry_next also counts claims that found no free slot, so it is clamped to the registry's
  // size.
  unsigned used = registry_next.load(std::memory_order_acquire);
  if (used > registry_slots)
    used = registry_slots;
  for (unsigned i = 0; i < used; ++i)
    {
      void* expected = block;
      // The compare-and-swap lets only one caller clear the slot and unmap it; a cleared slot
      // stays null and never matches again.
      if (registry[i].aligned.load(std::memory_order_acquire) == block
          && registry[i].aligned.compare_exchange_strong(expected, nullptr))
        {
          // The whole mapping is unmapped, starting at its unaligned base.
          munmap(registry[i].base, registry[i].length);
          return;
        }
    }
  // A pointer not found in the registry came from the heap.
  std::free(block);
}
