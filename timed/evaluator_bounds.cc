// Clock bounds: the constants every clock is compared with, per location
// and for all locations, their backward propagation along the edges and
// through the copies that updates make, the diagonal constraints (cuts),
// and the bounds installed before every extrapolation.
//
// Why the bounds are sound.  Extrapolation over lower and upper bounds
// keeps the verdict of a search as long as the bound B(s)(x) installed in
// every state s covers each constant that the value x has in s can still
// be compared with: as time passes, or after updates hand the value on.
// x := y + o makes y's value, shifted by o, the value of x, so a constant
// c of x after it is a constant c - o of y before it, at most c + |o| in
// magnitude.  For one step s -> s', which runs its updates in order (a
// sender's before its receivers'), call F the map from the bounds after
// the step to what they ask before it: y asks B(s')(x) + |o| when x ends
// as y + o, x asks B(s')(x) when the step may leave x alone, and nothing
// is asked of a value that the step overwrites.  F is monotone and
// distributes over the maximum.  B(s) is the maximum of
//   G         clockLimits, the same in every state,
//   Loc_i(l)  the bounds of the location l of process i,
//   Prop(q)   the row of the property state q,
// so B(s) >= F(B(s')) holds when F(G) <= G, F(Prop(q')) <= Prop(q) and
// F(Loc_i(l')) <= Loc_i(l) for every process i (l' = l when i stays).
// - G and every row of Prop are closed under every copy the network's
//   updates make (closeBounds): y >= x + |o| for each x := y + o.  No F
//   raises a closed vector.  The rows also carry their constants back
//   along the property automaton's edges, which never write a model clock.
// - Loc_i is closed, in every location, under the copies of the other
//   processes (they move while i stays, or run their updates before and
//   after i's in a synchronised step), and carries the bounds of l' back
//   through i's own update in the order it runs (the edge flow).  Only an
//   assignment of the edge's own update list to a clock known before
//   exploration overwrites it; one inside a function or a condition may
//   not run, so the old value flows on beside the new one.  A clock that
//   an edge may only set to an integer, or leave alone, asks before the
//   edge what it asks after it, as if the edge did not write it (the
//   integer matters to the cuts only).  Such conditions Loc_i(l)(x)
//   >= Loc_i(l')(x) are one for each pair of locations that some edge
//   leaving x alone joins, whatever the number of edges, and none for an
//   edge from a location to itself, where they hold already: an edge
//   costs the clocks its update moves.
// The fixpoint of these conditions is a longest-path problem over (process,
// location, clock) with the offsets as weights: BoundGraph solves it in
// one pass, a cycle with an offset giving its clocks the largest bound.
// - A comparison's constant is the largest magnitude its integer side can
//   take (getRange).  An element or a field may hold what the slots it
//   may address hold: every write checks a slot against its own declared
//   range, but the declaration of its array or record does not, so the
//   slot's initial value counts beside that range; a subscript not known
//   before exploration may address each element its range allows.  A
//   reference of a process names its argument's slot, whatever its type
//   (a bool or a meta slot may hold what its element's initialiser gave
//   it), so it ranges over that slot as the element does; a reference of
//   a function may be bound to any slot of its type, so its range takes
//   in every value an initialiser left outside its slot's range.  A
//   variable read through its process (P.v) ranges as it does inside
//   each process the selection may name.
//   Products, quotients and remainders are bounded by the ends of their
//   operands' ranges (a divisor of 0 makes an error state, not a value).
//   A part whose range is not computed (a call, whose result no type
//   checks, a bitwise operator, a shift) has every value, and a result
//   whose exact range passes 32 bits wraps round to any value: both give
//   the largest bound, never a smaller one.
// - With declared priorities, a lower edge fires where the guards of the
//   higher ones fail: the zone passes subtract them, so x <= c is read as
//   x > c too.  Every guard's constant then bounds its clock from both
//   sides, in the source location of its edge, which is where the zones
//   of both edges are subtracted.
// - x := y + o with o < 0 is checked for a negative result on y's lower
//   bound, which extrapolation keeps up to y's upper constant: y asks an
//   upper constant of -o (plus the offsets y's value has moved by in the
//   same update) where the edge starts, as a guard y < -o would.
// - A call applies a summary of the function's body: its effect on the
//   clocks, computed for the shape of the clocks its reference parameters
//   name (a whole array or a row by reference names each of its
//   elements).  The clocks of the caller that the function does not name
//   itself are renamed in the order the arguments name them, so the
//   summary is the effect for the caller's binding up to that renaming:
//   the walk of a body tells clocks apart only by their numbers, and two
//   names of one clock (an argument given twice, or a clock the function
//   also names itself) stay one number.  Summaries are computed callees
//   first, which the call graph allows: the language refuses recursion.
//   Calls nest as deep as the model likes, without a limit.
// Diagonal constraints are decided by cuts that split zones before they
// are extrapolated (see timed/evaluator_cuts.cc): one for every pair of
// clocks a diagonal may name and every value its constant may take (the
// values the variables it reads may hold, timed/evaluator_values.cc),
// needed in the locations from which it can be read before its clocks are
// written, and carried back through the copies made on the way.  After
// x := d, a diagonal x - z ~ c read later compares the value z had at the
// assignment with d - c: that constant, on the one side the diagonal reads
// it, is a bound of z in Loc_i(l) for the location l where the cut is
// needed just before the assignment, and flows back from there as any
// other; it is needed nowhere else.  A pair whose cuts have no end (an
// offset round a cycle of copies, a range of too many values) is left
// exact: both clocks take the largest bound in G, which the closure under
// copies hands on to every clock copied into them.
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <ostream>
#include <set>
#include <unordered_map>

#include "timed/evaluator_flow.hh"

using namespace rovozo;
using namespace NTA;
using namespace NTA::Constants;

namespace
{
  const int32_t no_bound = dbm_MINUS_INFINITY;
  // How many values one diagonal may be cut at before its pair of clocks
  // is left exact.
  const int64_t max_diagonal_values = 64;

  // The range [lo, hi] of exact results, as the 32-bit values they give:
  // a result past either end wraps around to any value, so the range is
  // then every value.
  std::pair<int32_t, int32_t> fitRange(int64_t lo, int64_t hi)
  {
    if (lo < int_min || hi > int_max)
      return std::make_pair(int_min, int_max);
    return std::make_pair(int32_t(lo), int32_t(hi));
  }

  typedef std::pair<int32_t, int32_t> Range;
  const Range every_value(int_min, int_max);

  // How many slots one element or field may address before its range is
  // taken as every value.
  const int64_t max_range_slots = int64_t(1) << 16;

