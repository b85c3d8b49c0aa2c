// Zone blocks, the intern table, the allocator and the zone handle.
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "dbm/dbm.hh"
#include "dbm/fed.hh"

namespace dbm
{

  // Both globals live in this file so that the table is built before the
  // allocator interns its one-clock zone, and outlives it.
  DBMTable dbm_table;
  DBMAllocator dbm_allocator;

  // Allocates a header followed by dim*dim raw bounds in one block, row by row. Neither the header
  // nor the matrix is initialised here, so callers must set info, refCounter and the cells.
  // Example: dim 3 reserves room for 9 raws after the header.
  idbm_t* dbm_new(cindex_t dim)
  {
    void* mem = ::operator new(
      sizeof(idbm_t) + static_cast<size_t>(dim) * dim * sizeof(raw_t));
    return static_cast<idbm_t*>(mem);
  }

  void dbm_delete(idbm_t* block)
  {
    ::operator delete(block);
  }

  namespace
  {
    // A fresh block holds only the dimension in info, so its interned flag (bit 31) is clear. It
    // carries one reference, owned by the caller.
    idbm_t* newBlock(cindex_t dim)
    {
      idbm_t* b = dbm_new(dim);
      b->info = dim;
      b->refCounter = 1;
      return b;
    }
  } // namespace

  // back points at the field that links to this block, either the bucket slot or the previous
  // block's next, so unlinking needs no search. The successor's back is redirected to that same
  // field, and clearing bit 31 marks the block as no longer interned.
  void idbm_t::unintern()
  {
    *back = next;
    if (next)
      next->back = back;
    info &= ~0x80000000u;
    dbm_table.nbEntries--;
  }

  // Runs when the last reference is dropped. An interned block leaves its bucket chain first, so
  // the chain never keeps a pointer to freed memory.
  void idbm_t::remove()
  {
    if (isInterned())
      unintern();
    dbm_delete(this);
  }

  // Starts with 0x8000 zeroed bucket heads, with mask 0x7FFF picking one of them. With shift 0 the
  // table grows once the number of entries exceeds the mask, which is roughly one entry per
  // bucket.
  DBMTable::DBMTable()
    : nbEntries(0),
      mask(0x7FFF),
      shift(0),
      mayGrow(true),
      buckets(new hash::DoubleBucket_t*[0x8000]())
  {
  }

  DBMTable::~DBMTable()
  {
    // Blocks still interned (held by objects destroyed later) point into the
    // bucket array: keep it for them.
    if (nbEntries == 0)
      {
        delete[] buckets;
        buckets = nullptr;
      }
  }

  // The one-clock zone is a single cell equal to dbm_LE_ZERO. It is interned, and setTo, resize
  // and changeClocks share it instead of building new one-cell blocks.
  DBMAllocator::DBMAllocator()
    : freeLists(new idbm_t*[16]()),
      nbLists(16),
      dbm1()
  {
    idbm_t* b = newBlock(1);
    b->matrix()[0] = dbm_LE_ZERO;
    dbm1 = dbm_t(b);
    dbm1.ptr_intern();
  }

  DBMAllocator::~DBMAllocator()
  {
    // The allocator's reference to the interned one-clock block is dropped before the free lists
    // are drained.
    dbm1.setEmpty();
    cleanUp();
    delete[] freeLists;
  }

  void DBMAllocator::cleanUp()
  {
    // Each free list is threaded through the blocks themselves: the first pointer-sized bytes of a
    // free block hold the next free block. Each head is reset, so a second cleanUp finds nothing
    // to free.
    for (uint64_t k = 0; k < nbLists; ++k)
      {
        idbm_t* b = freeLists[k];
        while (b)
          {
            idbm_t* next = *reinterpret_cast<idbm_t**>(b);
            dbm_delete(b);
            b = next;
          }
        freeLists[k] = nullptr;
      }
  }

  // This namespace-level cleanUp does nothing and leaves dbm_allocator's free lists alone.
  void cleanUp() {}

  // dbm_t

  dbm_t::dbm_t(const raw_t* matrix, cindex_t dim)
    : word_(0)
  {
    // The new block is private and not interned. The caller's matrix must hold dim*dim cells.
    idbm_t* b = newBlock(dim);
    base_copyLarge(b->matrix(), matrix, static_cast<unsigned long>(dim) * dim);
    word_ = reinterpret_cast<uintptr_t>(b);
  }

  // The new reference is taken before the old one is dropped. Without this order, self-assignment,
  // or assignment between two handles on one block, could free the block midway.
  dbm_t& dbm_t::operator=(const dbm_t& o)
  {
    o.incRef();
    decRef();
    word_ = o.word_;
    return *this;
  }

  // An empty zone stores no block. Instead word_ holds dim*2+1, whose low bit marks the empty
  // form, so the dimension is word_ shifted right by one. Example: an empty 4-clock zone has word_
  // 9.
  cindex_t dbm_t::getDimension() const
  {
    return isEmpty() ? static_cast<cindex_t>(word_ >> 1) : dimOfBlock();
  }

  void dbm_t::decRef() const
  {
    if (isEmpty())
      return;
    idbm_t* b = block();
    // The counter is tested before it is decremented, so the block is removed exactly when this
    // handle held the last reference.
    if (b->refCounter-- == 1)
      b->remove();
  }

