#include "omega/fasttgbaalgos/ec/concur/hashtable.hh"

#include <atomic>
#include <cstdio>
#include <new>

#include "omega/fasttgbaalgos/ec/concur/alloc.hh"
#include "omega/fasttgbaalgos/ec/concur/murmurhash.hh"

namespace
{
  // Value words.
  const uint64_t TOMBSTONE = 0x7FFFFFFFFFFFFFFFULL;
  const uint64_t COPIED_BIT = 0x8000000000000000ULL;
  const uint64_t COPIED_VALUE = COPIED_BIT; // lives on in the next
  // Deleted, or without a value, when copied: not carried over.  A key
  // word in such an entry stays with this generation.
  const uint64_t TOMBSTONE_COPIED = ~0ULL;
  const uint64_t KEY_MASK = 0x0000FFFFFFFFFFFFULL;

  struct entry
  {
    std::atomic<uint64_t> key;
    std::atomic<uint64_t> val;
  };

  // Returned by the operations on one generation: go on in the next one.
  const uint64_t TRY_NEXT = COPIED_VALUE;
}

struct ht_gen_t
{
  entry* table;
  hashtable_t* ht;
  std::atomic<ht_gen_t*> next;
  std::atomic<uint64_t> keys_installed;
  std::atomic<uint64_t> scan;
  std::atomic<uint64_t> copied;
  int probe;
  std::atomic<int> refs;
  uint8_t scale;
};

struct hashtable_t
{
  std::atomic<ht_gen_t*> cur;
  ht_gen_t* first;
  const ht_key_type* kt;
  std::atomic<int> copies;
  std::atomic<double> density;
  std::atomic<int> probe;
};

struct ht_iter_t
{
  ht_gen_t* gen;
  int64_t idx;
};

namespace
{
  size_t entries_per_bucket()
  {
    static const size_t e = RTcacheLineSize() / sizeof(entry);
    return e;
  }

  unsigned log2_of(size_t x)
  {
    unsigned l = 0;
    while ((size_t(1) << l) < x)
      ++l;
    return l;
  }

  ht_gen_t* gen_alloc(hashtable_t* ht, unsigned scale)
  {
    size_t line = RTcacheLineSize();
    size_t n = size_t(1) << scale;
    void* mem = RTalignZero(line, sizeof(ht_gen_t));
    ht_gen_t* g = new (mem) ht_gen_t;
    void* tmem = RTalignZero(line, n * sizeof(entry));
    g->table = static_cast<entry*>(tmem);
    for (size_t i = 0; i < n; ++i)
      new (&g->table[i]) entry{{0}, {0}};
    g->ht = ht;
    g->next.store(nullptr);
    g->keys_installed.store(0);
    g->scan.store(0);
    g->copied.store(0);
    g->refs.store(1);
    g->scale = static_cast<uint8_t>(scale);
    int e = static_cast<int>(entries_per_bucket());
    int probe = static_cast<int>(scale * 1.5) + 2;
    int q = scale >= 2 ? static_cast<int>((size_t(1) << (scale - 2)) / e) : 0;
    if (q < probe && q > 4)
      probe = q;
    g->probe = probe;
    return g;
  }

  void gen_destroy(ht_gen_t* g)
  {
    RTfree(g->table);
    g->~ht_gen_t();
    RTfree(g);
  }

  void release_key(const ht_key_type* kt, uint64_t key)
  {
    if (!kt)
      return;
    if (kt->free)
      kt->free(key);
    else if (kt->clone)
      {
        *reinterpret_cast<uint64_t*>(key) = 0xCDCDCDCDCDCDCDCDULL;
        RTfree(reinterpret_cast<void*>(key));
      }
  }

  // Drops one reference.  Nothing is released: other threads may still
  // be reading the generation and comparing its keys, so its memory and
  // its keys stay until the table is freed.
  void gen_release(ht_gen_t* g)
  {
    g->refs.fetch_sub(1);
  }

  // Releases the keys that stay with `g`: every key word except those
  // carried over to the next generation, which releases them in turn.
  void gen_release_keys(ht_gen_t* g)
  {
    const ht_key_type* kt = g->ht->kt;
    bool tagged = kt && kt->hash;
    size_t n = size_t(1) << g->scale;
    for (size_t i = 0; i < n; ++i)
      {
        uint64_t k = g->table[i].key.load();
        if (k != 0 && g->table[i].val.load() != COPIED_VALUE)
          release_key(kt, tagged ? (k & KEY_MASK) : k);
      }
  }