  // The range of a * b, a in `a` and b in `b`: a product is extreme at
  // the ends of its factors.
  Range productRange(Range a, Range b)
  {
    const int64_t p[4]
      = {int64_t(a.first) * b.first, int64_t(a.first) * b.second,
         int64_t(a.second) * b.first, int64_t(a.second) * b.second};
    return fitRange(*std::min_element(p, p + 4), *std::max_element(p, p + 4));
  }

  // The range of a / b, truncated toward zero.  A divisor of 0 makes an
  // error state, not a value, so the divisors are taken as the two parts
  // of one sign each; over one part the quotient is monotone in each
  // operand, so extreme at the ends.  The smallest integer divided by -1
  // passes 32 bits, and wraps.  A divisor that is always 0 gives no
  // value at all: every value, as for what is not computed.
  Range quotientRange(Range a, Range b)
  {
    int64_t lo = std::numeric_limits<int64_t>::max();
    int64_t hi = std::numeric_limits<int64_t>::min();
    auto ends = [&](int64_t first, int64_t last) {
      for (int64_t n: {int64_t(a.first), int64_t(a.second)})
        for (int64_t d: {first, last})
          {
            lo = std::min(lo, n / d);
            hi = std::max(hi, n / d);
          }
    };
    if (b.first <= -1)
      ends(b.first, std::min(b.second, -1));
    if (b.second >= 1)
      ends(std::max(b.first, 1), b.second);
    return lo > hi ? every_value : fitRange(lo, hi);
  }

  // The range of a % b: the sign of a, less in magnitude than the largest
  // divisor and no more than a (x % -1 is 0, the smallest integer's
  // included).  A divisor that is always 0 gives no value: every value.
  Range remainderRange(Range a, Range b)
  {
    if (b.first == 0 && b.second == 0)
      return every_value;
    const int64_t below
      = std::max(std::abs(int64_t(b.first)), std::abs(int64_t(b.second))) - 1;
    const int64_t lo = a.first >= 0 ? 0 : std::max(int64_t(a.first), -below);
    const int64_t hi = a.second <= 0 ? 0 : std::min(int64_t(a.second), below);
    return Range(int32_t(lo), int32_t(hi));
  }

  // Whether e reads a variable or the location of a process through the
  // process (P.v, P.loc): its reads name the process only, which is known
  // before exploration, while what it selects is not.  A constant or the
  // number of a clock or channel of the process is known.
  bool readsProcessMember(const expression_t& e)
  {
    if (e.empty())
      return false;
    if (e.getKind() == DOT && e.getSize() == 1 && e[0].getType().is(PROCESS))
      {
        const type_t t = e.getType();
        if (!t.is(CLOCK) && !t.is(CHANNEL) && !t.isConstant())
          return true;
      }
    for (uint32_t i = 0; i < e.getSize(); ++i)
      if (readsProcessMember(e[i]))
        return true;
    return false;
  }

  // The terms of a clock constraint's sides: clocks with their signs and
  // integer parts with theirs.
  struct Terms
  {
    std::vector<expression_t> pos, neg;
    std::vector<std::pair<expression_t, int>> ints;

    void add(const expression_t& e, int sign)
    {
      kind_t k = e.getKind();
      if (isClockTerm(e))
        (sign > 0 ? pos : neg).push_back(e);
      else if (k == PLUS && (containsClock(e[0]) || containsClock(e[1])))
        {
          add(e[0], sign);
          add(e[1], sign);
        }
      else if (k == MINUS && (containsClock(e[0]) || containsClock(e[1])))
        {
          add(e[0], sign);
          add(e[1], -sign);
        }
      else if (containsClock(e))
        throw ModelError("Unsupported clock expression " + e.toString());
      else
        ints.push_back(std::make_pair(e, sign));
    }
  };

  bool isComparison(kind_t k)
  {
    return k == LT || k == LE || k == EQ || k == NEQ || k == GE || k == GT;
  }

  // Which bounds a comparison of one clock gives it: the clock on the
  // `left` of `kind`.
  void boundSides(kind_t kind, bool left, bool& upper, bool& lower)
  {
    if (kind == EQ)
      upper = lower = true;
    else if (kind == LT || kind == LE)
      {
        upper = left;
        lower = !left;
      }
    else
      {
        upper = !left;
        lower = left;
      }
  }

  // A hash of the value an update may give a clock.
  uint64_t valueHash(const std::vector<FlowSource>& from, int32_t constant)
  {
    uint64_t h = 0xcbf29ce484222325ull ^ uint32_t(constant);
    for (const FlowSource& s: from)
      for (int32_t v: {s.clock, s.lo, s.hi})
        h = (h ^ uint32_t(v)) * 0x100000001b3ull;
    return h;
  }
}

Evaluator::Bounds Evaluator::noBounds() const
{
  return Bounds(clockSymbols.size(), Bound(no_bound, no_bound));
}

bool Evaluator::isStaticallyKnown(int32_t process, const expression_t& e)
{
  std::set<symbol_t> reads;
  e.collectPossibleReads(reads);
  for (const symbol_t& s: reads)
    {
      VarData* v = getVarData(process, s);
      if (v == nullptr)
        return false;
      if ((v->kind == 1 || v->kind == 3) && v->storage != 0)
        return false;
    }
  return !readsProcessMember(e);
}

std::pair<int32_t, int32_t> Evaluator::getRange(int32_t process, expression_t e)
{
  if (e.empty())
    return std::make_pair(1, 1);
  if (isStaticallyKnown(process, e))
    {
      int32_t v = evalStatic(process, e).get();
      return std::make_pair(v, v);
    }
  std::pair<int32_t, int32_t> a, b;
  switch (e.getKind())
    {
    case IDENTIFIER:
      return identifierRange(process, e);
    case PLUS:
      a = getRange(process, e[0]);
      b = getRange(process, e[1]);
      return fitRange(int64_t(a.first) + b.first, int64_t(a.second) + b.second);
    case MINUS:
      a = getRange(process, e[0]);
      b = getRange(process, e[1]);
      return fitRange(int64_t(a.first) - b.second, int64_t(a.second) - b.first);
    case MIN:
      a = getRange(process, e[0]);
      b = getRange(process, e[1]);
      return std::make_pair(std::min(a.first, b.first),
                            std::min(a.second, b.second));
    case MAX:
      a = getRange(process, e[0]);
      b = getRange(process, e[1]);
      return std::make_pair(std::max(a.first, b.first),
                            std::max(a.second, b.second));
    case INLINEIF:
      a = getRange(process, e[1]);
      b = getRange(process, e[2]);
      return std::make_pair(std::min(a.first, b.first),
                            std::max(a.second, b.second));
    case UNARY_MINUS:
      a = getRange(process, e[0]);
      return fitRange(-int64_t(a.second), -int64_t(a.first));
    case MULT:
      return productRange(getRange(process, e[0]), getRange(process, e[1]));
    case DIV:
      return quotientRange(getRange(process, e[0]), getRange(process, e[1]));
    case MOD:
      return remainderRange(getRange(process, e[0]), getRange(process, e[1]));
    case DOT:
      if (e.getSize() == 1 && e[0].getType().is(PROCESS))
        return memberRange(process, e);
      return elementRange(process, e);
    case ARRAY:
      return elementRange(process, e);
    default:
      // A call's result (returned values are not checked against the
      // function's type), bitwise operators, shifts.
      return every_value;
    }
}

