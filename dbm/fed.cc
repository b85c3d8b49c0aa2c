// Federations: lists of zones in a shared, copy-on-write body.
#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "dbm/dbm.hh"
#include "dbm/fed.hh"
#include "dbm/print.hh"

namespace dbm
{

  // The end position is the null node, so an iterator stepped past the last node (whose next is
  // null) compares equal to end().
  const fdbm_t* const fed_t::const_iterator::ENDI = nullptr;

  // Nodes and lists.

  fdbm_t* fdbm_t::create(fdbm_t* next)
  {
    // The new node holds the empty zone of dimension 0; callers assign the real zone before they
    // link the node into a list.
    return new fdbm_t{next, dbm_t(cindex_t(0))};
  }

  fdbm_t* fdbm_t::copy(const fdbm_t* list, fdbm_t* tail)
  {
    // Each node of list is pushed in front of tail, so the copy comes out reversed: A -> B with a
    // null tail gives B' -> A'. Copying the dbm_t handle takes one more reference on each zone's
    // block, so the two lists share the matrices.
    for (; list; list = list->next)
      tail = new fdbm_t{tail, list->dbm};
    return tail;
  }

  void fdbm_t::removeAll(fdbm_t* list)
  {
    while (list)
      list = list->removeAndNext();
  }

  fdbm_t* fdbm_t::append(fdbm_t* first, fdbm_t* second)
  {
    // An empty side returns the other list unchanged; otherwise first is walked to its last node,
    // so the cost grows with the length of first only.
    if (!first)
      return second;
    if (!second)
      return first;
    fdbm_t* last = first;
    while (last->next)
      last = last->next;
    last->next = second;
    return first;
  }

  fdbm_t* fdbm_t::removeAndNext()
  {
    // next is read before the node is deleted; the deletion also releases the node's zone handle.
    fdbm_t* n = next;
    delete this;
    return n;
  }

  void dbmlist_t::appendEnd(dbmlist_t& other)
  {
    // this list comes first. Emptying other afterwards leaves each node with exactly one owning
    // list.
    head = fdbm_t::append(head, other.head);
    size += other.size;
    other.head = nullptr;
    other.size = 0;
  }

  void dbmlist_t::appendBegin(dbmlist_t& other)
  {
    head = fdbm_t::append(other.head, head);
    size += other.size;
    other.head = nullptr;
    other.size = 0;
  }

  void dbmlist_t::unionWith(dbmlist_t& other)
  {
    // fdbm_t::append walks its first argument, so the shorter list goes first. For example, sizes
    // 2 here and 5 in other take appendEnd and walk only these 2 nodes; equal sizes also take
    // appendEnd.
    if (other.size < size)
      appendBegin(other);
    else
      appendEnd(other);
  }

  namespace
  {
    // Intersects every zone with the argument; the argument replaces the
    // first zone that includes it, and later such zones are dropped.
    template <typename Arg>
    void intersectList(dbmlist_t& list, const raw_t* raw, cindex_t dim,
                       Arg makeArg)
    {
      // argIn records that the argument already stands in the list, so any later zone that also
      // includes it is a duplicate and is dropped.
      bool argIn = false;
      for (fdbm_t** prev = &list.head; *prev;)
        {
          fdbm_t* node = *prev;
          // Three cases: the zone includes the argument (kept once as the argument itself), the
          // intersection is non-empty (kept), or the zone became empty (unlinked). prev points at
          // the link being examined, so unlinking the head needs no special case.
          if (node->dbm.ptr_intersectionIsArg(raw, dim))
            {
              if (!argIn)
                {
                  node->dbm = makeArg();
                  argIn = true;
                  prev = &node->next;
                  continue;
                }
            }
          else if (!node->dbm.isEmpty())
            {
              prev = &node->next;
              continue;
            }
          *prev = node->removeAndNext();
          // This line is reached both for a zone emptied by the intersection and for a repeat of
          // the argument.
          --list.size;
        }
    }
  } // namespace

  void dbmlist_t::intersection(const raw_t* raw, cindex_t dim)
  {
    // A new block is built from raw only when makeArg runs, which happens at most once per call.
    intersectList(*this, raw, dim, [raw, dim]() { return dbm_t(raw, dim); });
  }

  void dbmlist_t::intersection(const dbm_t& d, cindex_t dim)
  {
    // The argument is shared by copying the handle rather than the matrix; d() must be non-null,
    // so d must not be empty.
    intersectList(*this, d(), dim, [&d]() { return d; });
  }

  ifed_t* ifed_t::create(cindex_t dim, size_t size, fdbm_t* head)
  {
    return new ifed_t(dim, size, head);
  }

  void ifed_t::remove()
  {
    // Every node is freed before the body itself, which also releases each node's zone reference.
    fdbm_t::removeAll(head);
    delete this;
  }

