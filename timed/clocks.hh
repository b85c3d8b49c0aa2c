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
    explicit ModelError(const std::string& what) : std::runtime_error(what) {}
  };

  // The largest magnitude of a clock constant that a raw bound can encode.
  enum : int32_t { max_clock_constant = 0x3FFFFFFE };

  // Throws ModelError when c cannot be encoded as a raw bound; `what` names
  // the use ("clock bound", "clock reset", ...).
  void check_clock_constant(int64_t c, const char* what);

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

    Clocks();

    // Model clock k is zone index k + 1.  Each constraint answers whether
    // the zone is still non-empty.
    bool constrainBelow(int32_t k, int32_t c, bool strict);
    bool constrainAbove(int32_t k, int32_t c, bool strict);
    bool constrainClocks(int32_t k1, int32_t k2, int32_t c, bool strict);
    // Constrains x_i - x_j (zone indices, 0 the reference clock).
    bool constrainIndices(uint32_t i, uint32_t j, int64_t c, bool strict);
    void set(int32_t k, int32_t v);
    // x_k := x_j + inc (model clocks).
    void copy(int32_t k, int32_t j, int32_t inc);
    void initial();
    void up();
    bool isUnbounded() const;
    bool isEmpty() const;
    void extrapolate();
    void extrapolateMaxBounds();
    void extrapolateDiagonalMaxBounds();

    void resize(uint32_t clocks);
    void setLowerBound(int32_t k, int32_t v) { lu[k + 1] = v; }
    void setUpperBound(int32_t k, int32_t v) { lu[dim + k + 1] = v; }
    bool updateLowerBound(int32_t k, int32_t v);
    bool updateUpperBound(int32_t k, int32_t v);
    int32_t getLowerBound(int32_t k) const { return lu[k + 1]; }
    int32_t getUpperBound(int32_t k) const { return lu[dim + k + 1]; }
    void setName(int32_t k, const std::string& name);

    void print_name(std::ostream& out, uint32_t i) const;
    bool print_c(std::ostream& out, uint32_t i) const;
    bool print_d(std::ostream& out, uint32_t i, uint32_t j) const;
    void print(std::ostream& out) const;
    void print_LU(std::ostream& out) const;
    void print_m(std::ostream& out) const;
    static const char* boundEq(raw_t raw);
    static void rowFmt(std::ostream& out, int& counter, bool flag);

  private:
    void checkClock(int32_t k) const;
  };
}

#endif
