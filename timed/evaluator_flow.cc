// The walk of updates and function bodies for the clock bounds: which
// clocks an update may write and where their values come from, each
// function body summarised once for the clocks its reference parameters
// name.
#include <algorithm>

#include "timed/evaluator_flow.hh"

using namespace rovozo;
using namespace NTA;
using namespace NTA::Constants;

namespace
{
  // The upper constant a clock needs for the check of a copy's result:
  // the value read may be as low as the clock plus `low`.
  int32_t neededFor(int32_t low)
  {
    return low == int_min ? int_max : clamp32(-int64_t(low));
  }

  // How many calls deep the walk goes.  The language has no recursion, so
  // only a chain of this many functions, each calling the next, reaches
  // it; what lies deeper is taken as able to do anything to the clocks.
  const int max_call_depth = 1000;
}

// Effects.

void Evaluator::UpdateEffect::merge(Value& into, const Value& v, int32_t lo,
                                    int32_t hi)
{
  for (const FlowSource& s: v.from)
    {
      const FlowSource m{s.clock, addLow(s.lo, lo), addHigh(s.hi, hi)};
      auto at = std::lower_bound(
        into.from.begin(), into.from.end(), m,
        [](const FlowSource& a, const FlowSource& b) { return a.clock < b.clock; });
      if (at != into.from.end() && at->clock == m.clock)
        {
          at->lo = std::min(at->lo, m.lo);
          at->hi = std::max(at->hi, m.hi);
        }
      else
        into.from.insert(at, m);
    }
  if (v.constant >= 0)
    into.constant = std::max(
      into.constant,
      clamp32(int64_t(v.constant) + widening(FlowSource{0, lo, hi})));
}

void Evaluator::UpdateEffect::need(int32_t clock, int32_t constant)
{
  if (constant <= 0)
    return;
  int32_t& c = checks[clock];
  c = std::max(c, constant);
}

void Evaluator::UpdateEffect::set(const std::vector<int32_t>& targets,
                                  bool surely, int32_t m)
{
  for (int32_t k: targets)
    {
      Value v = surely ? Value() : current(k);
      v.constant = std::max(v.constant, m);
      written[k] = v;
    }
}

void Evaluator::UpdateEffect::copy(const std::vector<int32_t>& targets,
                                   bool surely,
                                   const std::vector<FlowSource>& sources)
{
  Value moved;
  for (const FlowSource& s: sources)
    {
      const Value cur = current(s.clock);
      if (s.lo < 0)
        for (const FlowSource& t: cur.from)
          need(t.clock, neededFor(addLow(s.lo, t.lo)));
      merge(moved, cur, s.lo, s.hi);
    }
  for (int32_t k: targets)
    {
      Value v = surely ? Value() : current(k);
      merge(v, moved, 0, 0);
      written[k] = v;
    }
}

void Evaluator::UpdateEffect::then(const UpdateEffect& body)
{
  // The body's sources and checks name the values before it, which are
  // this effect's results.
  for (const auto& c: body.checks)
    for (const FlowSource& t: current(c.first).from)
      need(t.clock, t.lo == int_min
                      ? int_max
                      : clamp32(int64_t(c.second) - int64_t(t.lo)));
  std::map<int32_t, Value> next = written;
  for (const auto& w: body.written)
    {
      Value v;
      for (const FlowSource& s: w.second.from)
        merge(v, current(s.clock), s.lo, s.hi);
      v.constant = std::max(v.constant, w.second.constant);
      next[w.first] = std::move(v);
    }
  written = std::move(next);
}

void Evaluator::UpdateEffect::anything(int32_t clocks)
{
  Value any;
  for (int32_t k = 0; k < clocks; ++k)
    any.from.push_back(FlowSource{k, int_min, int_max});
  any.constant = int_max;
  for (int32_t k = 0; k < clocks; ++k)
    {
      written[k] = any;
      need(k, int_max);
    }
}

void Evaluator::UpdateEffect::saturate(
  const std::map<int32_t, Value>& before,
  const std::map<int32_t, int32_t>& checked)
{
  for (auto& entry: written)
    {
      auto old = before.find(entry.first);
      if (old == before.end())
        continue;
      const Value& o = old->second;
      for (FlowSource& s: entry.second.from)
        {
          auto at = std::find_if(o.from.begin(), o.from.end(),
                                 [&](const FlowSource& f) {
                                   return f.clock == s.clock;
                                 });
          if (at == o.from.end())
            continue;
          if (s.lo < at->lo)
            s.lo = int_min;
          if (s.hi > at->hi)
            s.hi = int_max;
        }
      if (o.constant >= 0 && entry.second.constant > o.constant)
        entry.second.constant = int_max;
    }
  for (auto& c: checks)
    {
      auto old = checked.find(c.first);
      if (old != checked.end() && c.second > old->second)
        c.second = int_max;
    }
}

// Clocks named through reference parameters.

