// Declarations: numbering and storage of variables, constants, clocks,
// channels, processes and functions; state layout; printing.
#include "timed/evaluator_code.hh"

#include <iostream>
#include <limits>
#include <sstream>

using namespace rovozo;
using namespace NTA;
using namespace NTA::Constants;

namespace
{
  // No variable may hold more scalar values than this.
  const int64_t max_elements = int64_t(1) << 24;

  // Whether a declared type is meta.  An array hides the prefix of its
  // elements (meta int m[2] is an array of meta integers), so look through
  // the array levels down to the first type that carries it.
  bool isMetaType(type_t type)
  {
    // Each pass steps one array level down, and only while the current level is not meta and the
    // element type is known; the loop ends at the first meta level, at a non-array type, or at an
    // array whose element type is unknown, and that last type decides the result.
    while (!type.is(META) && type.is(ARRAY) && !type.getSub().unknown())
      type = type.getSub();
    return type.is(META);
  }
}

// Maps the evaluator's error codes 200 to 206 to fixed messages; any other code yields "Unknown
// error".
const char* EvalError::text(int32_t code)
{
  switch (code)
    {
    case 200:
      return "Divide by zero";
    case 201:
      return "Array index out of bounds";
    case 202:
      return "Out of range variable assignment";
    case 203:
      return "Invalid shift operation";
    case 204:
      return "Negative clock assignment";
    case 205:
      return "Invariant does not hold";
    case 206:
      return "Time deadlock";
    default:
      return "Unknown error";
    }
}

// The message comes from text(), so the returned pointer refers to a string literal and stays
// valid after the exception object is gone.
const char* EvalError::what() const noexcept
{
  return text(code);
}

// Never returns: every call ends in an EvalError exception carrying the code.
void rovozo::emitError(int32_t code)
{
  throw EvalError(code);
}

// The state starts with 2 bytes per process for locations plus 4 bytes for the property state and
// error code, rounded up to a multiple of 4. Then come 4 bytes per variable slot and a dim×dim
// block of 4-byte zone entries.
layout_t layout_t::make(uint32_t processes, uint32_t slots, uint32_t dim)
{
  // The location slots, the property state and the error code are 16 bits.
  if (processes > 0xFFFF)
    throw ModelError("The model has " + std::to_string(processes)
                     + " processes; at most 65535 fit the state layout");
  // Example: 3 processes, 5 slots, dim 2 gives (6+7)/4*4 = 12 header bytes plus 4*(5+4) = 36, so
  // 48 bytes. The sum is taken in 64 bits so that the size check below sees the true value.
  uint64_t size = (2ull * processes + 7) / 4 * 4
                  + 4ull * (slots + static_cast<uint64_t>(dim) * dim);
  // The limit keeps stateSize and the 32-bit offsets derived from it non-negative when read as
  // int32.
  if (size > 0x7FFFFFFFull)
    throw ModelError("The state of the model does not fit in memory ("
                     + std::to_string(size) + " bytes)");
  layout_t l;
  l.processes = processes;
  // For unsigned values, masking off the low two bits equals the /4*4 of the size formula, so
  // offVar is the header size. With 3 processes, 13 & ~3 = 12.
  l.offVar = (2 * processes + 7) & ~3u;
  l.slots = slots;
  l.dim = dim;
  // The zone comes right after the variable slots; with offVar 12 and 5 slots it starts at byte
  // 32.
  l.offZone = l.offVar + 4 * slots;
  l.stateSize = static_cast<uint32_t>(size);
  return l;
}

// data stays null until setData or bind supplies a state, and getValue must not be used for
// state-slot variables before then.
Evaluator::Evaluator()
  : data(nullptr),
    local_bounds(true),
    scope(nullptr),
    returnState(0),
    boundsCacheOn(false)
{
}

Evaluator::~Evaluator() {}

// Types.

type_t Evaluator::getBasicType(type_t type)
{
  // Follows the first sub-type through every array and record level. For a record, the basic type
  // is that of its first field. The loop stops early where that sub-type is unknown.
  while (type.is(ARRAY) || type.is(RECORD))
    {
      type_t sub = type.getSub(0);
      if (sub.unknown())
        break;
      type = sub;
    }
  return type;
}

