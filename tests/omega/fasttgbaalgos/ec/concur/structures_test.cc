// The lock-free structures shared by the threads of the multi-threaded
// check: allocation, hashing, hash table, union-find and open set, alone
// and hammered by several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "omega/fasttgba/acc_dict.hh"
#include "omega/fasttgba/markset.hh"
#include "omega/fasttgbaalgos/ec/concur/alloc.hh"
#include "omega/fasttgbaalgos/ec/concur/hashtable.hh"
#include "omega/fasttgbaalgos/ec/concur/murmurhash.hh"
#include "omega/fasttgbaalgos/ec/concur/openset.hh"
#include "omega/fasttgbaalgos/ec/concur/unionfind.hh"

namespace
{
  const int threads = 4;

  // A state known by its number; equal numbers make equal states.
  class num_state : public omega::fasttgba_state
  {
  public:
    explicit num_state(int n)
      : n_(n)
    {
    }
    ~num_state() override {}
    int compare(const omega::fasttgba_state* o) const override
    {
      int m = static_cast<const num_state*>(o)->n_;
      return n_ < m ? -1 : n_ > m;
    }
    size_t hash() const override { return size_t(n_) * 2654435761u; }
    omega::fasttgba_state* clone() const override { return new num_state(n_); }
    void external_information() const override {}
    void destroy() const override { delete this; }
    int n_;
  };

  const omega::fasttgba_state* as_state(uint64_t k)
  {
    return reinterpret_cast<const omega::fasttgba_state*>(k);
  }

  // Keys are states, neither copied nor released by the tables.
  const ht_key_type state_keys
    = {[](uint64_t a, uint64_t b) { return as_state(a)->compare(as_state(b)); },
       [](uint64_t k, void*) { return uint32_t(as_state(k)->hash()); },
       [](uint64_t k, void*) { return k; }, [](uint64_t) {}};

  // A pool of states, alive for a whole test; two states of equal number
  // live at different addresses, as copies from two threads would.
  struct pool
  {
    explicit pool(int n, int copies = 1)
    {
      for (int c = 0; c < copies; ++c)
        {
          states.emplace_back();
          for (int i = 0; i < n; ++i)
            states.back().push_back(new num_state(i));
        }
    }
    ~pool()
    {
      for (auto& v: states)
        for (auto* s: v)
          s->destroy();
    }
    uint64_t key(int i, int copy = 0) const
    {
      return reinterpret_cast<uint64_t>(states[copy][i]);
    }
    std::vector<std::vector<num_state*>> states;
  };

  // Runs f(t) on `threads` threads at once.
  template <typename F> void hammer(F f, int n = threads)
  {
    std::vector<std::thread> ts;
    for (int t = 0; t < n; ++t)
      ts.emplace_back(f, t);
    for (auto& t: ts)
      t.join();
  }
}

TEST(ConcurAlloc, SizesAndLargeBlocks)
{
  EXPECT_EQ(RTmalloc(0), nullptr);
  EXPECT_EQ(RTmallocZero(0), nullptr);
  EXPECT_EQ(RTalignZero(64, 0), nullptr);
  EXPECT_EQ(RTrealloc(RTmalloc(8), 0), nullptr);
  size_t line = RTcacheLineSize();
  EXPECT_GE(line, 16u);
  EXPECT_EQ(line & (line - 1), 0u);
  // One block below the mapping threshold and two above it, all aligned
  // and zeroed, released again (a wrong release would fault).
  for (size_t size: {size_t(4096), size_t(1) << 20, (size_t(3) << 20) + 7})
    {
      unsigned char* p = static_cast<unsigned char*>(RTalignZero(line, size));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % line, 0u);
      EXPECT_EQ(p[0], 0);
      EXPECT_EQ(p[size - 1], 0);
      std::memset(p, 0xAB, size);
      RTfree(p);
    }
  RTfree(nullptr);
}