const std::vector<int32_t>*
Evaluator::elementOffsets(int32_t process, const expression_t& e,
                          const ClockRefs& refs, std::vector<int32_t>& offsets)
{
  if (e.getKind() == IDENTIFIER)
    {
      auto it = refs.find(e.getSymbol());
      if (it == refs.end())
        return nullptr;
      offsets.assign(1, 0);
      return &it->second;
    }
  if (e.getKind() != ARRAY)
    return nullptr;
  const std::vector<int32_t>* bases = elementOffsets(process, e[0], refs, offsets);
  if (bases == nullptr)
    return nullptr;
  // An element of the array: its size of elements times the index, each
  // index when the subscript cannot be known before exploration.
  const int32_t stride = getElementCount(process, e.getType());
  const std::pair<int32_t, int32_t> r
    = evalRange(process, e[0].getType().getArraySize());
  std::vector<int32_t> index;
  if (isStaticallyKnown(process, e[1]))
    {
      const int32_t i = evalStatic(process, e[1]).get();
      if (i >= r.first && i <= r.second)
        index.push_back(i - r.first);
    }
  else
    for (int64_t i = 0; i <= int64_t(r.second) - r.first; ++i)
      index.push_back(int32_t(i));
  std::vector<int32_t> out;
  out.reserve(offsets.size() * index.size());
  for (int32_t o: offsets)
    for (int32_t i: index)
      out.push_back(o + i * stride);
  offsets.swap(out);
  return bases;
}

bool Evaluator::refElements(int32_t process, const expression_t& e,
                            const ClockRefs& refs, std::vector<int32_t>& out)
{
  std::vector<int32_t> offsets;
  const std::vector<int32_t>* bases = elementOffsets(process, e, refs, offsets);
  if (bases == nullptr)
    return false;
  for (int32_t b: *bases)
    for (int32_t o: offsets)
      if (int64_t(b) + o < clockCount())
        out.push_back(b + o);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

// The walk.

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
  std::vector<FlowSource> sources;
  int32_t constant = -1;
  copySources(process, value, refs, 0, 0, sources, constant);
  std::sort(sources.begin(), sources.end());
  if (constant >= 0)
    fx.set(targets, surely, constant);
  fx.copy(targets, surely && constant < 0, sources);
}

void Evaluator::copySources(int32_t process, const expression_t& e,
                            const ClockRefs* refs, int32_t lo, int32_t hi,
                            std::vector<FlowSource>& sources,
                            int32_t& constant)
{
  const kind_t kind = e.getKind();
  std::vector<int32_t> ks;
  if (isClockTerm(e))
    clockCandidates(process, e, ks, refs);
  else if (!containsClock(e))
    {
      // An integer where a clock value was expected (a branch of a
      // choice): the clock is set to it.
      const std::pair<int32_t, int32_t> r = rangeOrAll(process, e);
      constant = std::max(constant, widening(FlowSource{0, addLow(lo, r.first),
                                                        addHigh(hi, r.second)}));
      return;
    }
  else if (kind == PLUS && !(containsClock(e[0]) && containsClock(e[1])))
    {
      const int c = containsClock(e[0]) ? 0 : 1;
      const std::pair<int32_t, int32_t> r = rangeOrAll(process, e[1 - c]);
      copySources(process, e[c], refs, addLow(lo, r.first),
                  addHigh(hi, r.second), sources, constant);
      return;
    }
  else if (kind == MINUS && !containsClock(e[1]))
    {
      const std::pair<int32_t, int32_t> r = rangeOrAll(process, e[1]);
      copySources(process, e[0], refs, addLow(lo, negated(r.second)),
                  addHigh(hi, negated(r.first)), sources, constant);
      return;
    }
  else if (kind == INLINEIF)
    {
      // Either branch.
      copySources(process, e[1], refs, lo, hi, sources, constant);
      copySources(process, e[2], refs, lo, hi, sources, constant);
      return;
    }
  else if (kind == PLUS || kind == MINUS)
    {
      // Clocks on both sides, or subtracted: no offset is known.
      for (uint32_t i = 0; i < 2; ++i)
        if (containsClock(e[i]))
          copySources(process, e[i], refs, int_min, int_max, sources,
                      constant);
      return;
    }
  else
    for (int32_t k = 0; k < clockCount(); ++k)
      ks.push_back(k);
  for (int32_t k: ks)
    sources.push_back(FlowSource{k, lo, hi});
}

void Evaluator::callEffect(int32_t process, const expression_t& call,
                           const ClockRefs& refs, int depth, UpdateEffect& fx)
{
  // The arguments are evaluated before the body runs.
  for (uint32_t i = 1; i < call.getSize(); ++i)
    updateEffect(process, call[i], refs, false, depth, fx);
  if (call.getSize() < 1 || call[0].getKind() != IDENTIFIER)
    return;
  FuncData* fd = getFuncData(process, call[0].getSymbol());
  if (fd == nullptr || fd->function == nullptr || fd->function->body == nullptr)
    return;
  if (depth >= max_call_depth)
    {
      fx.anything(clockCount());
      return;
    }
  function_t* fn = fd->function;
  // A clock passed by reference: the parameter names what the argument
  // may name (for an array, the first clock of each array it may be).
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
  // The body's effect is the same wherever its parameters name the same
  // clocks: computed once, then applied at each call.
  Summaries local;
  Summaries& memo = summaries != nullptr ? *summaries : local;
  Summaries::Key key(fn, process, inner);
  auto it = memo.effects.find(key);
  if (it == memo.effects.end())
    {
      UpdateEffect body;
      for (const variable_t& v: fn->variables)
        updateEffect(process, v.expr, inner, false, depth + 1, body);
      statementEffect(process, fn->body, inner, depth + 1, body);
      it = memo.effects.emplace(std::move(key), std::move(body)).first;
    }
  fx.then(it->second);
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
