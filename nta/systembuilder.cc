// The builder of a whole system, from templates to the system line.
#include "nta/systembuilder.hh"

#include <boost/format.hpp>

using namespace NTA;
using namespace NTA::Constants;

// Both depths stay 1 until procBegin and procEdgeBegin record the actual stack size.
SystemBuilder::SystemBuilder(TimedAutomataSystem* system)
  : StatementBuilder(system),
    currentChanPriority(0),
    currentProcPriority(0),
    currentEdge(nullptr),
    edgeOpen(false),
    templateFrameDepth(1),
    edgeFrameDepth(1)
{
}

declarations_t* SystemBuilder::getCurrentDeclarationBlock()
{
  // Inside a template, declarations go to the template through its declarations_t base; otherwise
  // they go to the globals.
  if (currentTemplate)
    return currentTemplate;
  return &targetSystem->getGlobals();
}

variable_t* SystemBuilder::addVariable(type_t type, const char* name,
                                       expression_t init)
{
  // Inside a function, a variable belongs to the innermost frame and is stored with the function,
  // not with the enclosing declarations.
  if (currentFun)
    return targetSystem->addVariableToFunction(currentFun, frames.back(), type,
                                               name, init);
  return targetSystem->addVariable(getCurrentDeclarationBlock(), type, name,
                                   init);
}

bool SystemBuilder::addFunction(type_t type, const char* name)
{
  // currentFun points at the new record even after a duplicate, so the following locals and body
  // go into it.
  return getCurrentDeclarationBlock()->addFunction(type, name, currentFun);
}

bool SystemBuilder::resolveLocation(const char* name, symbol_t& out)
{
  symbol_t s;
  // Fails outside a template, for unknown names and for names that do not resolve to a location;
  // out is then left as it was.
  if (currentTemplate == nullptr || !resolve(name, s)
      || !s.getType().is(LOCATION))
    return false;
  out = s;
  return true;
}

void SystemBuilder::declProgress(bool hasGuard)
{
  // The measure is on top of the fragment stack and is taken first; a guard, when present, lies
  // just below it.
  expression_t measure = exprFragments[0];
  exprFragments.pop();
  expression_t guard;
  if (hasGuard)
    {
      guard = exprFragments[0];
      exprFragments.pop();
    }
  targetSystem->addProgressMeasure(getCurrentDeclarationBlock(), guard,
                                   measure);
}

// Templates and locations.

void SystemBuilder::procBegin(const char* name)
{
  // An open function is closed before the template starts, so its locals do not end up in the
  // template.
  if (currentFun)
    closeFunction();
  // A duplicate name is reported through handleError, and the template is added after the report.
  if (frames.back().getIndexOf(name) != -1)
    handleError("Identifier defined multiple times");
  // The template keeps the parameter frame collected so far; params is then replaced by a fresh
  // frame, so the next declaration starts empty.
  currentTemplate = &targetSystem->addTemplate(name, params);
  // The stack size is recorded before the template scope is pushed, so procEnd returns to exactly
  // this depth.
  templateFrameDepth = frames.size();
  pushFrame(currentTemplate->frame);
  params = frame_t::createFrame();
}

void SystemBuilder::procEnd()
{
  // A procEnd without a matching procBegin, or a second one, does nothing.
  if (currentTemplate == nullptr)
    return;
  if (currentFun)
    closeFunction();
  currentTemplate = nullptr;
  currentEdge = nullptr;
  edgeOpen = false;
  // Also the scopes of an edge or a function whose end was never reported.
  restoreFrames(templateFrameDepth);
}

void SystemBuilder::procState(const char* name, bool hasInvariant)
{
  expression_t invariant;
  if (hasInvariant)
    {
      invariant = exprFragments[0];
      exprFragments.pop();
    }
  // Outside a template the invariant is still taken off the stack, then dropped.
  if (currentTemplate)
    currentTemplate->addLocation(name, invariant);
}