TEST(ConcurHash, MurmurKnownValues)
{
  struct
  {
    const char* text;
    uint32_t seed;
    uint32_t hash;
  } cases[] = {
    {"", 0, 0},
    {"", 1, 0x514E28B7},
    {"hello", 0, 0x248BFA47},
    {"The quick brown fox jumps over the lazy dog", 0, 0x2E4FF723},
  };
  for (auto& c: cases)
    EXPECT_EQ(MurmurHash32(c.text, std::strlen(c.text), c.seed), c.hash)
      << '"' << c.text << '"';
}

TEST(ConcurHashTable, CompareAndSwapSemantics)
{
  // Steps on one key, in order: expectation, new value, answer, value after.
  struct step
  {
    uint64_t expected, value, answer, after;
  };
  const step steps[] = {
    {HT_EXPECT_EXISTS, 5, 0, 0},     // absent: nothing happens
    {HT_EXPECT_NOT_EXISTS, 5, 0, 5}, // find-or-insert installs
    {HT_EXPECT_NOT_EXISTS, 7, 5, 5}, // ... and then finds
    {9, 7, 5, 5},                    // wrong exact value
    {5, 7, 5, 7},                    // right exact value
    {HT_EXPECT_EXISTS, 8, 7, 8},
    {HT_EXPECT_WHATEVER, 0, 8, 0},   // delete
    {HT_EXPECT_EXISTS, 3, 0, 0},     // deleted counts as absent
    {HT_EXPECT_NOT_EXISTS, 4, 0, 4}, // reinstalled
    {HT_EXPECT_WHATEVER, 6, 4, 6},
  };
  pool p(2);
  for (const ht_key_type* kt:
       {static_cast<const ht_key_type*>(nullptr), &state_keys})
    {
      hashtable_t* ht = ht_alloc(kt, 12);
      uint64_t key = kt ? p.key(0) : 42;
      for (const step& s: steps)
        {
          uint64_t out = 0;
          EXPECT_EQ(ht_cas(ht, key, s.expected, s.value, &out, nullptr),
                    s.answer);
          EXPECT_EQ(ht_get(ht, key), s.after);
          if (s.after)
            {
              EXPECT_EQ(out, key);
            }
        }
      EXPECT_EQ(ht_remove(ht, key, nullptr), 6u);
      EXPECT_EQ(ht_get(ht, key), 0u);
      EXPECT_EQ(ht_get(ht, kt ? p.key(1) : 43), 0u);
      EXPECT_EQ(ht_count(ht), 0u);
      ht_free(ht);
    }
}

TEST(ConcurHashTable, EqualStatesAtDifferentAddressesShareAnEntry)
{
  pool p(3, 2);
  hashtable_t* ht = ht_alloc(&state_keys, 12);
  EXPECT_EQ(ht_cas(ht, p.key(1, 0), 0, 11, nullptr, nullptr), 0u);
  uint64_t out = 0;
  EXPECT_EQ(ht_cas(ht, p.key(1, 1), 0, 12, &out, nullptr), 11u);
  EXPECT_EQ(out, p.key(1, 0)); // the stored state is handed back
  EXPECT_EQ(ht_get(ht, p.key(1, 1)), 11u);
  EXPECT_EQ(ht_get(ht, p.key(2, 1)), 0u);
  ht_free(ht);
}

namespace
{
  // Every hash of this key type shares its low and high 12 bits, so at
  // scale 12 all keys follow one probe path.
  const ht_key_type one_path_keys = {
    nullptr,
    [](uint64_t k, void*) { return uint32_t(0xABC00DEF | ((k & 0xFF) << 12)); },
    nullptr, nullptr};
}

