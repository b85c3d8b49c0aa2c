// The zone view of one timed state: constraints, resets, delay and
// extrapolation on the zone of the bound state buffer, the clock names and
// the lower/upper bounds installed before each extrapolation.
#ifndef TIMED_CLOCKS_HH
#define TIMED_CLOCKS_HH

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbm/constraints.hh"

namespace rovozo
{
  // A fault of the model that can only be found while evaluating it (a
  // clock constant that no zone can hold, recursion, ...).  Its text is
  // meant for the user.
  class ModelError : public std::runtime_error
  {
  public:
    explicit ModelError(const std::string& what)
      : std::runtime_error(what)
    {
    }
  };

  // The largest magnitude of a clock constant that a raw bound can encode,
  // and of a timed bound the property parser takes.
  enum : int32_t
  {
    max_clock_constant = 0x3FFFFFFE
  };

  // The largest magnitude of a clock constant in a zone of side dim (the
  // clocks of the model and of the property, plus the reference clock):
  // dbm_safeBound(dim), under which an extrapolated zone is re-closed
  // exactly (see "Range" in dbm/dbm.hh).
  int32_t clock_constant_limit(uint32_t dim);

  // Throws ModelError when |c| passes clock_constant_limit(dim), naming
  // the constant, its use `what` ("clock bound", "clock value", ...) and
  // the limit.
  void check_clock_constant(int64_t c, uint32_t dim, const char* what);

  // The largest magnitude of a constant that a zone operation takes
  // without a range check while the zones of the search are bounded (see
  // "Range" below): dbm_MAX_CONSTANT / (2 dim + 7), a little below
  // clock_constant_limit(dim).
  int32_t bounded_constant_limit(uint32_t dim);

  // The zone operations of the evaluator.  The zone is not owned: dbm
  // points into the state buffer the evaluator is bound to (dim*dim
  // entries, zone index 0 the reference clock).  Unless said otherwise an
  // operation takes a closed, non-empty zone and leaves it closed; O(dim^2)
  // for the operations on the zone, O(1) for the bounds.  Model clock k is
  // zone index k + 1; a clock number outside the model or a use without
  // zone throws ModelError.
  //
  // Range: every constant is checked against clock_constant_limit(dim),
  // and no operation forms a sum beyond the range of raw bounds: a zone
  // that would leave it throws ModelError and is left unchanged, so no
  // wrapped bound is ever stored.  Either the operation checks the sums it
  // is about to form (O(dim) for a constraint or an update, O(dim) for an
  // extrapolation whose bounds are within the limit and O(dim^2)
  // otherwise), or the zones of the search are bounded and it needs no
  // check (O(1)).
  //
  // Bounded zones.  Write D = dim, B for the largest finite constant of
  // the model's and the property's clock bounds (what extrapolation is
  // given), K for the largest constant an operation takes and W for
  // max(B, K).  Think of a zone as the closure of a graph of difference
  // constraints whose nodes are the reference clock and the clocks; an
  // operation adds nodes and edges, and every entry of the closed zone is
  // the weight of a simple path (the zone is non-empty: no negative
  // cycle).  Then:
  // - an extrapolation in modes 0 to 3 over bounds within B keeps or sets
  //   only entries between -B and B (it never widens an entry beyond its
  //   bounds, and tightens none below them), so the zone it leaves is the
  //   closure of a graph of D nodes with weights within B;
  // - a constraint of a clock against a constant adds one edge between the
  //   clock and the reference clock;
  // - x := v renames x's node to a new one and links the new node to the
  //   reference clock both ways (v and -v); x := y links it to y's node by
  //   two edges of weight 0;
  // - a delay renames the reference clock to a new node, linked to the new
  //   reference clock by an edge of weight 0.
  // The edges of weight beyond B that are not those of the extrapolated
  // graph all touch a reference clock; a simple path meets each of them
  // at most once, with two edges, and the D nodes of the extrapolated
  // graph with at most D - 1 of its edges.  So while no diagonal
  // constraint or x := y + c with c != 0 is applied and there is at most
  // one delay between two extrapolations, every zone from the last
  // extrapolation on holds finite entries within (D - 1) B + 4 K
  // <= (D + 3) W.  A constraint then forms sums within 2 (D + 3) W + K,
  // a reset within (D + 4) W and the closure of an extrapolation within
  // 2 (D - 1) B: every one is in range when W <= bounded_constant_limit(D).
  //
  // The zones are bounded once vouchBounds says that B is within that
  // limit, the model has no diagonal constraint that cuts zones after
  // extrapolation, and the extrapolation mode is 0 to 3; until resize.
  // Each operation then tests its constant against the limit in O(1).  An
  // operation that the argument does not cover (a constant beyond the
  // limit, a diagonal constraint, an increment, a second delay, a mode
  // beyond 3), at any time since resize, ends the bound for the rest of
  // the search (or keeps it from starting) and is checked, as is every
  // operation after it and every operation on an empty zone (its entries
  // are no closure); so is every zone the federation operations build
  // (barBound).  Zones that the search stored before the bound ended are
  // within it: each is the extrapolation of a bounded zone.  Without
  // extrapolation (modes beyond 3) the bounds grow with the steps of a
  // run, and a long enough run stops on the checks.
  class Clocks
  {
  public:
    uint32_t dim;
    raw_t* dbm;
    // Entries 0 .. dim-1: lower bounds; dim .. 2*dim-1: upper bounds.
    std::vector<int32_t> lu;
    std::vector<std::string> names;
    // One constraint of constrainIndices.
    struct Constraint
    {
      uint32_t i, j;
      int64_t c;
      bool strict;
    };
    // When set, every constraint of constrainIndices is appended to it.
    std::vector<Constraint>* record;
    // How extrapolate() coarsens the zone: 0 and 2 diagonal, 1 and 3
    // (the default) per clock over the lower/upper bounds; any other
    // value keeps zones exact.  Set by the program from its option after
    // each read of a model.
    int extrapolation_mode;
    // Whether extrapolation_mode coarsens zones at all.
    bool extrapolates() const
    {
      return extrapolation_mode >= 0 && extrapolation_mode <= 3;
    }
    // Bit k is set by every assignment of model clock k (k below 64);
    // cleared only by its users.
    uint64_t assigned = 0;

