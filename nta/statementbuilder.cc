// The builder of declarations, functions and statements of the model language.
#include "nta/statementbuilder.hh"

using namespace NTA;
using namespace NTA::Constants;

// Written as a single expression with the conditional operator, so it can stand wherever an
// expression is allowed and ends with a semicolon like a call; #cond turns the checked condition
// into the text that is passed on.
#define BUILDER_ASSERT(cond)                                                   \
  ((cond) ? (void)0                                                            \
          : ::NTA::assertionFailed(__func__, "nta/statementbuilder", #cond))

namespace
{
  // Whether a declaration of the type must carry an initialiser.
  bool mustInitialise(type_t type)
  {
    // A constant needs an initialiser wherever it sits, so the check recurses to find one inside
    // records and arrays.
    if (type.getKind() == CONSTANT)
      return true;
    if (type.getKind() == RECORD)
      {
        // One field that needs an initialiser is enough for the whole record; an empty record
        // needs none.
        for (size_t i = 0; i < type.size(); i++)
          if (mustInitialise(type.get(i)))
            return true;
        return false;
      }
    // Any other kind follows its first sub-type, for an array its element type, so an array of
    // constant ints needs one; a type without sub-types needs none.
    return type.size() > 0 && mustInitialise(type.get(0));
  }

  // Whether a declaration of the type may carry an initialiser.
  bool isInitialisable(type_t type)
  {
    type = type.strip();
    switch (type.getKind())
      {
      case ARRAY:
        // get(1) is the index type and get(0) the element type, the order createArray is called
        // with. An array indexed by a scalar set takes no initialiser; otherwise the element type
        // decides, so each level of an array of arrays is checked.
        if (type.get(1).is(SCALAR))
          return false;
        return isInitialisable(type.get(0));
      case RECORD:
        // Every field must pass, so a single scalar-indexed array field rules out the whole
        // record; an empty record passes.
        for (size_t i = 0; i < type.size(); i++)
          if (!isInitialisable(type.get(i)))
            return false;
        return true;
      default:
        // Any other kind left after strip passes only when it is integral.
        return type.isIntegral();
      }
  }
}

// A null currentFun means no function is being built, so declarations and returns are checked as
// outside one; params starts as a parentless frame that collects parameters.
StatementBuilder::StatementBuilder(TimedAutomataSystem* system)
  : ExpressionBuilder(system),
    params(frame_t::createFrame()),
    currentFun(nullptr),
    functionFrameDepth(0)
{
}

// For three open blocks, the loop deletes blocks[2] and blocks[1] and leaves blocks[0].
StatementBuilder::~StatementBuilder()
{
  // The outermost block is the body of its function; blocks inside it that
  // were never closed belong to no one.
  for (size_t i = blocks.size(); i > 1; i--)
    delete blocks[i - 1];
}

// A range type adds what both bound expressions name, through the expression overload from
// ExpressionBuilder, and then goes on into its base type; any other type recurses into each of its
// sub-types.
void StatementBuilder::collectDependencies(std::set<symbol_t>& set, type_t t)
{
  if (t.getKind() == RANGE)
    {
      std::pair<expression_t, expression_t> range = t.getRange();
      collectDependencies(set, range.first);
      collectDependencies(set, range.second);
      collectDependencies(set, t.get(0));
    }
  else
    {
      for (size_t i = 0; i < t.size(); i++)
        collectDependencies(set, t.get(i));
    }
}

BlockStatement* StatementBuilder::currentBlock()
{
  // Statement methods need an open block, so they only work between declFuncBegin and the closing
  // of that function.
  BUILDER_ASSERT(!blocks.empty());
  return blocks.back();
}

Statement* StatementBuilder::takeStatement()
{
  BlockStatement* block = currentBlock();
  // An empty block yields a fresh EmptyStatement rather than null, so loops and branches always
  // get a body, which DoWhileStatement::returns relies on.
  if (block->stats.empty())
    return new EmptyStatement();
  return block->pop_stat();
}

// Types.

void StatementBuilder::typeArrayOfSize(size_t n)
{
  // An array of size s ranges over int[0, s - 1].
  expression_t size = exprFragments[0];
  // The size comes off the fragment stack, 0 is pushed under it and size - 1 is then formed, so
  // the stack holds the lower bound under the upper: for int a[5] they are 0 and 5 - 1. The new
  // range type adds one type entry, hence n + 1 in the call to typeArrayOfType.
  exprFragments.pop();
  exprNat(0);
  exprFragments.push(size);
  exprNat(1);
  exprBinary(MINUS);
  typeBoundedInt(PREFIX_NONE);
  typeArrayOfType(n + 1);
}

void StatementBuilder::typeArrayOfType(size_t n)
{
  // The index type is on top of the type stack. After it is popped, the element type, entry at(n -
  // 1), is replaced in place by the array type rather than popped and pushed again.
  type_t index = typeStack.top();
  typeStack.pop();
  BUILDER_ASSERT(n >= 1);
  type_t& element = typeStack.at(n - 1);
  element = limitDepth(type_t::createArray(element, index, position));
  // Inside a template, the symbols that the index range uses are added to the template's
  // restricted set.
  if (currentTemplate)
    collectDependencies(currentTemplate->restricted, index);
  // The check runs after the array type is stored, so the type stack ends the same whether it
  // passes or not.
  if (!index.is(RANGE) || !(index.is(INT) || index.is(SCALAR)))
    handleError("Array must be defined over an integer range or a scalar set");
}

void StatementBuilder::structField(const char* name)
{
  // Fields pile up in fieldTypes and fieldNames until typeStruct takes the last n, so nested
  // structs share these vectors: in struct { int a; struct { int b; int c; } s; } the inner call
  // takes b and c and leaves a, and the outer call takes a and s.
  type_t field = typeStack.top();
  typeStack.pop();
  if (field.is(CONSTANT))
    handleError("Constant fields not allowed in struct");
  fieldTypes.push_back(field);
  fieldNames.push_back(name);
  // Only the base after stripArray is checked, so arrays of allowed types are allowed too.
  type_t base = field.stripArray();
  if (base.getKind() != RECORD && !base.is(SCALAR) && !base.isIntegral())
    handleError("Invalid type in structure");
}

void StatementBuilder::typeStruct(PREFIX prefix, unsigned int n)
{
  BUILDER_ASSERT(n <= fieldTypes.size());
  // n must not exceed the number of fields collected; the last n are copied out in order, and the
  // vectors are cut back to what outer structs still need.
  size_t first = fieldTypes.size() - n;
  std::vector<type_t> types(fieldTypes.begin() + first, fieldTypes.end());
  std::vector<std::string> names(fieldNames.begin() + first, fieldNames.end());
  fieldTypes.resize(first);
  fieldNames.resize(first);
  typeStack.push(limitDepth(
    applyPrefix(prefix, type_t::createRecord(types, names, position))));
}

// Declarations.

void StatementBuilder::declTypeDef(const char* name)
{
  // The name goes into the innermost scope with no user data.
  type_t t = type_t::createTypeDef(name, typeStack.top(), position);
  typeStack.pop();
  frames.back().addSymbol(name, t, nullptr);
}

void StatementBuilder::declVar(const char* name, bool hasInit)
{
  expression_t init;
  // The initialiser sits on the fragment stack and the type on the type stack, so each is popped
  // from its own stack.
  if (hasInit)
    {
      init = exprFragments[0];
      exprFragments.pop();
    }
  type_t type = typeStack.top();
  typeStack.pop();
  if (hasInit)
    {
      // With an initialiser the type must accept one; without one, the type must not need one, as
      // a constant does.
      if (!isInitialisable(type))
        handleError("Cannot have initialiser");
    }
  else if (mustInitialise(type))
    handleError("Constants must have an initialiser");
  // Inside a function the type must be initialisable even without an initialiser, so an array
  // indexed by a scalar set, for instance, is refused there.
  if (currentFun && !isInitialisable(type))
    handleError("Type is not allowed in functions");
  addVariable(type, name, init);
}

void StatementBuilder::declFieldInit(const char* name)
{
  // The label wraps the type of the top fragment and carries the field name until
  // declInitialiserList takes it off.
  expression_t& e = exprFragments[0];
  e.setType(e.getType().createLabel(name, position));
}

void StatementBuilder::declInitialiserList(unsigned int num)
{
  std::vector<expression_t> fields;
  std::vector<type_t> types;
  std::vector<std::string> names;
  // Walks from the deepest of the num fragments to the top, so fields keep source order: for {1,
  // 2}, exprFragments[1] is 1 and [0] is 2. The cast to int makes a num of 0 start at -1 and skip
  // the loop instead of wrapping.
  for (int i = static_cast<int>(num) - 1; i >= 0; i--)
    {
      expression_t e = exprFragments[i];
      type_t t = e.getType();
      // A named field loses its label and keeps its name; an unnamed field gets an empty name.
      if (t.getKind() == LABEL)
        {
          names.push_back(t.getLabel(0));
          t = t.get(0);
          e.setType(t);
        }
      else
        names.push_back("");
      types.push_back(t);
      fields.push_back(e);
    }
  exprFragments.pop(num);
  exprFragments.push(expression_t::createNary(
    LIST, fields, position, type_t::createRecord(types, names, position)));
}

void StatementBuilder::declParameter(const char* name, bool reference)
{
  type_t type = typeStack.top();
  typeStack.pop();
  // A reference parameter gets the REF prefix; parameters wait in params until declFuncBegin
  // builds the function type from them.
  if (reference)
    type = type.createPrefix(REF);
  params.addSymbol(name, type, nullptr);
}

void StatementBuilder::closeFunction()
{
  // Blocks above the body were never closed and belong to no other block, so they are deleted; the
  // body stays, because currentFun->body holds it.
  for (size_t i = blocks.size(); i > 1; i--)
    delete blocks[i - 1];
  blocks.clear();
  // Scopes are restored only while the saved depth still holds the function's own scope, so a
  // stack already popped below it is left alone.
  if (frames.size() > functionFrameDepth
      && frames[functionFrameDepth] == functionFrame)
    restoreFrames(functionFrameDepth);
  // Clears the builder's handle, which drops its count on the function's scope.
  functionFrame = frame_t();
  currentFun = nullptr;
}

void StatementBuilder::declFuncBegin(const char* name)
{
  // A function whose end was never reported is closed first.
  if (currentFun)
    closeFunction();

  // The result type is on top of the type stack; the parameter types and names go into the
  // function type in declaration order.
  type_t result = typeStack.top();
  typeStack.pop();
  std::vector<type_t> types;
  std::vector<std::string> names;
  for (uint32_t i = 0; i < params.getSize(); i++)
    {
      types.push_back(params[i].getType());
      names.push_back(params[i].getName());
    }
  type_t type = type_t::createFunction(result, types, names, position);
  // addFunction is also where currentFun is set; a duplicate name is reported.
  if (!addFunction(type, name))
    handleError("Duplicate definition");

  // The depth is saved before the function's scope is pushed, so closeFunction can return the
  // stack to it.
  functionFrameDepth = frames.size();
  functionFrame = frame_t::createFrame(frames.back());
  pushFrame(functionFrame);
  // The parameter symbols are added to the function's scope, and params starts over for the next
  // function. The body block uses that same scope, so parameters and top-level locals share it.
  frames.back().add(params);
  params = frame_t::createFrame();

  BlockStatement* body = new BlockStatement(frames.back());
  currentFun->body = body;
  blocks.push_back(body);
}

void StatementBuilder::declFuncEnd()
{
  // A function that was closed already has nothing to end.
  if (currentFun == nullptr || blocks.empty())
    return;
  // blocks.front() is the body, and the result type is get(0) of the function type, the order
  // createFunction took. A non-void function whose body does not return on every path is reported.
  BlockStatement* body = blocks.front();
  type_t result = currentFun->uid.getType().get(0);
  if (!result.is(VOID_TYPE) && !body->returns())
    handleError("Return statement expected");
  closeFunction();
}

void StatementBuilder::exprCallBegin()
{
  // Compares the callee fragment on top of the stack with the symbol of the function being built,
  // so a function that calls itself directly is reported.
  if (currentFun && exprFragments.size() > 0
      && exprFragments[0].getSymbol() == currentFun->uid)
    handleError("recursion is not allowed");
}

// Statements.

void StatementBuilder::blockBegin()
{
  // Each block gets a fresh scope whose parent is the innermost one, so its names hide outer names
  // that are the same.
  pushFrame(frame_t::createFrame(frames.back()));
  blocks.push_back(new BlockStatement(frames.back()));
}

void StatementBuilder::blockEnd()
{
  // A block of a function that was closed already has nothing to end.
  if (blocks.size() < 2)
    return;
  // The finished block becomes a statement of the enclosing block before its scope is popped.
  BlockStatement* block = blocks.back();
  blocks.pop_back();
  blocks.back()->push_stat(block);
  popFrame();
}

void StatementBuilder::emptyStatement()
{
  currentBlock()->push_stat(new EmptyStatement());
}

// The begin calls have no work to do: the end calls take the body from the block and the
// expressions from the fragment stack.
void StatementBuilder::forBegin() {}

void StatementBuilder::forEnd()
{
  // The body is the last statement of the block. The three expressions were pushed in source
  // order, so [2] is init, [1] the condition and [0] the step.
  Statement* body = takeStatement();
  currentBlock()->push_stat(new ForStatement(exprFragments[2], exprFragments[1],
                                             exprFragments[0], body));
  exprFragments.pop(3);
}

void StatementBuilder::iterationBegin(const char* name)
{
  type_t type = typeStack.top();
  typeStack.pop();
  // The variable always ends up constant; a type that is already constant is not prefixed twice.
  if (!type.is(CONSTANT))
    type = type.createPrefix(CONSTANT, type.getPosition());
  // The loop's scope is pushed before the variable is added, and iterationEnd pops it again.
  frame_t frame = frame_t::createFrame(frames.back());
  pushFrame(frame);
  // The statement is made even when the declaration is refused, so that
  // iterationEnd finds it.
  IterationStatement* stat = new IterationStatement(symbol_t(), frame, nullptr);
  currentBlock()->push_stat(stat);
  variable_t* v = addVariable(type, name, expression_t());
  stat->symbol = v->uid;
}

void StatementBuilder::iterationEnd(const char*)
{
  Statement* body = takeStatement();
  BlockStatement* block = currentBlock();
  // Once the body is taken, the loop made by iterationBegin is the last statement again; a loop
  // whose stat is still null is that loop, so it gets the body. Otherwise the body is put back
  // into the block.
  IterationStatement* loop
    = block->stats.empty()
        ? nullptr
        : dynamic_cast<IterationStatement*>(block->stats.back());
  if (loop && loop->stat == nullptr)
    loop->stat = body;
  else
    block->push_stat(body);
  popFrame();
}

void StatementBuilder::whileBegin() {}

void StatementBuilder::whileEnd()
{
  Statement* body = takeStatement();
  // The condition is the top fragment.
  currentBlock()->push_stat(new WhileStatement(exprFragments[0], body));
  exprFragments.pop();
}

void StatementBuilder::doWhileBegin() {}

void StatementBuilder::doWhileEnd()
{
  Statement* body = takeStatement();
  currentBlock()->push_stat(new DoWhileStatement(body, exprFragments[0]));
  exprFragments.pop();
}

void StatementBuilder::ifBegin() {}

void StatementBuilder::ifElse() {}

void StatementBuilder::ifEnd(bool hasElse)
{
  // The else branch was added last, so it is taken first: for if (c) a; else b; the block ends in
  // a, then b.
  Statement* elseStat = hasElse ? takeStatement() : nullptr;
  Statement* thenStat = takeStatement();
  currentBlock()->push_stat(
    new IfStatement(exprFragments[0], thenStat, elseStat));
  exprFragments.pop();
}

void StatementBuilder::exprStatement()
{
  currentBlock()->push_stat(new ExprStatement(exprFragments[0]));
  exprFragments.pop();
}

void StatementBuilder::assertStatement()
{
  currentBlock()->push_stat(new AssertStatement(exprFragments[0]));
  exprFragments.pop();
}

void StatementBuilder::returnStatement(bool hasValue)
{
  // The value is popped before the checks, so the fragment stack stays balanced even when the
  // return is refused.
  expression_t value;
  if (hasValue)
    {
      value = exprFragments[0];
      exprFragments.pop();
    }
  if (currentFun == nullptr)
    {
      handleError("Cannot return outside of function declaration");
      return;
    }
  type_t result = currentFun->uid.getType().get(0);
  // A mismatch with the result type is reported, but the return statement is still added.
  if (hasValue && result.is(VOID_TYPE))
    handleError("'return' with a value, in function returning void");
  if (!hasValue && !result.is(VOID_TYPE))
    handleError("`return' with no value, in function returning non-void");
  currentBlock()->push_stat(hasValue ? new ReturnStatement(value)
                                     : new ReturnStatement());
}
