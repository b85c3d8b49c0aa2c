// The zone view of a timed state: constraints, resets, delay, extrapolation
// by mode, the clock bounds and the printing of zones.
#include "timed/clocks.hh"

#include <algorithm>
#include <cassert>
#include <ostream>

#include "dbm/dbm.hh"
#include "dbm/print.hh"
#include "omega/ltlast/tbinop.hh"

using namespace rovozo;

// The property parser refuses the timed bounds that no zone can hold.
static_assert(max_clock_constant == omega::ltl::tbinop::max_bound,
              "timed bounds and clock constants share one limit");

// A zone of side dim may hold constants up to this magnitude and still be re-closed exactly after
// extrapolation.
int32_t rovozo::clock_constant_limit(uint32_t dim)
{
  return dbm_safeBound(dim);
}

void rovozo::check_clock_constant(int64_t c, uint32_t dim, const char* what)
{
  const int64_t limit = clock_constant_limit(dim);
  // The limit is held as int64_t so that -limit and the comparisons cannot overflow. The message
  // counts model clocks as dim - 1 (0 when dim is 0) and uses the singular "clock" only when dim
  // is 2.
  if (c > limit || c < -limit)
    throw ModelError(std::string("The ") + what + " " + std::to_string(c)
                     + " is out of the range of clock constants (-"
                     + std::to_string(limit) + " to " + std::to_string(limit)
                     + " with " + std::to_string(dim == 0 ? 0 : dim - 1)
                     + (dim == 2 ? " clock)" : " clocks)"));
}

// No clocks yet, so both limits are those of dim 0. Mode 3, the per-clock lower/upper
// extrapolation, is the default. The bound is neither vouched for nor barred until vouchBounds or
// resize.
Clocks::Clocks()
  : dim(0),
    dbm(nullptr),
    record(nullptr),
    extrapolation_mode(3),
    limit_(clock_constant_limit(0)),
    boundedLimit_(bounded_constant_limit(0)),
    vouched_(false),
    barred_(false),
    bounded_(false),
    delays_(0)
{
}

void Clocks::checkClock(int32_t k) const
{
  // Model clock k is zone index k + 1, so k must be below dim - 1. With dim 0 or 1, every k
  // throws.
  if (k < 0 || static_cast<uint32_t>(k) + 1 >= dim)
    throw ModelError("Clock number " + std::to_string(k)
                     + " is not a clock of the model");
  if (dbm == nullptr)
    throw ModelError("A clock is used where no zone exists (in a constant"
                     " or an initial value)");
}

bool Clocks::constrainIndices(uint32_t i, uint32_t j, int64_t c, bool strict)
{
  checkConstant(c, "clock bound");
  // Recording comes before the zone check, so a constraint is recorded even when the call then
  // throws for want of a zone.
  if (record != nullptr)
    record->push_back(Constraint{i, j, c, strict});
  if (dbm == nullptr)
    throw ModelError("A clock is used where no zone exists (in a constant"
                     " or an initial value)");
  // For example, c = 0 with strict asks 0 < 0, which is false, so the zone is marked empty. A
  // satisfiable self-constraint leaves the zone as it is.
  if (i == j)
    {
      // x - x is 0: the zone stays or becomes empty.
      if (c > 0 || (c == 0 && !strict))
        return !isEmpty();
      // Setting dbm[0] below dbm_LE_ZERO is the marker that isEmpty reads.
      dbm[0] = -1;
      return false;
    }
  const raw_t raw = dbm_bound2raw(static_cast<int32_t>(c), strict);
  // Only a constraint against the reference clock keeps the bound; a diagonal one ends it through
  // withinBound. When the check cannot be skipped, dbm_constrainFits must accept the sums, or
  // outOfRange throws before the zone changes.
  if (!withinBound(i == 0 || j == 0, c)
      && !dbm_constrainFits(dbm, dim, i, j, raw))
    outOfRange();
  return dbm_constrain1(dbm, dim, i, j, raw);
}

