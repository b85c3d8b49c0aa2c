// The base of every builder: a default for every report.  The defaults
// refuse what a builder does not support by throwing NotSupportedException.
#ifndef NTA_ABSTRACTBUILDER_HH
#define NTA_ABSTRACTBUILDER_HH

#include "nta/builder.hh"
#include "nta/position.hh"

namespace NTA
{
  // Gives a body to every pure virtual of ParserBuilder except addPosition and the std::string
  // handleError and handleWarning, so the class stays abstract and each concrete builder supplies
  // those three. Of the rest, setPosition, isType and done have working defaults and every other
  // report refuses with NotSupportedException, so a builder overrides only the reports it accepts.
  class AbstractBuilder : public ParserBuilder
  {
  protected:
    // The text range of the construct being reported.
    position_t position;

  public:
    // position starts as whatever position_t constructs by default, until the first setPosition.
    AbstractBuilder() {}

    using ParserBuilder::handleError;
    using ParserBuilder::handleWarning;

    // A builder that overrides setPosition again without calling this version leaves position
    // holding its last stored range.
    void setPosition(unsigned int start, unsigned int end) override;
    // Defaults to false; a builder that declares type names overrides it so those names are
    // recognised as types.
    bool isType(const char* name) override;
    // Each type report from here to structField throws unless overridden; the stack effects noted
    // in builder.hh are what an override must keep.
    void typeDuplicate() override;
    void typePop() override;
    void typeBool(PREFIX prefix) override;
    void typeInt(PREFIX prefix) override;
    void typeBoundedInt(PREFIX prefix) override;
    void typeChannel(PREFIX prefix) override;
    void typeClock() override;
    void typeVoid() override;
    void typeArrayOfSize(size_t n) override;
    void typeArrayOfType(size_t n) override;
    void typeScalar(PREFIX prefix) override;
    void typeName(PREFIX prefix, const char* name) override;
    void typeStruct(PREFIX prefix, unsigned int fields) override;
    void structField(const char* name) override;
    // Declaration reports refuse by default; a function is reported between declFuncBegin and
    // declFuncEnd, with its return type already on the type stack.
    void declTypeDef(const char* name) override;
    void declVar(const char* name, bool hasInit) override;
    void declInitialiserList(unsigned int num) override;
    void declFieldInit(const char* name) override;
    void declProgress(bool hasGuard) override;
    void declParameter(const char* name, bool reference) override;
    void declFuncBegin(const char* name) override;
    void declFuncEnd() override;
    // Template reports, including every location and edge report, refuse by default.
    void procBegin(const char* name) override;
    void procEnd() override;
    void procState(const char* name, bool hasInvariant) override;
    void procStateCommit(const char* name) override;
    void procStateUrgent(const char* name) override;
    void procBuchi(const char* name) override;
    void procStateInit(const char* name) override;
    // The control flag is ignored by the default like every other argument.
    void procEdgeBegin(const char* from, const char* to,
                       const bool control) override;
    void procEdgeEnd(const char* from, const char* to) override;
    void procSelect(const char* id) override;
    void procGuard() override;
    void procSync(Constants::synchronisation_t type) override;
    void procUpdate() override;
    // Statement reports default to throwing, as do the expression reports after them.
    void blockBegin() override;
    void blockEnd() override;
    void emptyStatement() override;
    void forBegin() override;
    void forEnd() override;
    void iterationBegin(const char* name) override;
    void iterationEnd(const char* name) override;
    void whileBegin() override;
    void whileEnd() override;
    void doWhileBegin() override;
    void doWhileEnd() override;
    void ifBegin() override;
    void ifElse() override;
    void ifEnd(bool hasElse) override;
    void breakStatement() override;
    void continueStatement() override;
    void switchBegin() override;
    void switchEnd() override;
    void caseBegin() override;
    void caseEnd() override;
    void defaultBegin() override;
    void defaultEnd() override;
    void exprStatement() override;
    void returnStatement(bool hasValue) override;
    void assertStatement() override;
    void exprFalse() override;
    void exprTrue() override;
    void exprId(const char* varName) override;
    void exprNat(int num) override;
    void exprCallBegin() override;
    void exprCallEnd(unsigned int n) override;
    void exprArray() override;
    void exprPostIncrement() override;
    void exprPreIncrement() override;
    void exprPostDecrement() override;
    void exprPreDecrement() override;
    void exprAssignment(Constants::kind_t op) override;
    void exprUnary(Constants::kind_t unaryop) override;
    void exprBinary(Constants::kind_t binaryop) override;
    void exprTernary(Constants::kind_t ternaryop, bool firstMissing) override;
    void exprInlineIf() override;
    void exprComma() override;
    void exprDot(const char* name) override;
    void exprDeadlock() override;
    void exprForAllBegin(const char* name) override;
    void exprForAllEnd(const char* name) override;
    void exprExistsBegin(const char* name) override;
    void exprExistsEnd(const char* name) override;
    // Instantiation reports and process refuse by default.
    void instantiationBegin(const char* name, size_t parameters,
                            const char* templ) override;
    void instantiationEnd(const char* name, size_t parameters,
                          const char* templ, size_t arguments) override;
    void process(const char* name) override;
    // The only report besides setPosition and isType whose default returns normally.
    void done() override;
    // These remaining defaults throw with just the operation's name as the message.
    void property() override;
    void paramProperty(size_t n, Constants::kind_t kind) override;
    void declParamId(const char* name) override;
    void beforeUpdate() override;
    void afterUpdate() override;
    void incProcPriority() override;
    void incChanPriority() override;
    void chanPriority() override;
    void procPriority(const char* name) override;
    void defaultChanPriority() override;
    void ssQueryBegin() override;
    void ssQueryEnd() override;
  };
}

#endif