TEST(ConcurHashTable, FullProbePathStartsACopyAndKeysStayReadable)
{
  hashtable_t* ht = ht_alloc(&one_path_keys, 12);
  size_t before = ht_size(ht);
  // 256 distinct keys on one path: the path holds far fewer, so the table
  // must copy itself more than once, every key staying readable.
  for (uint64_t k = 1; k <= 256; ++k)
    {
      ASSERT_EQ(ht_cas(ht, k, 0, k + 1000, nullptr, nullptr), 0u) << k;
      for (uint64_t j = 1; j <= k; j += 17)
        ASSERT_EQ(ht_get(ht, j), j + 1000) << j << " after " << k;
    }
  EXPECT_GT(ht_size(ht), 2 * before);
  for (uint64_t k = 1; k <= 256; ++k)
    {
      EXPECT_EQ(ht_get(ht, k), k + 1000);
      EXPECT_EQ(ht_cas(ht, k, 0, 1, nullptr, nullptr), k + 1000);
    }
  ht_free(ht);
}

TEST(ConcurHashTable, GrowsAndIterates)
{
  hashtable_t* ht = ht_alloc(nullptr, 4);
  const uint64_t n = 20000;
  for (uint64_t k = 1; k <= n; ++k)
    ASSERT_EQ(ht_cas(ht, k * 8, 0, k, nullptr, nullptr), 0u);
  for (uint64_t k = 1; k <= n; k += 2)
    ASSERT_EQ(ht_remove(ht, k * 8, nullptr), k);
  for (uint64_t k = 1; k <= n; ++k)
    ASSERT_EQ(ht_get(ht, k * 8), k % 2 ? 0 : k) << k;
  std::set<uint64_t> seen;
  ht_iter_t* it = ht_iter_begin(ht);
  uint64_t key = 0;
  while (uint64_t v = ht_iter_next(it, &key))
    {
      EXPECT_EQ(key, v * 8);
      EXPECT_TRUE(seen.insert(v).second);
    }
  EXPECT_EQ(ht_iter_next(it, &key), 0u);
  ht_iter_free(it);
  EXPECT_EQ(seen.size(), n / 2);
  ht_free(ht);
}

TEST(ConcurHashTable, PrintWithoutEntries)
{
  hashtable_t* ht = ht_alloc(nullptr, 12);
  testing::internal::CaptureStdout();
  ht_print(ht, false);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find('\n'), std::string::npos);
  EXPECT_NE(out.find("density:0.0% count:0        "), std::string::npos) << out;
  EXPECT_EQ(out.rfind("probe:", 0), 0u);
  ht_free(ht);
}

TEST(ConcurHashTable, ThreadsInsertingTheSameKeysAgreeOnOneWinner)
{
  // Small start, so that the table grows while the threads insert.
  for (const ht_key_type* kt:
       {static_cast<const ht_key_type*>(nullptr), &state_keys})
    {
      const int n = 6007; // prime: every walk below is a permutation
      pool p(n, threads);
      hashtable_t* ht = ht_alloc(kt, 4);
      std::vector<std::vector<uint64_t>> answers(threads,
                                                 std::vector<uint64_t>(n));
      hammer([&](int t) {
        // Every thread walks the keys in its own order.
        for (int j = 0; j < n; ++j)
          {
            int i = (j * (2 * t + 1) + t * 977) % n;
            uint64_t key = kt ? p.key(i, t) : uint64_t(i + 1);
            answers[t][i]
              = ht_cas(ht, key, 0, uint64_t(t + 1), nullptr, nullptr);
          }
      });
      for (int i = 0; i < n; ++i)
        {
          uint64_t key = kt ? p.key(i, 0) : uint64_t(i + 1);
          uint64_t winner = ht_get(ht, key);
          ASSERT_GE(winner, 1u);
          ASSERT_LE(winner, uint64_t(threads));
          int zeros = 0;
          for (int t = 0; t < threads; ++t)
            {
              if (answers[t][i] == 0)
                {
                  ++zeros;
                  EXPECT_EQ(uint64_t(t + 1), winner);
                }
              else
                EXPECT_EQ(answers[t][i], winner);
            }
          ASSERT_EQ(zeros, 1) << "key " << i;
        }
      ht_free(ht);
    }
}

