// Zones and federations held in shared, copy-on-write blocks.
//
// A dbm_t is one machine word: a pointer to a reference-counted block
// (idbm_t) holding the matrix of a non-empty zone or, with bit 0 set, the
// empty zone of a dimension (dim * 2 + 1).  A fed_t points to a shared body
// (ifed_t) holding a list of zones of one dimension.  Both copy their
// block or body before they change it.  Members named ptr_* need a
// non-empty zone.
//
// Contracts: unless said otherwise, a raw matrix passed in is a closed,
// non-empty zone of the handle's dimension, clock indices are below it,
// and every zone a handle holds stays closed.  The reductions (reduce,
// mergeReduce, expensiveReduce, convexReduce, expensiveConvexReduce,
// partitionReduce) and intern rewrite a shared body or block in place,
// since they keep its set.  Nothing throws but std::bad_alloc, and
// std::out_of_range where said.  Costs: d is the dimension, n the number
// of zones of this federation and m that of the other one; an operation
// on one zone costs what its dbm_ function in dbm.hh costs, O(d^2) to copy
// a shared block included.
#ifndef TMC_DBM_FED_HH
#define TMC_DBM_FED_HH

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "dbm/base.hh"
#include "dbm/constraints.hh"
#include "dbm/hash.hh"

namespace dbm
{

  class fed_t;
  class dbm_t;

  // One heap block: the intern-table links, info (bits 0-14 dim, 15-30 hash
  // bits while interned, 31 interned), the reference count, then the matrix.
  struct idbm_t : public hash::DoubleBucket_t
  {
    uint32_t refCounter;

    raw_t* matrix() { return reinterpret_cast<raw_t*>(this + 1); }
    const raw_t* matrix() const
    {
      return reinterpret_cast<const raw_t*>(this + 1);
    }
    cindex_t getDimension() const { return info & 0x7FFF; }
    bool isInterned() const { return (info & 0x80000000u) != 0; }
    // Takes the block out of the intern table.
    void unintern();
    // Frees a block whose count reached zero.
    void remove();
  };

  // A raw block of dim (header and matrix left unset, from the allocator's
  // free lists when it can); dbm_delete gives it back.
  idbm_t* dbm_new(cindex_t dim);
  void dbm_delete(idbm_t* block);

  // The process-wide intern table.
  struct DBMTable
  {
    uint64_t nbEntries;
    uint32_t mask;
    uint32_t shift;
    bool mayGrow;
    hash::DoubleBucket_t** buckets;
    DBMTable();
    ~DBMTable();
    DBMTable(const DBMTable&) = delete;
    DBMTable& operator=(const DBMTable&) = delete;
  };
  extern DBMTable dbm_table;

  // A clock valuation: values[0] is the reference clock.
  template <typename T> class Valuation
  {
  public:
    explicit Valuation(cindex_t dim, T init = T())
      : values_(new T[dim]),
        dim_(dim)
    {
      for (cindex_t k = 0; k < dim; ++k)
        values_[k] = init;
    }
    Valuation(const Valuation& o)
      : values_(new T[o.dim_]),
        dim_(o.dim_)
    {
      for (cindex_t k = 0; k < dim_; ++k)
        values_[k] = o.values_[k];
    }
    Valuation& operator=(const Valuation& o)
    {
      if (this != &o)
        {
          Valuation tmp(o);
          std::swap(values_, tmp.values_);
          std::swap(dim_, tmp.dim_);
        }
      return *this;
    }
    ~Valuation() { delete[] values_; }
    T& operator[](cindex_t k) { return values_[k]; }
    const T& operator[](cindex_t k) const { return values_[k]; }
    T* operator()() { return values_; }
    const T* operator()() const { return values_; }
    cindex_t size() const { return dim_; }

  private:
    T* values_;
    cindex_t dim_;
  };

  // Supplies clock names to the text forms of zones.
  class ClockAccessor
  {
  public:
    virtual ~ClockAccessor() {}
    virtual std::string getClockName(cindex_t i) const = 0;
  };

  class dbm_t
  {
  public:
    // The empty zone of dimension dim.
    explicit dbm_t(cindex_t dim = 1)
      : word_(static_cast<uintptr_t>(dim) * 2 + 1)
    {
    }
    // A zone holding a copy of the matrix.
    dbm_t(const raw_t* matrix, cindex_t dim);
    // Takes over one reference of a block.
    explicit dbm_t(idbm_t* block)
      : word_(reinterpret_cast<uintptr_t>(block))
    {
    }
    dbm_t(const dbm_t& o)
      : word_(o.word_)
    {
      incRef();
    }
    dbm_t& operator=(const dbm_t& o);
    ~dbm_t() { decRef(); }