    // No zone, no clock.
    Clocks();

    // Each constraint answers whether the zone is still non-empty; when it
    // is not, the marker dbm[0] is set (see isEmpty).  x_k <= c (or <),
    // x_k >= c (or >), x_k1 - x_k2 <= c (or <).  A constant beyond
    // clock_constant_limit(dim) throws ModelError.
    bool constrainBelow(int32_t k, int32_t c, bool strict);
    bool constrainAbove(int32_t k, int32_t c, bool strict);
    bool constrainClocks(int32_t k1, int32_t k2, int32_t c, bool strict);
    // Constrains x_i - x_j (zone indices, 0 the reference clock), and
    // appends the constraint to `record` when set (even when it throws
    // for want of a zone).  x_i - x_i <= c with c < 0 (or < 0) empties
    // the zone.
    bool constrainIndices(uint32_t i, uint32_t j, int64_t c, bool strict);
    // Where the bound zone (closed, not empty) lies against x_i - x_j
    // (< or <=) c, zone indices i != j: 0 wholly inside, 1 wholly outside,
    // 2 on both sides.  Throws ModelError as constrainIndices does for a
    // constant out of range.  O(1).
    int side(uint32_t i, uint32_t j, int64_t c, bool strict) const;
    // check_clock_constant for this zone's clocks, with the test inline.
    void checkConstant(int64_t c, const char* what) const
    {
      if (c > limit_ || c < -int64_t(limit_))
        check_clock_constant(c, dim, what);
    }
    // x_k := v, v >= 0 (ModelError beyond clock_constant_limit(dim)).
    void set(int32_t k, int32_t v);
    // x_k := x_j + inc (model clocks); nothing when k == j and inc == 0.
    void copy(int32_t k, int32_t j, int32_t inc);
    // The zone where every clock is 0.
    void initial();
    // Delay: the upper bounds of the clocks dropped.
    void up();
    // Whether some clock has no upper bound; O(dim).
    bool isUnbounded() const;
    // The model clocks without an upper bound (bit k for clock k, below
    // 64); O(dim).
    uint64_t unbounded() const;
    // Reads the marker alone: true when dbm[0] is below dbm_LE_ZERO.  The
    // marker is right after every operation of this class and every zone
    // library operation that can find a zone empty (each sets it when it
    // does); a zone emptied by writing entries directly reads as
    // non-empty until it is closed.  O(1).
    bool isEmpty() const;
    // Coarsens the zone over the lower/upper bounds in lu, as
    // extrapolation_mode says; nothing for fewer than one clock.
    void extrapolate();
    // Coarsens over the bounds in lu taken as maxima, per clock or with
    // the diagonal constraints too.
    void extrapolateMaxBounds();
    void extrapolateDiagonalMaxBounds();

