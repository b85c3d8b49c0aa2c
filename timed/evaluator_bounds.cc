// Clock bounds: the constants every clock is compared with, per location
// and for all locations, their backward propagation along the edges, the
// diagonal constraints (cuts), and the bounds installed before every
// extrapolation.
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
      return std::make_pair(wrap(int64_t(a.first) + b.first),
                            wrap(int64_t(a.second) + b.second));
    case MINUS:
      a = getRange(process, e[0]);
      b = getRange(process, e[1]);
      return std::make_pair(wrap(int64_t(a.first) - b.second),
                            wrap(int64_t(a.second) - b.first));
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

void Evaluator::clockCandidates(int32_t process, const expression_t& e,
                                std::vector<int32_t>& out)
{
  out.clear();
  if (isStaticallyKnown(process, e))
    {
      EvalValue v = evalStatic(process, e);
      if (v.index < 0 || v.index >= clockCount())
        throw ModelError("The clock " + e.toString() + " is out of its array");
      out.push_back(v.index);
      return;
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
      return;
    }
  // Anything else: every clock.
  for (int32_t k = 0; k < clockCount(); ++k)
    out.push_back(k);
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
  // L - R kind 0, that is pos - neg kind c with c = -(the integer parts).
  Terms t;
  t.add(e[0], 1);
  t.add(e[1], -1);
  if (t.pos.size() > 1 || t.neg.size() > 1)
    throw ModelError("The constraint " + e.toString()
                     + " relates more than two clocks");
  // The largest magnitude of c: the integer parts at the ends of their
  // ranges.
  int64_t hi = 0;
  for (auto& part: t.ints)
    {
      std::pair<int32_t, int32_t> r = getRange(process, part.first);
      hi += part.second > 0 ? -static_cast<int64_t>(r.first) : r.second;
    }
  const int32_t constant = clamp32(hi < 0 ? -hi : hi);

  std::vector<int32_t> ks, js;
  if (!t.pos.empty() && !t.neg.empty())
    {
      // A diagonal constraint: a cut, and both clocks' constants for all
      // locations.
      addCut(e, process, cuts);
      clockCandidates(process, t.pos[0], ks);
      clockCandidates(process, t.neg[0], js);
      ks.insert(ks.end(), js.begin(), js.end());
      for (int32_t k: ks)
        {
          raiseBound(clockLimits, k, true, constant);
          raiseBound(clockLimits, k, false, constant);
        }
      return;
    }
  const bool left = !t.pos.empty();
  clockCandidates(process, left ? t.pos[0] : t.neg[0], ks);
  bool upper, lower;
  boundSides(kind, left, upper, lower);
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

// One copy x := y + o of an edge: x's constants at the target become y's
// at the source, widened by |o|.
struct Evaluator::ClockCopy
{
  int32_t target, source, widen;
};

// The reset flags and clock copies of one edge, from the bounds of its
// target to those of its source.
struct Evaluator::EdgeFlow
{
  Bounds* src;
  const Bounds* dst;
  std::vector<bool> resets;
  std::vector<ClockCopy> copies;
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
}

void Evaluator::computeLocClockLimits()
{
  const size_t P = instances.size();
  locClockLimits.assign(P, std::map<int32_t, Bounds>());
  for (size_t i = 0; i < P; ++i)
    seedLocClockLimits(static_cast<int32_t>(i));
  std::vector<EdgeFlow> flows;
  for (size_t i = 0; i < P; ++i)
    appendEdgeFlows(static_cast<int32_t>(i), flows);

  const size_t C = clockSymbols.size();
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
  boundRounds = 0;
  bool changed = true;
  while (changed)
    {
      changed = false;
      const bool unbounded = boundRounds >= settled;
      for (EdgeFlow& f: flows)
        changed |= propagate(f, C, unbounded);
      ++boundRounds;
    }
  buildLocBoundTable();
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
    setClockLimits(p, edge.guard, locClockLimits[p][edge.src->locNr]);
}

void Evaluator::appendEdgeFlows(int32_t p, std::vector<EdgeFlow>& flows)
{
  template_t* templ = instances[p].instance.templ;
  if (templ == nullptr)
    return;
  for (const edge_t& edge: templ->edges)
    {
      EdgeFlow f;
      f.src = &locClockLimits[p][edge.src->locNr];
      f.dst = &locClockLimits[p][edge.dst->locNr];
      collectResets(p, templ, edge, f.resets);
      std::vector<expression_t> parts;
      expression_t e = edge.assign;
      while (!e.empty() && e.getKind() == COMMA)
        {
          parts.push_back(e[1]);
          e = e[0];
        }
      parts.push_back(e);
      for (const expression_t& a: parts)
        appendClockCopies(p, a, f.copies);
      flows.push_back(std::move(f));
    }
}

void Evaluator::appendClockCopies(int32_t p, const expression_t& a,
                                  std::vector<ClockCopy>& copies)
{
  if (a.empty() || a.getKind() != ASSIGN || !isClockTerm(a[0])
      || !containsClock(a[1]))
    return;
  Terms t;
  t.add(a[1], 1);
  if (t.pos.size() != 1 || !t.neg.empty())
    return;
  int64_t widen = 0;
  for (auto& part: t.ints)
    {
      std::pair<int32_t, int32_t> r = getRange(p, part.first);
      widen
        += std::max(std::abs(int64_t(r.first)), std::abs(int64_t(r.second)));
    }
  std::vector<int32_t> ks, js;
  clockCandidates(p, a[0], ks);
  clockCandidates(p, t.pos[0], js);
  for (int32_t k: ks)
    for (int32_t j: js)
      copies.push_back(ClockCopy{k, j, clamp32(widen)});
}

bool Evaluator::propagate(EdgeFlow& f, size_t C, bool unbounded)
{
  bool changed = false;
  Bounds& src = *f.src;
  const Bounds& dst = *f.dst;
  for (size_t j = 0; j < C; ++j)
    if (!f.resets[j])
      changed |= raiseTo(src[j], dst[j].first, dst[j].second, unbounded);
  for (const ClockCopy& c: f.copies)
    {
      const Bound& d = dst[c.target];
      int32_t up
        = d.first == no_bound ? no_bound : clamp32(int64_t(d.first) + c.widen);
      int32_t low = d.second == no_bound ? no_bound
                                         : clamp32(int64_t(d.second) + c.widen);
      changed |= raiseTo(src[c.source], up, low, unbounded);
    }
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
  auto raise = [&m](const Bound& b) {
    m = std::max({m, b.first, b.second});
  };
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
