// The type checker: the last stage of reading a model.  It gives every
// operator node of the parsed system its type, checks declarations,
// locations, edges, instances, processes, functions and priorities, and
// completes the system in place (checked initialisers, invariants split into
// their clock part and cost rate, the change and dependency sets of
// functions).  Findings go into the system's error and warning lists; the
// checker never throws and never stops early.
#ifndef NTA_TYPECHECKER_HH
#define NTA_TYPECHECKER_HH

#include <set>
#include <string>

#include "nta/expression.hh"
#include "nta/statement.hh"
#include "nta/symbols.hh"
#include "nta/system.hh"
#include "nta/type.hh"

namespace NTA
{
  // The symbols whose values are known before the model runs: constants
  // declared globally and in templates, and constant value parameters of
  // templates and instances.
  class CompileTimeComputableValues : public SystemVisitor
  {
  public:
    void visitVariable(variable_t& variable) override;
    void visitInstance(instance_t& instance) override;
    bool contains(symbol_t symbol) const;

  private:
    std::set<symbol_t> symbols;
  };

  class TypeChecker : public SystemVisitor, public AbstractStatementVisitor
  {
  public:
    // Collects the compile-time values of the whole system and checks its
    // before-update and after-update expressions.
    explicit TypeChecker(TimedAutomataSystem* system);

    // Visits of the system's elements.
    void visitSystemAfter(TimedAutomataSystem* system) override;
    void visitVariable(variable_t& variable) override;
    void visitState(state_t& state) override;
    void visitEdge(edge_t& edge) override;
    void visitInstance(instance_t& instance) override;
    void visitProcess(instance_t& process) override;
    void visitFunction(function_t& function) override;
    void visitProgressMeasure(progress_t& progress) override;
    virtual void visitProperty(expression_t expr);

    // Visits of function bodies.
    int32_t visitEmptyStatement(EmptyStatement* stat) override;
    int32_t visitExprStatement(ExprStatement* stat) override;
    int32_t visitAssertStatement(AssertStatement* stat) override;
    int32_t visitForStatement(ForStatement* stat) override;
    int32_t visitIterationStatement(IterationStatement* stat) override;
    int32_t visitWhileStatement(WhileStatement* stat) override;
    int32_t visitDoWhileStatement(DoWhileStatement* stat) override;
    int32_t visitBlockStatement(BlockStatement* stat) override;
    int32_t visitIfStatement(IfStatement* stat) override;
    int32_t visitReturnStatement(ReturnStatement* stat) override;

    // True when every symbol the expression may read is a function or a
    // value known at compile time.
    bool isCompileTimeComputable(expression_t expr) const;

    // Types the expression tree in place; false when it, or any operand,
    // is ill typed.  The empty expression passes.
    bool checkExpression(expression_t expr);

    bool areEquivalent(type_t a, type_t b) const;
    bool areAssignmentCompatible(type_t lvalue, type_t rvalue) const;
    bool areEqCompatible(type_t a, type_t b) const;
    bool areInlineIfCompatible(type_t a, type_t b) const;

    bool isLValue(expression_t expr) const;
    bool isModifiableLValue(expression_t expr) const;
    bool isUniqueReference(expression_t expr) const;

    bool isParameterCompatible(type_t parameter, expression_t argument);
    bool checkParameterCompatible(type_t parameter, expression_t argument);

    // An expression used as an update or as an expression statement.
    bool checkAssignmentExpression(expression_t expr);
    // Warns when a discarded value has no effect.
    void checkIgnoredValue(expression_t expr);
    // The condition of an if, a loop or a for statement.
    bool checkConditionalExpressionInFunction(expression_t expr);

    // Judges a declared type; inConstContext forbids every type that
    // cannot be constant (under const or meta, and record fields).
    void checkType(type_t type, bool inConstContext);
    // The initialiser to store for a variable of the type.
    expression_t checkInitialiser(type_t type, expression_t init);

    void reportError(expression_t expr, std::string msg);
    void reportError(type_t type, std::string msg);
    void reportWarning(expression_t expr, std::string msg);

  private:
    TimedAutomataSystem* system;
    CompileTimeComputableValues compileTimeValues;
    function_t* currentFunction;

    // Checks a condition of a function body: typed and integral.
    void checkCondition(expression_t cond);
    // The type of an operator node by the rules of its kind; the empty
    // type when no rule applies.
    type_t typeOfOperator(expression_t expr);
    bool checkArrayIndex(expression_t expr, type_t& type);
    // Reports an operand that its operator would change but that may not
    // be changed; false then.
    bool checkModifiableLValue(expression_t operand);
    // isLValue, or with modifiable isModifiableLValue.
    bool isLeftValue(expression_t expr, bool modifiable) const;
    bool checkArgument(symbol_t parameter, expression_t argument);
  };
}

#endif
