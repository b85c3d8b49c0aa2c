// The values the state variables may hold, known before exploration: a
// variable keeps its initial value unless an update or a function body
// writes it, and one that is only ever given constants takes those.  The
// constants of diagonal constraints are cut at these values only.
//
// Why this is all a variable may hold.  Only assignments, increments and
// decrements write a variable, in edge updates and in function bodies
// (guards, invariants and propositions have no side effects), through its
// name, a reference parameter of a process (an alias of its argument's
// storage) or a reference parameter of a function.  The walk sees every
// update and every function body of every process; a write through a
// function's reference parameter reaches only what the caller passed,
// and every argument passed to a reference parameter, at every call, is
// taken as written with any value.  An element written at an index not
// known before exploration may be any element: every slot of the variable
// takes the value.
#include <algorithm>
#include <set>

#include "timed/evaluator_code.hh"

using namespace rovozo;
using namespace NTA;
using namespace NTA::Constants;

namespace
{
  // More assigned constants than this, or more values of a diagonal's
  // constant, and only the declared range is used.
  const size_t max_slot_values = 64;
  // How many combinations of slot values a diagonal's constant is
  // evaluated on at most.
  const size_t max_combinations = 4096;

  bool writes(kind_t k)
  {
    return k == ASSIGN || (k >= ASSPLUS && k <= ASSRSHIFT)
           || k == POSTINCREMENT || k == PREINCREMENT || k == POSTDECREMENT
           || k == PREDECREMENT;
  }
}

void Evaluator::computeSlotValues()
{
  const size_t S = initialValues.size();
  slotValues.assign(S, std::vector<int32_t>());
  slotAnyValue.assign(S, 0);
  for (size_t s = 0; s < S; ++s)
    slotValues[s].push_back(initialValues[s]);
  for (const auto& f: funcs)
    {
      function_t* fn = f.second.function;
      if (fn == nullptr)
        continue;
      for (const variable_t& v: fn->variables)
        slotWrites(f.first.second, v.expr);
      statementWrites(f.first.second, fn->body);
    }
  for (size_t p = 0; p < instances.size(); ++p)
    {
      template_t* templ = instances[p].instance.templ;
      if (templ == nullptr)
        continue;
      for (const edge_t& edge: templ->edges)
        {
          slotWrites(int32_t(p), edge.guard);
          slotWrites(int32_t(p), edge.sync);
          slotWrites(int32_t(p), edge.assign);
        }
    }
  for (size_t s = 0; s < S; ++s)
    {
      std::vector<int32_t>& v = slotValues[s];
      std::sort(v.begin(), v.end());
      v.erase(std::unique(v.begin(), v.end()), v.end());
      if (v.size() > max_slot_values)
        slotAnyValue[s] = 1;
      if (slotAnyValue[s])
        v.clear();
    }
}

void Evaluator::slotWrites(int32_t process, const expression_t& e)
{
  if (e.empty())
    return;
  const kind_t k = e.getKind();
  if (writes(k) && e.getSize() >= 1)
    {
      bool known = false;
      int32_t value = 0;
      if (k == ASSIGN && e.getSize() == 2 && isStaticallyKnown(process, e[1]))
        try
          {
            const EvalValue v = evalStatic(process, e[1]);
            known = !e[0].getType().is(ARRAY) && !e[0].getType().is(RECORD);
            value = v.get();
          }
        catch (const std::exception&)
          {
            // The value fails where it is evaluated: it is taken as any.
            known = false;
          }
      markWritten(process, e[0], known ? &value : nullptr);
    }
  if (k == FUNCALL && e.getSize() >= 1 && e[0].getKind() == IDENTIFIER)
    {
      // What the callee writes through a reference parameter is its
      // argument: any value.
      FuncData* fd = getFuncData(process, e[0].getSymbol());
      if (fd != nullptr && fd->function != nullptr
          && fd->function->body != nullptr)
        {
          const frame_t frame = fd->function->body->frame;
          for (uint32_t i = 1; i < e.getSize() && i - 1 < frame.getSize(); ++i)
            if (frame[i - 1].getType().is(REF))
              markWritten(process, e[i], nullptr);
        }
    }
  for (uint32_t i = 0; i < e.getSize(); ++i)
    slotWrites(process, e[i]);
}

void Evaluator::statementWrites(int32_t process, Statement* s)
{
  if (s == nullptr)
    return;
  if (auto* x = dynamic_cast<ExprStatement*>(s))
    slotWrites(process, x->expr);
  else if (auto* x = dynamic_cast<ForStatement*>(s))
    {
      slotWrites(process, x->init);
      slotWrites(process, x->cond);
      slotWrites(process, x->step);
      statementWrites(process, x->stat);
    }
  else if (auto* x = dynamic_cast<IterationStatement*>(s))
    statementWrites(process, x->stat);
  else if (auto* x = dynamic_cast<WhileStatement*>(s))
    {
      slotWrites(process, x->cond);
      statementWrites(process, x->stat);
    }
  else if (auto* x = dynamic_cast<DoWhileStatement*>(s))
    {
      statementWrites(process, x->stat);
      slotWrites(process, x->cond);
    }
  else if (auto* x = dynamic_cast<BlockStatement*>(s))
    for (Statement* sub: *x)
      statementWrites(process, sub);
  else if (auto* x = dynamic_cast<IfStatement*>(s))
    {
      slotWrites(process, x->cond);
      statementWrites(process, x->trueStat);
      statementWrites(process, x->falseStat);
    }
  else if (auto* x = dynamic_cast<ReturnStatement*>(s))
    slotWrites(process, x->value);
  else if (auto* x = dynamic_cast<AssertStatement*>(s))
    slotWrites(process, x->expr);
}