int Clocks::side(uint32_t i, uint32_t j, int64_t c, bool strict) const
{
  checkConstant(c, "clock bound");
  if (dbm == nullptr)
    throw ModelError("A clock is used where no zone exists (in a constant"
                     " or an initial value)");
  // This entry bounds x_i - x_j from above. If it is already within c, every point satisfies the
  // constraint.
  if (dbm[i * dim + j] <= dbm_bound2raw(static_cast<int32_t>(c), strict))
    return 0;
  // The outside of x_i - x_j <= c is x_i - x_j > c, that is x_j - x_i < -c, which is why the
  // strictness is flipped. For example, with x_j - x_i < -5 the zone lies wholly outside x_i - x_j
  // <= 5.
  if (dbm[j * dim + i] <= dbm_bound2raw(static_cast<int32_t>(-c), !strict))
    return 1;
  return 2;
}

bool Clocks::constrainBelow(int32_t k, int32_t c, bool strict)
{
  checkClock(k);
  // x_k <= c is x_{k+1} - x_0 <= c.
  return constrainIndices(k + 1, 0, c, strict);
}

bool Clocks::constrainAbove(int32_t k, int32_t c, bool strict)
{
  checkClock(k);
  // x_k >= c is x_0 - x_{k+1} <= -c. The negation is done in int64_t, so INT32_MIN does not
  // overflow.
  return constrainIndices(0, k + 1, -static_cast<int64_t>(c), strict);
}

bool Clocks::constrainClocks(int32_t k1, int32_t k2, int32_t c, bool strict)
{
  checkClock(k1);
  checkClock(k2);
  return constrainIndices(k1 + 1, k2 + 1, c, strict);
}

void Clocks::set(int32_t k, int32_t v)
{
  checkClock(k);
  assert(v >= 0);
  // A reset to a constant keeps the bound when v is within the bounded limit.
  checkConstant(v, "clock value");
  if (!withinBound(true, v) && !dbm_updateValueFits(dbm, dim, v))
    outOfRange();
  dbm_updateValue(dbm, dim, k + 1, v);
  markAssigned(k);
}

void Clocks::copy(int32_t k, int32_t j, int32_t inc)
{
  checkClock(k);
  checkClock(j);
  checkConstant(inc, "clock increment");
  // The identity returns before markAssigned and leaves the bound untouched.
  if (k == j && inc == 0)
    return;
  // Only x := y keeps the bound; any nonzero increment ends it.
  if (!withinBound(inc == 0, inc)
      && !dbm_updateFits(dbm, dim, k + 1, j + 1, inc))
    outOfRange();
  dbm_update(dbm, dim, k + 1, j + 1, inc);
  markAssigned(k);
}

void Clocks::outOfRange() const
{
  throw ModelError("A zone of the search needs a clock bound beyond "
                   + std::to_string(max_clock_constant)
                   + " in magnitude, which no zone can hold: the clock"
                     " constants are too large for the "
                   + std::to_string(dim - 1)
                   + " clocks and the steps of the runs; no verdict");
}

void Clocks::checkExtrapolationRange(const int32_t* lower,
                                     const int32_t* upper) const
{
  // The re-closing adds entries that the extrapolation kept within its
  // bounds or within the zone's own constants.
  const int32_t safe = dbm_safeBound(dim);
  // This is the largest magnitude among the finite bounds; dbm_MINUS_INFINITY counts as 0.
  int64_t widest = 0;
  for (uint32_t k = 1; k < dim; ++k)
    for (int64_t b: {lower[k], upper[k]})
      widest = std::max(widest, b == dbm_MINUS_INFINITY ? 0 : (b < 0 ? -b : b));
  // The call throws only when both the bounds and the zone's own range, as dbm_range measures it,
  // exceed the safe bound.
  if (widest > safe && dbm_range(dbm, dim) > safe)
    outOfRange();
}

int32_t rovozo::bounded_constant_limit(uint32_t dim)
{
  // The divisor 2 D + 7 comes from the largest sum in "Range": 2 (D + 3) W + K <= (2 D + 7) W. For
  // dim 3 the limit is dbm_MAX_CONSTANT / 13.
  return dbm_MAX_CONSTANT / (2 * static_cast<int32_t>(dim) + 7);
}