  // This is the copy-on-write entry point, and the handle must not be empty. A shared block loses
  // this handle's reference, and the handle moves to a private copy. A block owned by this handle
  // alone is edited in place, but it first leaves the intern table, because its hash and bucket
  // would stop matching the matrix once it is written.
  raw_t* dbm_t::getCopy()
  {
    idbm_t* b = block();
    if (b->refCounter > 1)
      {
        cindex_t dim = b->getDimension();
        b->refCounter--;
        idbm_t* n = newBlock(dim);
        base_copyLarge(n->matrix(), b->matrix(),
                       static_cast<unsigned long>(dim) * dim);
        word_ = reinterpret_cast<uintptr_t>(n);
        return n->matrix();
      }
    if (b->isInterned())
      b->unintern();
    return b->matrix();
  }

  void dbm_t::setEmpty()
  {
    if (isEmpty())
      return;
    becomeEmpty();
  }

  void dbm_t::setDimension(cindex_t dim)
  {
    // Drops any block and becomes the empty zone of the given dimension.
    decRef();
    word_ = static_cast<uintptr_t>(dim) * 2 + 1;
  }

  void dbm_t::becomeEmpty()
  {
    // A block is required here. The dimension is read before decRef may free the block, so the
    // empty form keeps the old dimension.
    cindex_t dim = dimOfBlock();
    decRef();
    word_ = static_cast<uintptr_t>(dim) * 2 + 1;
  }

  void dbm_t::takeNewCopy(const raw_t* matrix, cindex_t dim)
  {
    // The new block is filled before the old reference is dropped, so matrix may point into the
    // block this handle currently holds.
    idbm_t* n = newBlock(dim);
    base_copyLarge(n->matrix(), matrix, static_cast<unsigned long>(dim) * dim);
    decRef();
    word_ = reinterpret_cast<uintptr_t>(n);
  }

  void dbm_t::ptr_intern()
  {
    idbm_t* b = block();
    if (b->isInterned())
      return;
    const cindex_t dim = b->getDimension();
    const size_t n = static_cast<size_t>(dim) * dim;
    uint32_t h = hash_computeI32(b->matrix(), n, 0);
    // info packs the interned flag in bit 31, hash bits 15 to 30 and the dimension in bits 0 to
    // 14. Comparing info first therefore filters on both dimension and hash before the full matrix
    // comparison, and the dimension must fit in 15 bits.
    b->info = (h & 0x7FFF8000u) | (b->info & 0x7FFFu) | 0x80000000u;
    DBMTable& t = dbm_table;
    hash::DoubleBucket_t** slot = &t.buckets[h & t.mask];
    for (hash::DoubleBucket_t* c = *slot; c; c = c->next)
      {
        idbm_t* other = static_cast<idbm_t*>(c);
        if (other->info == b->info
            && base_areEqual(other->matrix(), b->matrix(), n))
          {
            // An equal block is already interned, so this handle takes a reference to it and drops
            // b. The flag on b is cleared first because b was never linked into a chain, so remove
            // must not try to unintern it.
            other->refCounter++;
            b->info &= ~0x80000000u;
            decRef();
            word_ = reinterpret_cast<uintptr_t>(other);
            return;
          }
      }
    // With no match, b is pushed at the head of its chain, and the old head's back is pointed at
    // b's next field.
    b->next = *slot;
    b->back = slot;
    if (*slot)
      (*slot)->back = &b->next;
    *slot = b;
    t.nbEntries++;
    // The table grows when the entry count exceeds mask>>shift; with mask 0x7FFF and shift 0 that
    // happens at the 32768th entry. Growth stops once the mask reaches 0x3FFFFFF.
    if ((t.mask >> t.shift) < t.nbEntries && t.mayGrow)
      {
        t.buckets = hash::rehash(t.buckets, &t.mask);
        t.mayGrow = t.mask < 0x3FFFFFF;
      }
  }

  uint32_t dbm_t::hash(uint32_t seed) const
  {
    // An empty zone hashes only its encoded dimension, so empty zones of equal dimension hash
    // alike.
    if (isEmpty())
      return seed ^ static_cast<uint32_t>(word_);
    cindex_t dim = dimOfBlock();
    return hash_computeI32((*this)(), static_cast<size_t>(dim) * dim, seed);
  }

  // Runs op on a matrix this handle may write, copying as little as possible; the handle must not
  // be empty. op returns false when the zone becomes empty, and the handle then becomes the empty
  // zone of the same dimension.
  template <typename Op> bool dbm_t::modify(Op op)
  {
    idbm_t* b = block();
    const cindex_t dim = b->getDimension();
    if (b->refCounter <= 1)
      {
        if (b->isInterned())
          b->unintern();
        if (!op(b->matrix(), dim))
          {
            becomeEmpty();
            return false;
          }
        return true;
      }
    // Shared: work on a scratch copy, and take a block of our own only when
    // the result differs.
    const size_t n = static_cast<size_t>(dim) * dim;
    matrix_scratch_t scratch(n);
    base_copyLarge(scratch.get(), b->matrix(), n);
    if (!op(scratch.get(), dim))
      {
        becomeEmpty();
        return false;
      }
    // When op changed nothing, the handle stays on the shared, possibly interned, block and no
    // allocation happens.
    if (base_areEqual(scratch.get(), b->matrix(), n))
      return true;
    takeNewCopy(scratch.get(), dim);
    return true;
  }

  // Creation and copies.