  uint32_t ifed_t::hash(uint32_t seed) const
  {
    // One hash per zone, n = dim * dim matrix entries each. Sorting them makes the result
    // independent of list order: zones A, B and B, A give the same sorted pair and so the same
    // hash.
    scratch_t<uint32_t, 32> hashes(size);
    size_t k = 0;
    const uint32_t n = dim * dim;
    for (const fdbm_t* f = head; f; f = f->next)
      hashes[k++] = hash_computeI32(f->dbm(), n, n);
    base_sort(hashes.get(), k);
    return hash_computeU32(hashes.get(), k, seed);
  }

  // fed_t: creation and assignment.

  fed_t::fed_t(const raw_t* raw, cindex_t dim)
    : ifed_(ifed_t::create(dim))
  {
    // raw is copied into a new block. No emptiness check is made, so raw must be a non-empty zone
    // of dim.
    fdbm_t* node = fdbm_t::create();
    node->dbm = dbm_t(raw, dim);
    ifed_->pushFront(node);
  }

  fed_t::fed_t(const dbm_t& d)
    : ifed_(ifed_t::create(d.getDimension()))
  {
    // An empty d gives the empty federation of d's dimension rather than a one-node list.
    if (d.isEmpty())
      return;
    fdbm_t* node = fdbm_t::create();
    node->dbm = d;
    ifed_->pushFront(node);
  }

  fed_t& fed_t::operator=(const fed_t& o)
  {
    // Counting up before releasing keeps self-assignment sound. With a = a and a count of 1,
    // decRef first would free the body before it is reassigned.
    o.ifed_->refCounter++;
    ifed_->decRef();
    ifed_ = o.ifed_;
    return *this;
  }

  ifed_t* fed_t::setMutable()
  {
    // The shared body stays alive after this handle drops its reference, because the count was
    // above 1. The private copy comes from fdbm_t::copy, so it shares the zone blocks and lists
    // them in reverse order.
    if (ifed_->refCounter > 1)
      {
        ifed_->refCounter--;
        ifed_ = ifed_t::create(ifed_->dim, ifed_->size,
                               fdbm_t::copy(ifed_->head, nullptr));
      }
    return ifed_;
  }

  fed_t& fed_t::setEmpty()
  {
    if (isEmpty())
      return *this;
    // A body this handle alone holds is emptied in place. A shared body is left to its other
    // holders, and this handle gets a new empty body of the same dimension.
    if (ifed_->refCounter == 1)
      {
        ifed_->clear();
      }
    else
      {
        ifed_->refCounter--;
        ifed_ = ifed_t::create(ifed_->dim);
      }
    return *this;
  }

  fed_t& fed_t::setDimension(cindex_t d)
  {
    // No empty-list shortcut here, since the dimension must change even when no zone is held.
    if (ifed_->refCounter == 1)
      {
        ifed_->clear();
        ifed_->dim = d;
      }
    else
      {
        ifed_->refCounter--;
        ifed_ = ifed_t::create(d);
      }
    return *this;
  }

  fed_t& fed_t::setOneZone(const dbm_t& d)
  {
    // d may be a zone of this list: hold it before the list goes.
    fdbm_t* node = fdbm_t::create();
    node->dbm = d;
    // The dimension is read from the node's own handle, which stays valid whatever clear() frees.
    const cindex_t dim = node->dbm.getDimension();
    if (ifed_->refCounter == 1)
      {
        ifed_->clear();
        ifed_->dim = dim;
      }
    else
      {
        ifed_->refCounter--;
        ifed_ = ifed_t::create(dim);
      }
    // The body is empty at this point, so pushFront leaves size at 1 with the held zone as the
    // only node.
    ifed_->pushFront(node);
    return *this;
  }

  fed_t& fed_t::operator=(const dbm_t& d)
  {
    // An empty zone becomes an empty federation, which takes d's dimension.
    if (d.isEmpty())
      return setDimension(d.getDimension());
    return setOneZone(d);
  }

  fed_t& fed_t::operator=(const raw_t* raw)
  {
    const cindex_t dim = getDimension();
    // Fast path: a private body with exactly one node just overwrites that node's handle,
    // releasing its old block. raw is taken to be of the federation's current dimension.
    if (ifed_->refCounter == 1 && ifed_->size == 1)
      {
        ifed_->head->dbm = dbm_t(raw, dim);
        return *this;
      }
    return setOneZone(dbm_t(raw, dim));
  }

  namespace
  {
    bool isZeroZone(const raw_t* m, cindex_t dim)
    {
      // The origin's matrix has every bound equal to dbm_LE_ZERO, so a single zone matching it
      // already is the zero zone.
      return base_diff(m, dim * dim, dbm_LE_ZERO) == 0;
    }
  } // namespace

  fed_t& fed_t::setZero()
  {
    // When the federation already is that one zone, the body is kept, shared or not, and nothing
    // is allocated. Otherwise the zone is built and assigned through setOneZone.
    if (size() == 1 && isZeroZone(head()->dbm(), getDimension()))
      return *this;
    dbm_t d(getDimension());
    return *this = d.setZero();
  }

