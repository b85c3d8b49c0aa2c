// The builder of expressions and types: keeps the expression, type and
// scope stacks of a reading, resolves identifiers when they are read and
// files errors, warnings and positions in the system being built.
#ifndef NTA_EXPRESSIONBUILDER_HH
#define NTA_EXPRESSIONBUILDER_HH

#include <set>
#include <string>
#include <vector>

#include "nta/abstractbuilder.hh"
#include "nta/system.hh"

namespace NTA
{
  class ExpressionBuilder : public AbstractBuilder
  {
  public:
    // The expression stack; index 0 is the top.
    class ExpressionFragments
    {
    private:
      std::vector<expression_t> data;

    public:
      expression_t& operator[](unsigned int depth);
      void push(expression_t e) { data.push_back(std::move(e)); }
      void pop();
      void pop(unsigned int n);
      unsigned int size() const { return static_cast<unsigned>(data.size()); }
    };

    // The type stack.
    class TypeStack
    {
    public:
      std::vector<type_t> data;
      void push(type_t t) { data.push_back(std::move(t)); }
      type_t& top();
      // The entry n below the top.
      type_t& at(size_t n);
      void pop();
      void duplicate();
    };

  protected:
    ExpressionFragments exprFragments;
    TypeStack typeStack;
    std::vector<frame_t> frames; // the bottom entry is the global frame
    TimedAutomataSystem* targetSystem;
    template_t* currentTemplate;
    int scalarCount;

    void pushFrame(frame_t frame);
    void popFrame();
    // Drops the scopes above the given depth: those that constructs whose
    // end was never reported left open.
    void restoreFrames(size_t depth);
    bool resolve(std::string name, symbol_t& out);
    expression_t makeConstant(int value);
    type_t applyPrefix(PREFIX prefix, type_t type);
    // `t`, the type just built, unless it is deeper than max_type_depth:
    // then an error is reported and its deepest part within the limit
    // stands for it.  A chain that keeps growing on that part, which was
    // refused already, gets no further error.
    type_t limitDepth(type_t t);

    // Adds to the set the symbols that the expression may read and,
    // transitively, those that the initialisers of those variables read.
    static void collectDependencies(std::set<symbol_t>& set, expression_t e);

  public:
    // The deepest expression a reading accepts.  Every pass over an
    // expression (type checking, evaluation, printing, copying, freeing)
    // recurses once per level, and a left-associated chain of operators
    // (`1 + 1 + ... + 1`) nests as deep as it is long.  The limit is far
    // beyond any expression written by hand, and within the stack of every
    // build and thread: the sanitizer build takes some 11 kB per level
    // where the release build takes a few hundred bytes.
    static const uint32_t max_expression_depth = 500;

    // The deepest type a reading accepts.  Type checking, printing,
    // copying, freeing and the layout of variables recurse once per level
    // of a type, and a chain of type names (`typedef T0 T1; typedef T1 T2;
    // ...`), of array dimensions or of structures holding the previous one
    // nests as deep as it is long.  Like max_expression_depth, far beyond
    // any type written by hand and within the stack of every build.
    static const uint32_t max_type_depth = 500;

    explicit ExpressionBuilder(TimedAutomataSystem* system);
    ~ExpressionBuilder() override;

    ExpressionFragments& getExpressions() { return exprFragments; }

    using AbstractBuilder::handleError;
    using AbstractBuilder::handleWarning;

    void addPosition(unsigned int position, unsigned int offset,
                     unsigned int line, std::string path) override;
    void handleError(std::string msg) override;
    void handleWarning(std::string msg) override;
    bool isType(const char* name) override;
    void typeDuplicate() override;
    void typePop() override;
    void typeBool(PREFIX prefix) override;
    void typeInt(PREFIX prefix) override;
    void typeBoundedInt(PREFIX prefix) override;
    void typeChannel(PREFIX prefix) override;
    void typeClock() override;
    void typeVoid() override;
    void typeScalar(PREFIX prefix) override;
    void typeName(PREFIX prefix, const char* name) override;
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

    virtual bool allowProcessReferences() { return false; }

  private:
    // Pushes `e`, the operation just read, unless it is deeper than
    // max_expression_depth: then an error is reported and its deepest
    // operand stands for it.  The rest of a too long chain grows on that
    // operand, which was refused already, and gets no further error.
    void pushOperation(expression_t e);

    // The operand that last stood for a refused expression.
    expression_t refused;

    // The part that last stood for a refused type.
    type_t refusedType;

    void quantifierBegin(const char* name);
    void quantifierEnd(Constants::kind_t kind);
  };
}

#endif
