// A lock-free, open-addressing hash table from one 64-bit key word to one
// 64-bit value word.  Buckets are cache lines; the table grows by copying
// itself into a new generation while other threads keep reading and
// writing through it, and no operation ever blocks.
//
// Values: 0 means "no value"; callers store values below 2^63 other than
// 0x7FFFFFFFFFFFFFFF (the mark of a deleted entry).  Keys are never 0; a
// table whose key type has a hash function keeps a 16-bit hash tag in the
// high bits of the key word, so such keys must fit in 48 bits (pointers do).
#ifndef OMEGA_FASTTGBAALGOS_EC_CONCUR_HASHTABLE_HH
#define OMEGA_FASTTGBAALGOS_EC_CONCUR_HASHTABLE_HH

#include <cstddef>
#include <cstdint>

// The key type of a table; each callback may be null.
struct ht_key_type
{
  // (stored key, searched key): 0 when equal.
  int (*cmp)(uint64_t, uint64_t);
  // (key, context): a 32-bit hash.
  uint32_t (*hash)(uint64_t, void*);
  // (key, context): the key word to store, called once for every entry
  // the table fills with a key.
  uint64_t (*clone)(uint64_t, void*);
  // Releases a stored key.  The table releases its keys only when it is
  // freed: until then any thread may still compare them, also in an old
  // generation.
  void (*free)(uint64_t);
};

struct hashtable_t;
struct ht_iter_t;

// Expectations of ht_cas.
const uint64_t HT_EXPECT_NOT_EXISTS = 0;
const uint64_t HT_EXPECT_EXISTS = static_cast<uint64_t>(-1);
const uint64_t HT_EXPECT_WHATEVER = static_cast<uint64_t>(-2);

// A table of 2^scale entries (at least two buckets).  The key type must
// outlive the table; null means plain integer keys.
hashtable_t* ht_alloc(const ht_key_type* kt, unsigned scale);

// Sets the value of `key` to `new_val` when its present value meets
// `expected` (HT_EXPECT_NOT_EXISTS, HT_EXPECT_EXISTS, HT_EXPECT_WHATEVER or
// an exact value); `new_val` 0 deletes.  Returns the value the key had
// before (0 when none) and stores in `out_key`, when given, the key as it
// stands in the table.  With HT_EXPECT_NOT_EXISTS this is find-or-insert.
uint64_t ht_cas(hashtable_t* ht, uint64_t key, uint64_t expected,
                uint64_t new_val, uint64_t* out_key, void* ctx);
// The value of `key`, 0 when absent or deleted.
uint64_t ht_get(hashtable_t* ht, uint64_t key);
uint64_t ht_remove(hashtable_t* ht, uint64_t key, uint64_t* out_key);
// Always 0: the table keeps no count of its values.
size_t ht_count(hashtable_t* ht);
// Bytes of every entry array of the table.
size_t ht_size(hashtable_t* ht);
void ht_print(hashtable_t* ht, bool verbose);
// Frees the table and every generation and releases every stored key
// once.  No other thread may use it any more.
void ht_free(hashtable_t* ht);

// A walk over a snapshot of the newest generation.
ht_iter_t* ht_iter_begin(hashtable_t* ht);
// The next value (0 past the end); its key goes to `out_key` when given.
uint64_t ht_iter_next(ht_iter_t* it, uint64_t* out_key);
void ht_iter_free(ht_iter_t* it);

// Calls `f` on the value, respectively the key, of every keyed entry of the
// newest generation.
void ht_iter_value(hashtable_t* ht, void (*f)(void*));
void ht_iter_key(hashtable_t* ht, void (*f)(void*));

#endif