// A type without both bounds is taken as the full int32 range. Otherwise both bound expressions
// are evaluated statically in the context of the given process.
std::pair<int32_t, int32_t> Evaluator::evalRange(int32_t process, type_t type)
{
  std::pair<expression_t, expression_t> r = type.getRange();
  if (r.first.empty() || r.second.empty())
    return std::make_pair(int_min, int_max);
  int32_t hi = evalStatic(process, r.second).get();
  int32_t lo = evalStatic(process, r.first).get();
  return std::make_pair(lo, hi);
}

// Counts the scalar values a variable of this type occupies once flattened: a scalar counts 1, an
// array counts its size times its element count, and a record counts the sum over its fields.
// Example: an array of 4 records each holding int[3] and bool counts 4*(3+1) = 16.
int32_t Evaluator::getElementCount(int32_t process, type_t type)
{
  int64_t n = 1;
  if (type.is(ARRAY))
    {
      std::pair<int32_t, int32_t> r = evalRange(process, type.getArraySize());
      // The size is taken in 64 bits, so a range such as int_min..int_max cannot wrap before the
      // check.
      int64_t size = static_cast<int64_t>(r.second) - r.first + 1;
      if (size <= 0 || size > max_elements)
        throw ModelError("Array size " + std::to_string(size)
                         + " is not supported in " + type.toString());
      // Both factors are at most 2^24, so the product fits easily in int64 before the check below.
      n = size * getElementCount(process, type.getSub());
    }
  else if (type.is(RECORD))
    {
      n = 0;
      for (size_t i = 0; i < type.getRecordSize(); ++i)
        n += getElementCount(process, type.getSub(i));
    }
  if (n > max_elements)
    throw ModelError("Variable of type " + type.toString()
                     + " has too many elements");
  return static_cast<int32_t>(n);
}

// Gives the flat offset of a record field as the element count of all fields before it. Example:
// for fields int a[3], bool b, int c, field 2 starts at 3+1 = 4.
int32_t Evaluator::getRecordElementIndex(int32_t process, type_t recordType,
                                         int32_t field)
{
  int32_t index = 0;
  for (int32_t i = 0; i < field; ++i)
    index += getElementCount(process, recordType.getSub(i));
  return index;
}

// Lookup.

Evaluator::VarData* Evaluator::getVarData(int32_t process,
                                          const symbol_t& symbol)
{
  // A process-local declaration is looked up first and shadows a global one of the same symbol.
  // Key -1 is the global scope.
  auto it = vars.find(Key(symbol, process));
  if (it == vars.end() && process != -1)
    it = vars.find(Key(symbol, -1));
  return it == vars.end() ? nullptr : &it->second;
}

Evaluator::VarData* Evaluator::getVarData(int32_t process, expression_t e)
{
  // Array indexing and field access are peeled down to the root identifier. The result therefore
  // describes the whole variable, not the addressed element, and any other expression yields null.
  while (!e.empty() && (e.getKind() == ARRAY || e.getKind() == DOT))
    e = e[0];
  if (e.empty() || e.getKind() != IDENTIFIER)
    return nullptr;
  return getVarData(process, e.getSymbol());
}

Evaluator::FuncData* Evaluator::getFuncData(int32_t process,
                                            const symbol_t& symbol)
{
  // Same lookup order as for variables: the process's own function first, then the global one.
  auto it = funcs.find(Key(symbol, process));
  if (it == funcs.end() && process != -1)
    it = funcs.find(Key(symbol, -1));
  return it == funcs.end() ? nullptr : &it->second;
}

int32_t* Evaluator::getValue(const VarData& var)
{
  // Storage 2 lives in the bound state, while constants (0) and locals (1) live in the values
  // vector. A pointer into values becomes invalid when that vector grows.
  return (var.storage == 2 ? data : values.data()) + var.offset;
}

int32_t* Evaluator::getValue(int32_t process, const symbol_t& symbol)
{
  VarData* v = getVarData(process, symbol);
  return v ? getValue(*v) : nullptr;
}

// A process index outside the instance list, including -1 for globals, gives the bare symbol name.
std::string Evaluator::getVarName(int32_t process, const symbol_t& symbol) const
{
  if (process >= 0 && static_cast<size_t>(process) < instances.size())
    return instances[process].name + "." + symbol.getName();
  return symbol.getName();
}