  uint32_t hash_of(const ht_key_type* kt, uint64_t key, void* ctx)
  {
    if (kt && kt->hash)
      return kt->hash(key, ctx);
    unsigned char b[8];
    for (int i = 0; i < 8; ++i)
      b[i] = static_cast<unsigned char>(key >> (8 * i));
    return MurmurHash32(b, 8, 0);
  }

  // What a lookup found.
  enum class slot
  {
    found, // the key's entry
    empty, // a free entry where the key belongs
    moved  // a free entry already copied: the key is not in this
           // generation, look in the next one
  };

  // The entry of `key` in `g` and what it is.  Null when the probe limit
  // is reached.
  entry* lookup(ht_gen_t* g, uint64_t key, uint32_t h, slot* what)
  {
    const ht_key_type* kt = g->ht->kt;
    bool tagged = kt && kt->hash;
    size_t e = entries_per_bucket();
    unsigned scale = g->scale;
    uint64_t mask = (uint64_t(1) << scale) - 1;
    uint64_t idx = h & mask;
    uint64_t tag = h >> 16;
    uint64_t step = scale < 32 ? (h >> (32 - scale)) : 0;
    if (step < e)
      step += e;
    for (int n = 0; n < g->probe; ++n)
      {
        uint64_t base = idx & ~uint64_t(e - 1);
        for (size_t j = 0; j < e; ++j)
          {
            entry* ent = &g->table[base + ((idx + j) & (e - 1))];
            uint64_t w = ent->key.load(std::memory_order_acquire);
            if (w == 0)
              {
                // A free entry that the copy has passed can no longer take
                // a key: one installed there would be left behind.
                uint64_t v = ent->val.load(std::memory_order_acquire);
                *what = (v & COPIED_BIT) ? slot::moved : slot::empty;
                return ent;
              }
            bool same;
            if (tagged)
              {
                uint64_t stored = w & KEY_MASK;
                same = (w >> 48) == tag
                       && (kt->cmp ? kt->cmp(stored, key) == 0 : stored == key);
              }
            else
              same = kt && kt->cmp ? kt->cmp(w, key) == 0 : w == key;
            if (same)
              {
                *what = slot::found;
                return ent;
              }
          }
        idx = (idx + step) & mask;
      }
    return nullptr;
  }

  void start_copy(ht_gen_t* g)
  {
    if (g->next.load())
      return;
    hashtable_t* ht = g->ht;
    uint64_t n = uint64_t(1) << g->scale;
    uint64_t used = g->keys_installed.load();
    // Grow past three eighths full; otherwise a same-size copy drops the
    // tombstones.
    bool grow = used > (n >> 2) + (n >> 3);
    ht_gen_t* h = gen_alloc(ht, g->scale + (grow ? 1 : 0));
    ht_gen_t* expected = nullptr;
    if (!g->next.compare_exchange_strong(expected, h))
      {
        gen_destroy(h);
        return;
      }
    ht->copies.fetch_add(1);
    ht->density.store(double(used) / double(n) * 100.0);
    ht->probe.store(g->probe);
  }

  bool copy_entry(ht_gen_t* g, entry* e, const uint32_t* hp, ht_gen_t* h);

  // Makes sure `g` has a next generation and returns it.
  ht_gen_t* next_of(ht_gen_t* g)
  {
    ht_gen_t* n = g->next.load();
    if (!n)
      {
        start_copy(g);
        n = g->next.load();
      }
    return n;
  }

  // Ends the copy of `e`, whose value `w` now stands in `f`: the thread
  // whose compare-and-swap ends it counts it.  The entry is *copied* when
  // `f` holds the same key word, so that exactly one generation releases
  // every key word; otherwise its key stays with `e`.
  bool finish_copy(entry* e, uint64_t w, const entry* f, uint64_t kw)
  {
    uint64_t marked = w | COPIED_BIT;
    uint64_t done = f->key.load() == kw ? COPIED_VALUE : TOMBSTONE_COPIED;
    return e->val.compare_exchange_strong(marked, done,
                                          std::memory_order_acq_rel);
  }