  dbm_t dbm_t::makeUnbounded(const int32_t* lower, cindex_t dim)
  {
    // Starts from dbm_init and writes only row 0, the lower bounds of clocks 1 to dim-1. An entry
    // of dbm_MINUS_INFINITY leaves that clock without a lower bound.
    matrix_scratch_t m(static_cast<size_t>(dim) * dim);
    dbm_init(m.get(), dim);
    for (cindex_t j = 1; j < dim; ++j)
      if (lower[j] != dbm_MINUS_INFINITY)
        m[j] = dbm_bound2raw(-lower[j], true);
    return dbm_t(m.get(), dim);
  }

  namespace
  {
    typedef void (*fill_t)(raw_t*, cindex_t);
    typedef bool (*test_t)(const raw_t*, cindex_t);
    bool isZero(const raw_t* m, cindex_t dim)
    {
      // True when base_diff over all dim*dim cells, taken against dbm_LE_ZERO, yields 0.
      return base_diff(m, static_cast<unsigned long>(dim) * dim, dbm_LE_ZERO)
             == 0;
    }

    // Sets d to the matrix that fill builds, reusing blocks where it can. An empty one-clock zone
    // shares the allocator's dbm1, and any other empty zone gets a fresh private block. A zone
    // that already passes test keeps its block untouched; only otherwise does fill run on a
    // writable copy.
    void setTo(dbm_t& d, fill_t fill, test_t test)
    {
      const cindex_t dim = d.getDimension();
      if (d.isEmpty())
        {
          if (dim == 1)
            {
              d = dbm_allocator.dbm1;
              return;
            }
          idbm_t* b = dbm_new(dim);
          b->info = dim;
          b->refCounter = 1;
          fill(b->matrix(), dim);
          d = dbm_t(b);
          return;
        }
      if (test(d(), dim))
        return;
      fill(d.getCopy(), dim);
    }
  } // namespace

  dbm_t& dbm_t::setZero()
  {
    setTo(*this, dbm_zero, isZero);
    return *this;
  }

  dbm_t& dbm_t::setInit()
  {
    setTo(*this, dbm_init, dbm_isEqualToInit);
    return *this;
  }

  void dbm_t::copyFrom(const raw_t* src, cindex_t dim)
  {
    const size_t n = static_cast<size_t>(dim) * dim;
    // At the same dimension, an equal matrix keeps the current, possibly shared block, and
    // otherwise getCopy supplies a writable one. An empty handle or a different dimension gets a
    // new private block.
    if (!isEmpty() && dimOfBlock() == dim)
      {
        if (base_areEqual((*this)(), src, n))
          return;
        base_copyLarge(getCopy(), src, n);
        return;
      }
    takeNewCopy(src, dim);
  }

  void dbm_t::copyTo(raw_t* dst, cindex_t dim) const
  {
    // An empty zone writes only -1 into dst[0] as its mark and leaves the rest of dst alone. dst
    // must hold dim*dim cells, and dim must be this zone's dimension.
    if (isEmpty())
      {
        dst[0] = -1;
        return;
      }
    base_copyLarge(dst, (*this)(), static_cast<unsigned long>(dim) * dim);
  }

  // Comparison.

  bool dbm_t::operator==(const dbm_t& o) const
  {
    // Equal words mean the same block, or the same empty dimension. An empty zone never equals a
    // non-empty one, and two empty zones of different dimensions compare unequal.
    if (word_ == o.word_)
      return true;
    if (isEmpty() || o.isEmpty())
      return false;
    cindex_t dim = dimOfBlock();
    return dim == o.dimOfBlock()
           && base_areEqual((*this)(), o(),
                            static_cast<unsigned long>(dim) * dim);
  }

  bool dbm_t::operator==(const raw_t* raw) const
  {
    // raw must have this zone's dimension. An empty zone equals no matrix.
    if (isEmpty())
      return false;
    cindex_t dim = dimOfBlock();
    return base_areEqual((*this)(), raw, static_cast<unsigned long>(dim) * dim);
  }

  bool dbm_t::operator<=(const dbm_t& o) const
  {
    // The checks run in this order so that the empty zone is a subset of any zone of its own
    // dimension, but zones of different dimensions are never related.
    if (word_ == o.word_)
      return true;
    if (getDimension() != o.getDimension())
      return false;
    if (isEmpty())
      return true;
    if (o.isEmpty())
      return false;
    return dbm_isSubsetEq((*this)(), o(), dimOfBlock());
  }

  bool dbm_t::operator<=(const raw_t* raw) const
  {
    // Against a raw matrix, assumed to have this zone's dimension, the empty zone is a subset and
    // a strict subset of anything, and a superset of nothing.
    return isEmpty() || dbm_isSubsetEq((*this)(), raw, dimOfBlock());
  }

  bool dbm_t::operator>=(const raw_t* raw) const
  {
    return !isEmpty() && dbm_isSubsetEq(raw, (*this)(), dimOfBlock());
  }

  bool dbm_t::operator<(const raw_t* raw) const
  {
    return isEmpty()
           || dbm_relation((*this)(), raw, dimOfBlock()) == base_SUBSET;
  }

  bool dbm_t::operator>(const raw_t* raw) const
  {
    return !isEmpty()
           && dbm_relation((*this)(), raw, dimOfBlock()) == base_SUPERSET;
  }

  int dbm_t::relation(const dbm_t& o) const
  {
    // The same order as operator<= applies. An empty zone is SUBSET of a non-empty zone of its
    // dimension, and the reverse case is SUPERSET.
    if (word_ == o.word_)
      return base_EQUAL;
    if (getDimension() != o.getDimension())
      return base_DIFFERENT;
    if (isEmpty())
      return base_SUBSET;
    if (o.isEmpty())
      return base_SUPERSET;
    return dbm_relation((*this)(), o(), dimOfBlock());
  }

