// The interface through which the model readers report what they read.
//
// The protocol is postfix: the parts of a construct are reported before the
// construct (operands before operators, types before what they declare).  A
// builder keeps the results on an expression stack and a type stack; each
// operation takes a fixed number of entries from their tops and pushes its
// result.  setPosition is called before every other report with the text
// range of the construct reported next.
#ifndef NTA_BUILDER_HH
#define NTA_BUILDER_HH

#include <cstddef>
#include <exception>
#include <string>

#include "nta/common.hh"

namespace NTA
{
  // Thrown by the operations a builder does not support.
  class NotSupportedException : public std::exception
  {
  public:
    explicit NotSupportedException(const char* msg)
      : message(msg)
    {
    }
    const char* what() const noexcept override { return message.c_str(); }

  private:
    std::string message;
  };

  class ParserBuilder
  {
  public:
    // The prefix keywords written before a type.  URGENT and BROADCAST are
    // bits; any other value counts as PREFIX_NONE.
    enum PREFIX
    {
      PREFIX_NONE = 0,
      PREFIX_CONSTANT = 1,
      PREFIX_URGENT = 2,
      PREFIX_BROADCAST = 4,
      PREFIX_URGENT_BROADCAST = 6,
      PREFIX_META = 8
    };

    virtual ~ParserBuilder() {}

    // Positions and messages.
    virtual void addPosition(unsigned int position, unsigned int offset,
                             unsigned int line, std::string path)
      = 0;
    virtual void setPosition(unsigned int start, unsigned int end) = 0;
    virtual void handleError(std::string msg) = 0;
    virtual void handleWarning(std::string msg) = 0;

    // Types (T: the type stack, E: the expression stack).
    virtual bool isType(const char* name) = 0;
    virtual void typeDuplicate() = 0;               // T: copy the top
    virtual void typePop() = 0;                     // T: pop
    virtual void typeBool(PREFIX prefix) = 0;       // T: push
    virtual void typeInt(PREFIX prefix) = 0;        // T: push
    virtual void typeBoundedInt(PREFIX prefix) = 0; // E: 2 -> T: push
    virtual void typeChannel(PREFIX prefix) = 0;    // T: push
    virtual void typeClock() = 0;                   // T: push
    virtual void typeVoid() = 0;                    // T: push
    virtual void typeArrayOfSize(size_t n) = 0;     // E: size
    virtual void typeArrayOfType(size_t n) = 0;     // T: index type
    virtual void typeScalar(PREFIX prefix) = 0;     // E: size -> T
    virtual void typeName(PREFIX prefix, const char* name) = 0;
    virtual void typeStruct(PREFIX prefix, unsigned int fields) = 0;
    virtual void structField(const char* name) = 0; // T: field type

    // Declarations.
    virtual void declTypeDef(const char* name) = 0; // T: pop
    virtual void declVar(const char* name, bool hasInit) = 0;
    virtual void declInitialiserList(unsigned int num) = 0;
    virtual void declFieldInit(const char* name) = 0;
    virtual void declProgress(bool hasGuard) = 0;
    virtual void declParameter(const char* name, bool reference) = 0;
    virtual void declFuncBegin(const char* name) = 0; // T: return type
    virtual void declFuncEnd() = 0;

    // Templates, locations and edges.
    virtual void procBegin(const char* name) = 0;
    virtual void procEnd() = 0;
    virtual void procState(const char* name, bool hasInvariant) = 0;
    virtual void procStateCommit(const char* name) = 0;
    virtual void procStateUrgent(const char* name) = 0;
    virtual void procBuchi(const char* name) = 0;
    virtual void procStateInit(const char* name) = 0;
    virtual void procEdgeBegin(const char* from, const char* to,
                               const bool control)
      = 0;
    virtual void procEdgeEnd(const char* from, const char* to) = 0;
    virtual void procSelect(const char* id) = 0; // T: range type
    virtual void procGuard() = 0;                // E: guard
    virtual void procSync(Constants::synchronisation_t type) = 0; // E
    virtual void procUpdate() = 0;                                // E: update