    cindex_t getDimension() const;
    bool isEmpty() const { return (word_ & 1) != 0; }
    // The matrix, or null for an empty zone.
    const raw_t* operator()() const
    {
      return isEmpty() ? nullptr : block()->matrix();
    }
    raw_t operator()(cindex_t i, cindex_t j) const
    {
      return block()->matrix()[i * getDimension() + j];
    }
    const raw_t* const_dbm() const { return (*this)(); }
    idbm_t* block() const { return reinterpret_cast<idbm_t*>(word_); }
    bool sameAs(const dbm_t& o) const { return word_ == o.word_; }
    void swap(dbm_t& o) { std::swap(word_, o.word_); }

    // A matrix this handle alone owns (non-empty handles only), copied when
    // the block is shared and taken out of the intern table otherwise; the
    // caller may write it and must leave it closed and non-empty.  O(d^2)
    // when it copies.
    raw_t* getCopy();
    raw_t* getDBM() { return getCopy(); }
    // Releases the block; the dimension stays (setEmpty) or becomes dim.
    void setEmpty();
    void setDimension(cindex_t dim);
    void decRef() const;
    void incRef() const
    {
      if (!isEmpty())
        block()->refCounter++;
    }
    // Interns the block in the process-wide table: an equal interned block
    // replaces it, so that equal zones share one.  O(d^2).
    void ptr_intern();
    void intern()
    {
      if (!isEmpty())
        ptr_intern();
    }
    // The matrix's hash (the dimension's for an empty zone); O(d^2).
    uint32_t hash(uint32_t seed = 0) const;

    // Creation and copies.
    // Every valuation whose clock j is at least lower[j] (no bound for
    // dbm_MINUS_INFINITY).
    static dbm_t makeUnbounded(const int32_t* lower, cindex_t dim);
    // The origin alone / every non-negative valuation, in this dimension.
    dbm_t& setZero();
    dbm_t& setInit();
    // Copies src in (a new block unless this one is private and of dim);
    // copyTo writes the matrix to dst, or only dst[0] = -1 (the emptiness
    // marker) for an empty zone.  O(d^2).
    void copyFrom(const raw_t* src, cindex_t dim);
    void copyTo(raw_t* dst, cindex_t dim) const;

    // Comparison: inclusion of the sets, O(d^2) unless both handles share a
    // block.  An empty zone is included in every zone of its dimension;
    // zones of different dimensions are base_DIFFERENT.  The raw forms read
    // an empty handle as the empty set.
    bool operator==(const dbm_t& o) const;
    bool operator==(const raw_t* raw) const;
    bool operator!=(const dbm_t& o) const { return !(*this == o); }
    bool operator!=(const raw_t* raw) const { return !(*this == raw); }
    bool operator<=(const dbm_t& o) const;
    bool operator>=(const dbm_t& o) const { return o <= *this; }
    bool operator<(const dbm_t& o) const { return relation(o) == base_SUBSET; }
    bool operator>(const dbm_t& o) const
    {
      return relation(o) == base_SUPERSET;
    }
    bool operator<=(const raw_t* raw) const;
    bool operator>=(const raw_t* raw) const;
    bool operator<(const raw_t* raw) const;
    bool operator>(const raw_t* raw) const;
    int relation(const dbm_t& o) const;
    int relation(const raw_t* raw, cindex_t dim) const;
    bool hasZero() const;
    // Whether x_i - x_j `raw` would cut the zone (false when empty); O(1).
    bool isConstrainedBy(cindex_t i, cindex_t j, raw_t raw) const;
    // The largest finite upper bound of a clock minus the lower bound of the
    // clock `cost`; dbm_INFINITY when no clock is bounded above,
    // dbm_MINUS_INFINITY for an empty zone.  O(d).
    int32_t getUpperMinimumCost(cindex_t cost) const;