// An unknown symbol counts as in range. Otherwise the value is checked against the variable's
// declared bounds, a message is printed to stdout, and false is returned.
bool Evaluator::inRange(int32_t process, const symbol_t& symbol, int32_t value)
{
  VarData* v = getVarData(process, symbol);
  if (v == nullptr || (v->min <= value && value <= v->max))
    return true;
  std::cout << "\ninRange: " << getVarName(process, symbol) << " = " << value
            << ", out of Range";
  return false;
}

// Prints the same message as inRange, but raises err_out_of_range instead of returning.
void Evaluator::checkRange(const SlotRange& range, int32_t process,
                           const symbol_t& symbol, int32_t value)
{
  if (range.min <= value && value <= range.max)
    return;
  std::cout << "\ninRange: " << getVarName(process, symbol) << " = " << value
            << ", out of Range";
  emitError(err_out_of_range);
}

// valueRanges and slotRanges grow together with values and initialValues, so a pointer's distance
// from the start of its array is also its range index. Pointers outside both, such as into the
// zone after the variable slots, yield null.
const Evaluator::SlotRange* Evaluator::rangeAt(const int32_t* p) const
{
  // Addresses of distinct arrays are compared through the total order of
  // std::less.
  std::less<const int32_t*> before;
  const int32_t* v = values.data();
  if (!before(p, v) && before(p, v + values.size()))
    return &valueRanges[size_t(p - v)];
  if (data != nullptr && !before(p, data)
      && before(p, data + slotRanges.size()))
    return &slotRanges[size_t(p - data)];
  return nullptr;
}

// Produces one range per scalar, in the same flattened order that parseArrayValue fills values. An
// array builds the ranges of one element and then copies them for the remaining n-1 elements, so
// three elements of int[0,5] give three {0,5}.
void Evaluator::appendRanges(int32_t process, type_t type,
                             std::vector<SlotRange>& out)
{
  if (type.is(ARRAY))
    {
      std::pair<int32_t, int32_t> r = evalRange(process, type.getArraySize());
      int64_t n = static_cast<int64_t>(r.second) - r.first + 1;
      size_t first = out.size();
      appendRanges(process, type.getSub(), out);
      std::vector<SlotRange> element(out.begin() + first, out.end());
      for (int64_t i = 1; i < n; ++i)
        out.insert(out.end(), element.begin(), element.end());
    }
  else if (type.is(RECORD))
    {
      for (size_t i = 0; i < type.getRecordSize(); ++i)
        appendRanges(process, type.getSub(i), out);
    }
  else
    out.push_back(scalarRange(process, type));
}

// bool is 0..1 and constants are unbounded. Any other scalar takes its declared range, or all of
// int32 if it has none.
Evaluator::SlotRange Evaluator::scalarRange(int32_t process, type_t type)
{
  if (type.is(BOOL))
    return SlotRange{0, 1};
  if (type.is(CONSTANT))
    return SlotRange{int_min, int_max};
  std::pair<int32_t, int32_t> r = evalRange(process, type);
  return SlotRange{r.first, r.second};
}

// Declarations.

void Evaluator::processFunctionDecl(function_t& function, int32_t process)
{
  // Registering the same function for the same process again replaces the earlier entry.
  funcs[Key(function.uid, process)] = FuncData{&function};
}

// Global functions are registered first, then the global variables are declared in order. Channel
// priorities are computed after the variables, so priorities naming global channels can be
// resolved.
void Evaluator::processDeclGlobals(TimedAutomataSystem& system)
{
  declarations_t& globals = system.getGlobals();
  for (function_t& f: globals.functions)
    processFunctionDecl(f, -1);
  for (variable_t& v: globals.variables)
    processSingleDecl(v.uid, v.expr, -1, false);
  computeChannelPriorities(system);
  // Channels declared later by processes get defaultChannelPriority through declareChannel, not
  // through this table.
  priorities = system.hasPriorityDeclaration();
}

