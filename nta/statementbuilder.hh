// The builder of declarations, functions and statements.  Where a
// declaration is stored is left to the subclass (addVariable, addFunction),
// so that one builder serves global, template and function scopes.
#ifndef NTA_STATEMENTBUILDER_HH
#define NTA_STATEMENTBUILDER_HH

#include <set>
#include <string>
#include <vector>

#include "nta/expressionbuilder.hh"
#include "nta/statement.hh"

namespace NTA
{
  class StatementBuilder : public ExpressionBuilder
  {
  protected:
    frame_t params;                      // parameters not yet taken
    function_t* currentFun;              // the function being built
    std::vector<BlockStatement*> blocks; // open blocks, innermost last
    std::vector<type_t> fieldTypes;      // record fields not yet taken
    std::vector<std::string> fieldNames;

    // Declares a variable in the current scope.
    virtual variable_t* addVariable(type_t type, const char* name,
                                    expression_t init)
      = 0;
    // Declares a function in the current scope and makes it currentFun;
    // false when the name was already declared there.
    virtual bool addFunction(type_t type, const char* name) = 0;

    using ExpressionBuilder::collectDependencies;
    static void collectDependencies(std::set<symbol_t>& set, type_t t);

  public:
    explicit StatementBuilder(TimedAutomataSystem* system);
    ~StatementBuilder() override;

    void typeArrayOfSize(size_t n) override;
    void typeArrayOfType(size_t n) override;
    void typeStruct(PREFIX prefix, unsigned int fields) override;
    void structField(const char* name) override;
    void declTypeDef(const char* name) override;
    void declVar(const char* name, bool hasInit) override;
    void declInitialiserList(unsigned int num) override;
    void declFieldInit(const char* name) override;
    void declParameter(const char* name, bool reference) override;
    void declFuncBegin(const char* name) override;
    void declFuncEnd() override;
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
    void exprStatement() override;
    void returnStatement(bool hasValue) override;
    void assertStatement() override;
    void exprCallBegin() override;

    // Closes the function being built, also one whose end was never
    // reported: drops the blocks left open and the scopes opened inside it.
    void closeFunction();

  private:
    size_t functionFrameDepth; // size of the scope stack outside the function
    frame_t functionFrame;     // the function's own scope

    BlockStatement* currentBlock();
    // Takes the last statement of the innermost block out of it.
    Statement* takeStatement();
  };
}

#endif