std::pair<int32_t, int32_t> Evaluator::elementRange(int32_t process,
                                                    const expression_t& e)
{
  const VarData* var = nullptr;
  std::vector<int32_t> starts;
  int32_t width = 0;
  try
    {
      if (!elementSlots(process, e, var, starts, width) || width != 1)
        return every_value;
    }
  catch (const std::exception&)
    {
      // A size or subscript that fails before exploration: the expression
      // fails where it is evaluated, or the range is not known.
      return every_value;
    }
  int32_t lo = int_max, hi = int_min;
  for (int32_t s: starts)
    {
      const Range r = slotRange(var->storage, size_t(s));
      lo = std::min(lo, r.first);
      hi = std::max(hi, r.second);
    }
  return Range(lo, hi);
}

std::pair<int32_t, int32_t> Evaluator::slotRange(int32_t storage,
                                                 size_t k) const
{
  // Slots are checked against their own ranges whenever they are written,
  // but not when their array or record is declared.
  int32_t first;
  SlotRange declared;
  if (storage == 2)
    {
      first = initialValues[k];
      declared = slotRanges[k];
    }
  else
    {
      first = values[k];
      const bool callSet = k < callSetValues.size() && callSetValues[k];
      // A constant keeps its value, unless a call sets it.
      declared
        = storage == 0 && !callSet ? SlotRange{first, first} : valueRanges[k];
    }
  return Range(std::min(first, declared.min), std::max(first, declared.max));
}

std::pair<int32_t, int32_t> Evaluator::identifierRange(int32_t process,
                                                       const expression_t& e)
{
  const type_t t = e.getSymbol().getType();
  Range r = t.is(BOOL) ? Range(0, 1) : evalRange(process, t);
  if (t.is(ARRAY) || t.is(RECORD))
    return r;
  const VarData* v = getVarData(process, e.getSymbol());
  if (v == nullptr || (v->kind != 1 && v->kind != 3))
    {
      // A function's reference parameter, bound at each call: it may name
      // any slot its type allows, and a slot that an unchecked initial
      // value left outside its range holds that value.
      if (t.is(REF) && strayValues.first <= strayValues.second)
        r = Range(std::min(r.first, strayValues.first),
                  std::max(r.second, strayValues.second));
      return r;
    }
  // A state variable, or a process's reference parameter (an alias of an
  // element keeps the kind of its array), whatever its storage: the slot
  // it names holds what that slot may hold, whatever the reference's own
  // type says.  Other locals and meta variables are checked where they
  // are declared and written.
  if (v->storage != 2 && !t.is(REF))
    return r;
  const size_t size = v->storage == 2 ? initialValues.size() : values.size();
  if (v->offset < 0 || size_t(v->offset) >= size)
    return r;
  const Range slot = slotRange(v->storage, size_t(v->offset));
  return Range(std::min(r.first, slot.first), std::max(r.second, slot.second));
}

std::vector<int32_t> Evaluator::processesNamed(int32_t process,
                                               const expression_t& s)
{
  std::vector<int32_t> out;
  if (s.empty())
    return out;
  const symbol_t inst = s.getSymbol();
  for (size_t q = 0; q < instances.size(); ++q)
    if (instances[q].instance.uid == inst
        && instances[q].instance.templ != nullptr)
      out.push_back(int32_t(q));
  if (out.size() > 1 && isStaticallyKnown(process, s))
    try
      {
        const int32_t q = evalStatic(process, s).get();
        if (std::find(out.begin(), out.end(), q) != out.end())
          out.assign(1, q);
      }
    catch (const std::exception&)
      {
        // Evaluated where it is read, it fails there: any of them here.
      }
  return out;
}

std::pair<int32_t, int32_t> Evaluator::memberRange(int32_t process,
                                                   const expression_t& e)
{
  const int32_t field = e.getIndex();
  int32_t lo = int_max, hi = int_min;
  for (int32_t q: processesNamed(process, e[0]))
    {
      const frame_t frame = instances[size_t(q)].instance.templ->frame;
      if (field < 0 || uint32_t(field) >= frame.getSize())
        continue;
      const symbol_t member = frame[uint32_t(field)];
      const Range r = member.getType().is(LOCATION)
                        ? Range(0, 1)
                        : getRange(q, expression_t::createIdentifier(member));
      lo = std::min(lo, r.first);
      hi = std::max(hi, r.second);
    }
  return lo > hi ? every_value : Range(lo, hi);
}

void Evaluator::computeStrayValues()
{
  int64_t lo = int_max, hi = int_min;
  auto stray = [&](int32_t v, const SlotRange& r) {
    if (v < r.min || v > r.max)
      {
        lo = std::min<int64_t>(lo, v);
        hi = std::max<int64_t>(hi, v);
      }
  };
  for (size_t k = 0; k < initialValues.size() && k < slotRanges.size(); ++k)
    stray(initialValues[k], slotRanges[k]);
  for (size_t k = 0; k < values.size() && k < valueRanges.size(); ++k)
    stray(values[k], valueRanges[k]);
  strayValues = Range(int32_t(lo), int32_t(hi));
}

bool Evaluator::elementSlots(int32_t process, const expression_t& e,
                             const VarData*& var, std::vector<int32_t>& starts,
                             int32_t& width)
{
  int32_t owner = process;
  return elementSlots(process, e, var, starts, width, owner);
}