    // `clocks` model clocks: dim = clocks + 1 and every bound unset
    // (dbm_MINUS_INFINITY); the zone pointer and names are kept.
    void resize(uint32_t clocks);
    void setLowerBound(int32_t k, int32_t v) { lu[k + 1] = v; }
    void setUpperBound(int32_t k, int32_t v) { lu[dim + k + 1] = v; }
    // Raise a bound to v; true when it changed.
    bool updateLowerBound(int32_t k, int32_t v);
    bool updateUpperBound(int32_t k, int32_t v);
    int32_t getLowerBound(int32_t k) const { return lu[k + 1]; }
    int32_t getUpperBound(int32_t k) const { return lu[dim + k + 1]; }
    // The printed name of model clock k (names grows as needed).
    void setName(int32_t k, const std::string& name);

    // The bound of the search's zones (see "Range" above).  vouchBounds
    // says once after resize what no later bound in lu exceeds
    // (`largest`, finite) and whether diagonal constraints cut zones after
    // extrapolation; it bounds the zones when the argument above holds and
    // no operation since resize fell outside it.  barBound ends the bound
    // for good: the federation operations are about to build zones.
    bool boundsVouched() const { return vouched_; }
    void vouchBounds(int32_t largest, bool cuts);
    void barBound();
    // Whether the operations take their constants without range checks.
    bool bounded() const { return bounded_; }

    // Printers of the zone: a clock's name, one clock's bounds, one
    // difference, the whole zone (the state files' form), the bounds, the
    // raw matrix.  print_c and print_d answer whether they wrote anything.
    void print_name(std::ostream& out, uint32_t i) const;
    bool print_c(std::ostream& out, uint32_t i) const;
    bool print_d(std::ostream& out, uint32_t i, uint32_t j) const;
    void print(std::ostream& out) const;
    void print_LU(std::ostream& out) const;
    void print_m(std::ostream& out) const;
    static const char* boundEq(raw_t raw);
    static void rowFmt(std::ostream& out, int& counter, bool flag);

  private:
    // clock_constant_limit(dim) and bounded_constant_limit(dim), kept by
    // resize.
    int32_t limit_;
    int32_t boundedLimit_;
    // The bound of the zones: vouched for; ended for good (barBound, or an
    // operation it does not cover, since resize); in force.  The delays
    // since the last extrapolation or initial zone.
    bool vouched_;
    bool barred_;
    bool bounded_;
    uint8_t delays_;

    void checkClock(int32_t k) const;
    void markAssigned(int32_t k)
    {
      if (k < 64)
        assigned |= uint64_t(1) << k;
    }
    // Whether an operation that adds c to entries may skip its range
    // check: the zones are bounded, the operation keeps them so (`keeps`:
    // no diagonal constraint, no increment) with c within the limit, and
    // the zone is not empty.  An operation that does not keep the bound
    // ends it, or keeps a later vouchBounds from starting it.  O(1).
    bool withinBound(bool keeps, int64_t c)
    {
      if (!keeps || c > boundedLimit_ || c < -int64_t(boundedLimit_))
        {
          barBound();
          return false;
        }
      return bounded_ && dbm[0] >= dbm_LE_ZERO;
    }
    // Throws ModelError: the zone library would form a sum beyond the
    // range of raw bounds.
    [[noreturn]] void outOfRange() const;
    // Throws ModelError unless the re-closing of an extrapolation over
    // these bounds stays in range.
    void checkExtrapolationRange(const int32_t* lower,
                                 const int32_t* upper) const;
  };
}

#endif