  int dbm_t::relation(const raw_t* raw, cindex_t dim) const
  {
    if (getDimension() != dim)
      return base_DIFFERENT;
    if (isEmpty())
      return base_SUBSET;
    return dbm_relation((*this)(), raw, dim);
  }

  bool dbm_t::hasZero() const
  {
    return !isEmpty() && dbm_hasZero((*this)(), dimOfBlock());
  }

  bool dbm_t::isConstrainedBy(cindex_t i, cindex_t j, raw_t raw) const
  {
    // True when raw is strictly tighter than cell (i,j), so adding it would change the zone.
    return !isEmpty() && raw < (*this)(i, j);
  }

  // For each clock i with a finite upper bound, cell (i,0), v is that bound minus the bound in
  // cell (i,cost), and the result is the largest v. Example: an upper bound of 7 and a cell
  // (i,cost) bound of 3 give 4. With no finite upper bound the result is dbm_INFINITY; an empty
  // zone gives dbm_MINUS_INFINITY.
  int32_t dbm_t::getUpperMinimumCost(cindex_t cost) const
  {
    if (isEmpty())
      return dbm_MINUS_INFINITY;
    const cindex_t dim = dimOfBlock();
    const raw_t* m = (*this)();
    int32_t best = dbm_MINUS_INFINITY;
    bool any = false;
    for (cindex_t i = 1; i < dim; ++i)
      {
        raw_t up = m[i * dim];
        if (up >= dbm_LS_INFINITY)
          continue;
        int32_t v = dbm_raw2bound(up) - dbm_raw2bound(m[i * dim + cost]);
        if (!any || v > best)
          best = v;
        any = true;
      }
    return any ? best : dbm_INFINITY;
  }

  // Union and intersection.

  void dbm_t::ptr_convexUnion(const raw_t* raw, cindex_t dim)
  {
    // Scans cells 1 to dim*dim-2, skipping the first and last diagonal cells. If no cell of raw is
    // looser, this zone already contains raw, so the union is skipped and no copy is made.
    const raw_t* m = (*this)();
    for (cindex_t k = 1, last = dim * dim - 1; k < last; ++k)
      if (raw[k] > m[k])
        {
          dbm_convexUnion(getCopy(), raw, dim);
          return;
        }
  }

  dbm_t& dbm_t::operator+=(const dbm_t& o)
  {
    if (o.isEmpty())
      return *this;
    // A union with an empty zone is the other operand, so the empty side simply shares o's block.
    if (isEmpty())
      return *this = o;
    ptr_convexUnion(o(), dimOfBlock());
    return *this;
  }

  dbm_t& dbm_t::operator+=(const raw_t* raw)
  {
    if (isEmpty())
      {
        // An empty zone becomes a private copy of raw, using its recorded dimension.
        copyFrom(raw, getDimension());
        return *this;
      }
    ptr_convexUnion(raw, dimOfBlock());
    return *this;
  }

  // Returns true only when the intersection equals the argument, so the caller can share or copy
  // the argument instead; false covers both an updated zone and an emptied one. For a shared block
  // the relation decides first: SUPERSET means the argument is the answer, SUBSET or EQUAL leaves
  // the shared block untouched, and disjoint zones become empty without any copy.
  bool dbm_t::ptr_intersectionIsArg(const raw_t* raw, cindex_t dim)
  {
    idbm_t* b = block();
    if (b->refCounter > 1)
      {
        switch (dbm_relation(b->matrix(), raw, dim))
          {
          case base_SUPERSET:
            return true;
          case base_SUBSET:
          case base_EQUAL:
            return false;
          default:
            if (!dbm_haveIntersection(b->matrix(), raw, dim))
              {
                becomeEmpty();
                return false;
              }
          }
      }
    if (!dbm_intersection(getCopy(), raw, dim))
      becomeEmpty();
    return false;
  }

  dbm_t& dbm_t::operator&=(const dbm_t& o)
  {
    if (isEmpty())
      return *this;
    if (o.isEmpty())
      {
        becomeEmpty();
        return *this;
      }
    // The intersection equals o, so this handle shares o's block.
    if (ptr_intersectionIsArg(o(), dimOfBlock()))
      *this = o;
    return *this;
  }

  dbm_t& dbm_t::operator&=(const raw_t* raw)
  {
    if (isEmpty())
      return *this;
    cindex_t dim = dimOfBlock();
    // raw is the result. It is copied because a raw matrix has no block to share.
    if (ptr_intersectionIsArg(raw, dim))
      takeNewCopy(raw, dim);
    return *this;
  }

  bool dbm_t::intersects(const dbm_t& o) const
  {
    return !isEmpty() && !o.isEmpty()
           && dbm_haveIntersection((*this)(), o(), dimOfBlock());
  }

  bool dbm_t::intersects(const raw_t* raw, cindex_t dim) const
  {
    return !isEmpty() && dbm_haveIntersection((*this)(), raw, dim);
  }