bool Evaluator::elementSlots(int32_t process, const expression_t& e,
                             const VarData*& var, std::vector<int32_t>& starts,
                             int32_t& width, int32_t& owner)
{
  const kind_t kind = e.getKind();
  if (kind == IDENTIFIER
      || (kind == DOT && e.getSize() == 1 && e[0].getType().is(PROCESS)))
    {
      owner = process;
      if (kind == DOT)
        {
          // A process's own array or record, read through the process:
          // its type is read in that process's scope.
          const std::vector<int32_t> named = processesNamed(process, e[0]);
          const int32_t field = e.getIndex();
          if (named.size() != 1)
            return false;
          owner = named[0];
          const frame_t frame = instances[size_t(owner)].instance.templ->frame;
          if (field < 0 || uint32_t(field) >= frame.getSize())
            return false;
          var = getVarData(owner, frame[uint32_t(field)]);
        }
      else
        var = getVarData(process, e.getSymbol());
      if (var == nullptr || var->kind != 3 || var->count < 1 || var->storage < 0
          || var->storage > 2)
        return false;
      const size_t size
        = var->storage == 2 ? initialValues.size() : values.size();
      if (int64_t(var->offset) < 0
          || int64_t(var->offset) + var->count > int64_t(size))
        return false;
      starts.assign(1, var->offset);
      width = var->count;
      return true;
    }
  if (kind == DOT && e.getSize() == 1)
    {
      const type_t record = e[0].getType();
      if (!record.is(RECORD)
          || !elementSlots(process, e[0], var, starts, width, owner))
        return false;
      const int32_t field = e.getIndex();
      const int32_t offset = getRecordElementIndex(owner, record, field);
      const int32_t count = getElementCount(owner, record.getSub(field));
      if (offset < 0 || int64_t(offset) + count > width)
        return false;
      for (int32_t& s: starts)
        s += offset;
      width = count;
      return true;
    }
  if (kind != ARRAY || e.getSize() != 2)
    return false;
  const type_t array = e[0].getType();
  if (!array.is(ARRAY)
      || !elementSlots(process, e[0], var, starts, width, owner))
    return false;
  // Indices count from the low end of the size's range; one outside the
  // array makes an error state, no value.  The subscript is read in the
  // expression's own scope.
  const std::pair<int32_t, int32_t> size
    = evalRange(owner, array.getArraySize());
  const int64_t length = int64_t(size.second) - size.first + 1;
  const int32_t n = getElementCount(owner, array.getSub());
  if (length <= 0 || n < 1 || length * n > width)
    return false;
  std::pair<int32_t, int32_t> index;
  if (isStaticallyKnown(process, e[1]))
    {
      const int32_t v = evalStatic(process, e[1]).get();
      index = std::make_pair(v, v);
    }
  else
    index = getRange(process, e[1]);
  const int64_t first = std::max<int64_t>(int64_t(index.first) - size.first, 0);
  const int64_t last
    = std::min<int64_t>(int64_t(index.second) - size.first, length - 1);
  if (first > last
      || int64_t(starts.size()) * (last - first + 1) > max_range_slots)
    return false;
  std::vector<int32_t> parts;
  parts.reserve(starts.size() * size_t(last - first + 1));
  for (int32_t s: starts)
    for (int64_t k = first; k <= last; ++k)
      parts.push_back(int32_t(s + k * n));
  starts.swap(parts);
  width = n;
  return true;
}

std::pair<int32_t, int32_t> Evaluator::rangeOrAll(int32_t process,
                                                  const expression_t& e)
{
  try
    {
      return getRange(process, e);
    }
  catch (const std::exception&)
    {
      // A range that reads a function's parameters or fails to evaluate
      // here: any value.  Compiling the expression reports a fault.
      return std::make_pair(int_min, int_max);
    }
}

bool Evaluator::clockCandidates(int32_t process, const expression_t& e,
                                std::vector<int32_t>& out,
                                const ClockRefs* refs)
{
  out.clear();
  if (refs != nullptr)
    {
      // Inside a function: a reference parameter names what its argument
      // may name, and its subscripts elements of that; anything that
      // cannot be worked out names every clock.
      try
        {
          if (!refElements(process, e, *refs, out))
            clockCandidates(process, e, out, nullptr);
        }
      catch (const std::exception&)
        {
          out.clear();
          for (int32_t k = 0; k < clockCount(); ++k)
            out.push_back(k);
        }
      return false;
    }
  if (isStaticallyKnown(process, e))
    {
      EvalValue v = evalStatic(process, e);
      if (v.index < 0 || v.index >= clockCount())
        throw ModelError("The clock " + e.toString() + " is out of its array");
      out.push_back(v.index);
      return true;
    }
  if (e.getKind() == INLINEIF)
    {
      // A choice between clocks: either.
      std::vector<int32_t> other;
      clockCandidates(process, e[1], out, nullptr);
      clockCandidates(process, e[2], other, nullptr);
      out.insert(out.end(), other.begin(), other.end());
      std::sort(out.begin(), out.end());
      out.erase(std::unique(out.begin(), out.end()), out.end());
      return false;
    }
  // A subscript that reads the state: every element of the array.
  expression_t base = e;
  while (base.getKind() == ARRAY)
    base = base[0];
  VarData* v = base.getKind() == IDENTIFIER
                 ? getVarData(process, base.getSymbol())
                 : nullptr;
  if (v != nullptr && v->kind == 0)
    {
      int32_t n = v->count > 0 ? v->count : 1;
      for (int32_t k = 0; k < n; ++k)
        out.push_back(v->offset + k);
      return false;
    }
  // Anything else: every clock.
  for (int32_t k = 0; k < clockCount(); ++k)
    out.push_back(k);
  return false;
}

void Evaluator::raiseBound(Bounds& bounds, int32_t clock, bool upper, int32_t c)
{
  if (clock < 0 || size_t(clock) >= bounds.size())
    return;
  int32_t& b = upper ? bounds[clock].first : bounds[clock].second;
  if (c > b)
    b = c;
}

void Evaluator::setClockLimits(int32_t process, expression_t e, Bounds& bounds)
{
  limitsOf(process, e, bounds, diagonalSite.reads);
}

void Evaluator::limitsOf(int32_t process, const expression_t& e, Bounds& bounds,
                         uint8_t reads)
{
  if (e.empty())
    return;
  const uint32_t n = e.getSize();
  const kind_t kind = e.getKind();
  // Which way round the parts are read: a negation turns them round, a
  // conjunction or disjunction keeps them, anything else may read them
  // either way.
  const uint8_t swapped = swappedReads(reads);
  if (n == 1)
    {
      limitsOf(process, e[0], bounds, kind == NOT ? swapped : 3);
      return;
    }
  if (n == 3)
    {
      limitsOf(process, e[0], bounds, 3);
      limitsOf(process, e[1], bounds, kind == INLINEIF ? reads : 3);
      limitsOf(process, e[2], bounds, kind == INLINEIF ? reads : 3);
      return;
    }
  if (n != 2)
    return;
  if (!isComparison(kind) || !(containsClock(e[0]) || containsClock(e[1])))
    {
      const uint8_t parts = kind == AND || kind == OR ? reads : 3;
      limitsOf(process, e[0], bounds, parts);
      limitsOf(process, e[1], bounds, parts);
      return;
    }
  clockConstraint(process, e, bounds, reads);
}

