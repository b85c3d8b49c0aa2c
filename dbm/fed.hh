// Zones and federations held in shared, copy-on-write blocks.
//
// A dbm_t is one machine word: a pointer to a reference-counted block
// (idbm_t) holding the matrix of a non-empty zone or, with bit 0 set, the
// empty zone of a dimension (dim * 2 + 1).  A fed_t points to a shared body
// (ifed_t) holding a list of zones of one dimension.  Both copy their
// block or body before they change it.  Members named ptr_* need a
// non-empty zone.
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

namespace dbm {

class fed_t;
class dbm_t;

// One heap block: the intern-table links, info (bits 0-14 dim, 15-30 hash
// bits while interned, 31 interned), the reference count, then the matrix.
struct idbm_t : public hash::DoubleBucket_t {
  uint32_t refCounter;

  raw_t* matrix() { return reinterpret_cast<raw_t*>(this + 1); }
  const raw_t* matrix() const { return reinterpret_cast<const raw_t*>(this + 1); }
  cindex_t getDimension() const { return info & 0x7FFF; }
  bool isInterned() const { return (info & 0x80000000u) != 0; }
  // Takes the block out of the intern table.
  void unintern();
  // Frees a block whose count reached zero.
  void remove();
};

idbm_t* dbm_new(cindex_t dim);
void dbm_delete(idbm_t* block);

// The process-wide intern table.
struct DBMTable {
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
template <typename T>
class Valuation {
 public:
  explicit Valuation(cindex_t dim, T init = T()) : values_(new T[dim]), dim_(dim)
  {
    for (cindex_t k = 0; k < dim; ++k) values_[k] = init;
  }
  Valuation(const Valuation& o) : values_(new T[o.dim_]), dim_(o.dim_)
  {
    for (cindex_t k = 0; k < dim_; ++k) values_[k] = o.values_[k];
  }
  Valuation& operator=(const Valuation& o)
  {
    if (this != &o) {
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
class ClockAccessor {
 public:
  virtual ~ClockAccessor() {}
  virtual std::string getClockName(cindex_t i) const = 0;
};

class dbm_t {
 public:
  // The empty zone of dimension dim.
  explicit dbm_t(cindex_t dim = 1) : word_(static_cast<uintptr_t>(dim) * 2 + 1) {}
  // A zone holding a copy of the matrix.
  dbm_t(const raw_t* matrix, cindex_t dim);
  // Takes over one reference of a block.
  explicit dbm_t(idbm_t* block) : word_(reinterpret_cast<uintptr_t>(block)) {}
  dbm_t(const dbm_t& o) : word_(o.word_) { incRef(); }
  dbm_t& operator=(const dbm_t& o);
  ~dbm_t() { decRef(); }

  cindex_t getDimension() const;
  bool isEmpty() const { return (word_ & 1) != 0; }
  // The matrix, or null for an empty zone.
  const raw_t* operator()() const { return isEmpty() ? nullptr : block()->matrix(); }
  raw_t operator()(cindex_t i, cindex_t j) const { return block()->matrix()[i * getDimension() + j]; }
  const raw_t* const_dbm() const { return (*this)(); }
  idbm_t* block() const { return reinterpret_cast<idbm_t*>(word_); }
  bool sameAs(const dbm_t& o) const { return word_ == o.word_; }
  void swap(dbm_t& o) { std::swap(word_, o.word_); }

  // A matrix this handle alone owns (non-empty handles only).
  raw_t* getCopy();
  raw_t* getDBM() { return getCopy(); }
  void setEmpty();
  void setDimension(cindex_t dim);
  void decRef() const;
  void incRef() const
  {
    if (!isEmpty()) block()->refCounter++;
  }
  // Interns the block in the process-wide table.
  void ptr_intern();
  void intern()
  {
    if (!isEmpty()) ptr_intern();
  }
  uint32_t hash(uint32_t seed = 0) const;

  // Creation and copies.
  static dbm_t makeUnbounded(const int32_t* lower, cindex_t dim);
  dbm_t& setZero();
  dbm_t& setInit();
  void copyFrom(const raw_t* src, cindex_t dim);
  void copyTo(raw_t* dst, cindex_t dim) const;

  // Comparison.
  bool operator==(const dbm_t& o) const;
  bool operator==(const raw_t* raw) const;
  bool operator!=(const dbm_t& o) const { return !(*this == o); }
  bool operator!=(const raw_t* raw) const { return !(*this == raw); }
  bool operator<=(const dbm_t& o) const;
  bool operator>=(const dbm_t& o) const { return o <= *this; }
  bool operator<(const dbm_t& o) const { return relation(o) == base_SUBSET; }
  bool operator>(const dbm_t& o) const { return relation(o) == base_SUPERSET; }
  bool operator<=(const raw_t* raw) const;
  bool operator>=(const raw_t* raw) const;
  bool operator<(const raw_t* raw) const;
  bool operator>(const raw_t* raw) const;
  int relation(const dbm_t& o) const;
  int relation(const raw_t* raw, cindex_t dim) const;
  bool hasZero() const;
  bool isConstrainedBy(cindex_t i, cindex_t j, raw_t raw) const;
  int32_t getUpperMinimumCost(cindex_t cost) const;

  // Union (convex hull) and intersection.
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
  bool intersectionAxis(cindex_t axis);

  // Constraints: false when the zone became empty.
  bool ptr_constrain(cindex_t i, cindex_t j, raw_t raw);
  bool ptr_constrain(cindex_t k, int32_t value);
  bool ptr_constrain(const constraint_t* c, size_t n);
  bool ptr_constrain(const cindex_t* table, const constraint_t* c, size_t n);
  bool constrain(cindex_t i, cindex_t j, raw_t raw) { return !isEmpty() && ptr_constrain(i, j, raw); }
  bool constrain(cindex_t k, int32_t value) { return !isEmpty() && ptr_constrain(k, value); }
  bool constrain(const constraint_t& c) { return constrain(c.i, c.j, c.value); }
  bool constrain(const constraint_t* c, size_t n) { return !isEmpty() && ptr_constrain(c, n); }
  bool constrain(const cindex_t* table, const constraint_t* c, size_t n)
  {
    return !isEmpty() && ptr_constrain(table, c, n);
  }

  // Delay, resets, relaxation.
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
    if (!isEmpty()) ptr_up();
    return *this;
  }
  dbm_t& down()
  {
    if (!isEmpty()) ptr_down();
    return *this;
  }
  dbm_t& updateValue(cindex_t k, int32_t value)
  {
    if (!isEmpty()) ptr_updateValue(k, value);
    return *this;
  }
  dbm_t& freeClock(cindex_t k)
  {
    if (!isEmpty()) ptr_freeClock(k);
    return *this;
  }

  // Clock sets.
  void resize(const uint32_t* srcBits, const uint32_t* dstBits, size_t nWords, cindex_t* table);
  void changeClocks(const cindex_t* table, cindex_t newDim);

  // Points and delays.
  bool contains(const Valuation<int32_t>& v) const { return contains(v(), v.size()); }
  bool contains(const int32_t* point, cindex_t dim) const;
  bool contains(const Valuation<double>& v) const { return contains(v(), v.size()); }
  bool contains(const double* point, cindex_t dim) const;
  bool getMaxDelay(const double* point, cindex_t dim, double* t, double* maxVal, bool* maxStrict,
                   const uint32_t* stopped) const;
  bool getMinDelay(const double* point, cindex_t dim, double* t, double* minVal, bool* minStrict,
                   const uint32_t* stopped) const;
  bool getMaxBackDelay(const double* point, cindex_t dim, double* t, double bound) const;
  bool ptr_getValuation(double* valuation, cindex_t dim, const bool* freeClocks) const;
  Valuation<double>& getValuation(Valuation<double>& v, const bool* freeClocks = nullptr) const;

  // Whether this zone minus the federation is empty.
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
  template <typename Op>
  bool modify(Op op);
  friend struct DBMAllocator;
};

// The block allocator; it keeps the shared zone of dimension 1.
struct DBMAllocator {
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

}  // namespace dbm

#endif