  fed_t& fed_t::setInit()
  {
    if (size() == 1 && dbm_isEqualToInit(head()->dbm(), getDimension()))
      return *this;
    dbm_t d(getDimension());
    return *this = d.setInit();
  }

  void fed_t::resize(const uint32_t* src, const uint32_t* dst, size_t n,
                     cindex_t* table)
  {
    // Equal source and destination bit sets mean the clocks do not move; the call returns before
    // any work.
    if (base_areEqual(src, dst, n))
      return;
    // The new dimension is the number of bits set in dst; bit sets {0, 2} give 2.
    const cindex_t newDim = base_countBitsN(dst, n);
    if (isEmpty())
      {
        base_bits2indexTable(dst, n, table);
        setDimension(newDim);
        return;
      }
    // With fewer than 2 clocks only the reference clock is left. Every non-empty zone then
    // collapses to the allocator's shared zone of dimension 1, and table maps clock 0 to 0.
    if (newDim < 2)
      {
        *this = dbm_allocator.dbm1;
        table[0] = 0;
        return;
      }
    scratch_t<cindex_t, 32> cols(newDim);
    // dbm_computeTables fills the caller's table and also cols, the per-new-clock source table
    // that changeClocks takes.
    dbm_computeTables(src, dst, n, table, cols.get());
    changeClocks(cols.get(), newDim);
  }

  void fed_t::changeClocks(const cindex_t* table, cindex_t d)
  {
    if (isEmpty())
      {
        setDimension(d);
        return;
      }
    // As in resize, fewer than 2 clocks leave only the shared zone of dimension 1.
    if (d < 2)
      {
        *this = dbm_allocator.dbm1;
        return;
      }
    ifed_t* body = setMutable();
    for (fdbm_t* f = body->head; f; f = f->next)
      {
        // Each zone gets a fresh block of dimension d: plain dimension info (not interned), one
        // reference, then dbm_updateDBM fills it from the old matrix. dbm_t(b) takes over that
        // reference, and assigning it releases the old block.
        idbm_t* b = dbm_new(d);
        b->info = d;
        b->refCounter = 1;
        dbm_updateDBM(b->matrix(), f->dbm(), d, body->dim, table);
        f->dbm = dbm_t(b);
      }
    // The dimension is updated only after the loop, because dbm_updateDBM needs the old dimension
    // as the source size.
    body->dim = d;
  }

  // Intersection and difference.

  fed_t& fed_t::operator&=(const raw_t* raw)
  {
    if (isEmpty())
      return *this;
    ifed_t* body = setMutable();
    // intersection unlinks zones that became empty. The merge then checks every zone (skip 0),
    // since the argument may now duplicate or cover other zones.
    body->intersection(raw, body->dim);
    body->mergeReduce(body->dim, 0, 0);
    return *this;
  }

  fed_t& fed_t::operator&=(const dbm_t& d)
  {
    // Intersecting with an empty zone empties the federation but keeps its dimension.
    if (d.isEmpty())
      return setEmpty();
    if (isEmpty())
      return *this;
    const dbm_t keep(d); // d may be a zone of this very list
    ifed_t* body = setMutable();
    body->intersection(keep, body->dim);
    body->mergeReduce(body->dim, 0, 0);
    return *this;
  }

  fed_t& fed_t::operator&=(const fed_t& other)
  {
    // Intersecting a body with itself leaves it as it is.
    if (sameAs(other))
      return *this;
    if (other.isEmpty())
      return setEmpty();
    if (isEmpty())
      return *this;
    // keep holds other's body by a counted handle while this body is copied and rewritten.
    fed_t keep(other); // other may share zones with this body
    ifed_t* body = setMutable();
    const cindex_t dim = body->dim;
    dbmlist_t acc;
    const fdbm_t* first = keep.head();
    // Every zone of other except the first is intersected with a fresh copy of this list, and the
    // results pile up in acc. Each mergeReduce skips the s zones already in acc, so only the newly
    // added part is tested as the later zone of a pair.
    for (const fdbm_t* b = first->next; b; b = b->next)
      {
        dbmlist_t part(body->size, fdbm_t::copy(body->head, nullptr));
        part.intersection(b->dbm, dim);
        size_t s = acc.size;
        acc.appendEnd(part);
        acc.mergeReduce(dim, s, 0);
      }
    // The first zone of other is intersected with the body's own nodes, which saves one copy. For
    // example, 3 zones here and 2 in other give up to 6 zones before the final reduction.
    body->intersection(first->dbm, dim);
    size_t s = acc.size;
    // appendEnd empties body and moves its nodes behind acc's. acc's whole list is then handed
    // back to the body; dbmlist_t has no destructor, so acc frees nothing when it goes out of
    // scope.
    acc.appendEnd(*body);
    body->head = acc.head;
    body->size = acc.size;
    body->mergeReduce(dim, s, 0);
    return *this;
  }