void Evaluator::parseArrayValue(expression_t init, type_t type,
                                std::vector<int32_t>& list, int32_t process,
                                const std::vector<SlotRange>& ranges)
{
  // Because values are appended in the same order that appendRanges produced ranges,
  // ranges.at(list.size()) is the range of the slot about to be filled. at() throws if the list
  // runs past the ranges.
  auto fill = [&]() { return defaultValue(ranges.at(list.size())); };
  const bool isList = !init.empty() && init.getKind() == LIST;
  if (!init.empty() && !isList && (type.is(ARRAY) || type.is(RECORD)))
    {
      // A whole array or record copied from another one: as many values as
      // the declaration holds, missing ones take the default.
      int32_t need = getElementCount(process, type);
      EvalValue v = evalStatic(process, init);
      int32_t have = 0;
      // Values are copied only from a reference result. Anything else leaves every element at its
      // default.
      if (v.isReference && v.base != nullptr)
        for (; have < need && have < v.count; ++have)
          list.push_back(v.base[v.index + have]);
      for (; have < need; ++have)
        list.push_back(fill());
      return;
    }
  if (type.is(ARRAY))
    {
      std::pair<int32_t, int32_t> r = evalRange(process, type.getArraySize());
      int64_t n = static_cast<int64_t>(r.second) - r.first + 1;
      type_t element = type.getSub();
      // Missing list members get defaults and extra members are ignored. Example: int a[3] = {1}
      // yields 1 followed by two defaults.
      for (int64_t i = 0; i < n; ++i)
        {
          if (isList && i < init.getSize())
            parseArrayValue(init[static_cast<uint32_t>(i)], element, list,
                            process, ranges);
          else
            parseArrayValue(expression_t(), element, list, process, ranges);
        }
      return;
    }
  if (type.is(RECORD))
    {
      size_t n = type.getRecordSize();
      for (size_t i = 0; i < n; ++i)
        {
          if (isList && i < init.getSize())
            parseArrayValue(init[static_cast<uint32_t>(i)], type.getSub(i),
                            list, process, ranges);
          else
            parseArrayValue(expression_t(), type.getSub(i), list, process,
                            ranges);
        }
      return;
    }
  // Scalar case: no initializer gives the default for this slot's range, and a plain expression is
  // evaluated statically.
  if (init.empty())
    list.push_back(fill());
  else if (isList)
    // A braced scalar: its first member.
    parseArrayValue(init.getSize() > 0 ? init[0] : expression_t(), type, list,
                    process, ranges);
  else
    list.push_back(evalStatic(process, init).get());
}

// A first insertion records the key in varOrder. A redeclaration replaces the data but keeps the
// original position, so printing follows first-declaration order.
void Evaluator::setVar(const Key& key, const VarData& data)
{
  auto inserted = vars.insert_or_assign(key, data);
  if (inserted.second)
    varOrder.push_back(key);
}

// Storage codes: 0 is a constant in values, 1 is a local in values, and 2 is a slot in the state.
// A meta type always goes to local storage, even when declared globally.
void Evaluator::processSingleDecl(symbol_t symbol, expression_t init,
                                  int32_t process, bool local)
{
  type_t type = symbol.getType();
  if (isMetaType(type))
    local = true;
  int32_t storage = local ? 1 : 2;
  type_t basic = getBasicType(type);
  Key key(symbol, process);

  // A reference to a non-constant type becomes an alias. A constant reference is declared like an
  // ordinary value and gets its own storage.
  if (type.is(REF) && !basic.is(CONSTANT))
    declareReference(key, init);
  else if (basic.is(CHANNEL))
    declareChannel(key, storage);
  else if (basic.is(CLOCK))
    declareClock(key, storage);
  else
    {
      if (basic.is(CONSTANT))
        storage = 0;
      if (type.is(ARRAY) || type.is(RECORD))
        declareAggregate(key, init, storage);
      else
        declareScalar(key, init, storage);
    }
}

void Evaluator::declareReference(const Key& key, const expression_t& init)
{
  // A reference parameter: an alias of its argument.
  const symbol_t& symbol = key.first;
  const int32_t process = key.second;
  if (init.empty())
    throw ModelError("Reference parameter " + getVarName(process, symbol)
                     + " has no argument");
  // The argument is resolved to the whole variable at its root. When it is an element expression,
  // the adjustments below narrow the alias to the addressed part.
  VarData* arg = getVarData(process, init);
  if (arg == nullptr)
    throw ModelError("The argument " + init.toString() + " of "
                     + getVarName(process, symbol) + " is not a variable");
  VarData alias = *arg;
  // For an indexed or field argument, the alias takes the evaluated index and count. Clocks,
  // channels and processes use that index as an absolute number, while data variables add it to
  // the base offset.
  if (init.getKind() != IDENTIFIER)
    {
      EvalValue v = evalStatic(process, init);
      alias.count = v.count;
      type_t basic = getBasicType(symbol.getType());
      if (basic.is(CLOCK) || basic.is(CHANNEL) || basic.is(PROCESS))
        alias.offset = v.index;
      else
        alias.offset += v.index;
    }
  setVar(key, alias);
}