  // Lowers to dbm_LE_ZERO every cell above it that joins two clocks other than axis, the reference
  // clock included. This makes all those clocks equal, leaving only axis free to vary. If the
  // opposite cell is already below dbm_LE_ZERO, the two clocks cannot be equal, and false is
  // returned.
  bool dbm_t::intersectionAxis(cindex_t axis)
  {
    if (isEmpty())
      return false;
    const cindex_t dim = dimOfBlock();
    raw_t* m = getCopy();
    bits_scratch_t touched(base_bitWords(dim));
    base_fill(touched.get(), base_bitWords(dim), 0u);
    size_t changes = 0;
    cindex_t li = 0, lj = 0;
    for (cindex_t i = 0; i < dim; ++i)
      for (cindex_t j = 0; j < dim; ++j)
        {
          if (i == j || i == axis || j == axis || m[i * dim + j] <= dbm_LE_ZERO)
            continue;
          if (m[j * dim + i] < dbm_LE_ZERO)
            {
              m[0] = -1;
              return false;
            }
          m[i * dim + j] = dbm_LE_ZERO;
          base_setBit(touched.get(), i);
          base_setBit(touched.get(), j);
          li = i;
          lj = j;
          ++changes;
        }
    // Several lowered cells need closure over every touched clock, and a single one needs only
    // closeij on its pair. With no lowered cell the matrix is left exactly as it was.
    if (changes > 1)
      return dbm_closex(m, dim, touched.get());
    if (changes == 1)
      dbm_closeij(m, dim, li, lj);
    return true;
  }

  // Constraints.

  bool dbm_t::ptr_constrain(cindex_t i, cindex_t j, raw_t raw)
  {
    const cindex_t dim = dimOfBlock();
    const raw_t* m = (*this)();
    // No copy is made when raw is no tighter than the current cell. If the opposite cell already
    // rules out every point that meets raw, as the dbm_negRaw test checks, the zone becomes empty.
    // Otherwise the cell is written, and closure runs only through i and j, since no other cell
    // changed.
    if (raw >= m[i * dim + j])
      return true;
    if (m[j * dim + i] <= dbm_negRaw(raw))
      {
        becomeEmpty();
        return false;
      }
    raw_t* w = getCopy();
    w[i * dim + j] = raw;
    dbm_closeij(w, dim, i, j);
    return true;
  }

  bool dbm_t::ptr_constrain(cindex_t k, int32_t value)
  {
    const cindex_t dim = dimOfBlock();
    const raw_t* m = (*this)();
    // Tightens clock k's upper bound, cell (k,0), and its lower bound, cell (0,k), with raws built
    // from value; each is kept where it is already tighter. Since only rows and columns 0 and k
    // can change, closing through 0 and then k is enough.
    raw_t up = std::min(m[k * dim], dbm_rawShift(2 * value, 1));
    raw_t low = std::min(m[k], dbm_negRaw(2 * value));
    if (up == m[k * dim] && low == m[k])
      return true;
    if (low <= dbm_negRaw(up))
      {
        becomeEmpty();
        return false;
      }
    raw_t* w = getCopy();
    w[k * dim] = up;
    w[k] = low;
    if (!dbm_close1(w, dim, 0) || !dbm_close1(w, dim, k))
      {
        becomeEmpty();
        return false;
      }
    return true;
  }

  namespace
  {
    // These are the index maps for constrainShared: identity_t uses constraint clock numbers as
    // they stand, and indexed_t translates them through table.
    struct identity_t
    {
      cindex_t operator()(cindex_t k) const { return k; }
    };
    struct indexed_t
    {
      const cindex_t* table;
      cindex_t operator()(cindex_t k) const { return table[k]; }
    };
  } // namespace

  // Used for shared blocks, so that constraints that change nothing cost no copy. A single
  // constraint that conflicts with the current matrix sets empty before any copy. With several
  // tightening constraints, each cell keeps the tightest value, so duplicates on one cell keep the
  // smaller. Closure then runs over the touched clocks and may still find the zone empty.
  template <typename Index>
  static bool constrainShared(dbm_t& d, const constraint_t* c, size_t n,
                              Index index, bool& empty)
  {
    // Collects the constraints that tighten the shared matrix; copies only
    // when there is one.
    const cindex_t dim = d.getDimension();
    const raw_t* m = d();
    scratch_t<size_t, 32> tight(n);
    size_t nt = 0;
    empty = false;
    for (size_t k = 0; k < n; ++k)
      {
        cindex_t i = index(c[k].i), j = index(c[k].j);
        if (c[k].value >= m[i * dim + j])
          continue;
        if (m[j * dim + i] <= dbm_negRaw(c[k].value))
          {
            empty = true;
            return false;
          }
        tight[nt++] = k;
      }
    if (nt == 0)
      return true;
    raw_t* w = d.getCopy();
    if (nt == 1)
      {
        const constraint_t& t = c[tight[0]];
        cindex_t i = index(t.i), j = index(t.j);
        w[i * dim + j] = t.value;
        dbm_closeij(w, dim, i, j);
        return true;
      }
    bits_scratch_t touched(base_bitWords(dim));
    base_fill(touched.get(), base_bitWords(dim), 0u);
    for (size_t k = 0; k < nt; ++k)
      {
        const constraint_t& t = c[tight[k]];
        cindex_t i = index(t.i), j = index(t.j);
        if (t.value < w[i * dim + j])
          w[i * dim + j] = t.value;
        base_setBit(touched.get(), i);
        base_setBit(touched.get(), j);
      }
    if (!dbm_closex(w, dim, touched.get()))
      empty = true;
    return !empty;
  }

  bool dbm_t::ptr_constrain(const constraint_t* c, size_t n)
  {
    bool ok, empty = false;
    // A block owned by this handle alone is constrained in place through getCopy, which only
    // unlinks it from the intern table. Either path turns an empty result into the empty zone.
    if (block()->refCounter <= 1)
      empty = !(ok = dbm_constrainN(getCopy(), dimOfBlock(), c, n));
    else
      ok = constrainShared(*this, c, n, identity_t(), empty);
    if (empty)
      becomeEmpty();
    return ok;
  }