  fed_t& fed_t::operator-=(const fed_t& other)
  {
    // A federation minus itself is empty.
    if (sameAs(other))
      return setEmpty();
    if (other.size() == 1)
      return *this -= other.head()->dbm;
    if (isEmpty() || other.isEmpty())
      return *this;
    fed_t keep(other);
    setMutable();
    // ptr_subtract needs the private body made just above. The loop stops as soon as nothing is
    // left to subtract from.
    for (const fdbm_t* f = keep.head(); f && !isEmpty(); f = f->next)
      ptr_subtract(f->dbm(), getDimension());
    return *this;
  }

  fed_t& fed_t::operator-=(const dbm_t& d)
  {
    if (isEmpty() || d.isEmpty())
      return *this;
    // In dimension 1 every non-empty zone is the same set, so subtracting one leaves nothing.
    if (getDimension() == 1)
      return setEmpty();
    // d may be a zone of this list, which the subtraction rewrites; the copy keeps d's block alive
    // meanwhile.
    dbm_t keep(d);
    setMutable();
    ptr_subtract(keep(), getDimension());
    return *this;
  }

  fed_t& fed_t::operator-=(const raw_t* raw)
  {
    if (isEmpty())
      return *this;
    if (getDimension() == 1)
      return setEmpty();
    setMutable();
    ptr_subtract(raw, getDimension());
    return *this;
  }

  bool fed_t::isUnbounded() const
  {
    for (const fdbm_t* f = head(); f; f = f->next)
      if (dbm_isUnbounded(f->dbm(), getDimension()))
        return true;
    return false;
  }

  // Per-zone transforms.

  fed_t& fed_t::up()
  {
    // forEachZone makes the body private before it touches any zone, so other holders of the body
    // are unaffected.
    return forEachZone([](dbm_t& d) { d.ptr_up(); });
  }
  fed_t& fed_t::down()
  {
    return forEachZone([](dbm_t& d) { d.ptr_down(); });
  }
  fed_t& fed_t::upStop(const uint32_t* stopped)
  {
    // A null stopped set means no clock is stopped, so it is the plain delay.
    if (!stopped)
      return up();
    return forEachZone([stopped](dbm_t& d) { d.ptr_upStop(stopped); });
  }
  fed_t& fed_t::downStop(const uint32_t* stopped)
  {
    if (!stopped)
      return down();
    return forEachZone([stopped](dbm_t& d) { d.ptr_downStop(stopped); });
  }
  fed_t& fed_t::freeClock(cindex_t x)
  {
    return forEachZone([x](dbm_t& d) { d.ptr_freeClock(x); });
  }
  fed_t& fed_t::freeUp(cindex_t x)
  {
    return forEachZone([x](dbm_t& d) { d.ptr_freeUp(x); });
  }
  fed_t& fed_t::freeDown(cindex_t x)
  {
    return forEachZone([x](dbm_t& d) { d.ptr_freeDown(x); });
  }
  fed_t& fed_t::freeAllUp()
  {
    return forEachZone([](dbm_t& d) { d.ptr_freeAllUp(); });
  }
  fed_t& fed_t::freeAllDown()
  {
    return forEachZone([](dbm_t& d) { d.ptr_freeAllDown(); });
  }
  fed_t& fed_t::updateValue(cindex_t x, int32_t v)
  {
    return forEachZone([x, v](dbm_t& d) { d.ptr_updateValue(x, v); });
  }
  fed_t& fed_t::updateClock(cindex_t x, cindex_t y)
  {
    // Assigning a clock to itself changes no zone.
    if (x == y)
      return *this;
    return forEachZone([x, y](dbm_t& d) { d.ptr_updateClock(x, y); });
  }
  fed_t& fed_t::updateIncrement(cindex_t x, int32_t v)
  {
    // A zero increment changes nothing, so the body is not even made private.
    if (v == 0)
      return *this;
    return forEachZone([x, v](dbm_t& d) {
      // getCopy gives a matrix this handle alone owns, so dbm_updateIncrement writes the zone in
      // place.
      dbm_updateIncrement(d.getCopy(), d.getDimension(), x, v);
    });
  }
  fed_t& fed_t::update(cindex_t x, cindex_t y, int32_t v)
  {
    // The two degenerate cases go to the narrower operations: the same clock to updateIncrement(x,
    // v), a zero offset to updateClock(x, y).
    if (x == y)
      return updateIncrement(x, v);
    if (v == 0)
      return updateClock(x, y);
    return forEachZone([x, y, v](dbm_t& d) { d.ptr_update(x, y, v); });
  }
  fed_t& fed_t::relaxUpClock(cindex_t x)
  {
    return forEachZone([x](dbm_t& d) { d.ptr_relaxUpClock(x); });
  }
  fed_t& fed_t::relaxDownClock(cindex_t x)
  {
    return forEachZone([x](dbm_t& d) { d.ptr_relaxDownClock(x); });
  }
  fed_t& fed_t::relaxAll()
  {
    return forEachZone([](dbm_t& d) { d.ptr_relaxAll(); });
  }
  fed_t& fed_t::tightenDown()
  {
    // Unlike the other transforms, this one may empty zones, and those are unlinked. The returned
    // emptiness flag is not passed on.
    forEachZoneDropEmpty([](dbm_t& d) { d.ptr_tightenDown(); });
    return *this;
  }
  fed_t& fed_t::tightenUp()
  {
    forEachZoneDropEmpty([](dbm_t& d) { d.ptr_tightenUp(); });
    return *this;
  }
  fed_t& fed_t::swapClocks(cindex_t x, cindex_t y)
  {
    return forEachZone([x, y](dbm_t& d) { d.ptr_swapClocks(x, y); });
  }
  fed_t& fed_t::extrapolateMaxBounds(const int32_t* max)
  {
    return forEachZone([max](dbm_t& d) {
      dbm_extrapolateMaxBounds(d.getCopy(), d.getDimension(), max);
    });
  }
  fed_t& fed_t::diagonalExtrapolateMaxBounds(const int32_t* max)
  {
    return forEachZone([max](dbm_t& d) {
      dbm_diagonalExtrapolateMaxBounds(d.getCopy(), d.getDimension(), max);
    });
  }
  fed_t& fed_t::extrapolateLUBounds(const int32_t* lower, const int32_t* upper)
  {
    return forEachZone([lower, upper](dbm_t& d) {
      dbm_extrapolateLUBounds(d.getCopy(), d.getDimension(), lower, upper);
    });
  }
  fed_t& fed_t::diagonalExtrapolateLUBounds(const int32_t* lower,
                                            const int32_t* upper)
  {
    return forEachZone([lower, upper](dbm_t& d) {
      dbm_diagonalExtrapolateLUBounds(d.getCopy(), d.getDimension(), lower,
                                      upper);
    });
  }
  fed_t& fed_t::intern()
  {
    // The set is unchanged: the body is interned in place, shared or not.
    for (fdbm_t* f = ifed_->head; f; f = f->next)
      f->dbm.ptr_intern();
    return *this;
  }