// A channel's offset is the index of its first entry in channels; count is 0 for a scalar and the
// element count for an array. Each channel appends one entry to each of four parallel vectors, so
// a channel's number is its position in them.
void Evaluator::declareChannel(const Key& key, int32_t storage)
{
  const symbol_t& symbol = key.first;
  type_t type = symbol.getType();
  type_t basic = getBasicType(type);
  int32_t count = type.is(ARRAY) ? getElementCount(key.second, type) : 0;
  setVar(key, VarData{2, storage, static_cast<int32_t>(channels.size()), count,
                      int_min, int_max});
  // The kind of an array of channels is that of its elements.
  const bool urgent = basic.is(URGENT), bcast = basic.is(BROADCAST);
  // A scalar channel still needs one entry, hence at least one pass.
  for (int32_t i = 0; i < (count > 0 ? count : 1); ++i)
    {
      channels.push_back(symbol);
      urgentChannels.push_back(urgent);
      broadcastChannels.push_back(bcast);
      channelPriority.push_back(defaultChannelPriority);
    }
}

void Evaluator::declareClock(const Key& key, int32_t storage)
{
  const symbol_t& symbol = key.first;
  const int32_t process = key.second;
  type_t type = symbol.getType();
  // A symbol named t(0) gets neither a variable entry nor a clock number.
  if (symbol.getName() == "t(0)")
    return;
  std::string name
    = process >= 0 ? getVarName(process, symbol) : symbol.getName();
  // Clock numbers are handed out consecutively from clockCount(); array elements are named
  // name[0], name[1], and so on, with one clockSymbols entry per clock.
  int32_t first = clockCount();
  if (type.is(ARRAY))
    {
      int32_t count = getElementCount(process, type);
      setVar(key, VarData{0, storage, first, count, int_min, int_max});
      for (int32_t e = 0; e < count; ++e)
        {
          clocks.setName(first + e, name + "[" + std::to_string(e) + "]");
          clockSymbols.push_back(symbol);
        }
    }
  else
    {
      setVar(key, VarData{0, storage, first, 0, int_min, int_max});
      clocks.setName(first, name);
      clockSymbols.push_back(symbol);
    }
}

void Evaluator::declareAggregate(const Key& key, const expression_t& init,
                                 int32_t storage)
{
  const symbol_t& symbol = key.first;
  const int32_t process = key.second;
  type_t type = symbol.getType();
  // The VarData bounds come from the basic element type, while the per-element bounds are kept in
  // slotRanges or valueRanges.
  const SlotRange range = scalarRange(process, getBasicType(type));
  auto it = vars.find(key);
  int32_t count = getElementCount(process, type);
  // The limit is checked against the vector the values will join: initialValues for state slots,
  // values otherwise.
  if (static_cast<int64_t>(storage == 2 ? initialValues.size() : values.size())
        + count
      > max_elements)
    throw ModelError("The variables of the model hold more than "
                     + std::to_string(max_elements) + " values");
  std::vector<SlotRange> ranges;
  ranges.reserve(count);
  appendRanges(process, type, ranges);
  std::vector<int32_t> list;
  list.reserve(count);
  parseArrayValue(init, type, list, process, ranges);
  if (storage == 2)
    {
      if (it == vars.end())
        setVar(key, VarData{3, 2, slotCount(), count, range.min, range.max});
      initialValues.insert(initialValues.end(), list.begin(), list.end());
      slotRanges.insert(slotRanges.end(), ranges.begin(), ranges.end());
    }
  else if (it == vars.end())
    {
      // The offset is the size of values before appending, so the variable occupies values[offset
      // .. offset+count-1].
      setVar(key, VarData{3, storage, static_cast<int32_t>(values.size()),
                          count, range.min, range.max});
      values.insert(values.end(), list.begin(), list.end());
      valueRanges.insert(valueRanges.end(), ranges.begin(), ranges.end());
    }
  else
    {
      // Declared before: the values are set again, each checked against its
      // range.
      for (size_t i = 0; i < list.size() && i < size_t(it->second.count); ++i)
        {
          checkRange(valueRanges[it->second.offset + i], process, symbol,
                     list[i]);
          values[it->second.offset + i] = list[i];
        }
    }
}

