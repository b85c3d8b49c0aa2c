// Tests of the states of the fast product: comparison, pooling and misuse.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dbm/dbm.hh"
#include "timed/ftgba_state.hh"

namespace
{
  using XYZ::ftgba_State;

  // Buffers of 8 discrete bytes and a zone over one clock.
  struct buffers
  {
    // Eight discrete bytes followed by the four four-byte entries of a 2x2 zone over the reference
    // clock and one clock.
    static const uint32_t size = 8 + 4 * 4;
    omega::fixed_size_pool pool{ftgba_State::element_size(size)};

    // The first discrete byte tells states apart; the zone is lower <= x <= upper.
    ftgba_State* state(uint8_t first, int32_t upper, int32_t lower)
    {
      std::vector<char> b(size, 0);
      b[0] = char(first);
      raw_t zone[4];
      dbm_init(zone, 2);
      // Entry (1,0) bounds x - x0 above by upper; entry (0,1) with -lower bounds x0 - x, which
      // gives x >= lower.
      dbm_constrain1(zone, 2, 1, 0, dbm_bound2raw(upper, false));
      dbm_constrain1(zone, 2, 0, 1, dbm_bound2raw(-lower, false));
      std::memcpy(b.data() + 8, zone, sizeof zone);
      return ftgba_State::make(pool, 1, size, b.data());
    }
  };

  // compare answers 0 when equal, 1 when the first zone lies inside the second, 2 for the reverse,
  // and 10 in both directions when zones are incomparable or discrete bytes differ; for example,
  // inner [1,3] against a [0,5] gives 1, and a against the disjoint other [6,7] gives 10.
  TEST(FastState, CompareTellsEqualityAndInclusionAndNeverOrders)
  {
    buffers b;
    ftgba_State* a = b.state(1, 5, 0);
    ftgba_State* same = b.state(1, 5, 0);
    ftgba_State* inner = b.state(1, 3, 1);
    ftgba_State* other = b.state(1, 7, 6);
    ftgba_State* discrete = b.state(2, 5, 0);
    const struct
    {
      ftgba_State* x;
      ftgba_State* y;
      int expected;
    } cases[] = {
      {a, a, 0},      {a, same, 0},      {same, a, 0},
      {inner, a, 1},  {a, inner, 2},     {a, other, 10},
      {other, a, 10}, {a, discrete, 10}, {discrete, a, 10},
    };
    for (const auto& c: cases)
      EXPECT_EQ(c.expected, c.x->compare(c.y));
    EXPECT_EQ(a->hash(), same->hash());
    omega::fasttgba_state_ptr_equal eq;
    EXPECT_TRUE(eq(a, same));
    EXPECT_FALSE(eq(a, inner));
    for (ftgba_State* s: {a, same, inner, other, discrete})
      s->destroy();
  }

  // clone returns the same pointer and raises the count; from three references, two destroys leave
  // one, so c gets a new element; once a's last reference goes, d gets a's element back.
  TEST(FastState, LastReferenceGivesTheElementBackToThePool)
  {
    buffers b;
    ftgba_State* a = b.state(1, 5, 0);
    EXPECT_EQ(a, a->clone());
    a->clone();
    EXPECT_EQ(3u, a->references());
    a->destroy();
    a->destroy();
    ftgba_State* c = b.state(2, 5, 0);
    EXPECT_NE(a, c);
    a->destroy();
    ftgba_State* d = b.state(3, 5, 0);
    EXPECT_EQ(static_cast<void*>(a), static_cast<void*>(d));
    c->destroy();
    d->destroy();
  }

  TEST(FastStateDeath, ForeignStatesAndExternalInformationStopTheProcess)
  {
    buffers b;
    ftgba_State* a = b.state(1, 5, 0);
    // Only a substring of each abort message is matched.
    EXPECT_DEATH(a->external_information(), "false");
    EXPECT_DEATH(a->compare(nullptr), "o");
    a->destroy();
  }
}