  // Constraints.

  bool fed_t::constrain(cindex_t x, int32_t value)
  {
    // The result is false exactly when every zone was dropped.
    return forEachZoneDropEmpty(
      [x, value](dbm_t& d) { d.ptr_constrain(x, value); });
  }
  bool fed_t::constrain(cindex_t i, cindex_t j, raw_t raw)
  {
    return forEachZoneDropEmpty(
      [i, j, raw](dbm_t& d) { d.ptr_constrain(i, j, raw); });
  }
  bool fed_t::constrain(const constraint_t* c, size_t n)
  {
    // A single constraint takes the one-constraint form, which costs O(1) when the zone is not
    // tightened.
    if (n == 1)
      return constrain(c->i, c->j, c->value);
    return forEachZoneDropEmpty([c, n](dbm_t& d) { d.ptr_constrain(c, n); });
  }
  bool fed_t::constrain(const cindex_t* table, const constraint_t* c, size_t n)
  {
    return forEachZoneDropEmpty(
      [table, c, n](dbm_t& d) { d.ptr_constrain(table, c, n); });
  }

  // List moves.

  fed_t& fed_t::append(fed_t& other)
  {
    // Only the very same object is skipped. Two handles sharing one body work too: other's
    // setMutable copies, which leaves this handle the sole holder of the original. With a count of
    // 2, for example, other gets a copy and this keeps the original with a count of 1, so no node
    // ends up in both lists.
    if (&other == this || other.isEmpty())
      return *this;
    ifed_t* o = other.setMutable();
    setMutable()->unionWith(*o);
    return *this;
  }

  fed_t& fed_t::appendBegin(fed_t& other)
  {
    if (&other == this || other.isEmpty())
      return *this;
    ifed_t* o = other.setMutable();
    setMutable()->appendBegin(*o);
    return *this;
  }

  fed_t& fed_t::appendEnd(fed_t& other)
  {
    if (&other == this || other.isEmpty())
      return *this;
    ifed_t* o = other.setMutable();
    setMutable()->appendEnd(*o);
    return *this;
  }

  fed_t& fed_t::append(fdbm_t* node)
  {
    // The node's next is overwritten and the size grows by one; the node is placed first.
    setMutable()->pushFront(node);
    return *this;
  }

  size_t fed_t::write(fdbm_t** out)
  {
    if (isEmpty())
      return 0;
    ifed_t* body = setMutable();
    size_t n = 0;
    // Node pointers go out in list order. Clearing head without freeing hands the nodes to the
    // caller, and out needs room for size() entries.
    for (fdbm_t* f = body->head; f; f = f->next)
      out[n++] = f;
    body->head = nullptr;
    body->size = 0;
    return n;
  }