TEST(ConcurHashTable, ReadersSeeEveryPublishedKeyDuringGrowth)
{
  hashtable_t* ht = ht_alloc(nullptr, 4);
  const uint64_t n = 30000;
  std::atomic<uint64_t> published{0};
  std::atomic<int> misses{0};
  hammer([&](int t) {
    if (t == 0)
      for (uint64_t k = 1; k <= n; ++k)
        {
          ht_cas(ht, k, 0, k, nullptr, nullptr);
          published.store(k);
        }
    else
      while (published.load() < n)
        {
          uint64_t upto = published.load();
          for (uint64_t k = upto; k > 0 && k + 64 > upto; --k)
            if (ht_get(ht, k) != k)
              ++misses;
          // Writers other than the inserter: updates of present keys.
          if (upto)
            ht_cas(ht, upto, HT_EXPECT_EXISTS, upto, nullptr, nullptr);
        }
  });
  EXPECT_EQ(misses.load(), 0);
  for (uint64_t k = 1; k <= n; ++k)
    ASSERT_EQ(ht_get(ht, k), k);
  ht_free(ht);
}

namespace
{
  // A key counting its references: a table takes one through clone for
  // every entry it fills and gives it back through free.  Compared with
  // no reference left, it stands for a state its thread has released.
  struct counted_key
  {
    int n;
    std::atomic<int> refs;
  };

  std::atomic<int> dead_compares{0};
  std::atomic<int> over_releases{0};

  const counted_key* as_counted(uint64_t k)
  {
    return reinterpret_cast<const counted_key*>(k);
  }

  counted_key* as_counted_mut(uint64_t k)
  {
    return reinterpret_cast<counted_key*>(k);
  }

  const ht_key_type counted_keys = {
    [](uint64_t stored, uint64_t searched) {
      if (as_counted(stored)->refs.load() <= 0)
        ++dead_compares;
      return as_counted(stored)->n - as_counted(searched)->n;
    },
    // The high half of a multiplicative hash: the probe paths cross, so
    // a generation is copied while it still has free entries.
    [](uint64_t k, void*) {
      return uint32_t((uint64_t(as_counted(k)->n) * 0x9E3779B97F4A7C15ULL)
                      >> 32);
    },
    [](uint64_t k, void*) {
      ++as_counted_mut(k)->refs;
      return k;
    },
    [](uint64_t k) {
      if (--as_counted_mut(k)->refs < 0)
        ++over_releases;
    }};
}

TEST(ConcurHashTable, KeysStayAliveWhileThreadsRaceThroughGrowth)
{
  // Every thread inserts its own copies of the same keys in the same
  // order, from a table of two buckets, and drops its own reference at
  // once, as a search releases the states it has finished with: only the
  // table's references keep a stored key alive.  The threads meet on the
  // same entries while generations are copied, which is where a key left
  // behind in an old generation, or released while still stored, shows.
  const int n = 3000, workers = 8, rounds = 40;
  for (int round = 0; round < rounds; ++round)
    {
      dead_compares = 0;
      over_releases = 0;
      std::vector<std::vector<counted_key>> keys(workers);
      for (auto& v: keys)
        {
          v = std::vector<counted_key>(n);
          for (int i = 0; i < n; ++i)
            {
              v[i].n = i;
              v[i].refs = 1;
            }
        }
      auto key = [&](int i, int t) {
        return reinterpret_cast<uint64_t>(&keys[t][i]);
      };
      hashtable_t* ht = ht_alloc(&counted_keys, 0);
      std::atomic<int> misses{0};
      hammer(
        [&](int t) {
          for (int i = 0; i < n; ++i)
            {
              ht_cas(ht, key(i, t), 0, uint64_t(i + 1), nullptr, nullptr);
              --keys[t][i].refs;
              // Read back a recent key through this thread's copy.
              int j = i - (i * 7 + t) % 64;
              if (j >= 0 && ht_get(ht, key(j, t)) != uint64_t(j + 1))
                ++misses;
            }
        },
        workers);
      EXPECT_EQ(misses.load(), 0) << "round " << round;
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(ht_get(ht, key(i, 0)), uint64_t(i + 1)) << i;
      // The newest generation holds each key once, alive.
      static std::vector<int>* seen;
      std::vector<int> counts(n, 0);
      seen = &counts;
      static std::atomic<int> dead_stored;
      dead_stored = 0;
      ht_iter_key(ht, [](void* k) {
        const counted_key* c = static_cast<const counted_key*>(k);
        if (c->refs.load() <= 0)
          ++dead_stored;
        ++(*seen)[c->n];
      });
      EXPECT_EQ(dead_stored.load(), 0);
      EXPECT_EQ(std::count(counts.begin(), counts.end(), 1), n);
      // A snapshot walk ends and meets every value once.
      ht_iter_t* it = ht_iter_begin(ht);
      std::vector<int> values(n + 1, 0);
      while (uint64_t v = ht_iter_next(it, nullptr))
        {
          ASSERT_LE(v, uint64_t(n));
          ++values[v];
        }
      ht_iter_free(it);
      EXPECT_EQ(std::count(values.begin() + 1, values.end(), 1), n);
      ht_free(ht);
      EXPECT_EQ(dead_compares.load(), 0) << "round " << round;
      EXPECT_EQ(over_releases.load(), 0) << "round " << round;
      // Freeing the table gave back every reference it took.
      int held = 0;
      for (auto& v: keys)
        for (auto& k: v)
          held += k.refs.load();
      EXPECT_EQ(held, 0) << "round " << round;
    }
}

