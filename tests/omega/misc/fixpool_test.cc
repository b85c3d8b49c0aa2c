// Tests of the fixed-size memory pool.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "omega/misc/fixpool.hh"

namespace
{
  TEST(FixedSizePool, BlocksAreAlignedAndRounded)
  {
    for (size_t size: {1u, 8u, 12u, 20u, 24u, 100u, 200u})
      {
        omega::fixed_size_pool pool(size);
        EXPECT_GE(pool.block_size(), size);
        EXPECT_EQ(pool.block_size() % alignof(std::max_align_t), 0u);
        for (int i = 0; i < 5; ++i)
          {
            void* p = pool.allocate();
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p)
                        % alignof(std::max_align_t),
                      0u);
            std::memset(p, 0xAB, size);
          }
      }
  }

  TEST(FixedSizePool, ReleasedBlocksComeBackFirst)
  {
    omega::fixed_size_pool pool(24);
    void* a = pool.allocate();
    void* b = pool.allocate();
    void* c = pool.allocate();
    EXPECT_NE(a, b);
    pool.deallocate(a);
    pool.deallocate(c);
    EXPECT_EQ(pool.allocate(), c); // last released, first reused
    EXPECT_EQ(pool.allocate(), a);
    void* d = pool.allocate();
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);
    EXPECT_NE(d, c);
  }

  TEST(FixedSizePool, ManyChunksDistinctBlocks)
  {
    // Enough blocks of 200 bytes to need several chunks.
    omega::fixed_size_pool pool(200);
    std::set<char*> seen;
    std::vector<char*> blocks;
    for (int i = 0; i < 30000; ++i)
      {
        char* p = static_cast<char*>(pool.allocate());
        std::memset(p, i & 0xFF, 200);
        blocks.push_back(p);
      }
    for (size_t i = 0; i < blocks.size(); ++i)
      {
        // No block overlaps another: its bytes kept their value.
        ASSERT_EQ(static_cast<unsigned char>(blocks[i][0]), i & 0xFF);
        ASSERT_EQ(static_cast<unsigned char>(blocks[i][199]), i & 0xFF);
        ASSERT_TRUE(seen.insert(blocks[i]).second);
      }
    for (char* p: blocks)
      pool.deallocate(p);
    // Reuse does not take new memory: the blocks come back from the list.
    for (int i = 0; i < 100; ++i)
      ASSERT_TRUE(seen.count(static_cast<char*>(pool.allocate())));
  }
}

namespace
{
  // Under AddressSanitizer a released block is poisoned, so that a read of
  // a released state is reported, and handed out again clean.
  TEST(FixedSizePool, ReleasedBlocksArePoisonedUnderAddressSanitizer)
  {
#ifdef OMEGA_FIXPOOL_POISON
    omega::fixed_size_pool pool(40);
    char* a = static_cast<char*>(pool.allocate());
    char* b = static_cast<char*>(pool.allocate());
    pool.deallocate(a);
    for (size_t i: {size_t(0), size_t(8), pool.block_size() - 1})
      EXPECT_TRUE(__asan_address_is_poisoned(a + i)) << i;
    EXPECT_FALSE(__asan_address_is_poisoned(b));
    char* again = static_cast<char*>(pool.allocate());
    EXPECT_EQ(again, a);
    for (size_t i = 0; i < pool.block_size(); ++i)
      ASSERT_FALSE(__asan_address_is_poisoned(again + i)) << i;
    pool.deallocate(again);
    pool.deallocate(b);
#else
    GTEST_SKIP() << "not built with AddressSanitizer";
#endif
  }
}