  bool dbm_t::ptr_constrain(const cindex_t* table, const constraint_t* c,
                            size_t n)
  {
    bool ok, empty = false;
    if (block()->refCounter <= 1)
      empty
        = !(ok = dbm_constrainIndexedN(getCopy(), dimOfBlock(), table, c, n));
    else
      ok = constrainShared(*this, c, n, indexed_t{table}, empty);
    if (empty)
      becomeEmpty();
    return ok;
  }

  // Delay, resets, relaxation.

  void dbm_t::ptr_up()
  {
    const cindex_t dim = dimOfBlock();
    const raw_t* m = (*this)();
    // A delay changes the zone only when some clock has a finite upper bound in column 0. Without
    // one, the zone stays shared and uncopied.
    for (cindex_t i = 1; i < dim; ++i)
      if (m[i * dim] < dbm_LS_INFINITY)
        {
          dbm_up(getCopy(), dim);
          return;
        }
  }

  void dbm_t::ptr_down()
  {
    modify([](raw_t* m, cindex_t dim) {
      dbm_down(m, dim);
      return true;
    });
  }

  void dbm_t::ptr_upStop(const uint32_t* stopped)
  {
    modify([stopped](raw_t* m, cindex_t dim) {
      dbm_up_stop(m, dim, stopped);
      return true;
    });
  }

  void dbm_t::ptr_downStop(const uint32_t* stopped)
  {
    modify([stopped](raw_t* m, cindex_t dim) {
      dbm_down_stop(m, dim, stopped);
      return true;
    });
  }

// Each generated member runs CALL on the matrix through modify. These operations never empty the
// zone, so the lambda always returns true.
#define DBM_T_MODIFY(NAME, CALL)                                               \
  void dbm_t::NAME                                                             \
  {                                                                            \
    modify([&](raw_t* m, cindex_t dim) {                                       \
      CALL;                                                                    \
      return true;                                                             \
    });                                                                        \
  }

  DBM_T_MODIFY(ptr_freeClock(cindex_t k), dbm_freeClock(m, dim, k))
  DBM_T_MODIFY(ptr_freeUp(cindex_t k), dbm_freeUp(m, dim, k))
  DBM_T_MODIFY(ptr_freeDown(cindex_t k), dbm_freeDown(m, dim, k))
  DBM_T_MODIFY(ptr_freeAllUp(), dbm_freeAllUp(m, dim))
  DBM_T_MODIFY(ptr_freeAllDown(), dbm_freeAllDown(m, dim))
  DBM_T_MODIFY(ptr_updateValue(cindex_t k, int32_t value),
               dbm_updateValue(m, dim, k, value))
  DBM_T_MODIFY(ptr_updateClock(cindex_t k, cindex_t j),
               dbm_updateClock(m, dim, k, j))
  DBM_T_MODIFY(ptr_update(cindex_t k, cindex_t j, int32_t inc),
               dbm_update(m, dim, k, j, inc))
  DBM_T_MODIFY(ptr_relaxDownClock(cindex_t k), dbm_relaxDownClock(m, dim, k))
  DBM_T_MODIFY(ptr_relaxUpClock(cindex_t k), dbm_relaxUpClock(m, dim, k))
  DBM_T_MODIFY(ptr_relaxAll(), dbm_relaxAll(m, dim))
  DBM_T_MODIFY(ptr_swapClocks(cindex_t x, cindex_t y),
               dbm_swapClocks(m, dim, x, y))
#undef DBM_T_MODIFY

  void dbm_t::update(cindex_t k, cindex_t j, int32_t inc)
  {
    if (isEmpty())
      return;
    // The same clock with increment 0 changes nothing and makes no copy; a non-zero increment goes
    // to dbm_updateIncrement. Distinct clocks use ptr_update, or ptr_updateClock when the
    // increment is 0.
    if (k == j)
      {
        if (inc != 0)
          dbm_updateIncrement(getCopy(), dimOfBlock(), k, inc);
      }
    else if (inc != 0)
      {
        ptr_update(k, j, inc);
      }
    else
      {
        ptr_updateClock(k, j);
      }
  }

  bool dbm_t::ptr_tightenDown()
  {
    // Unlike the operations above, tightening may empty the zone. modify then makes the handle
    // empty and returns false.
    return modify(
      [](raw_t* m, cindex_t dim) { return dbm_tightenDown(m, dim); });
  }

  bool dbm_t::ptr_tightenUp()
  {
    return modify([](raw_t* m, cindex_t dim) { return dbm_tightenUp(m, dim); });
  }

  void dbm_t::driftWiden()
  {
    if (isEmpty())
      return;
    const cindex_t dim = dimOfBlock();
    // Clears bit 0 of each row-0 cell except the diagonal. It then adds one to every finite cell
    // in rows 1 and below that dbm_rawIsWeak reports weak, diagonal excepted. No closure runs
    // afterwards.
    raw_t* m = getCopy();
    for (cindex_t j = 1; j < dim; ++j)
      m[j] &= ~1;
    for (cindex_t i = 1; i < dim; ++i)
      for (cindex_t j = 0; j < dim; ++j)
        if (i != j && m[i * dim + j] < dbm_LS_INFINITY
            && dbm_rawIsWeak(m[i * dim + j]))
          m[i * dim + j] += 1;
  }

  // Clock sets.

