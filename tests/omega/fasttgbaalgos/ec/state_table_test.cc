// The open-addressing table of the sequential checks against an ordered
// map, under random insertions and erasures, with hashes that spread well
// and with hashes that collide so that probe runs wrap around the array.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <cstdint>
#include <random>
#include <vector>

#include "omega/fasttgbaalgos/ec/state_table.hh"

namespace
{
  // A state numbered n whose hash is chosen by the test; two states with
  // the same number are equal whatever their addresses.
  class keyed_state : public omega::fasttgba_state
  {
  public:
    keyed_state(int n, size_t h)
      : n(n),
        h(h)
    {
    }
    int compare(const omega::fasttgba_state* other) const override
    {
      return static_cast<const keyed_state*>(other)->n == n ? 0 : 10;
    }
    size_t hash() const override { return h; }
    omega::fasttgba_state* clone() const override { return nullptr; }
    void external_information() const override {}
    void destroy() const override {}

    int n;
    size_t h;
  };

  typedef size_t (*hash_of)(int);

  struct hash_case
  {
    const char* name;
    hash_of hash;
  };

  const hash_case hash_cases[] = {
    {"spread", [](int n) { return size_t(n) * size_t(0x9E3779B97F4A7C15ull); }},
    // Eight hashes only: long runs of equal stored hashes, kept apart by
    // compare.
    {"eight_values", [](int n) { return size_t(n % 8); }},
    // Different in the high word only: the folding must keep them apart.
    {"high_word", [](int n) { return size_t(n % 64) << 40; }},
  };

  class StateTable : public ::testing::TestWithParam<hash_case>
  {
  protected:
    // A fresh object for number n: tables see equal, distinct objects.
    const keyed_state* state(int n)
    {
      pool.emplace_back(new keyed_state(n, GetParam().hash(n)));
      return pool.back().get();
    }

    // The table holds exactly the oracle's keys with their values.
    void expect_same(const omega::fast_state_table<int>& t,
                     const std::map<int, int>& oracle)
    {
      ASSERT_EQ(t.size(), oracle.size());
      std::map<int, int> seen;
      for (auto& e: t)
        EXPECT_TRUE(
          seen.emplace(static_cast<const keyed_state*>(e.first)->n, e.second)
            .second);
      EXPECT_EQ(seen, oracle);
      for (auto& p: oracle)
        {
          auto it = t.find(state(p.first));
          ASSERT_NE(it, t.end()) << p.first;
          EXPECT_EQ(it->second, p.second);
        }
    }

    std::vector<std::unique_ptr<keyed_state>> pool;
  };

  TEST_P(StateTable, RandomInsertionsAndErasuresMatchAnOrderedMap)
  {
    omega::fast_state_table<int> t;
    std::map<int, int> oracle;
    std::mt19937 g(7);
    // Rounds that grow the table past several doublings, then drain it
    // through the shrinking sizes, then fill it again.
    const int phases[][2] = {{3000, 80}, {3000, 20}, {2000, 70}};
    for (auto& phase: phases)
      for (int step = 0; step < phase[0]; ++step)
        {
          int n = int(g() % 1500);
          bool add = int(g() % 100) < phase[1];
          if (add)
            {
              int v = int(g() % 1000);
              auto r = t.emplace(state(n), v);
              auto o = oracle.emplace(n, v);
              EXPECT_EQ(r.second, o.second);
              EXPECT_EQ(r.first->second, o.first->second);
            }
          else
            EXPECT_EQ(t.erase(state(n)), oracle.erase(n));
          if (step % 500 == 0)
            expect_same(t, oracle);
        }
    expect_same(t, oracle);

    for (auto& p: std::map<int, int>(oracle))
      {
        t.erase(t.find(state(p.first)));
        oracle.erase(p.first);
      }
    expect_same(t, oracle);
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.find(state(1)), t.end());
  }

  TEST_P(StateTable, IndexingAndClearing)
  {
    omega::fast_state_table<int> t;
    for (int n = 0; n < 100; ++n)
      t[state(n)] = n;
    for (int n = 0; n < 100; n += 2)
      t[state(n)] = -1;
    std::map<int, int> oracle;
    for (int n = 0; n < 100; ++n)
      oracle[n] = n % 2 ? n : -1;
    expect_same(t, oracle);
    EXPECT_EQ(t.count(state(99)), 1u);
    EXPECT_EQ(t.count(state(100)), 0u);

    t.clear();
    expect_same(t, {});
    t.emplace(state(5), 5);
    expect_same(t, {{5, 5}});
  }

  INSTANTIATE_TEST_SUITE_P(Hashes, StateTable, ::testing::ValuesIn(hash_cases),
                           [](const ::testing::TestParamInfo<hash_case>& i) {
                             return std::string(i.param.name);
                           });

  // The smallest hash whose home is slot `slot` of the first, 16-slot
  // array (the table places a hash by its top four bits after multiplying
  // it by the 32-bit golden ratio).
  size_t hash_at_home(unsigned slot)
  {
    for (uint32_t h = 0;; ++h)
      if (uint32_t(h * 2654435769u) >> 28 == slot)
        return h;
  }

  TEST(StateSetTable, ErasureKeepsAWrappedRunReachable)
  {
    // Slots 13 .. 0: a and b at home 13, c and d at home 15, d wrapped to
    // slot 0.  Erasing b must leave d where probes from slot 15 find it.
    size_t h13 = hash_at_home(13), h15 = hash_at_home(15);
    keyed_state a(1, h13), b(2, h13), c(3, h15), d(4, h15);
    omega::fast_state_set_table s;
    for (const keyed_state* k: {&a, &b, &c, &d})
      s.insert(k);
    EXPECT_EQ(s.erase(&b), 1u);
    for (const keyed_state* k: {&a, &c, &d})
      EXPECT_EQ(s.find(k)->first, k) << k->n;
    EXPECT_EQ(s.find(&b), s.end());
    EXPECT_EQ(s.size(), 3u);
  }

  TEST(StateSetTable, EqualObjectsAreOneKey)
  {
    keyed_state a(1, 42), b(1, 42), c(2, 42);
    omega::fast_state_set_table s;
    EXPECT_TRUE(s.insert(&a).second);
    EXPECT_FALSE(s.insert(&b).second);
    EXPECT_TRUE(s.insert(&c).second);
    EXPECT_EQ(s.find(&b)->first, &a);
    EXPECT_EQ(s.erase(&b), 1u);
    EXPECT_EQ(s.find(&a), s.end());
    EXPECT_EQ(s.find(&c)->first, &c);
  }
}
