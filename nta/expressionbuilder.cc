// The builder of expressions and types.
#include "nta/expressionbuilder.hh"

#include <boost/format.hpp>

using namespace NTA;
using namespace NTA::Constants;

// Evaluates cond once; when it is false, calls NTA::assertionFailed with the calling function's
// name, the module name and the condition's text.
#define BUILDER_ASSERT(cond)                                                   \
  ((cond) ? (void)0                                                            \
          : ::NTA::assertionFailed(__func__, "nta/expressionbuilder", #cond))

// Stacks.

expression_t&
ExpressionBuilder::ExpressionFragments::operator[](unsigned int depth)
{
  // Depth counts down from the top. With three entries, depth 0 reads data[2] and depth 2 reads
  // data[0].
  BUILDER_ASSERT(depth < data.size());
  return data[data.size() - 1 - depth];
}

void ExpressionBuilder::ExpressionFragments::pop()
{
  BUILDER_ASSERT(!data.empty());
  data.pop_back();
}

void ExpressionBuilder::ExpressionFragments::pop(unsigned int n)
{
  // Removes the top n entries: n equal to the size empties the stack, and n of zero changes
  // nothing.
  BUILDER_ASSERT(n <= data.size());
  data.resize(data.size() - n);
}

type_t& ExpressionBuilder::TypeStack::top()
{
  BUILDER_ASSERT(!data.empty());
  return data.back();
}

// Counts from the top like ExpressionFragments: at(0) is top() and at(1) is the entry below it.
type_t& ExpressionBuilder::TypeStack::at(size_t n)
{
  BUILDER_ASSERT(n < data.size());
  return data[data.size() - 1 - n];
}

void ExpressionBuilder::TypeStack::pop()
{
  BUILDER_ASSERT(!data.empty());
  data.pop_back();
}

void ExpressionBuilder::TypeStack::duplicate()
{
  BUILDER_ASSERT(!data.empty());
  // Pushes the top entry again, so the next type rule can consume one copy and leave the other for
  // a following declaration.
  data.push_back(data.back());
}

// Construction and helpers.

ExpressionBuilder::ExpressionBuilder(TimedAutomataSystem* system)
  : targetSystem(system),
    currentTemplate(nullptr),
    scalarCount(0)
{
  // The global frame goes in first, so the frame stack is never empty; popFrame and restoreFrames
  // both leave this bottom entry in place.
  frames.push_back(system->getGlobals().frame);
}

ExpressionBuilder::~ExpressionBuilder() {}

void ExpressionBuilder::pushFrame(frame_t frame)
{
  frames.push_back(frame);
}

void ExpressionBuilder::popFrame()
{
  // The global frame stays at the bottom.
  if (frames.size() > 1)
    frames.pop_back();
}

void ExpressionBuilder::restoreFrames(size_t depth)
{
  // A depth of 0 is ignored so the global frame survives, and a depth at or above the current size
  // changes nothing. With four frames and depth 2, the bottom two remain.
  if (depth >= 1 && frames.size() > depth)
    frames.resize(depth);
}

bool ExpressionBuilder::resolve(std::string name, symbol_t& out)
{
  BUILDER_ASSERT(!frames.empty());
  // Looks the name up through the innermost frame only. Quantifier frames are created from the
  // frame below them, so whatever that frame can reach stays in view.
  return frames.back().resolve(name, out);
}

expression_t ExpressionBuilder::makeConstant(int value)
{
  return expression_t::createConstant(value, position);
}

type_t ExpressionBuilder::applyPrefix(PREFIX prefix, type_t type)
{
  switch (prefix)
    {
    case PREFIX_CONSTANT:
      return type.createPrefix(CONSTANT, position);
    case PREFIX_URGENT:
      return type.createPrefix(URGENT, position);
    case PREFIX_BROADCAST:
      return type.createPrefix(BROADCAST, position);
    case PREFIX_URGENT_BROADCAST:
      // Urgent is applied first, so the outer prefix of the result is BROADCAST. Any prefix
      // without a case returns the type unchanged.
      return type.createPrefix(URGENT, position)
        .createPrefix(BROADCAST, position);
    case PREFIX_META:
      return type.createPrefix(META, position);
    default:
      return type;
    }
}

type_t ExpressionBuilder::limitDepth(type_t t)
{
  if (t.getDepth() <= max_type_depth)
    return t;
  // Walks down from t, each time taking the deepest sub, until the part is within the limit. For a
  // chain of depth 502, two steps give the part of depth 500.
  type_t part = t;
  while (part.getDepth() > max_type_depth)
    {
      type_t deepest = part.get(0);
      for (uint32_t i = 1; i < part.size(); ++i)
        if (part.get(i).getDepth() > deepest.getDepth())
          deepest = part.get(i);
      part = deepest;
    }
  // Reports only when this part differs from the one refused last, so a chain that keeps growing
  // past the limit yields a single error.
  if (part != refusedType)
    handleError("type nested too deeply (more than %u levels)",
                unsigned(max_type_depth));
  refusedType = part;
  return part;
}

namespace
{
  // The variable record of a symbol, or null when it names no variable.
  variable_t* variableOf(const symbol_t& s)
  {
    // An empty symbol has no record.
    if (s == symbol_t())
      return nullptr;
    void* data = const_cast<symbol_t&>(s).getData();
    if (data == nullptr)
      return nullptr;
    // The data pointer is read as a variable_t only when the element type, after array dimensions
    // are stripped, is a variable kind; other symbols give null.
    type_t base = s.getType().stripArray();
    if (base.is(INT) || base.is(BOOL) || base.is(CLOCK) || base.is(CHANNEL)
        || base.is(SCALAR) || base.getKind() == RECORD)
      return static_cast<variable_t*>(data);
    return nullptr;
  }
}

void ExpressionBuilder::collectDependencies(std::set<symbol_t>& set,
                                            expression_t e)
{
  std::set<symbol_t> work;
  e.collectPossibleReads(work);
  // Worklist over the symbols read. A symbol is expanded only the first time it enters the set, so
  // initialisers that read each other (a reads b, b reads a) still stop.
  while (!work.empty())
    {
      symbol_t s = *work.begin();
      work.erase(work.begin());
      if (set.insert(s).second)
        if (variable_t* v = variableOf(s))
          v->expr.collectPossibleReads(work);
    }
}

// Positions and messages.

void ExpressionBuilder::addPosition(unsigned int position, unsigned int offset,
                                    unsigned int line, std::string path)
{
  targetSystem->addPosition(position, offset, line, path);
}

void ExpressionBuilder::handleError(std::string msg)
{
  // Errors and warnings are filed at the builder's current position, the one set for the token
  // being read.
  targetSystem->addError(position, msg);
}

void ExpressionBuilder::handleWarning(std::string msg)
{
  targetSystem->addWarning(position, msg);
}

bool ExpressionBuilder::isType(const char* name)
{
  symbol_t s;
  // A name counts as a type only when it resolves to a symbol whose type is a typedef.
  return resolve(name, s) && s.getType().getKind() == TYPEDEF;
}

// Types.

void ExpressionBuilder::typeDuplicate()
{
  typeStack.duplicate();
}

void ExpressionBuilder::typePop()
{
  typeStack.pop();
}

void ExpressionBuilder::typeBool(PREFIX prefix)
{
  typeStack.push(applyPrefix(prefix, type_t::createPrimitive(BOOL, position)));
}

void ExpressionBuilder::typeInt(PREFIX prefix)
{
  type_t t = type_t::createPrimitive(INT, position);
  // Every int that is not const gets the range -32767 .. 32767; a const int stays an unbounded
  // primitive.
  if (prefix != PREFIX_CONSTANT)
    t = type_t::createRange(t, makeConstant(-32767), makeConstant(32767),
                            position);
  typeStack.push(applyPrefix(prefix, t));
}

void ExpressionBuilder::typeBoundedInt(PREFIX prefix)
{
  // The lower bound was read first, so it sits below the upper bound: int[0,5] leaves 5 on top and
  // 0 under it.
  type_t t = type_t::createRange(type_t::createPrimitive(INT, position),
                                 exprFragments[1], exprFragments[0], position);
  exprFragments.pop(2);
  typeStack.push(applyPrefix(prefix, t));
}

void ExpressionBuilder::typeChannel(PREFIX prefix)
{
  typeStack.push(
    applyPrefix(prefix, type_t::createPrimitive(CHANNEL, position)));
}

void ExpressionBuilder::typeClock()
{
  typeStack.push(type_t::createPrimitive(CLOCK, position));
}

void ExpressionBuilder::typeVoid()
{
  typeStack.push(type_t::createPrimitive(VOID_TYPE, position));
}

void ExpressionBuilder::typeScalar(PREFIX prefix)
{
  // A scalar set of size n ranges over 0 .. n - 1.
  exprNat(1);
  // Turns the size n on top into the operation n - 1, through the same depth check as any binary
  // operation. For scalar[4] the range is 0 .. 4 - 1.
  exprBinary(MINUS);
  expression_t upper = exprFragments[0];
  exprFragments.pop();
  expression_t lower = makeConstant(0);

  type_t t = type_t::createRange(type_t::createPrimitive(SCALAR, position),
                                 lower, upper, position);
  t = applyPrefix(prefix, t);
  // The numbered label makes every scalar set a distinct type, even when two have the same size.
  std::string name = "#scalarset" + std::to_string(scalarCount++);
  t = t.createLabel(name, position);
  if (currentTemplate)
    {
      // Inside a template the name of the template is added as a second label, and every symbol
      // the size reads is recorded as restricted for that template.
      t = t.createLabel(currentTemplate->uid.getName() + "::", position);
      collectDependencies(currentTemplate->restricted, upper);
    }
  typeStack.push(t);
}

void ExpressionBuilder::typeName(PREFIX prefix, const char* name)
{
  symbol_t s;
  if (!resolve(name, s) || s.getType().getKind() != TYPEDEF)
    {
      // A void type is pushed before throwing, so the type stack keeps the entry the reader
      // expects.
      typeStack.push(type_t::createPrimitive(VOID_TYPE));
      throw TypeException("Identifier is undeclared or not a type name");
    }
  // The type the typedef defines is labelled with its name; limitDepth catches chains of typedefs
  // that each wrap the one before.
  type_t t = s.getType().get(0).createLabel(name, position);
  typeStack.push(limitDepth(applyPrefix(prefix, t)));
}

// Expressions.

void ExpressionBuilder::exprFalse()
{
  expression_t e = makeConstant(0);
  // Booleans are the constants 0 and 1, typed BOOL.
  e.setType(type_t::createPrimitive(BOOL));
  exprFragments.push(e);
}

void ExpressionBuilder::exprTrue()
{
  expression_t e = makeConstant(1);
  e.setType(type_t::createPrimitive(BOOL));
  exprFragments.push(e);
}

void ExpressionBuilder::exprId(const char* name)
{
  symbol_t s;
  if (!resolve(name, s))
    {
      // A placeholder keeps the stack as the reader expects.
      exprFalse();
      throw TypeException(boost::format("Unknown identifier: %1%") % name);
    }
  exprFragments.push(expression_t::createIdentifier(s, position));
}

void ExpressionBuilder::exprNat(int num)
{
  exprFragments.push(makeConstant(num));
}

void ExpressionBuilder::exprDeadlock()
{
  exprFragments.push(expression_t::createDeadlock(position));
}

void ExpressionBuilder::exprCallBegin() {}

void ExpressionBuilder::exprCallEnd(unsigned int n)
{
  std::vector<expression_t> list;
  list.reserve(n + 1);
  // The callee lies under the n arguments, so counting down from n puts it in list[0] with the
  // arguments in order. For n = 2: list is {callee, a, b}.
  for (int i = static_cast<int>(n); i >= 0; i--)
    list.push_back(exprFragments[i]);
  exprFragments.pop(n + 1);

  expression_t callee = list[0];
  type_t type = callee.getType();
  expression_t result;
  switch (type.getKind())
    {
    case PROCESSSET:
      {
        // A call that picks one process of a set: P(a, b) is P[a][b].
        if (n != type.size())
          handleError("Wrong number of arguments");
        symbol_t s = callee.getSymbol();
        instance_t* inst
          = s == symbol_t() ? nullptr : static_cast<instance_t*>(s.getData());
        // Without an instance or its template the call yields constant 0, with no further error
        // reported here.
        if (inst == nullptr || inst->templ == nullptr)
          {
            result = makeConstant(0);
            break;
          }
        type_t t = type_t::createProcess(inst->templ->frame);
        // Wraps from the last unbound parameter inward, so the outermost dimension is parameter 0.
        // With two unbound parameters: array(array(process, p1), p0).
        for (size_t i = 0; i < inst->unbound; i++)
          t = type_t::createArray(
            t, inst->parameters[static_cast<int32_t>(inst->unbound - 1 - i)]
                 .getType());
        result = callee.clone();
        result.setType(t);
        for (size_t i = 1; i < list.size(); i++)
          {
            // Subscripts beyond the last dimension have no element type.
            t = t.getKind() == ARRAY ? t.getSub() : type_t();
            // Each argument becomes one ARRAY subscript, so P(a, b) turns into P[a][b] and the
            // first argument indexes the outermost dimension.
            result
              = expression_t::createBinary(ARRAY, result, list[i], position, t);
          }
        break;
      }
    case FUNCTION:
      // The count includes the callee, and it is compared with the size of the function type; the
      // call's type is that type's first sub.
      if (list.size() != type.size())
        handleError("Wrong number of arguments");
      result = expression_t::createNary(FUNCALL, list, position, type.get(0));
      break;
    default:
      handleError("Function expected");
      result = makeConstant(0);
      break;
    }
  exprFragments.push(result);
}

void ExpressionBuilder::exprArray()
{
  expression_t array = exprFragments[1];
  expression_t index = exprFragments[0];
  exprFragments.pop(2);
  type_t t = array.getType();
  // A subscript of anything but an array gets an empty element type.
  type_t element = t.is(ARRAY) ? t.getSub() : type_t();
  exprFragments.push(
    expression_t::createBinary(ARRAY, array, index, position, element));
}

void ExpressionBuilder::exprPostIncrement()
{
  exprFragments[0]
    = expression_t::createUnary(POSTINCREMENT, exprFragments[0], position);
}

void ExpressionBuilder::exprPreIncrement()
{
  expression_t e = exprFragments[0];
  // The pre forms carry the operand's type; the post forms are built without one.
  exprFragments[0]
    = expression_t::createUnary(PREINCREMENT, e, position, e.getType());
}

void ExpressionBuilder::exprPostDecrement()
{
  exprFragments[0]
    = expression_t::createUnary(POSTDECREMENT, exprFragments[0], position);
}

void ExpressionBuilder::exprPreDecrement()
{
  expression_t e = exprFragments[0];
  exprFragments[0]
    = expression_t::createUnary(PREDECREMENT, e, position, e.getType());
}

void ExpressionBuilder::exprAssignment(kind_t op)
{
  expression_t target = exprFragments[1];
  expression_t value = exprFragments[0];
  exprFragments.pop(2);
  // Any assignment operator takes the type of its target.
  exprFragments.push(
    expression_t::createBinary(op, target, value, position, target.getType()));
}

void ExpressionBuilder::exprUnary(kind_t op)
{
  switch (op)
    {
    // Unary plus leaves the operand as it is; unary minus becomes UNARY_MINUS, a kind separate
    // from binary MINUS.
    case PLUS:
      break;
    case MINUS:
      exprFragments[0]
        = expression_t::createUnary(UNARY_MINUS, exprFragments[0], position);
      break;
    default:
      exprFragments[0]
        = expression_t::createUnary(op, exprFragments[0], position);
      break;
    }
}

void ExpressionBuilder::pushOperation(expression_t e)
{
  // Depth is one more than the deepest operand. In a chain 1 + 1 + ..., the operation at depth 501
  // is the first one refused.
  if (e.getDepth() <= max_expression_depth)
    {
      exprFragments.push(std::move(e));
      return;
    }
  expression_t deepest = e[0];
  for (uint32_t i = 1; i < e.getSize(); ++i)
    if (e[i].getDepth() > deepest.getDepth())
      deepest = e[i];
  // Handles compare by node identity. The next + of the chain again finds the refused node as its
  // deepest operand and reports nothing.
  if (!(deepest == refused))
    handleError("expression nested too deeply (more than %u levels)",
                unsigned(max_expression_depth));
  refused = deepest;
  exprFragments.push(std::move(deepest));
}

void ExpressionBuilder::exprBinary(kind_t op)
{
  // The left operand was read first, so it lies under the right one.
  expression_t left = exprFragments[1];
  expression_t right = exprFragments[0];
  exprFragments.pop(2);
  pushOperation(expression_t::createBinary(op, left, right, position));
}

void ExpressionBuilder::exprTernary(kind_t op, bool firstMissing)
{
  expression_t first, second, third;
  if (firstMissing)
    {
      // When the first operand was omitted, constant 1 takes its place and only two entries are
      // popped.
      first = makeConstant(1);
      second = exprFragments[1];
      third = exprFragments[0];
      exprFragments.pop(2);
    }
  else
    {
      first = exprFragments[2];
      second = exprFragments[1];
      third = exprFragments[0];
      exprFragments.pop(3);
    }
  pushOperation(
    expression_t::createTernary(op, first, second, third, position));
}

void ExpressionBuilder::exprInlineIf()
{
  expression_t c = exprFragments[2];
  expression_t t = exprFragments[1];
  expression_t e = exprFragments[0];
  exprFragments.pop(3);
  // The inline if takes its type from the then branch.
  pushOperation(
    expression_t::createTernary(INLINEIF, c, t, e, position, t.getType()));
}

void ExpressionBuilder::exprComma()
{
  expression_t left = exprFragments[1];
  expression_t right = exprFragments[0];
  exprFragments.pop(2);
  // The comma expression takes its type from its right operand.
  pushOperation(
    expression_t::createBinary(COMMA, left, right, position, right.getType()));
}

void ExpressionBuilder::exprDot(const char* name)
{
  expression_t e = exprFragments[0];
  type_t t = e.getType();
  if (t.is(RECORD))
    {
      int32_t index = t.findIndexOf(name);
      // An unknown member is reported and the top of the stack stays as it was; the same holds for
      // every error below.
      if (index == -1)
        handleError("%s has no member named %s", e.toString(true).c_str(),
                    name);
      else
        exprFragments[0]
          = expression_t::createDot(e, index, position, t.getSub(index));
      return;
    }
  if (t.is(PROCESS))
    {
      symbol_t s = e.getSymbol();
      instance_t* inst
        = s == symbol_t() ? nullptr : static_cast<instance_t*>(s.getData());
      if (inst == nullptr || inst->templ == nullptr)
        {
          handleError("%s is not a structure", e.toString(true).c_str());
          return;
        }
      int32_t index = t.findIndexOf(name);
      if (index == -1)
        {
          handleError("%s has no member named %s", e.toString(true).c_str(),
                      name);
          return;
        }
      type_t member = t.getSub(index);
      // A location of a process reads as a boolean.
      if (member.is(LOCATION))
        {
          // A location of a process used as a predicate.
          exprFragments[0] = expression_t::createDot(
            e, index, position, type_t::createPrimitive(BOOL));
          return;
        }
      // From the template's view into the process's view.
      member = member.rename(inst->templ->uid.getName() + "::",
                             inst->uid.getName() + "::");
      for (const auto& binding: inst->mapping)
        member = member.subst(binding.first, binding.second);
      exprFragments[0] = expression_t::createDot(e, index, position, member);
      return;
    }
  handleError("%s is not a structure", e.toString(true).c_str());
}

void ExpressionBuilder::quantifierBegin(const char* name)
{
  type_t t = typeStack.top();
  typeStack.pop();
  // The bound variable is made constant, so the body can read it but not assign it.
  if (!t.is(CONSTANT))
    t = t.createPrefix(CONSTANT, t.getPosition());
  pushFrame(frame_t::createFrame(frames.back()));
  // The variable is the first symbol of the new frame; quantifierEnd finds it at index 0.
  frames.back().addSymbol(name, t, nullptr);
  // The error comes after the binding is added, so the body still resolves the name.
  if (!t.is(INT) && !t.is(SCALAR))
    handleError("Quantifier must range over integer or scalar set");
}

void ExpressionBuilder::quantifierEnd(kind_t kind)
{
  // Requires the quantifier's frame to be on top again, with the body on top of the expression
  // stack.
  expression_t bound
    = expression_t::createIdentifier(frames.back()[0], position);
  // The body on top is replaced by kind(variable, body) before the frame is dropped.
  exprFragments[0]
    = expression_t::createBinary(kind, bound, exprFragments[0], position);
  popFrame();
}

void ExpressionBuilder::exprForAllBegin(const char* name)
{
  quantifierBegin(name);
}

void ExpressionBuilder::exprForAllEnd(const char*)
{
  quantifierEnd(FORALL);
}

void ExpressionBuilder::exprExistsBegin(const char* name)
{
  quantifierBegin(name);
}

void ExpressionBuilder::exprExistsEnd(const char*)
{
  quantifierEnd(EXISTS);
}
