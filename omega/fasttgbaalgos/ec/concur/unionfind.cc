#include "omega/fasttgbaalgos/ec/concur/unionfind.hh"

#include <cassert>
#include <cstdio>
#include <stdexcept>

namespace
{
  uf_node_t* new_node()
  {
    uf_node_t* n = new uf_node_t;
    n->parent.store(n);
    n->marks.store(0);
    return n;
  }

  void free_node(void* p)
  {
    if (p)
      delete static_cast<uf_node_t*>(p);
  }
}

uf_t* uf_alloc(const ht_key_type* kt, unsigned scale, int n)
{
  uf_t* uf = new uf_t;
  uf->table = ht_alloc(kt, scale);
  uf->dead = new_node();
  uf->n = n > 0 ? n : 0;
  uf->spare = new uf_node_t*[uf->n > 0 ? uf->n : 1];
  for (int i = 0; i < uf->n; ++i)
    uf->spare[i] = new_node();
  return uf;
}

uf_node_t* uf_make_set(uf_t* uf, uint64_t state, int* is_new, int i,
                       uint64_t* stored_key)
{
  assert(0 <= i && i < uf->n);
  uf_node_t* mine = uf->spare[i];
  uint64_t present
    = ht_cas(uf->table, state, HT_EXPECT_NOT_EXISTS,
             reinterpret_cast<uint64_t>(mine), stored_key, nullptr);
  if (present)
    {
      *is_new = 0;
      return reinterpret_cast<uf_node_t*>(present);
    }
  *is_new = 1;
  uf->spare[i] = new_node();
  return mine;
}

uf_node_t* uf_find(uf_node_t* x)
{
  // Iterative, so that long chains cannot exhaust the stack.  Path halving:
  // a node is only ever pointed at its grandparent as read at that moment,
  // an ancestor that stays one, so concurrent finds cannot make a cycle.
  // (Pointing nodes at a root found earlier could: by the time of the
  // write the walk may have passed that root, which has meanwhile been
  // linked below the node being written.)
  for (;;)
    {
      uf_node_t* p = x->parent.load();
      if (p == x)
        return x;
      uf_node_t* gp = p->parent.load();
      if (gp != p)
        x->parent.compare_exchange_strong(p, gp);
      x = gp;
    }
}

uint64_t uf_add_acc(uf_t* uf, uf_node_t* node, uint64_t m)
{
  uf_node_t* r = uf_find(node);
  if (r == uf->dead)
    return 0;
  for (;;)
    {
      uint64_t old = r->marks.load();
      uint64_t nw = m | old;
      bool ok = r->marks.compare_exchange_strong(old, nw);
      if (ok && r->parent.load() == r)
        return nw;
      // Linked meanwhile (or raced): carry the marks to the new root.
      m = nw | old;
      r = uf_find(r);
      if (r == uf->dead)
        return 0;
    }
}

void uf_make_dead(uf_t* uf, uf_node_t* node)
{
  for (;;)
    {
      uf_node_t* r = uf_find(node);
      if (r == uf->dead)
        return;
      uf_node_t* expected = r;
      if (r->parent.compare_exchange_strong(expected, uf->dead))
        return;
      node = r;
    }
}

uf_node_t* uf_unite(uf_t* uf, uf_node_t* a, uf_node_t* b)
{
  if (a == b)
    return a;
  for (;;)
    {
      if (a == uf->dead)
        {
          uf_make_dead(uf, b);
          return uf->dead;
        }
      if (b == uf->dead)
        {
          uf_make_dead(uf, a);
          return uf->dead;
        }
      a = uf_find(a);
      b = uf_find(b);
      if (a == b)
        return a;
      if (a == uf->dead || b == uf->dead)
        continue;
      // The root at the lower address stays a root.
      if (a < b)
        {
          uf_node_t* expected = b;
          if (b->parent.compare_exchange_strong(expected, a))
            return a;
        }
      else
        {
          uf_node_t* expected = a;
          if (a->parent.compare_exchange_strong(expected, b))
            return b;
        }
    }
}

bool uf_is_dead(uf_t* uf, uf_node_t* node)
{
  return uf_find(node) == uf->dead;
}

void uf_free(uf_t* uf, bool verbose, int n)
{
  if (verbose)
    ht_print(uf->table, false);
  free_node(uf->dead);
  ht_iter_value(uf->table, free_node);
  if (n > uf->n)
    n = uf->n;
  for (int i = 0; i < n; ++i)
    free_node(uf->spare[i]);
  delete[] uf->spare;
  ht_free(uf->table);
  delete uf;
}

void print_uf_node_t(uf_node_t* node)
{
  if (!node)
    return;
  uf_node_t* p = node->parent.load();
  if (!p)
    {
      std::fprintf(stderr, "print_uf_node_t: node without parent\n");
      return;
    }
  if (p == node)
    std::printf("self [%zu]\n", reinterpret_cast<size_t>(node));
  else
    std::printf("     [%zu] ---> [%zu]\n", reinterpret_cast<size_t>(node),
                reinterpret_cast<size_t>(p));
}

namespace omega
{
  uf::uf(uf_t* rec, int n)
    : inserted(0),
      uf_(rec),
      n_(n)
  {
  }

  uf::~uf()
  {
    if (uf_)
      uf_free(uf_, inserted.load() != 0, n_);
  }

  void uf::release_quietly()
  {
    if (uf_)
      uf_free(uf_, false, n_);
    uf_ = nullptr;
  }

  markset uf::unite(const fasttgba_state* a, const fasttgba_state* b,
                    const markset& m, bool& dead)
  {
    uf_node_t* na = reinterpret_cast<uf_node_t*>(
      ht_get(uf_->table, reinterpret_cast<uint64_t>(a)));
    uf_node_t* nb = reinterpret_cast<uf_node_t*>(
      ht_get(uf_->table, reinterpret_cast<uint64_t>(b)));
    if (!na || !nb)
      {
        // A state that was never inserted belongs to no class.
        dead = false;
        return m;
      }
    uf_node_t* r = uf_unite(uf_, na, nb);
    dead = r == uf_->dead;
    uint64_t w;
    try
      {
        w = m.to_ulong();
      }
    catch (const std::overflow_error&)
      {
        return m; // marks beyond one word are not shared
      }
    if (w == 0 || dead)
      return m;
    uint64_t x = uf_add_acc(uf_, r, w);
    if (x != 0 && x != w)
      return m | static_cast<unsigned long>(x);
    return m;
  }
}
