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
//   not run, so the old value flows on beside the new one.
// Diagonal constraints are decided by cuts that split zones before they
// are extrapolated, and ask two more things.  After x := d, the cut
// x - z ~ c compares the value z had at the assignment with d - c: z's
// constant in G rises to |c| + |d|.  A copy x := y + o into a clock of a
// diagonal x - z ~ c turns the difference y - z, which no cut decides,
// into the one the cut reads: y and z take the largest bound, which stops
// their extrapolation, at the copy's source, and the flow carries it back
// to where each was last reset (beyond the reset of one of them the
// difference is a value of the other, whose largest bound flows on).
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <set>

#include "timed/evaluator_code.hh"

using namespace rovozo;
using namespace NTA;
using namespace NTA::Constants;

namespace
{
  const int32_t no_bound = dbm_MINUS_INFINITY;

  int32_t clamp32(int64_t v)
  {
    return v > int_max ? int_max
                       : (v < int_min ? int_min : static_cast<int32_t>(v));
  }

  // The largest magnitude of a value in [r.first, r.second].
  int32_t magnitude(std::pair<int32_t, int32_t> r)
  {
    return clamp32(
      std::max(std::abs(int64_t(r.first)), std::abs(int64_t(r.second))));
  }

  // The range [lo, hi] of exact results, as the 32-bit values they give:
  // a result past either end wraps around to any value, so the range is
  // then every value.
  std::pair<int32_t, int32_t> fitRange(int64_t lo, int64_t hi)
  {
    if (lo < int_min || hi > int_max)
      return std::make_pair(int_min, int_max);
    return std::make_pair(int32_t(lo), int32_t(hi));
  }

  // A clock, an element of a clock array or a clock member of a process.
  bool isClockTerm(const expression_t& e)
  {
    if (e.empty())
      return false;
    kind_t k = e.getKind();
    return (k == IDENTIFIER || k == ARRAY || k == DOT)
           && Evaluator::getBasicType(e.getType()).is(CLOCK);
  }

  bool containsClock(const expression_t& e)
  {
    if (e.empty())
      return false;
    if (isClockTerm(e))
      return true;
    kind_t k = e.getKind();
    if (k == PLUS || k == MINUS)
      return containsClock(e[0]) || containsClock(e[1]);
    if (k == INLINEIF)
      return containsClock(e[1]) || containsClock(e[2]);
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

  // How many calls deep a walk of an update goes: the language has no
  // recursion, so a deeper walk is a fault of the model that compiling it
  // reports.
  const int max_call_depth = 64;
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
  return true;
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
      {
        type_t t = e.getSymbol().getType();
        if (t.is(BOOL))
          return std::make_pair(0, 1);
        return evalRange(process, t);
      }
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
    default:
      return std::make_pair(int_min, int_max);
    }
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
      // may name; anything that cannot be worked out names every clock.
      expression_t base = e;
      while (base.getKind() == ARRAY)
        base = base[0];
      auto it = base.getKind() == IDENTIFIER ? refs->find(base.getSymbol())
                                             : refs->end();
      if (it != refs->end())
        {
          out = it->second;
          return false;
        }
      try
        {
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
  if (e.empty())
    return;
  uint32_t n = e.getSize();
  if (n == 1 || n == 3)
    {
      for (uint32_t i = 0; i < n; ++i)
        setClockLimits(process, e[i], bounds);
      return;
    }
  if (n != 2)
    return;
  kind_t kind = e.getKind();
  if (!isComparison(kind) || !(containsClock(e[0]) || containsClock(e[1])))
    {
      setClockLimits(process, e[0], bounds);
      setClockLimits(process, e[1], bounds);
      return;
    }
  clockConstraint(process, e, bounds);
}

void Evaluator::clockConstraint(int32_t process, const expression_t& e,
                                Bounds& bounds)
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