  void dbm_t::resize(const uint32_t* srcBits, const uint32_t* dstBits,
                     size_t nWords, cindex_t* table)
  {
    // Identical clock sets leave both the zone and table untouched. Otherwise d is the new clock
    // count, and fewer than two clocks share the allocator's one-clock zone with table[0] set to
    // 0. For larger results, the new block is filled from the current matrix before the old
    // reference is dropped.
    if (base_areEqual(srcBits, dstBits, nWords))
      return;
    const cindex_t d = base_countBitsN(dstBits, nWords);
    if (isEmpty())
      {
        setDimension(d);
        base_bits2indexTable(dstBits, nWords, table);
        return;
      }
    if (d < 2)
      {
        *this = dbm_allocator.dbm1;
        table[0] = 0;
        return;
      }
    idbm_t* n = newBlock(d);
    dbm_shrinkExpand((*this)(), n->matrix(), dimOfBlock(), srcBits, dstBits,
                     nWords, table);
    decRef();
    word_ = reinterpret_cast<uintptr_t>(n);
  }

  void dbm_t::changeClocks(const cindex_t* table, cindex_t newDim)
  {
    // An empty zone only takes the new dimension, and a result under two clocks shares dbm1.
    // Otherwise table drives dbm_updateDBM into a fresh block.
    if (isEmpty())
      {
        setDimension(newDim);
        return;
      }
    if (newDim < 2)
      {
        *this = dbm_allocator.dbm1;
        return;
      }
    idbm_t* n = newBlock(newDim);
    dbm_updateDBM(n->matrix(), (*this)(), newDim, dimOfBlock(), table);
    decRef();
    word_ = reinterpret_cast<uintptr_t>(n);
  }

  // Points and delays.

  bool dbm_t::contains(const int32_t* point, cindex_t dim) const
  {
    return !isEmpty() && dbm_isPointIncluded(point, (*this)(), dim);
  }

  bool dbm_t::contains(const double* point, cindex_t dim) const
  {
    return !isEmpty() && dbm_isRealPointIncluded(point, (*this)(), dim);
  }

  namespace
  {
    const double INF_D = std::numeric_limits<double>::infinity();
    inline bool stoppedClock(const uint32_t* stopped, cindex_t i)
    {
      // A null bit set means no clock is stopped.
      return stopped && base_readBit(stopped, i);
    }
  } // namespace

  // t is the smallest slack over running clocks with a finite upper bound: the bound minus the
  // clock's value relative to point[0]. Example: a bound of 10 with point[i]-point[0] = 4 gives 6,
  // and a strict bound gives 6 less an epsilon. A negative slack means the point already breaks a
  // bound, so false is returned. maxVal and maxStrict are written only when both are given.
  bool dbm_t::getMaxDelay(const double* point, cindex_t dim, double* t,
                          double* maxVal, bool* maxStrict,
                          const uint32_t* stopped) const
  {
    *t = INF_D;
    const bool both = maxVal && maxStrict;
    if (both)
      {
        *maxVal = INF_D;
        *maxStrict = true;
      }
    if (isEmpty())
      return false;
    if (dim <= 1)
      return true;
    const raw_t* m = (*this)();
    for (cindex_t i = 1; i < dim; ++i)
      {
        raw_t up = m[i * dim];
        if (stoppedClock(stopped, i) || up >= dbm_LS_INFINITY)
          continue;
        double w = dbm_raw2bound(up) - (point[i] - point[0]);
        if (w < 0)
          return false;
        double cand = dbm_rawIsStrict(up) ? base_subtractEpsilon(w, 2e-6) : w;
        if (cand < *t)
          {
            *t = cand;
            if (both)
              {
                *maxVal = w;
                *maxStrict = dbm_rawIsStrict(up);
              }
          }
      }
    return true;
  }

  // Returns 0 when the point lies in the zone. Otherwise h is the delay clock i needs to reach its
  // lower bound, cell (0,i). Example: a lower bound of 3 with point[i]-point[0] = 1 gives h = 2. A
  // weak bound tries h itself, while a strict one tries a tiny and a larger epsilon past h. Both
  // delayed points must lie in the zone, with stopped clocks held still, and the smallest accepted
  // delay wins.
  bool dbm_t::getMinDelay(const double* point, cindex_t dim, double* t,
                          double* minVal, bool* minStrict,
                          const uint32_t* stopped) const
  {
    const bool both = minVal && minStrict;
    if (isEmpty())
      {
        *t = INF_D;
        if (both)
          {
            *minVal = INF_D;
            *minStrict = true;
          }
        return false;
      }
    if (contains(point, dim))
      {
        *t = 0;
        if (both)
          {
            *minVal = 0;
            *minStrict = false;
          }
        return true;
      }
    *t = INF_D;
    if (dim <= 1)
      return false;
    const raw_t* m = (*this)();
    scratch_t<double, 32> q(dim);
    auto delayedIn = [&](double d) {
      q[0] = point[0];
      for (cindex_t k = 1; k < dim; ++k)
        q[k] = stoppedClock(stopped, k) ? point[k] : point[k] + d;
      return dbm_isRealPointIncluded(q.get(), m, dim);
    };
    for (cindex_t i = 1; i < dim; ++i)
      {
        raw_t low = m[i];
        double h = point[0] - point[i] - dbm_raw2bound(low);
        if (h < 0)
          continue;
        double a, b;
        if (dbm_rawIsWeak(low))
          {
            if (!(h < *t))
              continue;
            a = b = h;
          }
        else
          {
            b = base_addEpsilon(h, 2e-6);
            if (!(b < *t))
              continue;
            a = base_addEpsilon(h, 2e-12);
          }
        if (delayedIn(a) && delayedIn(b))
          {
            *t = b;
            if (both)
              {
                *minVal = h;
                *minStrict = dbm_rawIsStrict(low);
              }
          }
      }
    return *t <= std::numeric_limits<double>::max();
  }