void Evaluator::clockConstraint(int32_t process, const expression_t& e,
                                Bounds& bounds, uint8_t reads)
{
  // L - R kind 0, that is pos - neg + I kind 0 for I the sum of the
  // integer parts with their signs.
  Terms t;
  t.add(e[0], 1);
  t.add(e[1], -1);
  if (t.pos.size() > 1 || t.neg.size() > 1)
    throw ModelError("The constraint " + e.toString()
                     + " relates more than two clocks");
  if (t.pos.empty() && t.neg.empty())
    return;
  // The ends of I's range.
  int64_t lo = 0, hi = 0;
  for (auto& part: t.ints)
    {
      std::pair<int32_t, int32_t> r = getRange(process, part.first);
      lo += part.second > 0 ? int64_t(r.first) : -int64_t(r.second);
      hi += part.second > 0 ? int64_t(r.second) : -int64_t(r.first);
    }

  std::vector<int32_t> ks;
  if (!t.pos.empty() && !t.neg.empty())
    {
      // A diagonal constraint pos - neg kind -I: the difference may be
      // compared with each value of -I, so the constant is the largest
      // magnitude; its cuts hold for each value.  I takes the values the
      // variables it reads may hold where they are known, else every
      // value of its range.
      std::vector<int32_t> values;
      bool all = false;
      int32_t constant;
      if (diagonalValues(process, t.ints, values))
        {
          for (int32_t& v: values)
            v = negated(v);
          std::sort(values.begin(), values.end());
          constant = 0;
          for (int32_t v: values)
            constant = std::max(constant, magnitude(v));
        }
      else
        {
          constant = clamp32(std::max(lo < 0 ? -lo : lo, hi < 0 ? -hi : hi));
          all = -hi <= int64_t(int_min) || -lo >= int64_t(int_max)
                || hi - lo >= max_diagonal_values;
          for (int64_t c = -hi; !all && c <= -lo; ++c)
            values.push_back(int32_t(c));
        }
      std::vector<int32_t> js;
      clockCandidates(process, t.pos[0], ks);
      clockCandidates(process, t.neg[0], js);
      ks.insert(ks.end(), js.begin(), js.end());
      for (int32_t k: ks)
        {
          raiseBound(clockLimits, k, true, constant);
          raiseBound(clockLimits, k, false, constant);
        }
      const uint8_t siteReads = diagonalSite.reads;
      diagonalSite.reads = reads;
      recordDiagonal(process, e, t.pos[0], t.neg[0], values, all);
      diagonalSite.reads = siteReads;
      return;
    }
  // One clock x compared with a value v: x kind -I with x on the left,
  // -x + I kind 0, that is v = I kind' x, with x on the right.  A clock is
  // never negative, so only the largest value v can take counts.
  const bool left = !t.pos.empty();
  const int64_t top = left ? -lo : hi;
  const int32_t constant = clamp32(top < 0 ? -top : top);
  clockCandidates(process, left ? t.pos[0] : t.neg[0], ks);
  bool upper, lower;
  boundSides(e.getKind(), left, upper, lower);
  for (int32_t k: ks)
    {
      if (upper)
        raiseBound(bounds, k, true, constant);
      if (lower)
        raiseBound(bounds, k, false, constant);
    }
}

void Evaluator::setClockLimits(int32_t process, expression_t e)
{
  setClockLimits(process, e, clockLimits);
}

expression_t Evaluator::negIneq(expression_t e)
{
  kind_t k;
  switch (e.getKind())
    {
    case LT:
      k = GE;
      break;
    case GE:
      k = LT;
      break;
    case LE:
      k = GT;
      break;
    case GT:
      k = LE;
      break;
    case EQ:
      k = NEQ;
      break;
    case NEQ:
      k = EQ;
      break;
    default:
      return expression_t();
    }
  return expression_t::createBinary(k, e[0], e[1], e.getPosition(),
                                    e.getType());
}

bool Evaluator::addCut(expression_t e, int32_t process, std::vector<Cut>& list)
{
  if (e.empty() || !isComparison(e.getKind()) || e.getSize() != 2)
    return false;
  Terms t;
  t.add(e[0], 1);
  t.add(e[1], -1);
  if (t.pos.size() != 1 || t.neg.size() != 1)
    return false;
  int64_t lo = 0, hi = 0;
  for (auto& part: t.ints)
    {
      std::pair<int32_t, int32_t> r = getRange(process, part.first);
      lo += part.second > 0 ? int64_t(r.first) : -int64_t(r.second);
      hi += part.second > 0 ? int64_t(r.second) : -int64_t(r.first);
    }
  const size_t before = cuts.size();
  std::vector<int32_t> values;
  const bool all = hi - lo >= max_diagonal_values;
  for (int64_t c = -hi; !all && c <= -lo; ++c)
    values.push_back(int32_t(c));
  recordDiagonal(process, e, t.pos[0], t.neg[0], values, all);
  if (&list != &cuts)
    list.insert(list.end(), cuts.begin() + long(before), cuts.end());
  return cuts.size() > before;
}

void Evaluator::collectResets(int32_t process, template_t*, const edge_t& edge,
                              std::vector<bool>& resets)
{
  resets.resize(clockSymbols.size(), false);
  auto mark = [&](const expression_t& a) {
    if (a.empty() || a.getKind() != ASSIGN || !isClockTerm(a[0]))
      return;
    // Only a clock known before exploration counts: marking a guess would
    // cut the propagation of another clock's constants.
    if (!isStaticallyKnown(process, a[0]))
      return;
    int32_t k = evalStatic(process, a[0]).index;
    if (k >= 0 && size_t(k) < resets.size())
      resets[k] = true;
  };
  expression_t e = edge.assign;
  while (!e.empty() && e.getKind() == COMMA)
    {
      mark(e[1]);
      e = e[0];
    }
  mark(e);
}

void Evaluator::seedLocClockLimits(int32_t p)
{
  template_t* templ = instances[p].instance.templ;
  if (templ == nullptr)
    return;
  // A diagonal constraint splits the zones of the location that reads it.
  for (const state_t& s: templ->states)
    {
      Bounds b = noBounds();
      diagonalSite = DiagonalSite{p, s.locNr, 1};
      setClockLimits(p, s.invariant, b);
      locClockLimits[p][s.locNr] = b;
    }
  for (const edge_t& edge: templ->edges)
    {
      Bounds& at = locClockLimits[p][edge.src->locNr];
      if (!priorities)
        {
          diagonalSite = DiagonalSite{p, edge.src->locNr, 1};
          setClockLimits(p, edge.guard, at);
          continue;
        }
      // The priority passes take the zone where a higher edge's guard
      // fails from the lower edges: x <= c is then read as x > c, so each
      // constant bounds its clock from both sides.
      Bounds b = noBounds();
      diagonalSite = DiagonalSite{p, edge.src->locNr, 3};
      setClockLimits(p, edge.guard, b);
      for (size_t k = 0; k < b.size(); ++k)
        {
          const int32_t c = std::max(b[k].first, b[k].second);
          raiseBound(at, int32_t(k), true, c);
          raiseBound(at, int32_t(k), false, c);
        }
    }
  diagonalSite = DiagonalSite();
}