    // Union (convex hull) and intersection, O(d^2) plus the re-closing.
    // For the union an empty operand leaves the other; for the intersection
    // it gives the empty form, as does an empty result.
    void ptr_convexUnion(const raw_t* raw, cindex_t dim);
    dbm_t& operator+=(const dbm_t& o);
    dbm_t& operator+=(const fed_t& f);
    dbm_t& operator+=(const raw_t* raw);
    // Intersects with raw in place; true (nothing changed) when the shared
    // zone includes raw, so that the caller takes raw as the result.
    bool ptr_intersectionIsArg(const raw_t* raw, cindex_t dim);
    dbm_t& operator&=(const dbm_t& o);
    dbm_t& operator&=(const raw_t* raw);
    bool intersects(const dbm_t& o) const;
    bool intersects(const raw_t* raw, cindex_t dim) const;
    bool intersects(const fed_t& f) const;
    // The zone meets every plane x_i == x_j for i, j other than `axis`:
    // every other bound between such clocks becomes <= 0, then the matrix is
    // re-closed.  False: empty; the handle then keeps its block with the
    // marker dbm[0] set (not the empty form), to be discarded.  O(d^2) to
    // O(d^3).
    bool intersectionAxis(cindex_t axis);

    // Constraints: false when the zone became empty (the handle is then the
    // empty form).  O(1) when no constraint tightens the zone, else O(d^2)
    // for one and O(t*d^2) for t touched clocks; a shared block is copied
    // only when a constraint tightens it.
    bool ptr_constrain(cindex_t i, cindex_t j, raw_t raw);
    bool ptr_constrain(cindex_t k, int32_t value);
    bool ptr_constrain(const constraint_t* c, size_t n);
    bool ptr_constrain(const cindex_t* table, const constraint_t* c, size_t n);
    bool constrain(cindex_t i, cindex_t j, raw_t raw)
    {
      return !isEmpty() && ptr_constrain(i, j, raw);
    }
    bool constrain(cindex_t k, int32_t value)
    {
      return !isEmpty() && ptr_constrain(k, value);
    }
    bool constrain(const constraint_t& c)
    {
      return constrain(c.i, c.j, c.value);
    }
    bool constrain(const constraint_t* c, size_t n)
    {
      return !isEmpty() && ptr_constrain(c, n);
    }
    bool constrain(const cindex_t* table, const constraint_t* c, size_t n)
    {
      return !isEmpty() && ptr_constrain(table, c, n);
    }

    // Delay, resets, relaxation: each as its dbm_ function on a private
    // copy of the block.  The ptr_* forms need a non-empty zone; the others
    // leave an empty one as it is.  ptr_tightenDown/Up return false when
    // the zone became empty.
    void ptr_up();
    void ptr_down();
    void ptr_upStop(const uint32_t* stopped);
    void ptr_downStop(const uint32_t* stopped);
    void ptr_freeClock(cindex_t k);
    void ptr_freeUp(cindex_t k);
    void ptr_freeDown(cindex_t k);
    void ptr_freeAllUp();
    void ptr_freeAllDown();
    void ptr_updateValue(cindex_t k, int32_t value);
    void ptr_updateClock(cindex_t k, cindex_t j);
    void ptr_update(cindex_t k, cindex_t j, int32_t inc);
    void update(cindex_t k, cindex_t j, int32_t inc);
    bool ptr_tightenDown();
    bool ptr_tightenUp();
    void ptr_relaxDownClock(cindex_t k);
    void ptr_relaxUpClock(cindex_t k);
    void ptr_relaxAll();
    void driftWiden();
    void ptr_swapClocks(cindex_t x, cindex_t y);
    dbm_t& up()
    {
      if (!isEmpty())
        ptr_up();
      return *this;
    }
    dbm_t& down()
    {
      if (!isEmpty())
        ptr_down();
      return *this;
    }
    dbm_t& updateValue(cindex_t k, int32_t value)
    {
      if (!isEmpty())
        ptr_updateValue(k, value);
      return *this;
    }
    dbm_t& freeClock(cindex_t k)
    {
      if (!isEmpty())
        ptr_freeClock(k);
      return *this;
    }

    // Clock sets.  resize moves the zone from the clocks set in srcBits to
    // those set in dstBits and fills `table` (dbm_shrinkExpand);
    // changeClocks takes each new clock from the old clock table[new], ~0u
    // for a new, unconstrained clock (dbm_updateDBM).  A new block, O(d'^2)
    // for the new dimension d'.
    void resize(const uint32_t* srcBits, const uint32_t* dstBits, size_t nWords,
                cindex_t* table);
    void changeClocks(const cindex_t* table, cindex_t newDim);

