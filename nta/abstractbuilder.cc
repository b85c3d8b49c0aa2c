// The default reports of every builder: refusals of what it lacks.
#include "nta/abstractbuilder.hh"

#include <cstdarg>
#include <cstdio>

using namespace NTA;
using namespace NTA::Constants;

// Formats the message into a fixed buffer and passes it to the pure virtual std::string overload,
// so a builder implements only that overload. vsnprintf writes at most sizeof(buffer) bytes
// including the terminating null, so a 300-character message arrives as its first 255 characters.
void ParserBuilder::handleError(const char* fmt, ...)
{
  // 256 bytes hold 255 characters of text plus the null that vsnprintf always writes when the size
  // is nonzero.
  char buffer[256];
  va_list args;
  // The variable arguments after fmt are read once by vsnprintf, and va_end must run before the
  // function returns.
  va_start(args, fmt);
  vsnprintf(buffer, sizeof(buffer), fmt, args);
  va_end(args);
  // The explicit std::string conversion selects the virtual overload; passing buffer as it is
  // would match this const char* overload again, recursing and reading the message text itself as
  // a format.
  handleError(std::string(buffer));
}

// Same formatting and 255-character cut as handleError, forwarded to the std::string handleWarning
// overload.
void ParserBuilder::handleWarning(const char* fmt, ...)
{
  char buffer[256];
  va_list args;
  va_start(args, fmt);
  vsnprintf(buffer, sizeof(buffer), fmt, args);
  va_end(args);
  // Converted to std::string for the same reason as in handleError, so the call reaches the
  // virtual overload and not this one.
  handleWarning(std::string(buffer));
}

// Replaces the previous range in the protected position member; since setPosition precedes each
// report, a derived builder reads position inside the next report to locate what it builds.
void AbstractBuilder::setPosition(unsigned int start, unsigned int end)
{
  position = position_t(start, end);
}

// No name counts as a type here, so a caller asking this default treats every identifier as an
// ordinary name; a builder that records typedefs or struct types overrides it.
bool AbstractBuilder::isType(const char*)
{
  return false;
}

// From here on each report throws NotSupportedException with the text shown unless a derived
// builder overrides it; the base keeps no stacks, so a builder must override every operation that
// a model it reads can reach.
void AbstractBuilder::typeDuplicate()
{
  throw NotSupportedException("typeDuplicate is not supported");
}

void AbstractBuilder::typePop()
{
  throw NotSupportedException("typePop is not supported");
}

// The prefix argument is ignored by every type default, as are all arguments of the refusals
// below.
void AbstractBuilder::typeBool(PREFIX)
{
  throw NotSupportedException("typeBool is not supported");
}

void AbstractBuilder::typeInt(PREFIX)
{
  throw NotSupportedException("typeInt is not supported");
}

void AbstractBuilder::typeBoundedInt(PREFIX)
{
  throw NotSupportedException("typeBoundedInt is not supported");
}

void AbstractBuilder::typeChannel(PREFIX)
{
  throw NotSupportedException("typeChannel is not supported");
}

void AbstractBuilder::typeClock()
{
  throw NotSupportedException("typeClock is not supported");
}

void AbstractBuilder::typeVoid()
{
  throw NotSupportedException("typeVoid is not supported");
}

// typeArrayOfSize and typeArrayOfType are separate overrides: supporting one leaves the other
// throwing.
void AbstractBuilder::typeArrayOfSize(size_t)
{
  throw NotSupportedException("typeArrayOfSize is not supported");
}

void AbstractBuilder::typeArrayOfType(size_t)
{
  throw NotSupportedException("typeArrayOfType is not supported");
}

void AbstractBuilder::typeScalar(PREFIX)
{
  throw NotSupportedException("typeScalar is not supported");
}

void AbstractBuilder::typeName(PREFIX, const char*)
{
  throw NotSupportedException("typeName is not supported");
}

void AbstractBuilder::typeStruct(PREFIX, unsigned int)
{
  throw NotSupportedException("typeStruct is not supported");
}

void AbstractBuilder::structField(const char*)
{
  throw NotSupportedException("structField is not supported");
}

void AbstractBuilder::declTypeDef(const char*)
{
  throw NotSupportedException("declTypeDef is not supported");
}

// declVar refuses whether or not hasInit is set; a builder that reads variables overrides it
// together with the type reports, since the type of a declaration is reported before the
// declaration itself.
void AbstractBuilder::declVar(const char*, bool)
{
  throw NotSupportedException("declVar is not supported");
}

void AbstractBuilder::declInitialiserList(unsigned int)
{
  throw NotSupportedException("declInitialieserList is not supported");
}

void AbstractBuilder::declFieldInit(const char*)
{
  throw NotSupportedException("declFieldInit is not supported");
}

void AbstractBuilder::declProgress(bool)
{
  throw NotSupportedException("declProgress is not supported");
}

void AbstractBuilder::declParameter(const char*, bool)
{
  throw NotSupportedException("declParameter is not supported");
}