void Clocks::vouchBounds(int32_t largest, bool cuts)
{
  vouched_ = true;
  // Every condition must hold at once, and barred_ stays set until resize. Vouching after a barred
  // operation therefore never starts the bound.
  bounded_ = !barred_ && !cuts && largest <= boundedLimit_
             && extrapolation_mode >= 0 && extrapolation_mode <= 3;
}

void Clocks::barBound()
{
  barred_ = true;
  bounded_ = false;
}

void Clocks::initial()
{
  // Every entry is <= 0, so all clocks equal the reference clock. That is the all-zero zone, and
  // the delay count starts over.
  base_fill(dbm, static_cast<unsigned long>(dim) * dim, dbm_LE_ZERO);
  delays_ = 0;
}

void Clocks::up()
{
  // The bound allows one delay between two extrapolations: each one adds
  // a reference clock, at which a path may take two more edges.
  if (++delays_ > 1)
    barBound();
  dbm_up(dbm, dim);
}

bool Clocks::isUnbounded() const
{
  return dbm_isUnbounded(dbm, dim);
}

uint64_t Clocks::unbounded() const
{
  uint64_t marks = 0;
  // dbm[i * dim] bounds x_i - x_0 from above, so infinity means clock i - 1 is unbounded. The test
  // i <= 64 keeps the shift below 64.
  for (uint32_t i = 1; i < dim && i <= 64; ++i)
    if (dbm[i * dim] == dbm_LS_INFINITY)
      marks |= uint64_t(1) << (i - 1);
  return marks;
}

bool Clocks::isEmpty() const
{
  // The dim > 0 test guards the read of dbm[0] when no clocks exist.
  return dim > 0 && dbm[0] < dbm_LE_ZERO;
}

void Clocks::extrapolate()
{
  if (dim < 2)
    return;
  const int32_t* lower = lu.data();
  const int32_t* upper = lu.data() + dim;
  // A mode outside 0 to 3 ends the bound. Inside that range, a zone that is not bounded is
  // range-checked before it is coarsened.
  if (extrapolation_mode < 0 || extrapolation_mode > 3)
    barBound();
  else if (!bounded_)
    checkExtrapolationRange(lower, upper);
  delays_ = 0;
  switch (extrapolation_mode)
    {
    case 0:
    case 2:
      dbm_diagonalExtrapolateLUBounds(dbm, dim, lower, upper);
      break;
    case 1:
    case 3:
      dbm_extrapolateLUBounds(dbm, dim, lower, upper);
      break;
    default:
      // Beyond 3: the zone is kept as it is.
      break;
    }
}

void Clocks::extrapolateMaxBounds()
{
  if (dim < 2)
    return;
  // These variants use the lower half of lu as the maxima and always check the range, whatever
  // bounded_ says.
  checkExtrapolationRange(lu.data(), lu.data());
  dbm_extrapolateMaxBounds(dbm, dim, lu.data());
}

void Clocks::extrapolateDiagonalMaxBounds()
{
  if (dim < 2)
    return;
  checkExtrapolationRange(lu.data(), lu.data());
  dbm_diagonalExtrapolateMaxBounds(dbm, dim, lu.data());
}

void Clocks::resize(uint32_t clocks)
{
  dim = clocks + 1;
  limit_ = clock_constant_limit(dim);
  boundedLimit_ = bounded_constant_limit(dim);
  // A new dimension starts the bound argument over, so every flag is cleared.
  vouched_ = barred_ = bounded_ = false;
  delays_ = 0;
  lu.assign(2 * dim, dbm_MINUS_INFINITY);
  // Entries 0 and dim belong to the reference clock, whose bounds are 0.
  lu[0] = 0;
  lu[dim] = 0;
}

bool Clocks::updateLowerBound(int32_t k, int32_t v)
{
  // Bounds only ever rise; an equal or lower v leaves lu unchanged.
  if (v <= lu[k + 1])
    return false;
  lu[k + 1] = v;
  return true;
}