  void fed_t::read(fdbm_t** nodes, size_t n)
  {
    // After setEmpty the head is null, and setMutable then makes sure this handle alone holds the
    // body it fills.
    setEmpty();
    ifed_t* body = setMutable();
    // Walking backward makes nodes[0] the head. With n = 3, for example, the list becomes nodes[0]
    // -> nodes[1] -> nodes[2], and nodes[2] takes the old null head as its next.
    for (size_t k = n; k-- > 0;)
      {
        nodes[k]->next = body->head;
        body->head = nodes[k];
      }
    body->size = n;
  }

  bool fed_t::removeThisDBM(const dbm_t& d)
  {
    ifed_t* body = setMutable();
    // Blocks are compared, not matrices, and only the first node holding d's block is unlinked.
    for (fdbm_t** prev = &body->head; *prev; prev = &(*prev)->next)
      if ((*prev)->dbm.sameAs(d))
        {
          *prev = (*prev)->removeAndNext();
          --body->size;
          return true;
        }
    return false;
  }

  fed_t& fed_t::removeEmpty()
  {
    // The empty operation leaves each zone as it is, so only the removal of empty zones takes
    // effect.
    forEachZoneDropEmpty([](dbm_t&) {});
    return *this;
  }

  // Tests and accessors.

  bool fed_t::operator<=(const dbm_t& d) const
  {
    if (isEmpty())
      return true;
    if (d.isEmpty())
      return false;
    // A union lies in a convex zone exactly when each of its zones does, so this zone-by-zone test
    // is exact.
    return le(d(), getDimension());
  }

  bool fed_t::operator>=(const dbm_t& d) const
  {
    if (d.isEmpty())
      return true;
    // This holds only when one single zone includes d; a d covered by several zones together is
    // reported as false.
    return !isEmpty() && isSupersetEq(d(), getDimension());
  }

  bool fed_t::le(const raw_t* raw, cindex_t dim) const
  {
    for (const fdbm_t* f = head(); f; f = f->next)
      if (!dbm_isSubsetEq(f->dbm(), raw, dim))
        return false;
    return true;
  }

  bool fed_t::isSupersetEq(const raw_t* raw, cindex_t dim) const
  {
    for (const fdbm_t* f = head(); f; f = f->next)
      if (dbm_isSubsetEq(raw, f->dbm(), dim))
        return true;
    return false;
  }

  int fed_t::ptr_relation(const raw_t* raw, cindex_t dim) const
  {
    // A single zone gives dbm_relation's exact answer. Otherwise the two one-sided tests are
    // combined, and both bits together read as base_EQUAL, as relation(const fed_t&) relies on.
    if (size() == 1)
      return dbm_relation(head()->dbm(), raw, dim);
    return (isSupersetEq(raw, dim) ? base_SUPERSET : 0)
           | (le(raw, dim) ? base_SUBSET : 0);
  }

  int fed_t::relation(const dbm_t& d) const
  {
    if (getDimension() != d.getDimension())
      return base_DIFFERENT;
    // An empty federation is included in any zone of its dimension, and equal to an empty one.
    if (isEmpty())
      return d.isEmpty() ? base_EQUAL : base_SUBSET;
    if (d.isEmpty())
      return base_SUPERSET;
    return ptr_relation(d(), getDimension());
  }

  int fed_t::relation(const raw_t* raw, cindex_t dim) const
  {
    if (getDimension() != dim)
      return base_DIFFERENT;
    // raw is taken to be non-empty, so an empty federation is strictly included.
    if (isEmpty())
      return base_SUBSET;
    return ptr_relation(raw, dim);
  }

  int fed_t::relation(const fed_t& other) const
  {
    if (sameAs(other))
      return base_EQUAL;
    if (getDimension() != other.getDimension())
      return base_DIFFERENT;
    if (isEmpty())
      return other.isEmpty() ? base_EQUAL : base_SUBSET;
    if (other.isEmpty())
      return base_SUPERSET;
    const cindex_t dim = getDimension();
    if (other.size() == 1)
      return ptr_relation(other.head()->dbm(), dim);
    // One array serves both lists: bit 2 of marks[t] records that zone t of this list lies in some
    // zone of other, and bit 1 of marks[o] that zone o of other lies in some zone here. The array
    // is sized by the longer list.
    const size_t n = std::max(size(), other.size());
    scratch_t<uint32_t, 64> marks(n);
    base_fill(marks.get(), n, 0u);
    size_t t = 0;
    for (const fdbm_t* a = head(); a; a = a->next, ++t)
      {
        size_t o = 0;
        for (const fdbm_t* b = other.head(); b; b = b->next, ++o)
          {
            // Once both facts are known for this pair of indices, the comparison cannot add
            // anything.
            if ((marks[t] & 2) && (marks[o] & 1))
              continue;
            int r = dbm_relation(a->dbm(), b->dbm(), dim);
            marks[t] |= r & base_SUBSET;
            marks[o] |= r & base_SUPERSET;
          }
      }
    // Starting from both bits, a zone here with no including zone clears the subset bit, and an
    // uncovered zone of other clears the superset bit. With A1, A2 both in B1 and neither B in an
    // A, the result is base_SUBSET.
    int result = base_EQUAL;
    t = 0;
    for (const fdbm_t* a = head(); a; a = a->next, ++t)
      if (!(marks[t] & 2))
        result &= ~base_SUBSET;
    size_t o = 0;
    for (const fdbm_t* b = other.head(); b; b = b->next, ++o)
      if (!(marks[o] & 1))
        result &= ~base_SUPERSET;
    return result;
  }