void AbstractBuilder::declFuncBegin(const char*)
{
  throw NotSupportedException("declFuncBegin is not supported");
}

void AbstractBuilder::declFuncEnd()
{
  throw NotSupportedException("declFuncEnd is not supported");
}

// Template reports refuse independently: overriding procBegin alone still lets procState,
// procEdgeBegin and the rest throw when a template body is read.
void AbstractBuilder::procBegin(const char*)
{
  throw NotSupportedException("procBegin is not supported");
}

void AbstractBuilder::procEnd()
{
  throw NotSupportedException("procEnd is not supported");
}

void AbstractBuilder::procState(const char*, bool)
{
  throw NotSupportedException("procState is not supported");
}

void AbstractBuilder::procStateCommit(const char*)
{
  throw NotSupportedException("procStateCommit is not supported");
}

void AbstractBuilder::procStateUrgent(const char*)
{
  throw NotSupportedException("procStateUrgent is not supported");
}

void AbstractBuilder::procBuchi(const char*)
{
  throw NotSupportedException("procBuchi is not supported");
}

void AbstractBuilder::procStateInit(const char*)
{
  throw NotSupportedException("procStateInit is not supported");
}

// Overriding only one of procEdgeBegin and procEdgeEnd still throws at the other end of each edge.
void AbstractBuilder::procEdgeBegin(const char*, const char*, const bool)
{
  throw NotSupportedException("procEdgeBegin is not supported");
}

void AbstractBuilder::procEdgeEnd(const char*, const char*)
{
  throw NotSupportedException("procEdgeEnd is not supported");
}

void AbstractBuilder::procSelect(const char*)
{
  throw NotSupportedException("procSelect is not supported");
}

void AbstractBuilder::procGuard()
{
  throw NotSupportedException("procGuard is not supported");
}

void AbstractBuilder::procSync(Constants::synchronisation_t)
{
  throw NotSupportedException("procSync is not supported");
}

void AbstractBuilder::procUpdate()
{
  throw NotSupportedException("procUpdate is not supported");
}

// Statement reports all refuse by default, so a builder without them throws at the first statement
// it is sent.
void AbstractBuilder::blockBegin()
{
  throw NotSupportedException("blockBegin is not supported");
}

void AbstractBuilder::blockEnd()
{
  throw NotSupportedException("blockEnd is not supported");
}

void AbstractBuilder::emptyStatement()
{
  throw NotSupportedException("emptyStatement is not supported");
}

void AbstractBuilder::forBegin()
{
  throw NotSupportedException("forBegin is not supported");
}

void AbstractBuilder::forEnd()
{
  throw NotSupportedException("forEnd is not supported");
}

void AbstractBuilder::iterationBegin(const char*)
{
  throw NotSupportedException("iterationBegin is not supported");
}

void AbstractBuilder::iterationEnd(const char*)
{
  throw NotSupportedException("iterationEnd is not supported");
}

void AbstractBuilder::whileBegin()
{
  throw NotSupportedException("whileBegin is not supported");
}

void AbstractBuilder::whileEnd()
{
  throw NotSupportedException("whileEnd is not supported");
}

void AbstractBuilder::doWhileBegin()
{
  throw NotSupportedException("doWhileBegin is not supported");
}

void AbstractBuilder::doWhileEnd()
{
  throw NotSupportedException("doWhileEnd is not supported");
}

void AbstractBuilder::ifBegin()
{
  throw NotSupportedException("ifBegin is not supported");
}

void AbstractBuilder::ifElse()
{
  throw NotSupportedException("ifElse is not supported");
}

void AbstractBuilder::ifEnd(bool)
{
  throw NotSupportedException("ifEnd is not supported");
}

void AbstractBuilder::breakStatement()
{
  throw NotSupportedException("breakStatement is not supported");
}

void AbstractBuilder::continueStatement()
{
  throw NotSupportedException("continueStatement is not supported");
}

void AbstractBuilder::switchBegin()
{
  throw NotSupportedException("switchStatement is not supported");
}

void AbstractBuilder::switchEnd()
{
  throw NotSupportedException("switchEnd is not supported");
}

void AbstractBuilder::caseBegin()
{
  throw NotSupportedException("caseBegin is not supported");
}

void AbstractBuilder::caseEnd()
{
  throw NotSupportedException("caseEnd is not supported");
}

void AbstractBuilder::defaultBegin()
{
  throw NotSupportedException("defaultBegin is not supported");
}

void AbstractBuilder::defaultEnd()
{
  throw NotSupportedException("defaultEnd is not supported");
}

void AbstractBuilder::exprStatement()
{
  throw NotSupportedException("exprStatement is not supported");
}

void AbstractBuilder::returnStatement(bool)
{
  throw NotSupportedException("returnStatement is not supported");
}

void AbstractBuilder::assertStatement()
{
  throw NotSupportedException("assertStatement is not supported");
}

// Guards, synchronisations and updates are taken from the expression stack, so a builder that
// overrides procGuard, procSync or procUpdate needs these expression reports as well.
void AbstractBuilder::exprFalse()
{
  throw NotSupportedException("exprFalse is not supported");
}

