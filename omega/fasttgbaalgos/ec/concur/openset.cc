/*
 * Keeps the shared stack of states to expand. open_set_find_or_put lets a state in only when the
 * table did not hold it yet, then pushes a cell by compare-and-swap. open_set_get_one pops by
 * compare-and-swap and files the cell in the popping thread's retired list. open_set_free deletes
 * those lists along with the cells still stacked and the table.
 */
#include "omega/fasttgbaalgos/ec/concur/openset.hh"

#include <cassert>

open_set_t* open_set_alloc(const ht_key_type* kt, unsigned scale, int n)
{
  open_set_t* os = new open_set_t;
  os->table = ht_alloc(kt, scale);
  os->top.store(nullptr);
  os->n = n > 0 ? n : 0;
  // Value-initialised, so every retired list starts empty; there is at least one entry even when n
  // is 0.
  os->slots = new open_set_cell_t*[os->n > 0 ? os->n : 1]();
  return os;
}

int open_set_find_or_put(open_set_t* os, const omega::fasttgba_state* s,
                         const omega::fasttgba_state** stored)
{
  uint64_t key = 0;
  uint64_t known = ht_cas(os->table, reinterpret_cast<uint64_t>(s),
                          HT_EXPECT_NOT_EXISTS, 1, &key, nullptr);
  if (stored)
    *stored = reinterpret_cast<const omega::fasttgba_state*>(key);
  // A nonzero answer from ht_cas means the state was there already, so no cell is pushed.
  if (known != 0)
    return 0;
  open_set_cell_t* c = new open_set_cell_t;
  c->state = s;
  c->retired = nullptr;
  open_set_cell_t* t = os->top.load();
  do
    c->next = t;
  while (!os->top.compare_exchange_weak(t, c));
  return 1;
}

const omega::fasttgba_state* open_set_get_one(open_set_t* os, int i)
{
  assert(0 <= i && i < os->n);
  open_set_cell_t* t = os->top.load();
  do
    if (!t)
      return nullptr;
  while (!os->top.compare_exchange_weak(t, t->next));
  const omega::fasttgba_state* s = t->state;
  // Only thread i touches slots[i], so a plain write suffices.
  t->retired = os->slots[i];
  os->slots[i] = t;
  return s;
}

void open_set_free(open_set_t* os, bool verbose, int n)
{
  open_set_cell_t* c = os->top.load();
  while (c)
    {
      open_set_cell_t* next = c->next;
      delete c;
      c = next;
    }
  (void)n;
  for (int i = 0; i < os->n; ++i)
    for (open_set_cell_t* r = os->slots[i]; r;)
      {
        open_set_cell_t* next = r->retired;
        delete r;
        r = next;
      }
  delete[] os->slots;
  if (verbose)
    ht_print(os->table, true);
  ht_free(os->table);
  delete os;
}

namespace omega
{
  openset::openset(open_set_t* rec, int n)
    : inserted(0),
      os_(rec),
      n_(n)
  {
  }

  openset::~openset()
  {
    if (os_)
      open_set_free(os_, inserted.load() != 0, n_);
  }

  void openset::release_quietly()
  {
    if (os_)
      open_set_free(os_, false, n_);
    os_ = nullptr;
  }
}
