// The walk of updates and function bodies for the clock bounds: which
// clocks an update may write and where their values come from, each
// function body summarised for the shape of its reference parameters'
// bindings, callees before callers.
#include <algorithm>
#include <stdexcept>
#include <unordered_map>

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
    // Example: a value read at the clock plus -5 needs the clock checked against 5. A lower bound
    // of int_min has no limit, so it asks for int_max rather than negating int_min, which would
    // overflow.
    return low == int_min ? int_max : clamp32(-int64_t(low));
  }
}

// Effects.

void Evaluator::UpdateEffect::merge(Value& into, const Value& v, int32_t lo,
                                    int32_t hi)
{
  // Each source of v is moved by the offsets lo and hi and folded into into.from. That list must
  // stay sorted by clock for lower_bound to find a match. A clock already present widens its
  // bounds to cover both, so each clock appears at most once.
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
  // A negative constant means v carries no integer part. Otherwise the integer is raised by the
  // offsets, and into keeps the larger of the two constants.
  if (v.constant >= 0)
    into.constant = std::max(
      into.constant,
      clamp32(int64_t(v.constant) + widening(FlowSource{0, lo, hi})));
}

// Keeps, per clock, the largest constant it must be compared with. Zero or negative demands are
// dropped, so a clock that needs no check never gets an entry.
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
      // When the write is not sure, the old value may survive, so the constant is joined onto the
      // current value instead of replacing it.
      Value v = surely ? Value() : current(k);
      v.constant = std::max(v.constant, m);
      written[k] = v;
    }
}

