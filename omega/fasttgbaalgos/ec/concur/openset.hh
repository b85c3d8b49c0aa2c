// The shared pool of states to expand of the reachability checkers: a
// lock-free stack guarded by a lock-free table that lets each state in
// only once over the whole run.
#ifndef OMEGA_FASTTGBAALGOS_EC_CONCUR_OPENSET_HH
#define OMEGA_FASTTGBAALGOS_EC_CONCUR_OPENSET_HH

#include <atomic>
#include <cstdint>

#include "omega/fasttgba/fasttgba.hh"
#include "omega/fasttgbaalgos/ec/concur/hashtable.hh"

struct open_set_cell_t
{
  open_set_cell_t* next;
  const omega::fasttgba_state* state;
  // Next cell popped before this one by the same thread.
  open_set_cell_t* retired;
};

struct open_set_t
{
  hashtable_t* table;
  std::atomic<open_set_cell_t*> top;
  // Per thread, the cells it popped, last first.  Popped cells stay
  // allocated until the open set is freed: a thread racing on a cell still
  // reads valid memory, and since no address comes back onto the stack a
  // stale top can never be swapped in again.
  open_set_cell_t** slots;
  int n;
};

open_set_t* open_set_alloc(const ht_key_type* kt, unsigned scale, int n);
// 1 when the state was new and is now on the stack; 0 when it had been put
// before, by any thread.  `stored`, when given, receives the state the
// table holds as key, which may be another thread's equal state even when
// the answer is 1.
int open_set_find_or_put(open_set_t* os, const omega::fasttgba_state* s,
                         const omega::fasttgba_state** stored = nullptr);
// Pops a state; null when the stack is empty.  Requires 0 <= i < n; only
// thread i may pass i.
const omega::fasttgba_state* open_set_get_one(open_set_t* os, int i);
// Frees everything; prints the table first when verbose.  No other thread
// may use the open set any more.
void open_set_free(open_set_t* os, bool verbose, int n);

namespace omega
{
  // The open set of the multi-threaded check with its thread count and the
  // number of states put into it.
  class openset
  {
  public:
    // Takes ownership of `rec`.
    openset(open_set_t* rec, int n);
    ~openset();
    openset(const openset&) = delete;
    openset& operator=(const openset&) = delete;

    open_set_t* get_os() const { return os_; }
    // Frees the structure without printing anything.
    void release_quietly();

    std::atomic<int> inserted;

  private:
    open_set_t* os_;
    int n_;
  };
}

#endif