  std::vector<int32_t> ks, js;
  if (!t.pos.empty() && !t.neg.empty())
    {
      // A diagonal constraint pos - neg kind -I: the difference may be
      // compared with either end, so the constant is the larger magnitude.
      const int32_t constant
        = clamp32(std::max(lo < 0 ? -lo : lo, hi < 0 ? -hi : hi));
      clockCandidates(process, t.pos[0], ks);
      clockCandidates(process, t.neg[0], js);
      addCut(e, process, cuts);
      for (int32_t k: ks)
        for (int32_t j: js)
          {
            int32_t& d = diagonals[std::minmax(k, j)];
            d = std::max(d, constant);
          }
      ks.insert(ks.end(), js.begin(), js.end());
      for (int32_t k: ks)
        {
          raiseBound(clockLimits, k, true, constant);
          raiseBound(clockLimits, k, false, constant);
        }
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
  if (e.getKind() == EQ || e.getKind() == NEQ)
    {
      bool a = addCut(expression_t::createBinary(GE, e[0], e[1],
                                                 e.getPosition(), e.getType()),
                      process, list);
      bool b = addCut(expression_t::createBinary(LE, e[0], e[1],
                                                 e.getPosition(), e.getType()),
                      process, list);
      return a || b;
    }
  expression_t n = negIneq(e);
  if (n.empty())
    return false;
  for (const Cut& c: list)
    if (e.equal(c.inequality) || e.equal(c.negation))
      return false;
  list.push_back(Cut{e, n, process});
  return true;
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

// The reset flags and clock copies of one edge, from the bounds of its
// target to those of its source: a clock not reset keeps its bounds, and
// a copy x := y + o gives y, at the source, x's bounds at the target
// widened by |o|.
struct Evaluator::EdgeFlow
{
  Bounds* src;
  const Bounds* dst;
  std::vector<bool> resets;
  std::vector<ClockCopy> copies;
};

// What an update does to the clocks, as far as their bounds tell: for
// each clock it may write, where the clock's value after it comes from.
// Clocks it does not write keep their values.
struct Evaluator::UpdateEffect
{
  struct Value
  {
    // The clocks whose values before the update, widened, the value may
    // be; sorted by clock, and holding the clock itself with 0 where the
    // update may leave it alone.
    std::vector<std::pair<int32_t, int32_t>> from;
    // The largest magnitude of an integer the clock may be set to, plus
    // the widening of the copies since; -1 for none.
    int32_t constant = -1;

    bool operator==(const Value& o) const
    {
      return from == o.from && constant == o.constant;
    }
  };
  std::map<int32_t, Value> written;

  Value current(int32_t k) const
  {
    auto it = written.find(k);
    if (it != written.end())
      return it->second;
    Value v;
    v.from.emplace_back(k, 0);
    return v;
  }

  // into := into or v, every source of v widened by `widen`.
  static void merge(Value& into, const Value& v, int32_t widen)
  {
    for (const auto& s: v.from)
      {
        const int32_t w = clamp32(int64_t(s.second) + widen);
        auto at = std::lower_bound(into.from.begin(), into.from.end(),
                                   std::make_pair(s.first, int_min));
        if (at != into.from.end() && at->first == s.first)
          at->second = std::max(at->second, w);
        else
          into.from.insert(at, std::make_pair(s.first, w));
      }
    if (v.constant >= 0)
      into.constant
        = std::max(into.constant, clamp32(int64_t(v.constant) + widen));
  }

  // One of `targets` := an integer of magnitude at most m; `surely` when
  // there is one target and the assignment runs whenever the update does.
  void set(const std::vector<int32_t>& targets, bool surely, int32_t m)
  {
    for (int32_t k: targets)
      {
        Value v = surely ? Value() : current(k);
        v.constant = std::max(v.constant, m);
        written[k] = v;
      }
  }

  // One of `targets` := one of `sources` + o, |o| <= widen.
  void copy(const std::vector<int32_t>& targets, bool surely,
            const std::vector<int32_t>& sources, int32_t widen)
  {
    Value moved;
    for (int32_t j: sources)
      merge(moved, current(j), widen);
    for (int32_t k: targets)
      {
        Value v = surely ? Value() : current(k);
        merge(v, moved, 0);
        written[k] = v;
      }
  }

  // Runs `body` (a loop's, whose assignments are never sure) until the
  // effect stops changing.  A widening that still rises after `settled`
  // rounds goes round a cycle of copies with an offset, and has no limit
  // but the largest value, which it then takes at once.
  template <class Body> void untilStable(size_t settled, Body body)
  {
    for (size_t round = 0;; ++round)
      {
        const std::map<int32_t, Value> before = written;
        body();
        if (written == before)
          return;
        if (round >= settled)
          saturate(before);
      }
  }

  void saturate(const std::map<int32_t, Value>& before)
  {
    for (auto& entry: written)
      {
        auto old = before.find(entry.first);
        if (old == before.end())
          continue;
        const Value& o = old->second;
        for (auto& s: entry.second.from)
          {
            auto at = std::lower_bound(o.from.begin(), o.from.end(),
                                       std::make_pair(s.first, int_min));
            if (at != o.from.end() && at->first == s.first
                && at->second < s.second)
              s.second = int_max;
          }
        if (o.constant >= 0 && entry.second.constant > o.constant)
          entry.second.constant = int_max;
      }
  }
};

namespace
{
  // Raises `b` to (up, low) where they are larger; true when it changed.
  // With `unbounded`, a component that rises goes to the largest bound at
  // once (see computeLocClockLimits).
  bool raiseTo(Evaluator::Bound& b, int32_t up, int32_t low, bool unbounded)
  {
    bool changed = false;
    if (up > b.first)
      {
        b.first = unbounded ? int_max : up;
        changed = true;
      }
    if (low > b.second)
      {
        b.second = unbounded ? int_max : low;
        changed = true;
      }
    return changed;
  }

  // Raises `to` to `from` widened by `widen`; true when it changed.
  bool carry(Evaluator::Bound& to, const Evaluator::Bound& from, int32_t widen,
             bool unbounded)
  {
    const int32_t up = from.first == no_bound
                         ? no_bound
                         : clamp32(int64_t(from.first) + widen);
    const int32_t low = from.second == no_bound
                          ? no_bound
                          : clamp32(int64_t(from.second) + widen);
    return raiseTo(to, up, low, unbounded);
  }

  // Each (target, source) once, with its largest widening.
  void uniqueCopies(std::vector<Evaluator::ClockCopy>& v)
  {
    typedef Evaluator::ClockCopy Copy;
    std::sort(v.begin(), v.end(), [](const Copy& a, const Copy& b) {
      return a.target != b.target   ? a.target < b.target
             : a.source != b.source ? a.source < b.source
                                    : a.widen > b.widen;
    });
    v.erase(std::unique(v.begin(), v.end(),
                        [](const Copy& a, const Copy& b) {
                          return a.target == b.target && a.source == b.source;
                        }),
            v.end());
  }

  // Closes `b` under `copies`: b[source] >= b[target] + widen for each,
  // in rounds until none changes.  A bound that still rises after as many
  // rounds as there are clocks goes round a cycle of copies with an
  // offset, and takes the largest bound at once.
  void closeUnder(Evaluator::Bounds& b,
                  const std::vector<Evaluator::ClockCopy>& copies)
  {
    const size_t C = b.size();
    bool changed = !copies.empty();
    for (size_t round = 0; changed; ++round)
      {
        changed = false;
        for (const Evaluator::ClockCopy& c: copies)
          if (size_t(c.source) < C && size_t(c.target) < C)
            changed |= carry(b[size_t(c.source)], b[size_t(c.target)], c.widen,
                             round > C);
      }
  }
}

void Evaluator::computeLocClockLimits()
{
  const size_t P = instances.size();
  const size_t C = clockSymbols.size();
  locClockLimits.assign(P, std::map<int32_t, Bounds>());
  diagonals.clear();
  clockCopies.clear();
  for (size_t i = 0; i < P; ++i)
    seedLocClockLimits(static_cast<int32_t>(i));
  // A bound travels along the edges of one process, from a (location,
  // clock) pair to another; a copy x := y + o on a cycle raises it by |o|
  // on every round, so walking it up round by round may take as many
  // rounds as the largest bound is long.  Without such a cycle every bound
  // is final once it has travelled the longest path without a cycle, at
  // most `settled` rounds; a bound that still rises after that lies on or
  // behind a widening cycle and has no limit but the largest one, which
  // it then takes at once.
  size_t settled = 0;
  for (auto& perProcess: locClockLimits)
    {
      settled = std::max(settled, perProcess.size() * C);
      for (auto& entry: perProcess)
        entry.second.resize(C, Bound(no_bound, no_bound));
    }

  std::vector<EdgeFlow> flows;
  std::vector<std::vector<ClockCopy>> copiesOf(P);
  std::vector<std::pair<int32_t, int32_t>> sets;
  for (size_t i = 0; i < P; ++i)
    {
      appendEdgeFlows(static_cast<int32_t>(i), flows, copiesOf[i], sets);
      uniqueCopies(copiesOf[i]);
      clockCopies.insert(clockCopies.end(), copiesOf[i].begin(),
                         copiesOf[i].end());
    }
  uniqueCopies(clockCopies);
  for (const auto& s: sets)
    if (s.second > 0)
      raiseDiagonalPartners(s.first, s.second);

  // Each location of a process is closed under the copies of the others.
  struct Closure
  {
    Bounds* at;
    const std::vector<ClockCopy>* copies;
  };
  std::vector<std::vector<ClockCopy>> others(P);
  std::vector<Closure> closures;
  for (size_t i = 0; i < P; ++i)
    {
      for (size_t q = 0; q < P; ++q)
        if (q != i)
          others[i].insert(others[i].end(), copiesOf[q].begin(),
                           copiesOf[q].end());
      uniqueCopies(others[i]);
      if (!others[i].empty())
        for (auto& entry: locClockLimits[i])
          closures.push_back(Closure{&entry.second, &others[i]});
    }

  boundRounds = 0;
  bool changed = true;
  while (changed)
    {
      changed = false;
      const bool unbounded = boundRounds >= settled;
      for (EdgeFlow& f: flows)
        changed |= propagate(f, C, unbounded);
      for (const Closure& c: closures)
        for (const ClockCopy& k: *c.copies)
          changed |= carry((*c.at)[size_t(k.source)], (*c.at)[size_t(k.target)],
                           k.widen, unbounded);
      ++boundRounds;
    }
  closeUnder(clockLimits, clockCopies);
  buildLocBoundTable();
}

void Evaluator::raiseDiagonalPartners(int32_t k, int32_t m)
{
  // x := d, then x - z ~ c: z's value at the assignment is compared with
  // d - c.
  for (const auto& d: diagonals)
    if (d.first.first == k || d.first.second == k)
      {
        const int32_t z = d.first.first == k ? d.first.second : d.first.first;
        const int32_t c = clamp32(int64_t(d.second) + m);
        raiseBound(clockLimits, z, true, c);
        raiseBound(clockLimits, z, false, c);
      }
}

void Evaluator::keepDifferencesExact(Bounds& at, int32_t target, int32_t source)
{
  // target := source + o, then target - z ~ c: the difference source - z
  // becomes the one the cut reads, and no cut decides it before.
  for (const auto& d: diagonals)
    {
      const std::pair<int32_t, int32_t>& pair = d.first;
      if (pair.first != target && pair.second != target)
        continue;
      const int32_t z = pair.first == target ? pair.second : pair.first;
      if (z == source)
        continue;
      at[size_t(source)] = Bound(int_max, int_max);
      at[size_t(z)] = Bound(int_max, int_max);
    }
}

void Evaluator::closeBounds()
{
  closeUnder(clockLimits, clockCopies);
  for (Bounds& row: propClockLimits)
    closeUnder(row, clockCopies);
}

void Evaluator::seedLocClockLimits(int32_t p)
{
  template_t* templ = instances[p].instance.templ;
  if (templ == nullptr)
    return;
  for (const state_t& s: templ->states)
    {
      Bounds b = noBounds();
      setClockLimits(p, s.invariant, b);
      locClockLimits[p][s.locNr] = b;
    }
  for (const edge_t& edge: templ->edges)
    {
      Bounds& at = locClockLimits[p][edge.src->locNr];
      if (!priorities)
        {
          setClockLimits(p, edge.guard, at);
          continue;
        }
      // The priority passes take the zone where a higher edge's guard
      // fails from the lower edges: x <= c is then read as x > c, so each
      // constant bounds its clock from both sides.
      Bounds b = noBounds();
      setClockLimits(p, edge.guard, b);
      for (size_t k = 0; k < b.size(); ++k)
        {
          const int32_t c = std::max(b[k].first, b[k].second);
          raiseBound(at, int32_t(k), true, c);
          raiseBound(at, int32_t(k), false, c);
        }
    }
}

void Evaluator::appendEdgeFlows(int32_t p, std::vector<EdgeFlow>& flows,
                                std::vector<ClockCopy>& copies,
                                std::vector<std::pair<int32_t, int32_t>>& sets)
{
  template_t* templ = instances[p].instance.templ;
  if (templ == nullptr)
    return;
  const size_t C = clockSymbols.size();
  const ClockRefs none;
  for (const edge_t& edge: templ->edges)
    {
      // Guards, synchronisations and invariants change nothing (the type
      // checker sees to it): the update alone moves clocks.
      UpdateEffect fx;
      updateEffect(p, edge.assign, none, true, 0, fx);
      EdgeFlow f;
      f.src = &locClockLimits[p][edge.src->locNr];
      f.dst = &locClockLimits[p][edge.dst->locNr];
      f.resets.assign(C, false);
      for (const auto& w: fx.written)
        {
          const int32_t k = w.first;
          if (k < 0 || size_t(k) >= C)
            continue;
          f.resets[size_t(k)] = true;
          for (const auto& s: w.second.from)
            {
              f.copies.push_back(ClockCopy{k, s.first, s.second});
              if (s.first == k && s.second == 0)
                continue;
              copies.push_back(ClockCopy{k, s.first, s.second});
              keepDifferencesExact(*f.src, k, s.first);
            }
          if (w.second.constant >= 0)
            sets.emplace_back(k, w.second.constant);
        }
      flows.push_back(std::move(f));
    }
}

void Evaluator::updateEffect(int32_t process, const expression_t& e,
                             const ClockRefs& refs, bool top, int depth,
                             UpdateEffect& fx)
{
  if (e.empty())
    return;
  const kind_t kind = e.getKind();
  if (kind == COMMA)
    {
      // In the order they run.
      updateEffect(process, e[0], refs, top, depth, fx);
      updateEffect(process, e[1], refs, top, depth, fx);
      return;
    }
  if (kind == FUNCALL)
    {
      callEffect(process, e, refs, depth, fx);
      return;
    }
  if (kind == ASSIGN && e.getSize() == 2
      && getBasicType(e[0].getType()).is(CLOCK))
    {
      // The subscripts and the value are evaluated before the clock is
      // written.
      updateEffect(process, e[0], refs, false, depth, fx);
      updateEffect(process, e[1], refs, false, depth, fx);
      clockAssignEffect(process, e, depth > 0 ? &refs : nullptr, top, fx);
      return;
    }
  for (uint32_t i = 0; i < e.getSize(); ++i)
    updateEffect(process, e[i], refs, false, depth, fx);
}

void Evaluator::clockAssignEffect(int32_t process, const expression_t& e,
                                  const ClockRefs* refs, bool top,
                                  UpdateEffect& fx)
{
  std::vector<int32_t> targets;
  const expression_t value = e[1];
  if (!containsClock(value))
    {
      bool known = false;
      try
        {
          known = clockCandidates(process, e[0], targets, refs);
        }
      catch (const ModelError&)
        {
          // A clock outside its array: running the assignment raises the
          // error, and sets nothing.
          return;
        }
      fx.set(targets, known && top && targets.size() == 1,
             magnitude(rangeOrAll(process, value)));
      return;
    }
  const bool known = clockCandidates(process, e[0], targets, refs);
  const bool surely = known && top && targets.size() == 1;
  std::vector<int32_t> sources;
  int64_t widen = 0;
  copySources(process, value, refs, sources, widen);
  std::sort(sources.begin(), sources.end());
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
  fx.copy(targets, surely, sources, clamp32(widen));
}

void Evaluator::copySources(int32_t process, const expression_t& e,
                            const ClockRefs* refs,
                            std::vector<int32_t>& sources, int64_t& widen)
{
  std::vector<int32_t> ks;
  const kind_t kind = e.getKind();
  if (isClockTerm(e))
    clockCandidates(process, e, ks, refs);
  else if (kind == PLUS || kind == MINUS)
    for (uint32_t i = 0; i < 2; ++i)
      {
        if (containsClock(e[i]))
          copySources(process, e[i], refs, sources, widen);
        else
          widen += magnitude(rangeOrAll(process, e[i]));
      }
  else if (kind == INLINEIF)
    {
      // Either branch: the sources of both, the larger widening.
      int64_t most = 0;
      for (uint32_t i = 1; i < 3; ++i)
        {
          int64_t w = 0;
          if (containsClock(e[i]))
            copySources(process, e[i], refs, sources, w);
          else
            w = magnitude(rangeOrAll(process, e[i]));
          most = std::max(most, w);
        }
      widen += most;
    }
  else
    for (int32_t k = 0; k < clockCount(); ++k)
      ks.push_back(k);
  sources.insert(sources.end(), ks.begin(), ks.end());
}

void Evaluator::callEffect(int32_t process, const expression_t& call,
                           const ClockRefs& refs, int depth, UpdateEffect& fx)
{
  // The arguments are evaluated before the body runs.
  for (uint32_t i = 1; i < call.getSize(); ++i)
    updateEffect(process, call[i], refs, false, depth, fx);
  if (depth >= max_call_depth || call.getSize() < 1
      || call[0].getKind() != IDENTIFIER)
    return;
  FuncData* fd = getFuncData(process, call[0].getSymbol());
  if (fd == nullptr || fd->function == nullptr || fd->function->body == nullptr)
    return;
  function_t* fn = fd->function;
  // A clock passed by reference: the parameter names what the argument
  // may name.
  ClockRefs inner;
  const frame_t frame = fn->body->frame;
  const type_t ftype = fn->uid.getType();
  const uint32_t nparams = ftype.size() > 0 ? uint32_t(ftype.size() - 1) : 0;
  for (uint32_t i = 0; i < nparams && i < frame.getSize(); ++i)
    {
      const symbol_t param = frame[i];
      if (i + 1 < call.getSize() && param.getType().is(REF)
          && getBasicType(param.getType()).is(CLOCK))
        clockCandidates(process, call[i + 1], inner[param], &refs);
    }
  for (const variable_t& v: fn->variables)
    updateEffect(process, v.expr, inner, false, depth + 1, fx);
  statementEffect(process, fn->body, inner, depth + 1, fx);
}

void Evaluator::statementEffect(int32_t process, Statement* s,
                                const ClockRefs& refs, int depth,
                                UpdateEffect& fx)
{
  if (s == nullptr)
    return;
  const size_t settled = clockSymbols.size() + 1;
  auto expr = [&](const expression_t& e) {
    updateEffect(process, e, refs, false, depth, fx);
  };
  auto stat
    = [&](Statement* t) { statementEffect(process, t, refs, depth, fx); };
  // The statements that function bodies cannot run (switch statements
  // are blocks) do nothing to clocks.
  if (dynamic_cast<SwitchStatement*>(s) || dynamic_cast<CaseStatement*>(s)
      || dynamic_cast<DefaultStatement*>(s))
    return;
  if (auto* x = dynamic_cast<ExprStatement*>(s))
    expr(x->expr);
  else if (auto* x = dynamic_cast<ForStatement*>(s))
    {
      expr(x->init);
      fx.untilStable(settled, [&] {
        expr(x->cond);
        stat(x->stat);
        expr(x->step);
      });
    }
  else if (auto* x = dynamic_cast<IterationStatement*>(s))
    fx.untilStable(settled, [&] { stat(x->stat); });
  else if (auto* x = dynamic_cast<WhileStatement*>(s))
    fx.untilStable(settled, [&] {
      expr(x->cond);
      stat(x->stat);
    });
  else if (auto* x = dynamic_cast<DoWhileStatement*>(s))
    fx.untilStable(settled, [&] {
      stat(x->stat);
      expr(x->cond);
    });
  else if (auto* x = dynamic_cast<BlockStatement*>(s))
    for (Statement* sub: *x)
      stat(sub);
  else if (auto* x = dynamic_cast<IfStatement*>(s))
    {
      // Either branch may run: their assignments are never sure.
      expr(x->cond);
      stat(x->trueStat);
      stat(x->falseStat);
    }
  else if (auto* x = dynamic_cast<ReturnStatement*>(s))
    expr(x->value);
}

bool Evaluator::propagate(EdgeFlow& f, size_t C, bool unbounded)
{
  bool changed = false;
  Bounds& src = *f.src;
  const Bounds& dst = *f.dst;
  for (size_t j = 0; j < C; ++j)
    if (!f.resets[j])
      changed |= carry(src[j], dst[j], 0, unbounded);
  for (const ClockCopy& c: f.copies)
    changed |= carry(src[size_t(c.source)], dst[size_t(c.target)], c.widen,
                     unbounded);
  return changed;
}

void Evaluator::buildLocBoundTable()
{
  // The flat view used before every extrapolation: a pair without any
  // bound raises nothing, so only the others are kept.
  const size_t P = instances.size();
  locBoundTable.assign(P, std::vector<std::pair<uint32_t, uint32_t>>());
  locBounds.clear();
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