void Evaluator::declareScalar(const Key& key, const expression_t& init,
                              int32_t storage)
{
  const symbol_t& symbol = key.first;
  const int32_t process = key.second;
  // Without an initializer the value is the default for the range; otherwise it is evaluated
  // statically.
  const SlotRange range = scalarRange(process, getBasicType(symbol.getType()));
  const int32_t lo = range.min, hi = range.max;
  auto it = vars.find(key);
  int32_t value = defaultValue(range);
  if (!init.empty())
    value = evalStatic(process, init).get();
  if (storage == 2)
    {
      // setVar runs before inRange, so the check finds this variable's own bounds rather than none
      // or a global's.
      if (it == vars.end())
        setVar(key, VarData{1, 2, slotCount(), 0, lo, hi});
      if (!inRange(process, symbol, value))
        emitError(err_out_of_range);
      initialValues.push_back(value);
      slotRanges.push_back(SlotRange{lo, hi});
    }
  else if (it == vars.end())
    {
      setVar(key, VarData{1, storage, static_cast<int32_t>(values.size()), 0,
                          lo, hi});
      if (!inRange(process, symbol, value))
        emitError(err_out_of_range);
      values.push_back(value);
      valueRanges.push_back(SlotRange{lo, hi});
    }
  else
    {
      if (!inRange(process, symbol, value))
        emitError(err_out_of_range);
      // A redeclaration reuses the existing offset and changes the value in place.
      values[it->second.offset] = value;
    }
}

// Process n gets index n, the same number used for its location slot and in getVarName. finalize
// runs only once every process has been declared.
void Evaluator::processDecl(const std::vector<instance_t>& processes)
{
  for (size_t n = 0; n < processes.size(); ++n)
    declareProcess(static_cast<int32_t>(n), processes[n]);
  finalize();
}

// For a process set, the name lists the evaluated arguments, for example P[1,3]. members becomes
// the product of the parameter range sizes, so ranges [0,2] and [1,4] give 3*4 = 12.
std::string Evaluator::instanceName(const instance_t& inst, int32_t& members)
{
  std::string name = inst.uid.getName();
  members = 0;
  type_t type = inst.uid.getType();
  if (type.getKind() != PROCESSSET)
    return name;
  int64_t product = 1;
  std::string args;
  frame_t params = inst.parameters;
  for (uint32_t p = 0; p < type.size() && p < params.getSize(); ++p)
    {
      symbol_t param = params[p];
      auto m = inst.mapping.find(param);
      if (m != inst.mapping.end())
        {
          if (!args.empty())
            args += ",";
          args += std::to_string(evalStatic(-1, m->second).get());
        }
      std::pair<int32_t, int32_t> r = evalRange(-1, param.getType());
      product *= static_cast<int64_t>(r.second) - r.first + 1;
      // Capping at 65535 keeps the product within int64 however many parameters there are.
      if (product > 0xFFFF)
        product = 0xFFFF;
    }
  members = static_cast<int32_t>(product);
  return name + "[" + args + "]";
}

void Evaluator::declareProcess(int32_t i, const instance_t& inst)
{
  symbol_t uid = inst.uid;
  int32_t members;
  const std::string name = instanceName(inst, members);
  Key key(uid, -1);
  // A plain process always takes index i. A process set is shared by all its members, so only the
  // first member to be declared records its index and member count.
  if (uid.getType().getKind() != PROCESSSET)
    setVar(key, VarData{4, 2, i, 0, int_min, int_max});
  else if (vars.find(key) == vars.end())
    setVar(key, VarData{4, 2, i, members, int_min, int_max});
  instances.push_back(NamedInstance{inst, name});

  template_t* templ = inst.templ;
  // Every location number must lie in 0..65535 to fit the 16-bit location slots.
  if (templ != nullptr)
    for (const state_t& s: templ->states)
      if (s.locNr < 0 || s.locNr > 0xFFFF)
        throw ModelError("Location " + s.uid.getName() + " of " + name
                         + " has the number " + std::to_string(s.locNr)
                         + ", which does not fit the 16-bit location"
                           " slots");

  frame_t params = inst.parameters;
  // Only parameters with an argument are declared, as process variables initialized from that
  // argument. This happens before the template's functions and variables, so parameters are
  // already present when those are declared.
  for (uint32_t p = 0; p < params.getSize(); ++p)
    {
      symbol_t param = params[p];
      auto m = inst.mapping.find(param);
      if (m != inst.mapping.end())
        processSingleDecl(param, m->second, i, false);
    }
  if (templ == nullptr)
    return;
  for (function_t& f: templ->functions)
    processFunctionDecl(f, i);
  for (variable_t& v: templ->variables)
    processSingleDecl(v.uid, v.expr, i, false);
}