void SystemBuilder::procStateCommit(const char* name)
{
  symbol_t s;
  // Committed and urgent exclude each other: each marking checks for the other's prefix. The new
  // type is set through the shared symbol, so every handle sees it.
  if (!resolveLocation(name, s))
    handleError("Location expected");
  else if (s.getType().is(URGENT))
    handleError("U States cannot be committed and urgent at the same time");
  else
    s.setType(s.getType().createPrefix(COMMITTED, position));
}

void SystemBuilder::procStateUrgent(const char* name)
{
  symbol_t s;
  if (!resolveLocation(name, s))
    handleError("Location expected");
  else if (s.getType().is(COMMITTED))
    handleError("C States cannot be committed and urgent at the same time");
  else
    s.setType(s.getType().createPrefix(URGENT, position));
}

void SystemBuilder::procBuchi(const char* name)
{
  symbol_t s;
  if (!resolveLocation(name, s))
    {
      handleError("ERROR:Buchi is not the part of state");
      return;
    }
  // The location gets a BUCHI prefix on its type and its state record is flagged as well; addBuchi
  // finds that record by name.
  s.setType(s.getType().createPrefix(BUCHI, position));
  currentTemplate->addBuchi(name);
}

void SystemBuilder::procStateInit(const char* name)
{
  symbol_t s;
  if (!resolveLocation(name, s))
    handleError("Location expected");
  else
    currentTemplate->init = s;
}

// Edges.  After a refused procEdgeBegin there is no current edge: the
// labels that follow are taken off the stacks and dropped, and the end of
// the edge pops no frame.

void SystemBuilder::procEdgeBegin(const char* from, const char* to,
                                  const bool control)
{
  // An edge whose end was never reported left its select scope pushed; it is removed here before
  // the next edge begins.
  if (edgeOpen)
    restoreFrames(edgeFrameDepth); // the previous edge was never ended
  currentEdge = nullptr;
  edgeOpen = false;
  symbol_t src, dst;
  if (!resolveLocation(from, src))
    {
      handleError("No such location (source)");
      return;
    }
  if (!resolveLocation(to, dst))
    {
      handleError("No such location (destination)");
      return;
    }
  currentEdge = &currentTemplate->addEdge(src, dst, control);
  // Guard and update default to the constant 1 until a label replaces them.
  currentEdge->guard = makeConstant(1);
  currentEdge->assign = makeConstant(1);
  // The select scope is a child of the innermost scope, so select names shadow other names inside
  // this edge's labels.
  currentEdge->select = frame_t::createFrame(frames.back());
  edgeFrameDepth = frames.size();
  pushFrame(currentEdge->select);
  edgeOpen = true;
}

void SystemBuilder::procEdgeEnd(const char*, const char*)
{
  if (edgeOpen)
    restoreFrames(edgeFrameDepth);
  edgeOpen = false;
}

void SystemBuilder::procSelect(const char* id)
{
  // The type is popped before any check, so the stack stays balanced even when the edge was
  // refused.
  type_t type = typeStack.top();
  typeStack.pop();
  if (currentEdge == nullptr || !edgeOpen)
    return;
  if (!type.is(CONSTANT))
    type = type.createPrefix(CONSTANT, type.getPosition());
  if (!type.is(SCALAR) && !type.is(INT))
    handleError("Scalar set or integer expected");
  else if (type.is(RANGE))
    currentEdge->select.addSymbol(id, type, nullptr);
  else
    handleError("Range expected");
}

void SystemBuilder::procGuard()
{
  if (currentEdge && edgeOpen)
    currentEdge->guard = exprFragments[0];
  // Popped whether or not an edge is open, so a refused edge leaves no fragment behind; procSync
  // and procUpdate do the same.
  exprFragments.pop();
}

void SystemBuilder::procSync(synchronisation_t direction)
{
  if (currentEdge && edgeOpen)
    currentEdge->sync
      = expression_t::createSync(exprFragments[0], direction, position);
  exprFragments.pop();
}

void SystemBuilder::procUpdate()
{
  if (currentEdge && edgeOpen)
    currentEdge->assign = exprFragments[0];
  exprFragments.pop();
}