  // Moving point[0] forward by e moves every clock back by e relative to the reference. Each lower
  // bound, cell (0,i), limits e to its bound plus point[i]-point[0]. Example: a bound of -2 with
  // point[i]-point[0] = 5 gives 3. A larger candidate is kept only when the moved point stays in
  // the zone. The result is capped at bound and is true only when positive.
  bool dbm_t::getMaxBackDelay(const double* point, cindex_t dim, double* t,
                              double bound) const
  {
    if (isEmpty())
      {
        *t = INF_D;
        return false;
      }
    // With only the reference clock nothing limits the move, so the cap itself is the answer.
    if (dim == 1)
      {
        *t = bound;
        return true;
      }
    const raw_t* m = (*this)();
    scratch_t<double, 32> q(dim);
    for (cindex_t k = 0; k < dim; ++k)
      q[k] = point[k];
    *t = 0;
    for (cindex_t i = 1; i < dim; ++i)
      {
        double e = dbm_raw2bound(m[i]) - point[0] + point[i];
        if (e < 0)
          continue;
        if (dbm_rawIsStrict(m[i]))
          e = base_subtractEpsilon(e, 2e-6);
        if (!(e > *t))
          continue;
        q[0] = point[0] + e;
        if (dbm_isRealPointIncluded(q.get(), m, dim))
          *t = e;
        q[0] = point[0];
      }
    if (bound < *t)
      *t = bound;
    return *t > 0;
  }

  // Assigns the free clocks in index order, each against every clock already fixed, whether never
  // free or assigned earlier. The range starts from the clock's own bounds against clock 0. Each
  // fixed clock k then narrows it: cell (i,k) caps it at val[k] plus that bound, and cell (k,i)
  // raises its floor to val[k] minus that bound. On a tie, a strict bound makes that end strict.
  bool dbm_t::ptr_getValuation(double* val, cindex_t dim,
                               const bool* freeClocks) const
  {
    const raw_t* m = (*this)();
    scratch_t<bool, 32> isFree(dim);
    for (cindex_t k = 0; k < dim; ++k)
      isFree[k] = k != 0 && freeClocks[k];
    for (cindex_t k = 1; k < dim; ++k)
      if (isFree[k])
        val[k] = 0;
    for (cindex_t i = 1; i < dim; ++i)
      {
        if (!isFree[i])
          continue;
        // Lower bound lo (value, strict) and upper bound up.
        double lo = -dbm_raw2bound(m[i]), up = INF_D;
        bool loStrict = dbm_rawIsStrict(m[i]), upStrict = true;
        if (m[i * dim] < dbm_LS_INFINITY)
          {
            up = dbm_raw2bound(m[i * dim]);
            upStrict = dbm_rawIsStrict(m[i * dim]);
          }
        for (cindex_t k = 1; k < dim; ++k)
          {
            if (isFree[k] || k == i)
              continue;
            raw_t ik = m[i * dim + k], ki = m[k * dim + i];
            if (ik < dbm_LS_INFINITY)
              {
                double u = val[k] + dbm_raw2bound(ik);
                if (u < up || (u == up && dbm_rawIsStrict(ik)))
                  {
                    upStrict = (u < up) ? dbm_rawIsStrict(ik) : true;
                    up = u;
                  }
              }
            if (ki < dbm_LS_INFINITY)
              {
                double l = val[k] - dbm_raw2bound(ki);
                if (l > lo || (l == lo && dbm_rawIsStrict(ki)))
                  {
                    loStrict = (l > lo) ? dbm_rawIsStrict(ki) : true;
                    lo = l;
                  }
              }
          }
        double v;
        // Takes lo itself when it is weak and whole, and otherwise the next integer above lo if
        // that stays under up. Example: lo 2 strict and up 5 weak give 3. Failing that, a strict
        // upper end takes the midpoint (lo 2 strict and up 3 strict give 2.5), and a weak upper
        // end takes up.
        double g = std::floor(lo) + 1;
        if (!loStrict && lo == std::floor(lo))
          v = lo;
        else if (upStrict ? g < up : g <= up)
          v = g;
        else if (upStrict)
          v = (lo + up) / 2;
        else
          v = up;
        val[i] = v;
        isFree[i] = false;
      }
    // The whole valuation is checked against the zone, since each clock's choice was made one at a
    // time.
    return dbm_isRealPointIncluded(val, m, dim);
  }

  // A null freeClocks treats every clock as free, though ptr_getValuation never treats clock 0 as
  // free. std::out_of_range is thrown for an empty zone, or when the valuation found lies outside
  // the zone.
  Valuation<double>& dbm_t::getValuation(Valuation<double>& v,
                                         const bool* freeClocks) const
  {
    if (isEmpty())
      throw std::out_of_range("No clock valuation for empty DBMs");
    const cindex_t dim = dimOfBlock();
    scratch_t<bool, 32> all(dim);
    if (!freeClocks)
      {
        for (cindex_t k = 0; k < dim; ++k)
          all[k] = true;
        freeClocks = all.get();
      }
    if (!ptr_getValuation(v(), dim, freeClocks))
      throw std::out_of_range("Clock valuation");
    return v;
  }

} // namespace dbm