    // Points and delays, O(d^2) each.  The delays: false when no delay
    // applies (an empty zone, or a point the zone cannot reach by delaying);
    // *t is then infinity.  Clocks set in `stopped` do not advance; maxVal,
    // maxStrict (minVal, minStrict) are filled only when both are given.
    // getValuation throws std::out_of_range for an empty zone or when no
    // valuation fits the clocks that are not free.
    bool contains(const Valuation<int32_t>& v) const
    {
      return contains(v(), v.size());
    }
    bool contains(const int32_t* point, cindex_t dim) const;
    bool contains(const Valuation<double>& v) const
    {
      return contains(v(), v.size());
    }
    bool contains(const double* point, cindex_t dim) const;
    bool getMaxDelay(const double* point, cindex_t dim, double* t,
                     double* maxVal, bool* maxStrict,
                     const uint32_t* stopped) const;
    bool getMinDelay(const double* point, cindex_t dim, double* t,
                     double* minVal, bool* minStrict,
                     const uint32_t* stopped) const;
    bool getMaxBackDelay(const double* point, cindex_t dim, double* t,
                         double bound) const;
    bool ptr_getValuation(double* valuation, cindex_t dim,
                          const bool* freeClocks) const;
    Valuation<double>& getValuation(Valuation<double>& v,
                                    const bool* freeClocks = nullptr) const;

    // Whether this zone minus the federation is empty: O(m*d^2) when one
    // zone of f includes it, else a full subtraction.
    bool isSubtractionEmpty(const fed_t& f) const;

    std::string toString(const ClockAccessor& accessor) const;

  private:
    uintptr_t word_;

    cindex_t dimOfBlock() const { return block()->getDimension(); }
    // Releases the block and becomes the empty zone of the same dimension.
    void becomeEmpty();
    // Points this handle at a new block of dim (count 1) holding matrix.
    void takeNewCopy(const raw_t* matrix, cindex_t dim);
    // Applies op (matrix, dim) -> non-empty to the zone, copying a shared
    // block only when the result differs.
    template <typename Op> bool modify(Op op);
    friend struct DBMAllocator;
  };

  // The block allocator; it keeps the shared zone of dimension 1.
  struct DBMAllocator
  {
    idbm_t** freeLists;
    uint64_t nbLists;
    dbm_t dbm1;
    DBMAllocator();
    ~DBMAllocator();
    DBMAllocator(const DBMAllocator&) = delete;
    DBMAllocator& operator=(const DBMAllocator&) = delete;
    void cleanUp();
  };
  extern DBMAllocator dbm_allocator;
  void cleanUp();

  std::ostream& operator<<(std::ostream& os, const dbm_t& d);

  // One node of a federation's list.
  struct fdbm_t
  {
    fdbm_t* next;
    dbm_t dbm;

    // A new node {next, no zone yet}, owned by the caller until linked into
    // a list (which then owns it).
    static fdbm_t* create(fdbm_t* next = nullptr);
    // The list reversed, sharing its zones, followed by tail.
    static fdbm_t* copy(const fdbm_t* list, fdbm_t* tail);
    // Frees every node of the list.
    static void removeAll(fdbm_t* list);
    // first followed by second; O(length of first).
    static fdbm_t* append(fdbm_t* first, fdbm_t* second);
    // Frees the node (releasing its zone) and returns its successor.
    fdbm_t* removeAndNext();
    fdbm_t* getNext() const { return next; }
    const dbm_t& getDBM() const { return dbm; }
  };

  // A counted list of zones.
  struct dbmlist_t
  {
    size_t size;
    fdbm_t* head;

    dbmlist_t()
      : size(0),
        head(nullptr)
    {
    }
    dbmlist_t(size_t s, fdbm_t* h)
      : size(s),
        head(h)
    {
    }

    // Removes from this list every zone included in a zone of other, and
    // from other every zone strictly included in a zone of this list.
    void removeIncluded(dbmlist_t& other);
    // Removes every zone included in another zone of the list.
    void reduce(cindex_t dim);
    // Merges and drops zones without changing the set; the first `skip`
    // zones are never taken as the later zone of a pair.
    // O(n^2) zone comparisons, each O(d^2), plus the hull tests.
    void mergeReduce(cindex_t dim, size_t skip = 0, int level = 0);
    // Intersects every zone with the argument and unlinks those that became
    // empty; the argument itself replaces the first zone that includes it,
    // and later such zones are dropped.  O(n*d^2) plus the re-closings.
    void intersection(const raw_t* raw, cindex_t dim);
    void intersection(const dbm_t& d, cindex_t dim);
    // Joins other to this list, the shorter one walked and placed first;
    // other is left empty.
    void unionWith(dbmlist_t& other);
    // Links other's zones behind / in front of this list's; other is left
    // empty.
    void appendEnd(dbmlist_t& other);
    void appendBegin(dbmlist_t& other);
    void pushFront(fdbm_t* node)
    {
      node->next = head;
      head = node;
      ++size;
    }
    void clear()
    {
      fdbm_t::removeAll(head);
      head = nullptr;
      size = 0;
    }
  };

