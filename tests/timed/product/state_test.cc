// Tests of the product states: comparison, hashing and reference counts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dbm/dbm.hh"
#include "timed/tgba_state.hh"

namespace
{
  using XYZ::tgba_State;

  // Buffers of 8 discrete bytes and a zone over one clock.
  struct buffers
  {
    // Eight discrete bytes followed by a 2 x 2 zone (reference clock and one clock) of four 4-byte
    // entries, the layout make builds and state hands to tgba_State::make.
    static const uint32_t size = 8 + 4 * 4;
    omega::fixed_size_pool pool{tgba_State::element_size(size)};

    std::vector<char> make(uint8_t first, int32_t upper, int32_t lower)
    {
      std::vector<char> b(size, 0);
      b[0] = char(first);
      raw_t zone[4];
      dbm_init(zone, 2);
      // Entry (1, 0) bounds x - 0 <= upper and entry (0, 1) bounds 0 - x <= -lower, so make(1, 5,
      // 0) gives the zone 0 <= x <= 5.
      dbm_constrain1(zone, 2, 1, 0, dbm_bound2raw(upper, false));
      dbm_constrain1(zone, 2, 0, 1, dbm_bound2raw(-lower, false));
      std::memcpy(b.data() + 8, zone, sizeof zone);
      return b;
    }

    tgba_State* state(uint8_t first, int32_t upper, int32_t lower)
    {
      std::vector<char> b = make(first, upper, lower);
      // The clock count 1 matches the 2 x 2 zone written by make.
      return tgba_State::make(pool, 1, size, b.data());
    }
  };

  TEST(ProductState, CompareTellsEqualityAndInclusion)
  {
    buffers b;
    tgba_State* a = b.state(1, 5, 0);
    tgba_State* same = b.state(1, 5, 0);
    // inner is 1 <= x <= 3, inside a's 0 <= x <= 5; other is 6 <= x <= 7, disjoint from it;
    // discrete differs from a only in its first byte.
    tgba_State* inner = b.state(1, 3, 1);
    tgba_State* other = b.state(1, 7, 6);
    tgba_State* discrete = b.state(2, 5, 0);
    EXPECT_EQ(0, a->compare(a));
    EXPECT_EQ(0, a->compare(same));
    EXPECT_EQ(0, same->compare(a));
    EXPECT_EQ(a->hash(), same->hash());
    // 1 means the receiver's zone lies inside the argument's and 2 the reverse; incomparable zones
    // and different discrete parts both give 10.
    EXPECT_EQ(1, inner->compare(a));
    EXPECT_EQ(2, a->compare(inner));
    EXPECT_EQ(10, a->compare(other));
    EXPECT_EQ(10, other->compare(a));
    EXPECT_EQ(10, a->compare(discrete));
    for (tgba_State* s: {a, same, inner, other, discrete})
      s->destroy();
  }

  TEST(ProductState, WithoutClocksEqualDiscretePartsAreEqual)
  {
    omega::fixed_size_pool pool(tgba_State::element_size(12));
    char buf[12] = {1, 2, 3, 4, 0, 0, 0, 0, 1, 0, 0, 0};
    tgba_State* a = tgba_State::make(pool, 0, 12, buf);
    tgba_State* b = tgba_State::make(pool, 0, 12, buf);
    // With no clocks, only the first 8 of the 12 bytes count as the discrete part.
    EXPECT_EQ(8u, a->discrete_length());
    EXPECT_EQ(0, a->compare(b));
    EXPECT_EQ(a->hash(), b->hash());
    a->destroy();
    b->destroy();
  }

  TEST(ProductState, DiscreteHashMixesSignExtendedBytes)
  {
    const char zeros[5] = {0, 0, 0, 0, 0};
    const char ff[1] = {char(0xFF)};
    const char one_two[2] = {1, 2};
    EXPECT_EQ(0u, XYZ::discrete_hash(zeros, 5));
    // These constants pin the exact output of the hash, so any change to its mixing must update
    // them.
    EXPECT_EQ(0x2374039Au, XYZ::discrete_hash(ff, 1));
    EXPECT_EQ(0x8AE0CF4Fu, XYZ::discrete_hash(one_two, 2));
  }

  TEST(ProductState, ReferencesReturnTheStateToItsPool)
  {
    buffers b;
    tgba_State* s = b.state(1, 5, 0);
    // clone hands back the same object with one more reference; starting from one, two clones make
    // three.
    EXPECT_EQ(s, s->clone());
    s->clone();
    EXPECT_EQ(3u, s->references());
    s->destroy();
    s->destroy();
    EXPECT_EQ(1u, s->references());
    // The third destroy drops the last reference and frees the element.
    s->destroy();
    // The pool hands the freed element out first.
    tgba_State* next = b.state(2, 5, 0);
    EXPECT_EQ(static_cast<void*>(s), static_cast<void*>(next));
    next->destroy();
  }

  TEST(ProductState, ReferenceCountDoesNotWrapAt16Bits)
  {
    buffers b;
    tgba_State* s = b.state(1, 5, 0);
    // 70000 exceeds 65535, so a 16-bit counter would wrap long before 70001.
    for (int i = 0; i < 70000; ++i)
      s->clone();
    EXPECT_EQ(70001u, s->references());
    for (int i = 0; i < 70000; ++i)
      s->destroy();
    EXPECT_EQ(1u, s->references());
    s->destroy();
  }
}