  // Copies entry `e` of `g` into `h` (hash given or null); true when this
  // call completed the copy of the entry.  Whatever the answer, the entry
  // is completely copied when this returns.
  bool copy_entry(ht_gen_t* g, entry* e, const uint32_t* hp, ht_gen_t* h)
  {
    const ht_key_type* kt = g->ht->kt;
    bool tagged = kt && kt->hash;
  restart:
    uint64_t v = e->val.load();
    if (v == COPIED_VALUE || v == TOMBSTONE_COPIED)
      return false;
    if (v == 0)
      {
        // No value: nothing to carry over.  A key installed here from now
        // on is found by lookups and sends them to the next generation.
        uint64_t zero = 0;
        if (e->val.compare_exchange_strong(zero, TOMBSTONE_COPIED))
          return true;
      }
    uint64_t w = e->val.fetch_or(COPIED_BIT);
    if (w == COPIED_VALUE || w == TOMBSTONE_COPIED)
      return false;
    if (w == TOMBSTONE)
      return true; // deleted entries are not carried over
    w &= ~COPIED_BIT;
    uint64_t kw = e->key.load();
    uint64_t key = tagged ? (kw & KEY_MASK) : kw;
    uint32_t hv = hp ? *hp : hash_of(kt, key, nullptr);
    for (;;)
      {
        slot what;
        entry* f = lookup(h, key, hv, &what);
        if (!f)
          {
            h = next_of(h);
            continue;
          }
        if (what == slot::moved)
          {
            h = h->next.load();
            continue;
          }
        if (what == slot::empty)
          {
            uint64_t zero = 0;
            if (!f->key.compare_exchange_strong(zero, kw))
              goto restart;
            h->keys_installed.fetch_add(1);
          }
        uint64_t present = 0;
        if (f->val.compare_exchange_strong(present, w))
          return finish_copy(e, w, f, kw);
        if (present & COPIED_BIT)
          {
            // `h` is being copied in turn: carry its entry on first, then
            // go on in its next generation.
            ht_gen_t* hn = h->next.load();
            if (present != COPIED_VALUE && present != TOMBSTONE_COPIED
                && copy_entry(h, f, &hv, hn))
              h->copied.fetch_add(1);
            // The key word of `e` landed in an entry that the copy of `h`
            // passed without a value: it goes on to the next generation
            // with this copy, so that entry must not release it.
            if (present == TOMBSTONE_COPIED && f->key.load() == kw)
              f->val.compare_exchange_strong(present, COPIED_VALUE);
            h = hn;
            continue;
          }
        // Another thread copying `e` put the value there first.
        return finish_copy(e, w, f, kw);
      }
  }

  // Copies a share of `g` into its next generation; true when `g` is
  // completely copied.  Once the scan has gone round twice, every call
  // copies the whole array, and since copy_entry leaves each entry copied,
  // that call ends the copy whatever the count says.
  bool help_copy(ht_gen_t* g)
  {
    ht_gen_t* h = g->next.load();
    uint64_t n = uint64_t(1) << g->scale;
    uint64_t total = g->copied.load();
    if (total >= n)
      return true;
    uint64_t x = g->scan.load(std::memory_order_relaxed);
    uint64_t lo, count;
    if (x < 2 * n)
      {
        count = 2 * entries_per_bucket();
        if (count > n)
          count = n;
        lo = x % n;
        g->scan.store(x + count, std::memory_order_relaxed);
      }
    else
      {
        lo = 0;
        count = n;
      }
    uint64_t done = 0;
    for (uint64_t i = 0; i < count; ++i)
      if (copy_entry(g, &g->table[(lo + i) & (n - 1)], nullptr, h))
        ++done;
    if (done)
      total = g->copied.fetch_add(done) + done;
    if (count == n && total < n)
      {
        g->copied.fetch_add(n - total);
        total = n;
      }
    return total >= n;
  }