bool Clocks::updateUpperBound(int32_t k, int32_t v)
{
  if (v <= lu[dim + k + 1])
    return false;
  lu[dim + k + 1] = v;
  return true;
}

void Clocks::setName(int32_t k, const std::string& name)
{
  if (names.size() < static_cast<size_t>(k) + 1)
    names.resize(k + 1);
  names[k] = name;
}

// Printing.

const char* Clocks::boundEq(raw_t raw)
{
  return dbm_rawIsWeak(raw) ? " <= " : " < ";
}

void Clocks::print_name(std::ostream& out, uint32_t i) const
{
  // Zone index i names model clock i - 1. The reference clock and any unnamed clock print as "x"
  // followed by the zone index.
  if (i >= 1 && i - 1 < names.size() && !names[i - 1].empty())
    out << names[i - 1];
  else
    out << "x" << i;
}

bool Clocks::print_c(std::ostream& out, uint32_t i) const
{
  // u bounds x_i from above, and l bounds x_0 - x_i, the negated lower bound. When l is <= 0, the
  // lower bound is the trivial 0 and is left out.
  raw_t u = dbm[i * dim];
  raw_t l = dbm[i];
  if (l == dbm_LE_ZERO)
    {
      if (u == dbm_LS_INFINITY)
        return false;
      print_name(out, i);
      out << boundEq(u) << dbm_raw2bound(u);
      return true;
    }
  // For example, a raw l of "< -3" prints "3 < ".
  out << -dbm_raw2bound(l) << boundEq(l);
  print_name(out, i);
  if (u != dbm_LS_INFINITY)
    out << boundEq(u) << dbm_raw2bound(u);
  return true;
}

bool Clocks::print_d(std::ostream& out, uint32_t i, uint32_t j) const
{
  // a bounds x_j - x_i, which printed negated is the lower bound of x_i - x_j; b is its upper
  // bound.
  raw_t a = dbm[j * dim + i];
  raw_t b = dbm[i * dim + j];
  if (a == dbm_LS_INFINITY)
    {
      if (b == dbm_LS_INFINITY)
        return false;
      print_name(out, i);
      out << "-";
      print_name(out, j);
      out << boundEq(b) << dbm_raw2bound(b);
      return true;
    }
  out << -dbm_raw2bound(a) << boundEq(a);
  print_name(out, i);
  out << "-";
  print_name(out, j);
  if (b != dbm_LS_INFINITY)
    out << boundEq(b) << dbm_raw2bound(b);
  return true;
}

void Clocks::rowFmt(std::ostream& out, int& counter, bool flag)
{
  if (!flag)
    return;
  // Odd counts append a tab and even counts a newline, so items print two per line.
  ++counter;
  out << ((counter & 1) ? "\t" : "\n");
}

void Clocks::print(std::ostream& out) const
{
  if (dim == 0 || dbm == nullptr)
    {
      out << "\n";
      return;
    }
  // Any diagonal entry other than <= 0 means the zone is empty.
  for (uint32_t i = 0; i < dim; ++i)
    if (dbm[i * dim + i] != dbm_LE_ZERO)
      {
        out << "empty\n";
        return;
      }
  int counter = 0;
  for (uint32_t i = 1; i < dim; ++i)
    rowFmt(out, counter, print_c(out, i));
  // Each unordered pair i < j is printed once.
  for (uint32_t i = 1; i + 1 < dim; ++i)
    for (uint32_t j = i + 1; j < dim; ++j)
      rowFmt(out, counter, print_d(out, i, j));
  out << "\n";
}

void Clocks::print_LU(std::ostream& out) const
{
  out << "\nLU-Bounds:";
  for (uint32_t k = 0; k + 1 < dim; ++k)
    {
      out << "\n";
      if (k < names.size())
        out << names[k];
      // Each model clock prints its lower bound, then its upper bound.
      out << ":   " << lu[k + 1] << ",  " << lu[dim + k + 1];
    }
}

void Clocks::print_m(std::ostream& out) const
{
  // The raw matrix, as the zone library prints it.
  dbm_cppPrint(out, dbm, dim);
}