  // The shared body of a federation.
  struct ifed_t : public dbmlist_t
  {
    int32_t refCounter;
    cindex_t dim;

    // A new body with one reference (the caller's), owning the list.
    static ifed_t* create(cindex_t dim, size_t size = 0,
                          fdbm_t* head = nullptr);
    // Frees the list and the body.
    void remove();
    void decRef()
    {
      if (--refCounter == 0)
        remove();
    }
    // Independent of the order of the zones; O(n*d^2 + n log n).
    uint32_t hash(uint32_t seed = 0) const;

  private:
    ifed_t(cindex_t d, size_t s, fdbm_t* h)
      : dbmlist_t(s, h),
        refCounter(1),
        dim(d)
    {
    }
  };

  // A union of zones of one dimension.
  class fed_t
  {
  public:
    class const_iterator
    {
    public:
      static const fdbm_t* const ENDI;
      explicit const_iterator(const fdbm_t* node = ENDI)
        : node_(node)
      {
      }
      const dbm_t& operator*() const { return node_->dbm; }
      const dbm_t* operator->() const { return &node_->dbm; }
      const_iterator& operator++()
      {
        node_ = node_->next;
        return *this;
      }
      bool operator==(const const_iterator& o) const
      {
        return node_ == o.node_;
      }
      bool operator!=(const const_iterator& o) const
      {
        return node_ != o.node_;
      }
      bool null() const { return node_ == ENDI; }
      const fdbm_t* node() const { return node_; }

    private:
      const fdbm_t* node_;
    };

    // The empty federation of dim; one zone (a copy of raw, or d shared);
    // none for an empty d.
    explicit fed_t(cindex_t dim = 1)
      : ifed_(ifed_t::create(dim))
    {
    }
    fed_t(const raw_t* raw, cindex_t dim);
    explicit fed_t(const dbm_t& d);
    // Takes over one reference of a body.
    explicit fed_t(ifed_t* body)
      : ifed_(body)
    {
    }
    fed_t(const fed_t& o)
      : ifed_(o.ifed_)
    {
      ifed_->refCounter++;
    }
    fed_t& operator=(const fed_t& o);
    ~fed_t() { ifed_->decRef(); }

    size_t size() const { return ifed_->size; }
    cindex_t getDimension() const { return ifed_->dim; }
    bool isEmpty() const { return ifed_->head == nullptr; }
    ifed_t* ifed() const { return ifed_; }
    const fdbm_t* head() const { return ifed_->head; }
    const_iterator begin() const { return const_iterator(ifed_->head); }
    const_iterator end() const { return const_iterator(); }
    bool sameAs(const fed_t& o) const { return ifed_ == o.ifed_; }
    void swap(fed_t& o) { std::swap(ifed_, o.ifed_); }
    uint32_t hash(uint32_t seed = 0) const { return ifed_->hash(seed); }

    // Intersection, on the successor path: zones that become empty leave
    // the list, then the result is merge-reduced.  O(n*d^2) with one zone,
    // O(n*m*d^2) with a federation, plus the reduction.
    fed_t& operator&=(const raw_t* raw);
    fed_t& operator&=(const dbm_t& d);
    fed_t& operator&=(const fed_t& other);
    // Set difference: each zone cut by a subtracted zone becomes disjoint
    // pieces, at most one per constraint of the subtracted zone's minimal
    // graph; pieces included in others are dropped, nothing is merged.
    fed_t& operator-=(const fed_t& other);
    fed_t& operator-=(const dbm_t& d);
    fed_t& operator-=(const raw_t* raw);
    // Whether some zone has no upper bound on any clock; O(n*d).
    bool isUnbounded() const;