  uint64_t cas_gen(ht_gen_t* g, uint64_t key, uint32_t h, uint64_t expected,
                   uint64_t new_val, uint64_t* out_key, void* ctx)
  {
    const ht_key_type* kt = g->ht->kt;
    bool tagged = kt && kt->hash;
    for (;;)
      {
        slot what;
        entry* e = lookup(g, key, h, &what);
        if (!e)
          {
            start_copy(g);
            return TRY_NEXT;
          }
        if (what == slot::moved)
          return TRY_NEXT;
        if (what == slot::empty)
          {
            if (expected != HT_EXPECT_WHATEVER
                && expected != HT_EXPECT_NOT_EXISTS)
              return 0;
            if (new_val == 0)
              return 0;
            uint64_t stored = kt && kt->clone ? kt->clone(key, ctx) : key;
            if (out_key)
              *out_key = stored;
            uint64_t word = tagged
                              ? (stored & KEY_MASK) | (uint64_t(h >> 16) << 48)
                              : stored;
            uint64_t zero = 0;
            if (!e->key.compare_exchange_strong(zero, word))
              {
                if (kt && kt->clone)
                  release_key(kt, stored);
                continue;
              }
            g->keys_installed.fetch_add(1);
          }
        else if (out_key)
          {
            uint64_t w = e->key.load();
            *out_key = tagged ? (w & KEY_MASK) : w;
          }
        uint64_t v = e->val.load();
        if (v & COPIED_BIT)
          {
            if (v != COPIED_VALUE && v != TOMBSTONE_COPIED
                && copy_entry(g, e, &h, g->next.load()))
              g->copied.fetch_add(1);
            return TRY_NEXT;
          }
        bool existed = v != 0 && v != TOMBSTONE;
        if (expected != HT_EXPECT_WHATEVER && expected != v
            && expected != (existed ? HT_EXPECT_EXISTS : HT_EXPECT_NOT_EXISTS))
          return v;
        if (new_val == 0 && !existed)
          return v;
        if (new_val == v)
          return v;
        if (e->val.compare_exchange_strong(v, new_val ? new_val : TOMBSTONE))
          return v;
      }
  }
}

hashtable_t* ht_alloc(const ht_key_type* kt, unsigned scale)
{
  // At least two buckets, and keys hashed on 32 bits need no more.
  unsigned low = log2_of(2 * entries_per_bucket());
  if (scale < low)
    scale = low;
  if (scale > 40)
    scale = 40;
  void* mem = RTalignZero(RTcacheLineSize(), sizeof(hashtable_t));
  hashtable_t* ht = new (mem) hashtable_t;
  ht->kt = kt;
  ht->copies.store(0);
  ht->density.store(0.0);
  ht_gen_t* g = gen_alloc(ht, scale);
  ht->first = g;
  ht->cur.store(g);
  ht->probe.store(g->probe);
  return ht;
}

uint64_t ht_cas(hashtable_t* ht, uint64_t key, uint64_t expected,
                uint64_t new_val, uint64_t* out_key, void* ctx)
{
  ht_gen_t* g = ht->cur.load();
  ht_gen_t* n = g->next.load();
  if (n && help_copy(g))
    {
      ht_gen_t* old = g;
      if (ht->cur.compare_exchange_strong(old, n))
        gen_release(g);
    }
  uint32_t h = hash_of(ht->kt, key, ctx);
  uint64_t v;
  while ((v = cas_gen(g, key, h, expected, new_val, out_key, ctx)) == TRY_NEXT)
    g = g->next.load();
  return v == TOMBSTONE ? 0 : v;
}

uint64_t ht_get(hashtable_t* ht, uint64_t key)
{
  uint32_t h = hash_of(ht->kt, key, nullptr);
  ht_gen_t* g = ht->cur.load();
  while (g)
    {
      slot what;
      entry* e = lookup(g, key, h, &what);
      if (!e || what == slot::moved)
        {
          g = g->next.load();
          continue;
        }
      if (what == slot::empty)
        return 0;
      uint64_t v = e->val.load();
      if (!(v & COPIED_BIT))
        return v == TOMBSTONE ? 0 : v;
      ht_gen_t* n = g->next.load();
      if (v != COPIED_VALUE && v != TOMBSTONE_COPIED && copy_entry(g, e, &h, n))
        g->copied.fetch_add(1);
      g = n;
    }
  return 0;
}

uint64_t ht_remove(hashtable_t* ht, uint64_t key, uint64_t* out_key)
{
  return ht_cas(ht, key, HT_EXPECT_WHATEVER, 0, out_key, nullptr);
}

size_t ht_count(hashtable_t*)
{
  return 0;
}