void Evaluator::appendEdgeFlows(int32_t p, std::vector<EdgeFlow>& flows)
{
  template_t* templ = instances[p].instance.templ;
  if (templ == nullptr)
    return;
  const int32_t C = clockCount();
  for (const edge_t& edge: templ->edges)
    {
      // Guards, synchronisations and invariants change nothing (the type
      // checker sees to it): the update alone moves clocks.
      UpdateEffect fx;
      edgeEffect(p, edge.assign, fx);
      EdgeFlow f;
      f.process = p;
      f.src = edge.src->locNr;
      f.dst = edge.dst->locNr;
      // A copy's check for a negative result reads the source's lower
      // bound where the edge starts.
      Bounds& at = locClockLimits[p][f.src];
      for (const auto& c: fx.checks)
        raiseBound(at, c.first, true, c.second);
      // The clocks written with one same value share a group; a clock
      // that may keep its value or take an integer has one of its own.
      f.written.reserve(fx.written.size());
      f.groupOf.reserve(fx.written.size());
      f.groups.reserve(fx.written.size());
      std::unordered_multimap<uint64_t, uint32_t> index;
      for (auto& w: fx.written)
        {
          if (w.first < 0 || w.first >= C)
            continue;
          std::vector<FlowSource>& from = w.second.from;
          const int32_t constant = w.second.constant;
          uint32_t group = uint32_t(f.groups.size());
          if (from.size() != 1 || !(from[0] == FlowSource{w.first, 0, 0}))
            {
              const uint64_t h = valueHash(from, constant);
              auto range = index.equal_range(h);
              for (auto it = range.first; it != range.second; ++it)
                if (f.groups[it->second].constant == constant
                    && f.groups[it->second].from == from)
                  group = it->second;
              if (group == f.groups.size())
                index.emplace(h, group);
            }
          if (group == f.groups.size())
            {
              f.groups.emplace_back();
              f.groups.back().from.swap(from);
              f.groups.back().constant = constant;
            }
          f.written.push_back(w.first);
          f.groupOf.push_back(group);
          f.groups[group].targets.push_back(w.first);
        }
      flows.push_back(std::move(f));
    }
}

namespace
{
  // The edges of one group's copies into a bound graph, from each target
  // (node target(t)) to each source (node source(s)) widened by the
  // source's offsets: all pairs when they are few, else through a node of
  // their own.
  template <class Target, class Source>
  void addGroupEdges(BoundGraph& g, const CopyGroup& group, Target target,
                     Source source)
  {
    const size_t T = group.targets.size(), S = group.from.size();
    if (T * S <= T + S + 1)
      {
        for (int32_t t: group.targets)
          for (const FlowSource& s: group.from)
            g.addEdge(target(t), source(s.clock), widening(s));
        return;
      }
    const uint32_t hub = g.addNode();
    for (int32_t t: group.targets)
      g.addEdge(target(t), hub, 0);
    for (const FlowSource& s: group.from)
      g.addEdge(hub, source(s.clock), widening(s));
  }

  // Whether a group copies anything (not only a clock into itself).
  bool movesClocks(const CopyGroup& g)
  {
    for (const FlowSource& s: g.from)
      if (g.targets.size() != 1 || s.clock != g.targets[0] || s.lo != 0
          || s.hi != 0)
        return true;
    return false;
  }

  // Whether a group only leaves its clock alone or sets it to an integer:
  // for the bounds, as if the edge did not write it.
  bool leavesAlone(const CopyGroup& g)
  {
    return g.targets.size() == 1 && g.from.size() == 1
           && g.from[0] == FlowSource{g.targets[0], 0, 0};
  }

  bool sameGroup(const CopyGroup& a, const CopyGroup& b)
  {
    return a.targets == b.targets && a.from == b.from;
  }

  uint64_t groupHash(const CopyGroup& g)
  {
    uint64_t h = valueHash(g.from, -1);
    for (int32_t t: g.targets)
      h = (h ^ uint32_t(t)) * 0x100000001b3ull;
    return h;
  }
}

void Evaluator::buildCopyGraph(const std::vector<const CopyGroup*>& groups)
{
  const uint32_t C = uint32_t(clockSymbols.size());
  copyGraph = BoundGraph(C);
  copyGraphClocks = C;
  for (const CopyGroup* g: groups)
    addGroupEdges(
      copyGraph, *g, [](int32_t t) { return uint32_t(t); },
      [](int32_t s) { return uint32_t(s); });
  copyGraph.finish();
}