    // Per-zone transforms: the dbm_t operation of the same name on every
    // zone of a private body; O(n) times its cost.  The zones may overlap
    // afterwards; nothing is reduced.  tightenDown/Up drop the zones that
    // became empty; the extrapolations take one bound per clock.  intern
    // interns every zone in place.
    fed_t& up();
    fed_t& down();
    fed_t& upStop(const uint32_t* stopped);
    fed_t& downStop(const uint32_t* stopped);
    fed_t& freeClock(cindex_t x);
    fed_t& freeUp(cindex_t x);
    fed_t& freeDown(cindex_t x);
    fed_t& freeAllUp();
    fed_t& freeAllDown();
    fed_t& updateValue(cindex_t x, int32_t v);
    fed_t& updateClock(cindex_t x, cindex_t y);
    fed_t& updateIncrement(cindex_t x, int32_t v);
    fed_t& update(cindex_t x, cindex_t y, int32_t v);
    fed_t& relaxUpClock(cindex_t x);
    fed_t& relaxDownClock(cindex_t x);
    fed_t& relaxAll();
    fed_t& tightenDown();
    fed_t& tightenUp();
    fed_t& swapClocks(cindex_t x, cindex_t y);
    fed_t& extrapolateMaxBounds(const int32_t* max);
    fed_t& diagonalExtrapolateMaxBounds(const int32_t* max);
    fed_t& extrapolateLUBounds(const int32_t* lower, const int32_t* upper);
    fed_t& diagonalExtrapolateLUBounds(const int32_t* lower,
                                       const int32_t* upper);
    fed_t& intern();

    // Constraints: false when the federation became empty.  Zones that
    // become empty leave the list; O(n) times the dbm_t constraint.
    bool constrain(cindex_t x, int32_t value);
    bool constrain(cindex_t i, cindex_t j, raw_t raw);
    bool constrain(const constraint_t& c)
    {
      return constrain(c.i, c.j, c.value);
    }
    bool constrain(const constraint_t* c, size_t n);
    bool constrain(const cindex_t* table, const constraint_t* c, size_t n);
    bool constrain(const cindex_t* table,
                   const base::pointer_t<constraint_t>& c)
    {
      return constrain(table, c.begin(), c.size());
    }
    bool constrain(const cindex_t* table, const std::vector<constraint_t>& c)
    {
      return constrain(table, c.data(), c.size());
    }

    // Assignments and dimensions.  setEmpty keeps the dimension,
    // setDimension empties and changes it; assigning a zone leaves exactly
    // it (nothing for an empty zone, whose dimension is taken).  resize and
    // changeClocks map every zone as dbm_t's do, O(n*d'^2).
    fed_t& setEmpty();
    fed_t& setDimension(cindex_t d);
    fed_t& operator=(const dbm_t& d);
    fed_t& operator=(const raw_t* raw);
    fed_t& setZero();
    fed_t& setInit();
    void resize(const uint32_t* src, const uint32_t* dst, size_t n,
                cindex_t* table);
    void changeClocks(const cindex_t* table, cindex_t d);

    // List moves, without any inclusion test.  The append forms move
    // other's zones into this federation and leave other empty (appending
    // a federation to itself changes nothing); append(node) takes over the
    // node.  write moves the nodes out into out (room for size() pointers)
    // and leaves this empty; read empties this and takes over n nodes.
    // removeThisDBM unlinks the zone sharing d's block, if any (true then);
    // removeEmpty unlinks every empty zone.  O(n) at most.
    fed_t& append(fed_t& other);
    fed_t& appendBegin(fed_t& other);
    fed_t& appendEnd(fed_t& other);
    fed_t& append(fdbm_t* node);
    size_t write(fdbm_t** out);
    void read(fdbm_t** nodes, size_t n);
    bool removeThisDBM(const dbm_t& d);
    fed_t& removeEmpty();