void Evaluator::markWritten(int32_t process, const expression_t& target,
                            const int32_t* value)
{
  // A local variable or a parameter of a function (its callers' arguments
  // are marked at the calls), a select variable: no slot.
  const VarData* v = getVarData(process, target);
  if (v == nullptr || v->storage != 2 || (v->kind != 1 && v->kind != 3))
    return;
  int64_t first = v->offset, n = v->count > 0 ? v->count : 1;
  // An element or field at subscripts known before exploration: its slots
  // alone.
  bool known = true;
  for (expression_t e = target; known && e.getKind() != IDENTIFIER; e = e[0])
    known = (e.getKind() == DOT
             || (e.getKind() == ARRAY && isStaticallyKnown(process, e[1])))
            && e.getSize() >= 1;
  if (known && target.getKind() != IDENTIFIER)
    try
      {
        const EvalValue r = evalStatic(process, target);
        if (r.isReference && r.base == initialValues.data())
          {
            first = r.index;
            n = r.count > 0 ? r.count : 1;
          }
      }
    catch (const std::exception&)
      {
        // Out of its array: the assignment fails where it runs.
        return;
      }
  for (int64_t s = first; s < first + n && s < int64_t(slotValues.size());
       ++s)
    if (value == nullptr)
      slotAnyValue[size_t(s)] = 1;
    else if (!slotAnyValue[size_t(s)])
      slotValues[size_t(s)].push_back(*value);
}

bool Evaluator::diagonalValues(
  int32_t process, const std::vector<std::pair<expression_t, int>>& parts,
  std::vector<int32_t>& out)
{
  out.clear();
  if (slotValues.size() != initialValues.size())
    return false;
  // The slots the parts read, each with the values it may hold.
  std::set<symbol_t> reads;
  for (const auto& part: parts)
    {
      if (part.first.changesAnyVariable())
        return false;
      part.first.collectPossibleReads(reads);
    }
  std::vector<size_t> slots;
  for (const symbol_t& s: reads)
    {
      const VarData* v = getVarData(process, s);
      if (v == nullptr)
        return false;
      if (v->storage == 0 && (v->kind == 1 || v->kind == 3))
        continue;
      if (v->storage != 2 || (v->kind != 1 && v->kind != 3))
        return false;
      const int64_t n = v->count > 0 ? v->count : 1;
      for (int64_t k = v->offset; k < v->offset + n; ++k)
        {
          if (size_t(k) >= slotValues.size() || slotAnyValue[size_t(k)])
            return false;
          slots.push_back(size_t(k));
        }
    }
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  size_t combinations = 1;
  for (size_t s: slots)
    {
      combinations *= slotValues[s].size();
      if (combinations > max_combinations)
        return false;
    }
  // Each combination in turn, on a copy of the initial values.
  std::vector<code_t> codes;
  try
    {
      for (const auto& part: parts)
        codes.push_back(compile(process, part.first));
    }
  catch (const std::exception&)
    {
      // Compiling the guard reports it.
      return false;
    }
  std::vector<int32_t> buffer(initialValues);
  std::vector<size_t> choice(slots.size(), 0);
  // The evaluation reads the buffer, and no location or zone, until the
  // bound state is given back, however it ends.
  struct Rebind
  {
    Evaluator& ev;
    int32_t* data;
    Locations locations;
    raw_t* zone;
    ~Rebind()
    {
      ev.data = data;
      ev.locations = locations;
      ev.clocks.dbm = zone;
    }
  } rebind{*this, data, locations, clocks.dbm};
  data = buffer.data();
  locations = Locations();
  clocks.dbm = nullptr;
  bool fits = true;
  for (size_t c = 0; c < combinations && fits; ++c)
    {
      for (size_t k = 0; k < slots.size(); ++k)
        buffer[slots[k]] = slotValues[slots[k]][choice[k]];
      try
        {
          int64_t sum = 0;
          for (size_t k = 0; k < parts.size(); ++k)
            sum += parts[k].second * int64_t(intNode(codes[k]));
          if (sum < int_min || sum > int_max)
            fits = false;
          else
            out.push_back(int32_t(sum));
        }
      catch (const EvalError&)
        {
          // No value here: the guard is an error in such a state.
        }
      for (size_t k = 0; k < slots.size(); ++k)
        if (++choice[k] < slotValues[slots[k]].size())
          break;
        else
          choice[k] = 0;
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return fits && out.size() <= max_slot_values;
}