TEST(ConcurUnionFind, SequentialOperations)
{
  pool p(5, 2);
  uf_t* uf = uf_alloc(&state_keys, 12, 2);
  int is_new = -1;
  uf_node_t* n0 = uf_make_set(uf, p.key(0), &is_new, 0);
  EXPECT_EQ(is_new, 1);
  // The same state from another copy, by another thread: the same node.
  EXPECT_EQ(uf_make_set(uf, p.key(0, 1), &is_new, 1), n0);
  EXPECT_EQ(is_new, 0);
  uf_node_t* n[5] = {n0};
  for (int i = 1; i < 5; ++i)
    {
      n[i] = uf_make_set(uf, p.key(i), &is_new, i % 2);
      EXPECT_EQ(is_new, 1);
      EXPECT_EQ(uf_find(n[i]), n[i]);
    }
  // The lower address stays the root.
  uf_node_t* r = uf_unite(uf, n[0], n[1]);
  EXPECT_EQ(r, std::min(n[0], n[1]));
  EXPECT_EQ(uf_find(n[0]), r);
  EXPECT_EQ(uf_find(n[1]), r);
  // Marks accumulate on the class, from any member.
  EXPECT_EQ(uf_add_acc(uf, n[0], 1), 1u);
  EXPECT_EQ(uf_add_acc(uf, n[1], 4), 5u);
  uf_unite(uf, n[2], n[3]);
  EXPECT_FALSE(uf_is_dead(uf, n[2]));
  uf_make_dead(uf, n[3]);
  for (int i: {2, 3})
    {
      EXPECT_TRUE(uf_is_dead(uf, n[i]));
      EXPECT_EQ(uf_add_acc(uf, n[i], 2), 0u);
    }
  // A live class united with a dead one dies too.
  EXPECT_EQ(uf_unite(uf, n[1], n[2]), uf->dead);
  EXPECT_TRUE(uf_is_dead(uf, n[0]));
  EXPECT_FALSE(uf_is_dead(uf, n[4]));
  uf_make_dead(uf, n[0]); // dying twice changes nothing
  EXPECT_TRUE(uf_is_dead(uf, n[1]));
  uf_free(uf, false, 2);
}