    // Tests and accessors.  The relations and <=, >= compare zone by zone,
    // O(n*m*d^2): a federation covered only by several zones of the other
    // is not reported as included (exactRelation and isSubtractionEmpty
    // decide exactly, at the price of a subtraction).  Different dimensions
    // give base_DIFFERENT.  contains, satisfies (some zone meets the
    // constraint), isConstrainedBy, hasZero: some zone does, O(n) times the
    // zone test.  has: an equal zone is in the list (an empty d: same
    // dimension); hasSame: d's very block is.  getMaxUpper/Lower: the
    // largest raw bound x - 0 (0 - x) over the zones, INT32_MIN when empty.
    // toArray writes the n matrices, in list order, to out.
    bool operator<=(const dbm_t& d) const;
    bool operator>=(const dbm_t& d) const;
    bool operator<=(const fed_t& o) const
    {
      return (relation(o) & base_SUBSET) != 0;
    }
    bool operator>=(const fed_t& o) const
    {
      return (relation(o) & base_SUPERSET) != 0;
    }
    bool le(const raw_t* raw, cindex_t dim) const;
    bool isSupersetEq(const raw_t* raw, cindex_t dim) const;
    int ptr_relation(const raw_t* raw, cindex_t dim) const;
    int relation(const dbm_t& d) const;
    int relation(const raw_t* raw, cindex_t dim) const;
    int relation(const fed_t& other) const;
    int exactRelation(const dbm_t& d) const;
    int exactRelation(const raw_t* raw, cindex_t dim) const;
    int exactRelation(const fed_t& other) const;
    bool eq(const fed_t& other) const
    {
      return exactRelation(other) == base_EQUAL;
    }
    bool intersects(const fed_t& other) const;
    bool intersects(const raw_t* raw, cindex_t dim) const;
    bool intersects(const dbm_t& d) const;
    bool contains(const int32_t* point, cindex_t dim) const;
    bool contains(const double* point, cindex_t dim) const;
    bool satisfies(cindex_t i, cindex_t j, raw_t raw) const;
    bool isConstrainedBy(cindex_t i, cindex_t j, raw_t raw) const;
    bool hasZero() const;
    bool has(const dbm_t& d) const;
    bool has(const raw_t* raw, cindex_t dim) const;
    bool hasSame(const dbm_t& d) const;
    bool hasEmpty() const;
    raw_t getMaxUpper(cindex_t x) const;
    raw_t getMaxLower(cindex_t x) const;
    int32_t getUpperMinimumCost(cindex_t cost) const;
    std::string toString(const ClockAccessor& accessor) const;
    void toArray(const raw_t** out) const;

    // Reduction and unions.  None changes the set, except the unions.
    // Whether mergeReduce at level 0 tries only pairs that agree on all but
    // two rows (process-wide switch).
    static void heuristicMergeReduce(bool on);
    // Drops zones included in another and replaces pairs by their hull when
    // the hull is covered; the first `skip` zones are kept as they are.
    // O(n^2*d^2) and more for the hull tests.  reduce only drops included
    // zones, O(n^2*d^2).
    fed_t& mergeReduce(size_t skip = 0, int level = 0);
    fed_t& reduce();
    // Unlinks the zones included in raw; true when no remaining zone
    // includes raw (the caller may then add it).  O(n*d^2).
    bool removeIncludedIn(const raw_t* raw, cindex_t dim);
    // Unlinks the zones that other includes (zone by zone).
    fed_t& removeIncludedIn(const fed_t& other);
    // Moves other's zones in, after dropping zones of either side included
    // in a zone of the other side; other is left empty.  O(n*m*d^2).
    fed_t& unionWith(fed_t& other);
    // One zone: the convex hull of all zones (+= adds the argument's hull
    // too); a superset of the union.  O((n+m)*d^2).
    fed_t& convexHull();
    fed_t& operator+=(const dbm_t& d);
    fed_t& operator+=(const raw_t* raw);
    fed_t& operator+=(const fed_t& other);
    // Drops every zone that the others cover together; one subtraction per
    // zone.
    fed_t& expensiveReduce();
    // Replaces the zones by hull - (hull - zones) when that takes fewer
    // zones; gives up when the difference grows beyond a few times n.
    fed_t& expensiveConvexReduce();
    // Replaces groups of zones that share a facet by their hull, or a
    // smaller partition of it, when the hull adds nothing.
    fed_t& convexReduce();
    // convexReduce and expensiveConvexReduce within each group of zones
    // that touch each other.
    fed_t& partitionReduce();
    // The zones with (without) an upper bound on some clock, as a new
    // federation.
    fed_t getUnbounded() const;
    fed_t getBounded() const;
    // Adds, beside each zone, a copy whose bounds 0 - x_j are made strict
    // and whose other non-strict finite bounds <= c become < c + 1; 2n
    // zones, not reduced.
    fed_t& driftWiden();
    // Union that drops the zones included in the added one, and adds it only
    // when no zone includes it; O(n*d^2) per added zone.
    fed_t& operator|=(const dbm_t& d);
    fed_t& operator|=(const raw_t* raw);
    fed_t& operator|=(const fed_t& other);