void Evaluator::UpdateEffect::copy(const std::vector<int32_t>& targets,
                                   bool surely,
                                   const std::vector<FlowSource>& sources)
{
  // The moved value is built from every source before any target is written. An assignment whose
  // targets are among its own sources therefore still reads the values from before it.
  Value moved;
  for (const FlowSource& s: sources)
    {
      const Value cur = current(s.clock);
      // A negative lower offset means the value read can sit below its origin clock, so each
      // origin needs its combined offset checked. For example, offsets -2 and -3 give
      // neededFor(-5) = 5.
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

// Applies a callee's summary after this effect. Clocks numbered from first upward are
// placeholders, and renamed[k - first] gives the real clock for each; lower numbers are already
// real clocks.
void Evaluator::UpdateEffect::then(const UpdateEffect& body, int32_t first,
                                   const std::vector<int32_t>& renamed)
{
  auto name
    = [&](int32_t k) { return k < first ? k : renamed[size_t(k - first)]; };
  // The body's sources and checks name the values before it, which are
  // this effect's results: every new value is found before any is
  // stored.
  for (const auto& c: body.checks)
    for (const FlowSource& t: current(name(c.first)).from)
      need(t.clock, t.lo == int_min
                      ? int_max
                      : clamp32(int64_t(c.second) - int64_t(t.lo)));
  std::vector<std::pair<int32_t, Value>> next;
  next.reserve(body.written.size());
  for (const auto& w: body.written)
    {
      Value v;
      for (const FlowSource& s: w.second.from)
        {
          const int32_t k = name(s.clock);
          // A clock this effect has already written supplies its recorded value. An unwritten
          // clock stands for itself, with offset zero and no constant.
          auto it = written.find(k);
          if (it != written.end())
            merge(v, it->second, s.lo, s.hi);
          else
            merge(v, Value{{FlowSource{k, 0, 0}}, -1}, s.lo, s.hi);
        }
      // The body's own constant is kept as it is, without the offsets of the call site.
      v.constant = std::max(v.constant, w.second.constant);
      next.emplace_back(name(w.first), std::move(v));
    }
  for (auto& n: next)
    written[n.first] = std::move(n.second);
}

// Compares each written value and check with its state from an earlier round. A bound that moved
// outward jumps to int_min or int_max, and a constant or check that grew becomes int_max, so
// values cannot creep by small steps round after round. Clocks and sources missing from before are
// left as they are.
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

const Evaluator::RefBinding*
Evaluator::elementOffsets(int32_t process, const expression_t& e,
                          const ClockRefs& refs, std::vector<int32_t>& offsets)
{
  // Follows an identifier or chain of subscripts rooted in a reference parameter. It returns that
  // parameter's binding and fills offsets with every position inside it that the expression may
  // denote. Any other expression returns null.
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
  const RefBinding* binding = elementOffsets(process, e[0], refs, offsets);
  if (binding == nullptr)
    return nullptr;
  // An element of the array: its size of elements times the index, each
  // index when the subscript cannot be known before exploration.
  const int32_t stride = getElementCount(process, e.getType());
  // Offsets count from the first index of the range: for a parameter indexed from 1, subscript 3
  // gives index 2. A known index outside the range yields no offsets at all, while an unknown one
  // yields every index from 0 to the size minus one.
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
  // Every offset of the outer expression is combined with every index, scaled by the stride.
  for (int32_t o: offsets)
    for (int32_t i: index)
      out.push_back(o + i * stride);
  offsets.swap(out);
  return binding;
}

bool Evaluator::refElements(int32_t process, const expression_t& e,
                            const ClockRefs& refs, std::vector<int32_t>& out)
{
  std::vector<int32_t> offsets;
  const RefBinding* b = elementOffsets(process, e, refs, offsets);
  if (b == nullptr)
    return false;
  // ids holds one chunk of n ids for each candidate the parameter may be bound to. Each offset
  // picks its id in every chunk, skipping -1 and any offset beyond the chunk. The function returns
  // false only when the expression does not go through a reference parameter.
  const size_t n = size_t(std::max(b->elements, 1));
  for (size_t c = 0; c + n <= b->ids.size(); c += n)
    for (int32_t o: offsets)
      if (o >= 0 && size_t(o) < n && b->ids[c + size_t(o)] >= 0)
        out.push_back(b->ids[c + size_t(o)]);
  // Several chunks may name the same clock, hence the sort and the removal of duplicates.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

// Builds the binding that a callee's reference parameter of `elements` elements receives. There is
// one chunk of `elements` ids per possible start, with -1 wherever the argument runs past the
// clocks it can reach.
void Evaluator::refArgument(int32_t process, const expression_t& arg,
                            const ClockRefs& refs, int32_t elements,
                            RefBinding& out)
{
  out.elements = elements;
  out.ids.clear();
  std::vector<int32_t> bases;
  try
    {
      std::vector<int32_t> offsets;
      if (const RefBinding* b = elementOffsets(process, arg, refs, offsets))
        {
          // The caller's own parameter, or a part of it: the clocks it
          // names there, element by element.
          const size_t n = size_t(std::max(b->elements, 1));
          for (size_t c = 0; c + n <= b->ids.size(); c += n)
            for (int32_t o: offsets)
              for (int32_t e = 0; e < elements; ++e)
                {
                  // Example: with n = 4, offset 2 and elements 3, the chunk copies ids 2 and 3 and
                  // then gets -1.
                  const int64_t at = int64_t(o) + e;
                  out.ids.push_back(
                    at >= 0 && at < int64_t(n) ? b->ids[c + size_t(at)] : -1);
                }
          return;
        }
      clockCandidates(process, arg, bases, nullptr);
    }
  catch (const std::exception&)
    {
      // Anything that cannot be worked out names every clock.
      bases.clear();
      for (int32_t k = 0; k < clockCount(); ++k)
        bases.push_back(k);
    }
  // A clock or array of the caller's scope: its elements follow its first
  // clock.
  for (int32_t b: bases)
    for (int32_t e = 0; e < elements; ++e)
      out.ids.push_back(int64_t(b) + e < clockCount() ? b + e : -1);
}

// The walk.

void Evaluator::updateEffect(int32_t process, const expression_t& e,
                             const ClockRefs& refs, bool top, bool inBody,
                             UpdateEffect& fx)
{
  if (e.empty())
    return;
  // top stays true only through comma sequences. Only assignments at the top level of an update
  // can therefore be sure, and every operand below is walked with false.
  const kind_t kind = e.getKind();
  if (kind == COMMA)
    {
      // In the order they run.
      updateEffect(process, e[0], refs, top, inBody, fx);
      updateEffect(process, e[1], refs, top, inBody, fx);
      return;
    }
  if (kind == FUNCALL)
    {
      callEffect(process, e, refs, inBody, fx);
      return;
    }
  // Only a two-operand assignment to a clock records an effect. Every other expression just has
  // its operands walked.
  if (kind == ASSIGN && e.getSize() == 2
      && getBasicType(e[0].getType()).is(CLOCK))
    {
      // The subscripts and the value are evaluated before the clock is
      // written.
      updateEffect(process, e[0], refs, false, inBody, fx);
      updateEffect(process, e[1], refs, false, inBody, fx);
      // Reference parameters only resolve inside a function body, so on an edge no refs are
      // passed.
      clockAssignEffect(process, e, inBody ? &refs : nullptr, top, fx);
      return;
    }
  for (uint32_t i = 0; i < e.getSize(); ++i)
    updateEffect(process, e[i], refs, false, inBody, fx);
}

void Evaluator::clockAssignEffect(int32_t process, const expression_t& e,
                                  const ClockRefs* refs, bool top,
                                  UpdateEffect& fx)
{
  std::vector<int32_t> targets;
  const expression_t value = e[1];
  // A value without clocks stores an integer, recorded as the magnitude of its range. A ModelError
  // in that case leaves the effect unchanged.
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
      // A write is sure only when its target is known, the assignment is at top level and there is
      // exactly one candidate target. Otherwise set keeps the old value as well.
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
  // Integer branches of a choice are stored first. Example: y = c ? x : 5 sets a constant for y,
  // and the copy of x must merge into that constant rather than start empty, so it is never sure
  // when a constant exists.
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
  // lo and hi gather the range of integer offsets added on the way from the assigned value down to
  // each clock it reads.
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
      // The side without clocks shifts the offsets. Example: x + 2, starting from offsets 0..0,
      // gives the source x with offsets 2..2.
      const int c = containsClock(e[0]) ? 0 : 1;
      const std::pair<int32_t, int32_t> r = rangeOrAll(process, e[1 - c]);
      copySources(process, e[c], refs, addLow(lo, r.first),
                  addHigh(hi, r.second), sources, constant);
      return;
    }
  else if (kind == MINUS && !containsClock(e[1]))
    {
      // Subtracting a range turns it round. Example: x - (1..3), starting from 0..0, gives offsets
      // -3..-1.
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
  // Each candidate clock becomes a source carrying the offsets gathered so far. For an expression
  // of no recognised shape, the candidates are all clocks.
  for (int32_t k: ks)
    sources.push_back(FlowSource{k, lo, hi});
}

void Evaluator::callEffect(int32_t process, const expression_t& call,
                           const ClockRefs& refs, bool inBody, UpdateEffect& fx)
{
  // The arguments are evaluated before the body runs.
  for (uint32_t i = 1; i < call.getSize(); ++i)
    updateEffect(process, call[i], refs, false, inBody, fx);
  // Only a call that names a function directly, and whose body is present, applies a summary.
  // Other calls affect clocks only through their arguments.
  if (call.getSize() < 1 || call[0].getKind() != IDENTIFIER)
    return;
  FuncData* fd = getFuncData(process, call[0].getSymbol());
  if (fd == nullptr || fd->function == nullptr || fd->function->body == nullptr)
    return;
  Summaries& memo = *summaries;
  const uint32_t g = memo.genericOf(*this, fd->function, process);
  // Until the generic summary is done, the call adds nothing. It is queued on pending, and the
  // walk that reached it has to be repeated.
  if (!memo.entries[g].done)
    {
      memo.pending.push_back(g);
      return;
    }
  // The clocks each reference parameter names here, in the numbers of
  // the summaries: a clock that the function names itself keeps its
  // number, the others are renamed in the order they come.
  const int32_t C = clockCount();
  std::vector<int32_t> key, renamed;
  std::unordered_map<int32_t, int32_t> fresh;
  RefBinding arg;
  memo.forEachClockRef(
    *this, fd->function, process,
    [&](uint32_t i, const symbol_t&, int32_t elements) {
      if (i + 1 < call.getSize())
        refArgument(process, call[i + 1], refs, elements, arg);
      else
        arg.ids.clear();
      // The key holds, per parameter, the number of candidate chunks, the element count, then the
      // ids. A missing argument gives zero chunks. Example: with C = 10 and named {2}, ids {2, 5,
      // 7, 5} become {2, 10, 11, 10} with renamed {5, 7}, so calls binding clocks the body never
      // names itself share one summary.
      key.push_back(int32_t(arg.ids.size() / size_t(elements)));
      key.push_back(elements);
      const std::vector<int32_t>& named = memo.entries[g].named;
      for (int32_t id: arg.ids)
        if (id < 0
            || (id < C && std::binary_search(named.begin(), named.end(), id)))
          key.push_back(id);
        else
          {
            auto at = fresh.emplace(id, C + int32_t(renamed.size()));
            if (at.second)
              renamed.push_back(id);
            key.push_back(at.first->second);
          }
    });
  const uint32_t s = memo.entry(fd->function, process, std::move(key));
  if (!memo.entries[s].done)
    {
      memo.pending.push_back(s);
      return;
    }
  // then maps the placeholders from C upward back to the caller's clocks through renamed.
  fx.then(memo.entries[s].effect, C, renamed);
}

void Evaluator::summariseOnce(uint32_t n)
{
  Summaries& memo = *summaries;
  function_t* fn = memo.entries[n].function;
  const int32_t process = memo.entries[n].process;
  ++memo.entries[n].walks;
  // The parameters name the clocks of the key.
  ClockRefs inner;
  {
    // Reads the key in the layout callEffect built, parameter by parameter in the same order: a
    // candidate count, the element count, then count times elements ids.
    const std::vector<int32_t>& key = memo.entries[n].key;
    size_t at = 0;
    memo.forEachClockRef(
      *this, fn, process, [&](uint32_t, const symbol_t& param, int32_t) {
        RefBinding& b = inner[param];
        const size_t candidates = size_t(key[at]);
        b.elements = key[at + 1];
        at += 2;
        const size_t size = candidates * size_t(b.elements);
        b.ids.assign(key.begin() + long(at), key.begin() + long(at + size));
        at += size;
      });
  }
  // Clearing pending here means that, after the walk, it lists exactly the summaries this body
  // still lacks. If any remain, the entry stays not done and its effect is discarded.
  memo.pending.clear();
  UpdateEffect body;
  for (const variable_t& v: fn->variables)
    updateEffect(process, v.expr, inner, false, true, body);
  statementEffect(process, fn->body, inner, body);
  if (!memo.pending.empty())
    return;
  Summaries::Entry& e = memo.entries[n];
  e.effect = std::move(body);
  e.done = true;
  // Only the generic entry of a function and process records the clocks it names itself.
  // callEffect searches that list with binary_search, hence the sort and the removal of
  // duplicates.
  if (memo.generic.at(std::make_pair(fn, process)) != n)
    return;
  const int32_t C = clockCount();
  auto name = [&](int32_t k) {
    if (k < C)
      e.named.push_back(k);
  };
  for (const auto& w: e.effect.written)
    {
      name(w.first);
      for (const FlowSource& s: w.second.from)
        name(s.clock);
    }
  for (const auto& c: e.effect.checks)
    name(c.first);
  std::sort(e.named.begin(), e.named.end());
  e.named.erase(std::unique(e.named.begin(), e.named.end()), e.named.end());
}

void Evaluator::summarise(std::vector<uint32_t>& stack)
{
  Summaries& memo = *summaries;
  // The stack is worked from the top. An entry that is not done gets walked, and the summaries it
  // lacks are pushed above it, so they finish before it comes up again. Done entries are popped. A
  // function that reaches itself never becomes done, so its walk count reaches the limit.
  while (!stack.empty())
    {
      const uint32_t n = stack.back();
      if (memo.entries[n].done)
        {
          stack.pop_back();
          continue;
        }
      // A body is walked once to find the summaries it applies, once
      // more to find those that the generic summaries found meanwhile
      // select, and once to be done: a summary that needs a fourth walk
      // waits for itself.
      if (memo.entries[n].walks >= 3)
        throw ModelError("The function "
                         + memo.entries[n].function->uid.getName()
                         + " calls itself");
      summariseOnce(n);
      if (!memo.entries[n].done)
        stack.insert(stack.end(), memo.pending.begin(), memo.pending.end());
    }
}

void Evaluator::edgeEffect(int32_t process, const expression_t& update,
                           UpdateEffect& fx)
{
  // A caller may already have installed shared summaries. Otherwise a local set lives for this
  // call only, and summaries is restored on every exit, including by exception.
  Summaries local;
  Summaries* outer = summaries;
  if (outer == nullptr)
    summaries = &local;
  Summaries& memo = *summaries;
  const ClockRefs none;
  try
    {
      // As for a body: three walks at most.
      for (int walk = 0;; ++walk)
        {
          // Each walk starts from an empty effect, so a walk that met missing summaries leaves no
          // partial result behind.
          fx = UpdateEffect();
          memo.pending.clear();
          updateEffect(process, update, none, true, false, fx);
          if (memo.pending.empty())
            break;
          if (walk == 2)
            throw std::logic_error("a summary of an update is missing");
          std::vector<uint32_t> stack(memo.pending);
          summarise(stack);
        }
    }
  catch (...)
    {
      summaries = outer;
      throw;
    }
  summaries = outer;
}

void Evaluator::statementEffect(int32_t process, Statement* s,
                                const ClockRefs& refs, UpdateEffect& fx)
{
  if (s == nullptr)
    return;
  const size_t settled = clockSymbols.size() + 1;
  auto expr = [&](const expression_t& e) {
    updateEffect(process, e, refs, false, true, fx);
  };
  auto stat = [&](Statement* t) { statementEffect(process, t, refs, fx); };
  // The statements that function bodies cannot run (switch statements
  // are blocks) do nothing to clocks.
  if (dynamic_cast<SwitchStatement*>(s) || dynamic_cast<CaseStatement*>(s)
      || dynamic_cast<DefaultStatement*>(s))
    return;
  if (auto* x = dynamic_cast<ExprStatement*>(s))
    expr(x->expr);
  else if (auto* x = dynamic_cast<ForStatement*>(s))
    {
      // The initialiser is walked once. Only the condition, body and step are repeated under
      // untilStable.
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
      // The body runs before the condition is first tested.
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
      // The branches are walked in sequence, so the false branch sees the true branch's writes
      // only as possible values. The result therefore covers whichever branch runs.
      stat(x->trueStat);
      stat(x->falseStat);
    }
  else if (auto* x = dynamic_cast<ReturnStatement*>(s))
    expr(x->value);
}