TEST(ConcurUnionFind, WrapperUniteReturnsClassMarksOnlyForNonEmptyMarks)
{
  pool p(2);
  omega::acc_dict acc;
  acc.register_acc_for_aut("a", nullptr);
  acc.register_acc_for_aut("b", nullptr);
  omega::uf u(uf_alloc(&state_keys, 12, 1), 1);
  int is_new;
  uf_node_t* n0 = uf_make_set(u.get_uf(), p.key(0), &is_new, 0);
  uf_make_set(u.get_uf(), p.key(1), &is_new, 0);
  omega::markset none(acc);
  omega::markset a = none | 1ul;
  bool dead = true;
  auto s0 = as_state(p.key(0));
  auto s1 = as_state(p.key(1));
  EXPECT_TRUE(u.unite(s0, s1, none, dead).empty());
  EXPECT_FALSE(dead);
  uf_add_acc(u.get_uf(), n0, 2); // the class holds mark b
  EXPECT_TRUE(u.unite(s0, s1, none, dead).empty());
  EXPECT_EQ(u.unite(s0, s1, a, dead).to_ulong(), 3ul);
  uf_make_dead(u.get_uf(), n0);
  EXPECT_EQ(u.unite(s1, s0, a, dead).to_ulong(), 1ul);
  EXPECT_TRUE(dead);
  u.release_quietly();
}

TEST(ConcurUnionFind, ThreadsBuildingOneRingAgree)
{
  // Every thread inserts the states of a ring from its own copy and unites
  // neighbours; in the end there is one class, each state has one node,
  // exactly n insertions won and each state's key is one thread's own.
  const int n = 3000;
  pool p(n, threads);
  uf_t* uf = uf_alloc(&state_keys, 4, threads);
  std::atomic<int> inserted{0};
  // Per state, the threads whose own state the table kept as key.
  std::vector<std::atomic<int>> own_key(n);
  hammer([&](int t) {
    std::vector<uf_node_t*> nodes(n);
    for (int j = 0; j < n; ++j)
      {
        int i = (j + t * (n / threads)) % n;
        int is_new;
        uint64_t stored = 0;
        nodes[i] = uf_make_set(uf, p.key(i, t), &is_new, t, &stored);
        inserted += is_new;
        if (stored == p.key(i, t))
          own_key[i] += 1;
      }
    for (int j = 0; j < n; ++j)
      {
        int i = (j * (t + 1)) % n;
        uf_unite(uf, nodes[i], nodes[(i + 1) % n]);
      }
  });
  EXPECT_EQ(inserted.load(), n);
  for (int i = 0; i < n; ++i)
    ASSERT_EQ(own_key[i].load(), 1) << i;
  uf_node_t* root
    = uf_find(reinterpret_cast<uf_node_t*>(ht_get(uf->table, p.key(0))));
  for (int i = 0; i < n; ++i)
    {
      uf_node_t* node = reinterpret_cast<uf_node_t*>(
        ht_get(uf->table, p.key(i, i % threads)));
      ASSERT_NE(node, nullptr);
      ASSERT_EQ(uf_find(node), root) << i;
    }
  // Marks added at once from every thread, through different members,
  // all reach the root.  (A union keeps the surviving root's marks only,
  // so marks are added once the class is whole.)
  hammer([&](int t) {
    for (int j = t; j < n; j += 101)
      uf_add_acc(uf, reinterpret_cast<uf_node_t*>(ht_get(uf->table, p.key(j))),
                 uint64_t(1) << t);
  });
  EXPECT_EQ(root->marks.load(), (uint64_t(1) << threads) - 1);
  // Killing concurrently from every thread kills the class once.
  hammer([&](int t) {
    uf_make_dead(uf,
                 reinterpret_cast<uf_node_t*>(ht_get(uf->table, p.key(t * 7))));
  });
  for (int i = 0; i < n; i += 97)
    EXPECT_TRUE(uf_is_dead(
      uf, reinterpret_cast<uf_node_t*>(ht_get(uf->table, p.key(i)))));
  uf_free(uf, false, threads);
}