    // Subtraction.  ptr_subtract needs a private body (setMutable) and
    // subtracts S in place, O(n*d^2) plus O(d^3) once to analyse S and the
    // pieces made.  subtract(a, B) replaces this federation by a - B.  The
    // isSubtractionEmpty forms are exact; the static one tests D - f.
    // canSkipSubtract: some zone has every upper bound above S's (then S
    // cannot remove what a later down() would bring back).  subtractDown:
    // subtract what cannot be skipped, then down().
    void ptr_subtract(const raw_t* S, cindex_t dim);
    fed_t& subtract(const raw_t* A, const raw_t* B, cindex_t dim);
    fed_t& subtract(const dbm_t& a, const raw_t* B);
    fed_t& subtract(const dbm_t& a, const dbm_t& b);
    bool isSubtractionEmpty(const raw_t* D, cindex_t dim) const;
    bool isSubtractionEmpty(const fed_t& other) const;
    static bool isSubtractionEmpty(const raw_t* D, cindex_t dim,
                                   const fed_t& f);
    bool canSkipSubtract(const raw_t* S, cindex_t dim) const;
    fed_t& subtractDown(const raw_t* S);
    fed_t& subtractDown(const dbm_t& d);
    fed_t& subtractDown(const fed_t& other);

    // Predecessors, splitting and bound facets.  predt: the valuations that
    // can reach this federation by delay without passing through `bad`,
    // every delay within `restrict` when given; O(n*b) subtractions for b
    // bad zones.  isIncludedInPredt: whether this federation lies within
    // good.predt(bad), decided exactly without building it.
    // splitExtrapolate: max-bounds extrapolation after splitting the zones
    // on every constraint of [first, last), each part keeping its side.
    // toLowerBounds/toUpperBounds: the parts of the zones lying on a
    // non-strict lower (upper) bound of some clock.  maxOnZero: drops what
    // intersectionAxis(x) empties, returns the largest upper bound of x
    // left (0 when none).  makeUnboundedFrom: every valuation at least
    // `low` and at least the weakest lower bound of the zones.
    fed_t& predt(const dbm_t& bad, const raw_t* restrict = nullptr);
    fed_t& predt(const fed_t& bad, const raw_t* restrict = nullptr);
    fed_t& predt(const raw_t* bad, cindex_t dim,
                 const raw_t* restrict = nullptr);
    bool isIncludedInPredt(const fed_t& good, const fed_t& bad) const;
    fed_t& splitExtrapolate(const constraint_t* first, const constraint_t* last,
                            const int32_t* max);
    fed_t toLowerBounds() const;
    fed_t toUpperBounds() const;
    int32_t maxOnZero(cindex_t x);
    dbm_t makeUnboundedFrom(const int32_t* low) const;

    // Points and delays, over the zones as dbm_t's: the smallest delay into
    // some zone, the largest back delay, both bounds at once.
    // getValuation: a valuation of the first zone; throws std::out_of_range
    // when empty.
    Valuation<double>& getValuation(Valuation<double>& v,
                                    const bool* freeClocks = nullptr) const;
    bool getMinDelay(const double* point, cindex_t dim, double* t,
                     double* minVal, bool* minStrict,
                     const uint32_t* stopped) const;
    bool getMaxBackDelay(const double* point, cindex_t dim, double* t,
                         double bound) const;
    bool getDelay(const double* point, cindex_t dim, double* min, double* max,
                  double* minVal, bool* minStrict, double* maxVal,
                  bool* maxStrict, const uint32_t* stopped) const;
    double possibleBackDelay(const double* point, cindex_t dim) const;

    // The body, made private to this handle first (copy-on-write: O(n) new
    // nodes sharing the zones' blocks).
    ifed_t* setMutable();

  private:
    ifed_t* ifed_;

    // Applies f (dbm_t&) to every zone of the writable body.
    template <typename F> fed_t& forEachZone(F f);
    // Same, then unlinks the zones that became empty.
    template <typename F> bool forEachZoneDropEmpty(F f);
    fed_t& setOneZone(const dbm_t& d);
    fed_t& predtRaw(const dbm_t& bad, const raw_t* badRaw,
                    const raw_t* restrict);
  };

  // Per-zone helpers of the federation operations.
  template <typename F> inline fed_t& fed_t::forEachZone(F f)
  {
    for (fdbm_t* node = setMutable()->head; node; node = node->next)
      f(node->dbm);
    return *this;
  }

  template <typename F> inline bool fed_t::forEachZoneDropEmpty(F f)
  {
    ifed_t* body = setMutable();
    for (fdbm_t** prev = &body->head; *prev;)
      {
        f((*prev)->dbm);
        if ((*prev)->dbm.isEmpty())
          {
            *prev = (*prev)->removeAndNext();
            --body->size;
          }
        else
          {
            prev = &(*prev)->next;
          }
      }
    return !isEmpty();
  }

  // The side of constraint c on which zone z lies: c when z meets it.
  constraint_t satisfiedSide(const dbm_t& z, const constraint_t& c);

  std::ostream& operator<<(std::ostream& os, const fed_t& f);

} // namespace dbm

#endif