  int fed_t::exactRelation(const dbm_t& d) const
  {
    if (getDimension() != d.getDimension())
      return base_DIFFERENT;
    // The subset side is exact because d is convex, and the superset side is decided by the
    // subtraction d - this.
    return (*this <= d ? base_SUBSET : 0)
           | (d.isSubtractionEmpty(*this) ? base_SUPERSET : 0);
  }

  int fed_t::exactRelation(const raw_t* raw, cindex_t dim) const
  {
    if (getDimension() != dim)
      return base_DIFFERENT;
    return (isSubtractionEmpty(raw, dim) ? base_SUBSET : 0)
           | (isSubtractionEmpty(raw, dim, *this) ? base_SUPERSET : 0);
  }

  int fed_t::exactRelation(const fed_t& other) const
  {
    if (sameAs(other))
      return base_EQUAL;
    if (getDimension() != other.getDimension())
      return base_DIFFERENT;
    return (isSubtractionEmpty(other) ? base_SUBSET : 0)
           | (other.isSubtractionEmpty(*this) ? base_SUPERSET : 0);
  }

  bool fed_t::intersects(const fed_t& other) const
  {
    // A body meets itself exactly when it holds a zone.
    if (sameAs(other))
      return !isEmpty();
    if (other.isEmpty())
      return false;
    const cindex_t dim = getDimension();
    // other's matrices are gathered once; then every pair is tested, stopping at the first that
    // meets.
    scratch_t<const raw_t*, 32> zones(other.size());
    size_t n = 0;
    for (const fdbm_t* b = other.head(); b; b = b->next)
      zones[n++] = b->dbm();
    for (const fdbm_t* a = head(); a; a = a->next)
      for (size_t k = 0; k < n; ++k)
        if (dbm_haveIntersection(a->dbm(), zones[k], dim))
          return true;
    return false;
  }

  bool fed_t::intersects(const raw_t* raw, cindex_t dim) const
  {
    for (const fdbm_t* a = head(); a; a = a->next)
      if (dbm_haveIntersection(a->dbm(), raw, dim))
        return true;
    return false;
  }

  bool fed_t::intersects(const dbm_t& d) const
  {
    // An empty d meets nothing; the check also keeps the null d() from being read.
    return !d.isEmpty() && intersects(d(), getDimension());
  }

  bool fed_t::contains(const int32_t* point, cindex_t dim) const
  {
    for (const fdbm_t* a = head(); a; a = a->next)
      if (dbm_isPointIncluded(point, a->dbm(), dim))
        return true;
    return false;
  }

  bool fed_t::contains(const double* point, cindex_t dim) const
  {
    for (const fdbm_t* a = head(); a; a = a->next)
      if (dbm_isRealPointIncluded(point, a->dbm(), dim))
        return true;
    return false;
  }

  bool fed_t::satisfies(cindex_t i, cindex_t j, raw_t raw) const
  {
    const cindex_t dim = getDimension();
    for (const fdbm_t* a = head(); a; a = a->next)
      {
        if (a->dbm.isEmpty())
          continue;
        const raw_t* m = a->dbm();
        // The first test holds when the zone's own bound on x_i - x_j is no looser than raw, so
        // every point of the zone satisfies the constraint. Otherwise the reverse bound m[j][i] is
        // compared with dbm_negRaw(raw).
        if (raw >= m[i * dim + j] || m[j * dim + i] > dbm_negRaw(raw))
          return true;
      }
    return false;
  }

  bool fed_t::isConstrainedBy(cindex_t i, cindex_t j, raw_t raw) const
  {
    for (const fdbm_t* a = head(); a; a = a->next)
      if (a->dbm.isConstrainedBy(i, j, raw))
        return true;
    return false;
  }

  bool fed_t::hasZero() const
  {
    for (const fdbm_t* a = head(); a; a = a->next)
      if (a->dbm.hasZero())
        return true;
    return false;
  }

  bool fed_t::has(const dbm_t& d) const
  {
    // An empty d counts as present whenever the dimensions agree, even in an empty federation.
    if (d.isEmpty())
      return d.getDimension() == getDimension();
    if (d.getDimension() != getDimension())
      return false;
    for (const fdbm_t* a = head(); a; a = a->next)
      if (a->dbm == d)
        return true;
    return false;
  }