void Evaluator::solveLocations(int32_t p,
                               const std::vector<const EdgeFlow*>& own,
                               const std::vector<const CopyGroup*>& others)
{
  // Each location is closed under the other processes' copies: over the
  // clocks, that is one graph for every location, whose components are
  // collapsed first (clocks of one component share their bounds in every
  // location).
  const uint32_t C = uint32_t(clockSymbols.size());
  BoundGraph closure(C);
  for (const CopyGroup* g: others)
    addGroupEdges(
      closure, *g, [](int32_t t) { return uint32_t(t); },
      [](int32_t s) { return uint32_t(s); });
  closure.finish();
  const std::vector<uint32_t>& comp = closure.component();
  const uint32_t M = closure.components();
  std::vector<std::tuple<uint32_t, uint32_t, int32_t>> across;
  for (uint32_t n = 0; n < closure.size(); ++n)
    closure.forEachInEdge(n, [&](uint32_t m, int32_t w) {
      if (comp[m] != comp[n])
        across.emplace_back(comp[m], comp[n], w);
    });
  std::sort(across.begin(), across.end());
  // One edge per pair of components, with the largest widening.
  size_t kept = 0;
  for (size_t k = 0; k < across.size(); ++k)
    if (kept > 0 && std::get<0>(across[kept - 1]) == std::get<0>(across[k])
        && std::get<1>(across[kept - 1]) == std::get<1>(across[k]))
      std::get<2>(across[kept - 1])
        = std::max(std::get<2>(across[kept - 1]), std::get<2>(across[k]));
    else
      across[kept++] = across[k];
  across.resize(kept);

  // The graph over (location, component): the closure in each location,
  // and the flow of every edge from its target back to its source.
  std::map<int32_t, Bounds>& locs = locClockLimits[size_t(p)];
  std::map<int32_t, uint32_t> locIndex;
  for (auto& entry: locs)
    locIndex.emplace(entry.first, uint32_t(locIndex.size()));
  const uint32_t L = uint32_t(locs.size());
  BoundGraph g(L * M);
  for (uint32_t l = 0; l < L; ++l)
    {
      for (uint32_t c = 0; c < M; ++c)
        if (closure.componentPositive(c))
          g.markPositive(l * M + c);
      for (const auto& e: across)
        g.addEdge(l * M + std::get<0>(e), l * M + std::get<1>(e),
                  std::get<2>(e));
    }
  // The edges between two locations, each pair once: a component keeps
  // its bounds from the target back to the source unless every edge of
  // the pair moves each of its clocks.  Along an edge from a location to
  // itself that adds nothing, so such an edge costs only its copies.
  std::vector<const EdgeFlow*> edges(own);
  std::stable_sort(edges.begin(), edges.end(),
                   [](const EdgeFlow* a, const EdgeFlow* b) {
                     return std::tie(a->src, a->dst) < std::tie(b->src, b->dst);
                   });
  std::vector<uint32_t> members(M, 0), count(M, 0), stamp(M, 0);
  for (uint32_t k = 0; k < C; ++k)
    ++members[comp[k]];
  uint32_t token = 0;
  std::vector<uint32_t> moved, common, both;
  std::vector<uint8_t> closed(M, 0);
  for (size_t a = 0, b = 0; a < edges.size(); a = b)
    {
      const EdgeFlow& first = *edges[a];
      const uint32_t ls = locIndex.at(first.src), ld = locIndex.at(first.dst);
      for (b = a; b < edges.size() && edges[b]->src == first.src
                  && edges[b]->dst == first.dst;
           ++b)
        for (const CopyGroup& group: edges[b]->groups)
          if (!leavesAlone(group))
            addGroupEdges(
              g, group, [&](int32_t t) { return ld * M + comp[size_t(t)]; },
              [&](int32_t s) { return ls * M + comp[size_t(s)]; });
      if (ls == ld)
        continue;
      // The components that every edge of the pair moves whole.
      for (size_t e = a; e < b; ++e)
        {
          const EdgeFlow& f = *edges[e];
          ++token;
          moved.clear();
          for (size_t w = 0; w < f.written.size(); ++w)
            {
              if (leavesAlone(f.groups[f.groupOf[w]]))
                continue;
              const uint32_t c = comp[size_t(f.written[w])];
              if (stamp[c] != token)
                {
                  stamp[c] = token;
                  count[c] = 0;
                }
              if (++count[c] == members[c])
                moved.push_back(c);
            }
          std::sort(moved.begin(), moved.end());
          if (e == a)
            common.swap(moved);
          else
            {
              both.clear();
              std::set_intersection(common.begin(), common.end(), moved.begin(),
                                    moved.end(), std::back_inserter(both));
              common.swap(both);
            }
          if (common.empty())
            break;
        }
      for (uint32_t c: common)
        closed[c] = 1;
      for (uint32_t c = 0; c < M; ++c)
        if (!closed[c])
          g.addEdge(ld * M + c, ls * M + c, 0);
      for (uint32_t c: common)
        closed[c] = 0;
    }
  g.finish();

  std::vector<Bound> value(g.size(), Bound(no_bound, no_bound));
  uint32_t l = 0;
  for (auto& entry: locs)
    {
      for (uint32_t k = 0; k < C; ++k)
        {
          Bound& v = value[l * M + comp[k]];
          v.first = std::max(v.first, entry.second[k].first);
          v.second = std::max(v.second, entry.second[k].second);
        }
      ++l;
    }
  g.solve(value);
  l = 0;
  for (auto& entry: locs)
    {
      for (uint32_t k = 0; k < C; ++k)
        entry.second[k] = value[l * M + comp[k]];
      ++l;
    }
}

void Evaluator::computeLocClockLimits()
{
  // Bounds travel backwards along the edges of each process, through the
  // copies of its updates and, in every location, through the copies of
  // the other processes; a copy x := y + o on a cycle raises them by |o|
  // on every round, so they have no limit but the largest bound, which
  // BoundGraph gives them at once.
  const size_t P = instances.size();
  const size_t C = clockSymbols.size();
  locClockLimits.assign(P, std::map<int32_t, Bounds>());
  cuts.clear();
  cutIndex.clear();
  cutsOfPair.clear();
  exactPairs.clear();
  cutSeeds.clear();
  cutsClosed = false;
  clockLimits.resize(C, Bound(no_bound, no_bound));
  for (size_t i = 0; i < P; ++i)
    seedLocClockLimits(static_cast<int32_t>(i));
  for (auto& perProcess: locClockLimits)
    for (auto& entry: perProcess)
      entry.second.resize(C, Bound(no_bound, no_bound));

  std::vector<EdgeFlow> flows;
  {
    Summaries memo;
    summaries = &memo;
    try
      {
        for (size_t i = 0; i < P; ++i)
          appendEdgeFlows(static_cast<int32_t>(i), flows);
      }
    catch (...)
      {
        summaries = nullptr;
        throw;
      }
    summaries = nullptr;
  }
  closeCuts(flows);

  // The edges of each process, and every group that moves clocks once,
  // with the one process that has it (-1: several).
  std::vector<std::vector<const EdgeFlow*>> flowsOf(P);
  std::vector<std::pair<const CopyGroup*, int32_t>> unique;
  std::unordered_map<uint64_t, std::vector<uint32_t>> seen;
  for (const EdgeFlow& f: flows)
    {
      flowsOf[size_t(f.process)].push_back(&f);
      for (const CopyGroup& g: f.groups)
        {
          if (!movesClocks(g))
            continue;
          std::vector<uint32_t>& bucket = seen[groupHash(g)];
          bool found = false;
          for (uint32_t u: bucket)
            if (sameGroup(*unique[u].first, g))
              {
                if (unique[u].second != f.process)
                  unique[u].second = -1;
                found = true;
                break;
              }
          if (!found)
            {
              bucket.push_back(uint32_t(unique.size()));
              unique.emplace_back(&g, f.process);
            }
        }
    }
  seen.clear();

  std::vector<const CopyGroup*> others;
  for (size_t i = 0; i < P; ++i)
    {
      others.clear();
      for (const auto& g: unique)
        if (g.second != int32_t(i))
          others.push_back(g.first);
      solveLocations(int32_t(i), flowsOf[i], others);
    }
  others.clear();
  for (const auto& g: unique)
    others.push_back(g.first);
  buildCopyGraph(others);
  closeBounds();
  buildLocBoundTable();
}