void AbstractBuilder::exprTrue()
{
  throw NotSupportedException("exprTrue is not supported");
}

void AbstractBuilder::exprId(const char*)
{
  throw NotSupportedException("exprId is not supported");
}

void AbstractBuilder::exprNat(int)
{
  throw NotSupportedException("exprNar is not supported");
}

void AbstractBuilder::exprCallBegin()
{
  throw NotSupportedException("exprCallBegin is not supported");
}

void AbstractBuilder::exprCallEnd(unsigned int)
{
  throw NotSupportedException("exprCallEnd is not supported");
}

void AbstractBuilder::exprArray()
{
  throw NotSupportedException("exprArray is not supported");
}

void AbstractBuilder::exprPostIncrement()
{
  throw NotSupportedException("exprPostIncrement is not supported");
}

void AbstractBuilder::exprPreIncrement()
{
  throw NotSupportedException("exprPreIncrement is not supported");
}

void AbstractBuilder::exprPostDecrement()
{
  throw NotSupportedException("exprPostDecrement is not supported");
}

void AbstractBuilder::exprPreDecrement()
{
  throw NotSupportedException("exprPreDecrement is not supported");
}

void AbstractBuilder::exprAssignment(Constants::kind_t)
{
  throw NotSupportedException("exprAssignment is not supported");
}

void AbstractBuilder::exprUnary(Constants::kind_t)
{
  throw NotSupportedException("exprUnary is not supported");
}

void AbstractBuilder::exprBinary(Constants::kind_t)
{
  throw NotSupportedException("exprBinary is not supported");
}

void AbstractBuilder::exprTernary(Constants::kind_t, bool)
{
  throw NotSupportedException("exprTernary is not supported");
}

void AbstractBuilder::exprInlineIf()
{
  throw NotSupportedException("exprInlineIf is not supported");
}

void AbstractBuilder::exprComma()
{
  throw NotSupportedException("exprComma is not supported");
}

void AbstractBuilder::exprDot(const char*)
{
  throw NotSupportedException("exprDot is not supported");
}

void AbstractBuilder::exprDeadlock()
{
  throw NotSupportedException("exprDeadlock is not supported");
}

void AbstractBuilder::exprForAllBegin(const char*)
{
  throw NotSupportedException("exprForAllBegin is not supported");
}

void AbstractBuilder::exprForAllEnd(const char*)
{
  throw NotSupportedException("exprForAllEnd is not supported");
}

void AbstractBuilder::exprExistsBegin(const char*)
{
  throw NotSupportedException("exprExistsBegin is not supported");
}

void AbstractBuilder::exprExistsEnd(const char*)
{
  throw NotSupportedException("exprExistsEnd is not supported");
}

// Both instantiation reports refuse alike; the name, template and counts are ignored.
void AbstractBuilder::instantiationBegin(const char*, size_t, const char*)
{
  throw NotSupportedException("instantiationBegin is not supported");
}

void AbstractBuilder::instantiationEnd(const char*, size_t, const char*, size_t)
{
  throw NotSupportedException("instantiationEnd is not supported");
}

void AbstractBuilder::process(const char*)
{
  throw NotSupportedException("process is not supported");
}

// Unlike its neighbours done has an empty default, so the end of input never throws here and a
// builder with nothing to finish may leave it alone.
void AbstractBuilder::done() {}

// From property on, the exception text is only the operation's name without the words is not
// supported, so what() returns, for example, just property.
void AbstractBuilder::property()
{
  throw NotSupportedException("property");
}

void AbstractBuilder::paramProperty(size_t, Constants::kind_t)
{
  throw NotSupportedException("paramProperty");
}

void AbstractBuilder::declParamId(const char*)
{
  throw NotSupportedException("declParamId");
}

// beforeUpdate and afterUpdate refuse separately, so a builder that reads these expressions
// overrides both.
void AbstractBuilder::beforeUpdate()
{
  throw NotSupportedException("beforeUpdate");
}

void AbstractBuilder::afterUpdate()
{
  throw NotSupportedException("afterUpdate");
}

// The priority reports are separate overrides too; supporting chanPriority alone leaves
// incChanPriority, defaultChanPriority and the process forms throwing.
void AbstractBuilder::incProcPriority()
{
  throw NotSupportedException("incProcPriority");
}

void AbstractBuilder::incChanPriority()
{
  throw NotSupportedException("incChanPriority");
}

void AbstractBuilder::chanPriority()
{
  throw NotSupportedException("chanPriority");
}

void AbstractBuilder::procPriority(const char*)
{
  throw NotSupportedException("procPriority");
}

void AbstractBuilder::defaultChanPriority()
{
  throw NotSupportedException("defaultChanPriority");
}

// ssQueryBegin and ssQueryEnd are refused separately like every other pair.
void AbstractBuilder::ssQueryBegin()
{
  throw NotSupportedException("ssQueryBegin");
}

void AbstractBuilder::ssQueryEnd()
{
  throw NotSupportedException("ssQueryEnd");
}