  bool fed_t::has(const raw_t* raw, cindex_t dim) const
  {
    if (dim != getDimension())
      return false;
    for (const fdbm_t* a = head(); a; a = a->next)
      if (a->dbm == raw)
        return true;
    return false;
  }

  bool fed_t::hasSame(const dbm_t& d) const
  {
    for (const fdbm_t* a = head(); a; a = a->next)
      if (a->dbm.sameAs(d))
        return true;
    return false;
  }

  bool fed_t::hasEmpty() const
  {
    for (const fdbm_t* a = head(); a; a = a->next)
      if (a->dbm.isEmpty())
        return true;
    return false;
  }

  raw_t fed_t::getMaxUpper(cindex_t x) const
  {
    // Raw bounds are compared as integers and the largest kept. With no zone the result stays
    // INT32_MIN.
    raw_t best = INT32_MIN;
    for (const fdbm_t* a = head(); a; a = a->next)
      best = std::max(best, a->dbm(x, 0));
    return best;
  }

  raw_t fed_t::getMaxLower(cindex_t x) const
  {
    raw_t best = INT32_MIN;
    for (const fdbm_t* a = head(); a; a = a->next)
      best = std::max(best, a->dbm(0, x));
    return best;
  }

  int32_t fed_t::getUpperMinimumCost(cindex_t cost) const
  {
    if (isEmpty())
      return dbm_MINUS_INFINITY;
    int32_t best = dbm_INFINITY;
    bool any = false;
    for (const fdbm_t* a = head(); a; a = a->next)
      {
        int32_t v = a->dbm.getUpperMinimumCost(cost);
        // Zones whose value is dbm_INFINITY are passed over. Among the others the largest wins,
        // and the first finite value replaces the starting dbm_INFINITY: values 5, infinity and 3
        // give 5. When no value is finite, the result stays dbm_INFINITY.
        if (v >= dbm_INFINITY)
          continue;
        if (!any || v > best)
          best = v;
        any = true;
      }
    return best;
  }

  std::string fed_t::toString(const ClockAccessor& accessor) const
  {
    if (isEmpty())
      return "false";
    std::string out;
    for (const fdbm_t* a = head(); a; a = a->next)
      {
        // Zones are joined with " || ", and none is placed before the first.
        if (a != head())
          out += " || ";
        out += a->dbm.toString(accessor);
      }
    return out;
  }

  void fed_t::toArray(const raw_t** out) const
  {
    // out needs room for size() pointers; these point into the zones' blocks.
    for (const fdbm_t* a = head(); a; a = a->next)
      *out++ = a->dbm();
  }

  std::ostream& operator<<(std::ostream& os, const fed_t& f)
  {
    const size_t n = f.size();
    const cindex_t dim = f.getDimension();
    const bool ruby = dbm_getRubyFormat();
    const char* prefix = dbm_getPrintPrefix();
    // An empty federation prints only its header, in Ruby or plain form.
    if (n == 0)
      {
        if (ruby)
          os << "Fed(" << dim << ") {}";
        else
          os << 0 << " DBM " << dim << 'x' << dim << "{}";
        return os;
      }
    if (ruby)
      {
        os << "Fed(" << dim << ") {";
        if (n > 1)
          os << "[\n" << prefix;
        os << " matrix\\\n";
      }
    else
      {
        // The plain header gives the count and the dimension, for example "2 DBMs 3x3 {".
        os << n << (n < 2 ? " DBM " : " DBMs ") << dim << 'x' << dim << " {\n";
      }
    // In dimension 1 a single dbm_LE_ZERO entry is printed, whatever the number of zones; the Ruby
    // form closes here.
    if (dim == 1)
      {
        dbm_cppPrintRaw(os, dbm_LE_ZERO);
        if (ruby)
          return os << " }";
        os << '\n';
      }
    else
      {
        for (const fdbm_t* a = f.head(); a; a = a->next)
          {
            // Every matrix after the first is preceded by the prefix and a separator.
            if (a != f.head())
              os << prefix << (ruby ? ",matrix\\\n" : ",\n");
            dbm_cppPrint(os, a->dbm(), dim);
          }
      }
    // Ruby output with several matrices also closes the bracket opened after the header.
    return os << prefix << (ruby && n > 1 ? "]}" : "}");
  }

  // A zone's union with a federation and its meeting test.

  dbm_t& dbm_t::operator+=(const fed_t& f)
  {
    // Each zone is folded in by convex union in turn, so the result is the hull of this zone and
    // all of f's zones.
    for (const fdbm_t* a = f.head(); a; a = a->next)
      *this += a->dbm;
    return *this;
  }

  bool dbm_t::intersects(const fed_t& f) const
  {
    // An empty zone meets nothing; the check also keeps the empty handle out of f.intersects.
    return !isEmpty() && f.intersects(*this);
  }

} // namespace dbm