TEST(ConcurOpenSet, EachStateEntersOnce)
{
  pool p(3, 2);
  open_set_t* os = open_set_alloc(&state_keys, 12, 2);
  EXPECT_EQ(open_set_get_one(os, 0), nullptr);
  EXPECT_EQ(open_set_find_or_put(os, as_state(p.key(0))), 1);
  EXPECT_EQ(open_set_find_or_put(os, as_state(p.key(0, 1))), 0);
  EXPECT_EQ(open_set_find_or_put(os, as_state(p.key(1))), 1);
  // Last in, first out.
  EXPECT_EQ(open_set_get_one(os, 1), as_state(p.key(1)));
  EXPECT_EQ(open_set_get_one(os, 0), as_state(p.key(0)));
  EXPECT_EQ(open_set_get_one(os, 0), nullptr);
  // Popped states are refused for good.
  EXPECT_EQ(open_set_find_or_put(os, as_state(p.key(1, 1))), 0);
  EXPECT_EQ(open_set_get_one(os, 1), nullptr);
  EXPECT_EQ(open_set_find_or_put(os, as_state(p.key(2))), 1);
  open_set_free(os, false, 2); // one cell still on the stack
}

TEST(ConcurOpenSet, ThreadsPutAndTakeEveryStateOnce)
{
  const int n = 5003; // prime: every walk below is a permutation
  pool p(n, threads);
  open_set_t* os = open_set_alloc(&state_keys, 4, threads);
  std::vector<std::vector<int>> taken(threads);
  std::atomic<int> put{0};
  hammer([&](int t) {
    for (int j = 0; j < n; ++j)
      {
        int i = (j * (2 * t + 1)) % n;
        put += open_set_find_or_put(os, as_state(p.key(i, t)));
        if (j % 3 == 0)
          if (auto s = open_set_get_one(os, t))
            taken[t].push_back(static_cast<const num_state*>(s)->n_);
      }
    while (auto s = open_set_get_one(os, t))
      taken[t].push_back(static_cast<const num_state*>(s)->n_);
  });
  EXPECT_EQ(put.load(), n);
  std::vector<int> all;
  for (auto& v: taken)
    all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), size_t(n));
  for (int i = 0; i < n; ++i)
    ASSERT_EQ(all[i], i);
  open_set_free(os, false, threads);
}

TEST(ConcurUnionFind, ConcurrentFindsAndUnionsKeepTheClassesOfTheUnions)
{
  // Threads unite the pairs of one shared list, each from its own place in
  // it, while finding from every member; finds that compress paths must
  // never make a cycle of parents (a find would never end), and the classes
  // are those of the pairs, whatever the interleaving.
  const int n = 2000;
  pool p(n, 1);
  uf_t* uf = uf_alloc(&state_keys, 4, threads);
  std::vector<uf_node_t*> nodes(n);
  int is_new;
  for (int i = 0; i < n; ++i)
    nodes[i] = uf_make_set(uf, p.key(i), &is_new, 0);
  // Pairs inside blocks of 50 states (each block a ring, plus chords), in a
  // scattered order: 40 classes in the end.
  std::vector<std::pair<int, int>> ordered, pairs;
  for (int i = 0; i < n; ++i)
    {
      const int base = i - i % 50;
      ordered.emplace_back(i, base + (i % 50 + 1) % 50);
      ordered.emplace_back(i, base + (i % 50 * 7 + 3) % 50);
    }
  for (size_t k = 0; k < ordered.size(); ++k)
    pairs.push_back(ordered[(k * 7919) % ordered.size()]);
  hammer([&](int t) {
    const size_t m = pairs.size();
    for (size_t j = 0; j < m; ++j)
      {
        const auto& pr = pairs[(j + t * (m / threads)) % m];
        uf_unite(uf, nodes[pr.first], nodes[pr.second]);
        uf_find(nodes[(j * 13 + t) % n]);
      }
  });
  for (int i = 0; i < n; ++i)
    ASSERT_EQ(uf_find(nodes[i]), uf_find(nodes[i - i % 50])) << i;
  for (int b = 1; b < n / 50; ++b)
    ASSERT_NE(uf_find(nodes[b * 50]), uf_find(nodes[0])) << b;
  uf_free(uf, false, threads);
}