size_t ht_size(hashtable_t* ht)
{
  size_t bytes = 0;
  for (ht_gen_t* g = ht->first; g; g = g->next.load())
    bytes += (size_t(1) << g->scale) * sizeof(entry);
  return bytes;
}

void ht_print(hashtable_t* ht, bool verbose)
{
  std::printf("probe:%-2d density:%.1f%% count:%-8zu ", ht->probe.load(),
              ht->density.load(), size_t(0));
  if (!verbose)
    return;
  for (ht_gen_t* g = ht->cur.load(); g; g = g->next.load())
    {
      size_t n = size_t(1) << g->scale;
      for (size_t i = 0; i < n; ++i)
        {
          if (i > 31)
            {
              std::printf("...\n");
              break;
            }
          std::printf("[0x%zx] 0x%zx:0x%zx\n", i,
                      size_t(g->table[i].key.load()),
                      size_t(g->table[i].val.load()));
        }
    }
}

void ht_free(hashtable_t* ht)
{
  for (ht_gen_t* g = ht->first; g; g = g->next.load())
    gen_release_keys(g);
  ht_gen_t* g = ht->first;
  while (g)
    {
      ht_gen_t* n = g->next.load();
      gen_destroy(g);
      g = n;
    }
  ht->~hashtable_t();
  RTfree(ht);
}

ht_iter_t* ht_iter_begin(hashtable_t* ht)
{
  for (;;)
    {
      ht_gen_t* g = ht->cur.load();
      while (ht_gen_t* n = g->next.load())
        {
          while (!help_copy(g))
            continue;
          g = n;
        }
      int r = g->refs.load();
      bool got = false;
      while (r > 0 && !(got = g->refs.compare_exchange_weak(r, r + 1)))
        continue;
      if (!got)
        continue;
      void* mem = RTalignZero(RTcacheLineSize(), sizeof(ht_iter_t));
      ht_iter_t* it = new (mem) ht_iter_t;
      it->gen = g;
      it->idx = -1;
      return it;
    }
}

uint64_t ht_iter_next(ht_iter_t* it, uint64_t* out_key)
{
  ht_gen_t* g = it->gen;
  const ht_key_type* kt = g->ht->kt;
  int64_t n = int64_t(1) << g->scale;
  for (;;)
    {
      if (it->idx >= n - 1)
        {
          it->idx = n;
          return 0;
        }
      ++it->idx;
      entry* e = &g->table[it->idx];
      uint64_t kw = e->key.load();
      uint64_t v = e->val.load();
      if (kw == 0 || v == 0 || v == TOMBSTONE || v == TOMBSTONE_COPIED)
        continue;
      uint64_t key = kt && kt->hash ? (kw & KEY_MASK) : kw;
      if (v & COPIED_BIT)
        {
          v = ht_get(g->ht, key);
          if (v == 0)
            continue;
        }
      if (out_key)
        *out_key = kt && kt->clone ? (kw & KEY_MASK) : kw;
      return v;
    }
}

void ht_iter_free(ht_iter_t* it)
{
  gen_release(it->gen);
  it->~ht_iter_t();
  RTfree(it);
}

namespace
{
  template <bool Keys> void iter_newest(hashtable_t* ht, void (*f)(void*))
  {
    // Finish the copies under way first, so that the newest generation
    // holds every key.
    ht_gen_t* g = ht->cur.load();
    while (ht_gen_t* n = g->next.load())
      {
        while (!help_copy(g))
          continue;
        g = n;
      }
    bool tagged = ht->kt && ht->kt->hash;
    size_t n = size_t(1) << g->scale;
    for (size_t i = 0; i < n; ++i)
      {
        uint64_t kw = g->table[i].key.load();
        uint64_t v = g->table[i].val.load();
        if (kw == 0 || (!Keys && (v == 0 || v == TOMBSTONE)))
          continue;
        uint64_t word = Keys ? (tagged ? kw & KEY_MASK : kw) : v;
        f(reinterpret_cast<void*>(word));
      }
  }
}

void ht_iter_value(hashtable_t* ht, void (*f)(void*))
{
  iter_newest<false>(ht, f);
}

void ht_iter_key(hashtable_t* ht, void (*f)(void*))
{
  iter_newest<true>(ht, f);
}