    // Statements.
    virtual void blockBegin() = 0;
    virtual void blockEnd() = 0;
    virtual void emptyStatement() = 0;
    virtual void forBegin() = 0;
    virtual void forEnd() = 0;                         // E: 3
    virtual void iterationBegin(const char* name) = 0; // T: range
    virtual void iterationEnd(const char* name) = 0;
    virtual void whileBegin() = 0;
    virtual void whileEnd() = 0; // E: condition
    virtual void doWhileBegin() = 0;
    virtual void doWhileEnd() = 0; // E: condition
    virtual void ifBegin() = 0;
    virtual void ifElse() = 0;
    virtual void ifEnd(bool hasElse) = 0; // E: condition
    virtual void breakStatement() = 0;
    virtual void continueStatement() = 0;
    virtual void switchBegin() = 0;
    virtual void switchEnd() = 0;
    virtual void caseBegin() = 0;
    virtual void caseEnd() = 0;
    virtual void defaultBegin() = 0;
    virtual void defaultEnd() = 0;
    virtual void exprStatement() = 0; // E: expression
    virtual void returnStatement(bool hasValue) = 0;
    virtual void assertStatement() = 0; // E: expression

    // Expressions.
    virtual void exprFalse() = 0;
    virtual void exprTrue() = 0;
    virtual void exprId(const char* varName) = 0;
    virtual void exprNat(int num) = 0;
    virtual void exprCallBegin() = 0;
    virtual void exprCallEnd(unsigned int n) = 0; // E: callee, n args
    virtual void exprArray() = 0;                 // E: array, index
    virtual void exprPostIncrement() = 0;
    virtual void exprPreIncrement() = 0;
    virtual void exprPostDecrement() = 0;
    virtual void exprPreDecrement() = 0;
    virtual void exprAssignment(Constants::kind_t op) = 0;
    virtual void exprUnary(Constants::kind_t unaryop) = 0;
    virtual void exprBinary(Constants::kind_t binaryop) = 0;
    virtual void exprTernary(Constants::kind_t ternaryop, bool firstMissing)
      = 0;
    virtual void exprInlineIf() = 0;
    virtual void exprComma() = 0;
    virtual void exprDot(const char* name) = 0;
    virtual void exprDeadlock() = 0;
    virtual void exprForAllBegin(const char* name) = 0;
    virtual void exprForAllEnd(const char* name) = 0;
    virtual void exprExistsBegin(const char* name) = 0;
    virtual void exprExistsEnd(const char* name) = 0;

    // Instantiations and the system line.
    virtual void instantiationBegin(const char* name, size_t parameters,
                                    const char* templ)
      = 0;
    virtual void instantiationEnd(const char* name, size_t parameters,
                                  const char* templ, size_t arguments)
      = 0;
    virtual void process(const char* name) = 0;
    virtual void done() = 0;

    // Properties.
    virtual void property() = 0;
    virtual void paramProperty(size_t n, Constants::kind_t kind) = 0;
    virtual void declParamId(const char* name) = 0;

    // Updates before and after transitions, priorities.
    virtual void beforeUpdate() = 0;
    virtual void afterUpdate() = 0;
    virtual void incProcPriority() = 0;
    virtual void incChanPriority() = 0;
    virtual void chanPriority() = 0;
    virtual void procPriority(const char* name) = 0;
    virtual void defaultChanPriority() = 0;

    // State queries.
    virtual void ssQueryBegin() = 0;
    virtual void ssQueryEnd() = 0;

    // printf-style forms of the message operations; the text is cut to
    // 255 characters.  Never pass text read from a model as the format.
    void handleError(const char* fmt, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
    void handleWarning(const char* fmt, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  };
}

#endif