// Instantiations and the system line.

void SystemBuilder::instantiationBegin(const char* name, size_t,
                                       const char* templ)
{
  // The clash check covers only the innermost frame.
  if (frames.back().getIndexOf(name) != -1)
    handleError("Identifier defined multiple times");
  symbol_t t;
  if (!resolve(templ, t) || t.getType().getKind() != INSTANCE)
    handleError("Not a template");
  // The instance's own parameters get a scope nested in the current one, so the argument
  // expressions can use them until instantiationEnd pops it.
  frame_t frame = frame_t::createFrame(frames.back());
  frame.add(params);
  pushFrame(frame);
  params = frame_t::createFrame();
}

void SystemBuilder::instantiationEnd(const char* name, size_t,
                                     const char* templ, size_t arguments)
{
  // The frame has to be captured before the pop, because it becomes the new instance's parameter
  // frame.
  frame_t own = frames.back();
  popFrame();

  symbol_t t;
  if (resolve(templ, t) && t.getType().getKind() == INSTANCE)
    {
      instance_t* inst = static_cast<instance_t*>(t.getData());
      // The argument count must equal n, which comes from the template's type.
      size_t n = t.getType().size();
      if (arguments < n)
        handleError("Too few arguments");
      else if (arguments > n)
        handleError("Too many arguments");
      else if (inst != nullptr)
        {
          std::vector<expression_t> args;
          // Arguments are read from deepest to top: with 3 arguments, fragments 2, 1 and 0 give
          // the first, second and third in source order, then all 3 are popped together.
          for (size_t i = arguments; i > 0; i--)
            args.push_back(exprFragments[static_cast<unsigned>(i - 1)]);
          exprFragments.pop(static_cast<unsigned>(arguments));
          instance_t& result
            = targetSystem->addInstance(name, *inst, own, args);
          // Arguments of restricted parameters must be computable when the
          // model is compiled; so must what they depend on.
          for (size_t j = 0; j < n; j++)
            if (inst->restricted.count(
                  inst->parameters[static_cast<int32_t>(j)]))
              collectDependencies(result.restricted, args[j]);
          return;
        }
    }
  // On every failure the arguments are still popped, keeping the fragment stack balanced.
  exprFragments.pop(static_cast<unsigned>(arguments));
}

void SystemBuilder::process(const char* name)
{
  symbol_t s;
  // Unlike most errors here, a bad system-line entry throws TypeException instead of going through
  // handleError.
  if (!resolve(name, s))
    throw TypeException(boost::format("No such process: %1%") % name);
  if (s.getType().getKind() != INSTANCE || s.getData() == nullptr)
    throw TypeException(boost::format("Not a template: %1%") % s.getName());
  targetSystem->addProcess(*static_cast<instance_t*>(s.getData()));
  // The process gets the priority level reached at this point of the system line.
  procPriority(name);
}

void SystemBuilder::done() {}

void SystemBuilder::beforeUpdate()
{
  targetSystem->setBeforeUpdate(exprFragments[0]);
  exprFragments.pop();
}

void SystemBuilder::afterUpdate()
{
  targetSystem->setAfterUpdate(exprFragments[0]);
  exprFragments.pop();
}

// Priorities.

void SystemBuilder::incProcPriority()
{
  // Each step raises the level given to the process entries that follow.
  currentProcPriority++;
}

void SystemBuilder::incChanPriority()
{
  currentChanPriority++;
}

void SystemBuilder::chanPriority()
{
  targetSystem->setChanPriority(exprFragments[0], currentChanPriority);
  exprFragments.pop();
}

void SystemBuilder::procPriority(const char* name)
{
  symbol_t s;
  // Only checks that the name resolves, not that it names a process.
  if (resolve(name, s))
    targetSystem->setProcPriority(name, currentProcPriority);
  else
    handleError((boost::format("No such process: %1%") % name).str());
}

void SystemBuilder::defaultChanPriority()
{
  targetSystem->setDefaultChanPriority(currentChanPriority);
}