void Evaluator::closeBounds()
{
  // Clocks declared after the graph was built copy nothing.
  const size_t C = copyGraphClocks;
  std::vector<Bound> value(copyGraph.size(), Bound(no_bound, no_bound));
  auto close = [&](Bounds& b) {
    std::fill(value.begin(), value.end(), Bound(no_bound, no_bound));
    std::copy(b.begin(), b.begin() + long(std::min(C, b.size())),
              value.begin());
    copyGraph.solve(value);
    std::copy(value.begin(), value.begin() + long(std::min(C, b.size())),
              b.begin());
  };
  close(clockLimits);
  for (Bounds& row: propClockLimits)
    close(row);
}

void Evaluator::buildLocBoundTable()
{
  // The flat view used before every extrapolation: a pair without any
  // bound raises nothing, so only the others are kept.
  const size_t P = instances.size();
  locBoundTable.assign(P, std::vector<std::pair<uint32_t, uint32_t>>());
  locBounds.clear();
  size_t kept = 0;
  for (const auto& perProcess: locClockLimits)
    for (const auto& entry: perProcess)
      for (const Bound& b: entry.second)
        kept += b.first > no_bound || b.second > no_bound;
  locBounds.reserve(kept);
  for (size_t i = 0; i < P; ++i)
    {
      int32_t maxLoc = -1;
      for (auto& entry: locClockLimits[i])
        maxLoc = std::max(maxLoc, entry.first);
      locBoundTable[i].assign(size_t(maxLoc + 1), std::make_pair(0u, 0u));
      for (auto& entry: locClockLimits[i])
        {
          const uint32_t first = uint32_t(locBounds.size());
          const Bounds& v = entry.second;
          for (size_t j = 0; j < v.size(); ++j)
            if (v[j].first > no_bound || v[j].second > no_bound)
              locBounds.push_back(LocBound{uint32_t(j), v[j]});
          locBoundTable[i][entry.first]
            = std::make_pair(first, uint32_t(locBounds.size()));
        }
    }
}

void Evaluator::finalize()
{
  clocks.resize(static_cast<uint32_t>(clockSymbols.size()));
  clockLimits.resize(clockSymbols.size(), Bound(no_bound, no_bound));
  computeSlotValues();
  computeStrayValues();
  computeLocClockLimits();
}

namespace
{
  const size_t bounds_cache_entries = 4096;
}

void Evaluator::cacheLocalBounds(bool on)
{
  boundsCacheOn = on;
  boundsKeys.clear();
  boundsValues.clear();
}

void Evaluator::computeLocalBounds()
{
  if (clockSymbols.empty())
    return;
  uint16_t* key = nullptr;
  int32_t* value = nullptr;
  if (boundsCacheOn && locations.p != nullptr && cachedBounds(key, value))
    return;
  mergeLocationBounds();
  installBounds();
  if (key != nullptr)
    {
      const size_t K = locBoundTable.size() + 2;
      std::copy(locations.p, locations.p + K - 1, key);
      key[K - 1] = local_bounds ? 2 : 1;
      std::copy(clocks.lu.begin(), clocks.lu.end(), value);
    }
}

bool Evaluator::cachedBounds(uint16_t*& key, int32_t*& value)
{
  const size_t K = locBoundTable.size() + 2;
  const size_t V = clocks.lu.size();
  if (boundsKeys.empty())
    {
      boundsKeys.assign(bounds_cache_entries * K, 0);
      boundsValues.assign(bounds_cache_entries * V, 0);
    }
  uint32_t h = local_bounds ? 1u : 0u;
  for (size_t i = 0; i + 1 < K; ++i)
    h = (h ^ locations.p[i]) * 0x01000193u;
  const size_t slot = (h ^ (h >> 15)) % bounds_cache_entries;
  key = boundsKeys.data() + slot * K;
  value = boundsValues.data() + slot * V;
  const bool hit
    = key[K - 1] == (local_bounds ? 2 : 1)
      && std::memcmp(key, locations.p, (K - 1) * sizeof(uint16_t)) == 0;
  if (hit)
    std::copy(value, value + V, clocks.lu.begin());
  return hit;
}

void Evaluator::mergeLocationBounds()
{
  const size_t C = clockSymbols.size();
  scratchBounds.assign(clockLimits.begin(), clockLimits.end());
  Bounds& b = scratchBounds;
  auto raise = [](Bound& t, const Bound& v) {
    if (v.first > t.first)
      t.first = v.first;
    if (v.second > t.second)
      t.second = v.second;
  };
  const size_t P = locBoundTable.size();
  for (size_t i = 0; i < P; ++i)
    {
      uint16_t loc = locations[i];
      if (loc >= locBoundTable[i].size())
        continue;
      const std::pair<uint32_t, uint32_t> r = locBoundTable[i][loc];
      for (uint32_t k = r.first; k < r.second; ++k)
        if (locBounds[k].clock < C)
          raise(b[locBounds[k].clock], locBounds[k].bound);
    }
  if (propClockLimits.empty())
    return;
  uint16_t s = locations[P];
  if (s >= propClockLimits.size())
    return;
  const Bounds& v = propClockLimits[s];
  for (size_t j = 0; j < std::min(C, v.size()); ++j)
    raise(b[j], v[j]);
}

void Evaluator::installBounds()
{
  const Bounds& b = scratchBounds;
  for (size_t j = 0; j < clockSymbols.size(); ++j)
    {
      // Constants beyond what a zone can hold bound nothing more than the
      // largest representable one.
      int32_t up = std::min<int32_t>(b[j].first, max_clock_constant);
      int32_t low = std::min<int32_t>(b[j].second, max_clock_constant);
      int32_t k = static_cast<int32_t>(j);
      if (local_bounds)
        {
          clocks.setUpperBound(k, up);
          clocks.setLowerBound(k, low);
        }
      else
        {
          int32_t m = std::max(up, low);
          clocks.setUpperBound(k, m);
          clocks.setLowerBound(k, m);
        }
    }
}

int32_t Evaluator::largestBound() const
{
  int32_t m = 0;
  auto raise = [&m](const Bound& b) { m = std::max({m, b.first, b.second}); };
  for (const Bound& b: clockLimits)
    raise(b);
  for (const LocBound& b: locBounds)
    raise(b.bound);
  for (const Bounds& v: propClockLimits)
    for (const Bound& b: v)
      raise(b);
  // installBounds caps every bound there.
  return std::min<int32_t>(m, max_clock_constant);
}

void Evaluator::extrapolate()
{
  computeLocalBounds();
  // The bounds no longer change once they are cached.
  if (boundsCacheOn && !clocks.boundsVouched())
    clocks.vouchBounds(largestBound(), !cuts.empty());
  clocks.extrapolate();
}

void Evaluator::print_LU_bundeds(std::ostream& out)
{
  computeLocalBounds();
  clocks.print_LU(out);
}
