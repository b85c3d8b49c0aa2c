// A lock-free union-find over automaton states, shared by the threads of
// the multi-threaded check.  A class is a set of states found to lie in
// one strongly connected component and carries the acceptance marks seen
// inside it; a finished class is joined to the shared dead node.  Nodes
// change only by compare-and-swap and are never freed while in use.
#ifndef OMEGA_FASTTGBAALGOS_EC_CONCUR_UNIONFIND_HH
#define OMEGA_FASTTGBAALGOS_EC_CONCUR_UNIONFIND_HH

#include <atomic>
#include <cstdint>

#include "omega/fasttgba/fasttgba.hh"
#include "omega/fasttgba/markset.hh"
#include "omega/fasttgbaalgos/ec/concur/hashtable.hh"

struct uf_node_t
{
  // A root is its own parent.
  std::atomic<uf_node_t*> parent;
  // The marks of the class, meaningful on roots, only ever grown.
  std::atomic<uint64_t> marks;
};

struct uf_t
{
  // State -> node.
  hashtable_t* table;
  uf_node_t* dead;
  // One prepared node per thread.
  uf_node_t** spare;
  int n;
};

// A union-find for `n` threads whose table has 2^scale entries at first.
uf_t* uf_alloc(const ht_key_type* kt, unsigned scale, int n);
// The node of `state`, which gets thread i's spare node when it has none
// yet (*is_new is then 1, else 0).  Requires 0 <= i < n; only thread i
// may pass i.  `stored_key`, when given, receives the key the table holds
// for the state: when two threads offer equal states at once, the key one
// of them installed may end up with the node of the other, so only this
// tells a caller whether the table holds its own key.
uf_node_t* uf_make_set(uf_t* uf, uint64_t state, int* is_new, int i,
                       uint64_t* stored_key = nullptr);
uf_node_t* uf_find(uf_node_t* x);
// Ors `marks` into the class of `node` and returns the class's marks; 0
// when the class is dead.
uint64_t uf_add_acc(uf_t* uf, uf_node_t* node, uint64_t marks);
void uf_make_dead(uf_t* uf, uf_node_t* node);
// Merges the classes of a and b; the root of the result (the dead node
// when either class is dead).  Marks are not combined.
uf_node_t* uf_unite(uf_t* uf, uf_node_t* a, uf_node_t* b);
bool uf_is_dead(uf_t* uf, uf_node_t* node);
// Frees everything; prints the table first when verbose.  No other thread
// may use the union-find any more.
void uf_free(uf_t* uf, bool verbose, int n);
void print_uf_node_t(uf_node_t* node);

namespace omega
{
  // The union-find of the multi-threaded check with its thread count and
  // the number of states inserted into it.
  class uf
  {
  public:
    // Takes ownership of `rec`.
    uf(uf_t* rec, int n);
    ~uf();
    uf(const uf&) = delete;
    uf& operator=(const uf&) = delete;

    // Merges the classes of two states already inserted and, when `m` is
    // not empty and the class is alive, adds `m` to the class.  Returns
    // `m`, or-ed with the class's further marks when `m` was not empty;
    // `dead` tells whether the class is dead.
    markset unite(const fasttgba_state* a, const fasttgba_state* b,
                  const markset& m, bool& dead);

    uf_t* get_uf() const { return uf_; }
    // Frees the structure without printing anything.
    void release_quietly();

    std::atomic<int> inserted;

  private:
    uf_t* uf_;
    int n_;
  };
}

#endif