// Every channel first gets the tau priority. Example: an array entry naming chan c[3] that starts
// at channel 5 sets the priorities of 5, 6 and 7.
void Evaluator::computeChannelPriorities(TimedAutomataSystem& system)
{
  defaultChannelPriority = system.getTauPriority();
  channelPriority.assign(channels.size(), defaultChannelPriority);
  for (const chan_priority_t& entry: system.getChanPriorities())
    {
      EvalValue v = evalStatic(-1, entry.chan);
      int32_t first = v.index;
      int32_t n = entry.chan.getType().is(ARRAY) ? v.count : 1;
      for (int32_t k = 0; k < n; ++k)
        {
          // A target outside the channels declared so far raises a model error instead of writing
          // out of bounds.
          if (first + k < 0 || size_t(first + k) >= channelPriority.size())
            throw ModelError("Channel priority for " + entry.chan.toString()
                             + " names no channel");
          channelPriority[first + k] = entry.priority;
        }
    }
}

bool Evaluator::isChanUrgent(int32_t channel) const
{
  // at() throws for a channel number that was never declared.
  return urgentChannels.at(size_t(channel));
}

bool Evaluator::isChanBcast(int32_t channel) const
{
  return broadcastChannels.at(size_t(channel));
}

// Binding.

void Evaluator::setData(int32_t* slots, Locations locs)
{
  data = slots;
  locations = locs;
  // The zone begins right after the global slots; this matches layout_t's offZone only if the
  // layout was made with slots equal to initialValues.size().
  clocks.dbm = slots + initialValues.size();
}

void Evaluator::bind(char* state, const layout_t& layout)
{
  // Location slots start at the state's first byte and variable slots at offVar, as laid out by
  // layout_t::make.
  setData(reinterpret_cast<int32_t*>(state + layout.offVar),
          Locations(reinterpret_cast<uint16_t*>(state)));
}

// Printing.

namespace
{
  // Only scalars (kind 1) and arrays or records (kind 3) are printed, in first-declaration order.
  // State-slot variables are skipped while no state is bound. For locals and constants only the
  // first value is printed, marked (CONST) or (LOCAL) when prefixes is true.
  template <typename Out> void writeVars(Evaluator& ev, Out& out, bool prefixes)
  {
    for (const Evaluator::Key& key: ev.varOrder)
      {
        const Evaluator::VarData& v = ev.vars.at(key);
        int32_t process = key.second;
        if (v.kind != 1 && v.kind != 3)
          continue;
        std::string name = ev.getVarName(process, key.first);
        const int32_t* p = ev.getValue(v);
        if (v.storage == 2)
          {
            if (p == nullptr || ev.data == nullptr)
              continue;
            if (v.kind == 1)
              out << name << "=" << *p << "; ";
            else
              for (int32_t e = 0; e < v.count; ++e)
                out << name << "[" << e << "]=" << p[e] << "; ";
          }
        else
          out << (prefixes ? (v.storage == 0 ? "(CONST)" : "(LOCAL)") : "")
              << name << "=" << *p << "; ";
      }
  }
}

// Prints the variables with storage prefixes, for diagnostics.
std::string Evaluator::printVars()
{
  std::ostringstream out;
  writeVars(*this, out, true);
  return out.str();
}

// Prints the variables without prefixes, then a newline, then the clocks.
std::ostream& rovozo::operator<<(std::ostream& out, Evaluator& evaluator)
{
  writeVars(evaluator, out, false);
  out << "\n";
  evaluator.clocks.print(out);
  return out;
}
