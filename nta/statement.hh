// Statements of function bodies and the visitors over them.
#ifndef NTA_STATEMENT_HH
#define NTA_STATEMENT_HH

#include <set>
#include <vector>

#include "nta/expression.hh"
#include "nta/symbols.hh"
#include "nta/system.hh"

namespace NTA
{
  // Declared ahead because Statement::accept takes a visitor pointer, while StatementVisitor
  // itself names every statement class below.
  class StatementVisitor;

  // Abstract base of the statement tree. Copying is deleted because compound statements hold raw
  // owning pointers to their children and delete them in their destructors, so a copy would delete
  // each child twice.
  class Statement
  {
  public:
    // Virtual, so that deleting through a Statement pointer, as the compound destructors do, also
    // runs the subclass destructor, for instance BlockStatement's.
    virtual ~Statement() {}
    // Each concrete class below overrides it, and StatementVisitor has one method per concrete
    // class, so a new statement kind needs a new visit method there and in every visitor.
    virtual int32_t accept(StatementVisitor* visitor) = 0;
    // Whether the statement ends in a return on every path.
    virtual bool returns() = 0;

  protected:
    // Protected: only subclasses are ever made.
    Statement() {}

  private:
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
  };

  // StatementBuilder also uses it as the body when a loop or branch finds its block empty, so a
  // body taken that way is never null.
  class EmptyStatement : public Statement
  {
  public:
    EmptyStatement() {}
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override { return false; }
  };

  class ExprStatement : public Statement
  {
  public:
    expression_t expr;
    explicit ExprStatement(expression_t expr)
      : expr(expr)
    {
    }
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override { return false; }
  };

  class AssertStatement : public Statement
  {
  public:
    expression_t expr;
    explicit AssertStatement(expression_t expr)
      : expr(expr)
    {
    }
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override { return false; }
  };

  // The compound statements own their sub-statements.
  class ForStatement : public Statement
  {
  public:
    // StatementBuilder::forEnd passes the three expressions in source order, the deepest fragment
    // as init and the top one as step.
    expression_t init;
    expression_t cond;
    expression_t step;
    Statement* stat;
    ForStatement(expression_t init, expression_t cond, expression_t step,
                 Statement* _stat);
    ~ForStatement() override { delete stat; }
    int32_t accept(StatementVisitor* visitor) override;
    // False even when the body returns: the condition may fail before the first pass, so the body
    // may never run. The same holds for every loop below except the do-while.
    bool returns() override { return false; }
  };

  class IterationStatement : public Statement
  {
  public:
    // frame is the loop's own scope, a child of the enclosing one, and symbol is the loop variable
    // declared in it with a constant type.
    frame_t frame;
    symbol_t symbol;
    // Null from iterationBegin until iterationEnd fills it in; deleting a null pointer does
    // nothing, so an unfilled loop can still be destroyed.
    Statement* stat;
    IterationStatement(symbol_t symbol, frame_t frame, Statement* stat)
      : frame(frame),
        symbol(symbol),
        stat(stat)
    {
    }
    ~IterationStatement() override { delete stat; }
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override { return false; }
  };

  class WhileStatement : public Statement
  {
  public:
    expression_t cond;
    Statement* stat;
    WhileStatement(expression_t cond, Statement* _stat);
    ~WhileStatement() override { delete stat; }
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override { return false; }
  };

  class DoWhileStatement : public Statement
  {
  public:
    Statement* stat;
    expression_t cond;
    DoWhileStatement(Statement* _stat, expression_t cond);
    ~DoWhileStatement() override { delete stat; }
    int32_t accept(StatementVisitor* visitor) override;
    // A do-while body runs at least once, so when it returns on every path the loop does too; stat
    // must not be null here.
    bool returns() override { return stat->returns(); }
  };

  // A sequence of statements, which it owns, and the scope of the names
  // declared in it (its own frame).
  class BlockStatement : public Statement, public declarations_t
  {
  public:
    typedef std::vector<Statement*>::const_iterator const_iterator;
    typedef std::vector<Statement*>::iterator iterator;

    // Statements in source order; pop_stat and back work at the end, and the builder calls
    // pop_stat only on a non-empty block.
    std::vector<Statement*> stats;
    // Created by the builder as a child of the enclosing scope; the block of a function body gets
    // the function's own scope, which also holds the parameters.
    frame_t frame;

    explicit BlockStatement(frame_t frame)
      : frame(frame)
    {
    }
    ~BlockStatement() override;
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override;

    void push_stat(Statement* stat);
    Statement* pop_stat();
    Statement* back();
    const_iterator begin() const { return stats.begin(); }
    const_iterator end() const { return stats.end(); }
    iterator begin() { return stats.begin(); }
    iterator end() { return stats.end(); }
  };

  // A block with its own frame and a condition; like the case and default blocks below, its
  // returns() is false whatever its statements do.
  class SwitchStatement : public BlockStatement
  {
  public:
    expression_t cond;
    SwitchStatement(frame_t frame, expression_t cond)
      : BlockStatement(frame),
        cond(cond)
    {
    }
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override { return false; }
  };

  class CaseStatement : public BlockStatement
  {
  public:
    expression_t cond;
    CaseStatement(frame_t frame, expression_t cond)
      : BlockStatement(frame),
        cond(cond)
    {
    }
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override { return false; }
  };

  class DefaultStatement : public BlockStatement
  {
  public:
    explicit DefaultStatement(frame_t frame)
      : BlockStatement(frame)
    {
    }
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override { return false; }
  };

  class IfStatement : public Statement
  {
  public:
    expression_t cond;
    Statement* trueStat;
    Statement* falseStat; // null without an else-branch
    IfStatement(expression_t cond, Statement* _true,
                Statement* _false = nullptr);
    ~IfStatement() override;
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override;
  };

  class BreakStatement : public Statement
  {
  public:
    BreakStatement() {}
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override { return false; }
  };

  class ContinueStatement : public Statement
  {
  public:
    ContinueStatement() {}
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override { return false; }
  };

  class ReturnStatement : public Statement
  {
  public:
    expression_t value; // empty for a bare return
    ReturnStatement() {}
    explicit ReturnStatement(expression_t value)
      : value(value)
    {
    }
    int32_t accept(StatementVisitor* visitor) override;
    bool returns() override { return true; }
  };

  // One pure method per concrete statement class, fifteen in all; a visitor must implement each of
  // them or derive from AbstractStatementVisitor.
  class StatementVisitor
  {
  public:
    virtual ~StatementVisitor() {}
    virtual int32_t visitEmptyStatement(EmptyStatement* stat) = 0;
    virtual int32_t visitExprStatement(ExprStatement* stat) = 0;
    virtual int32_t visitAssertStatement(AssertStatement* stat) = 0;
    virtual int32_t visitForStatement(ForStatement* stat) = 0;
    virtual int32_t visitIterationStatement(IterationStatement* stat) = 0;
    virtual int32_t visitWhileStatement(WhileStatement* stat) = 0;
    virtual int32_t visitDoWhileStatement(DoWhileStatement* stat) = 0;
    virtual int32_t visitBlockStatement(BlockStatement* stat) = 0;
    virtual int32_t visitSwitchStatement(SwitchStatement* stat) = 0;
    virtual int32_t visitCaseStatement(CaseStatement* stat) = 0;
    virtual int32_t visitDefaultStatement(DefaultStatement* stat) = 0;
    virtual int32_t visitIfStatement(IfStatement* stat) = 0;
    virtual int32_t visitBreakStatement(BreakStatement* stat) = 0;
    virtual int32_t visitContinueStatement(ContinueStatement* stat) = 0;
    virtual int32_t visitReturnStatement(ReturnStatement* stat) = 0;
  };

  // Defaults: simple statements end in visitStatement, compound ones visit
  // their parts.
  class AbstractStatementVisitor : public StatementVisitor
  {
  public:
    int32_t visitEmptyStatement(EmptyStatement* stat) override;
    int32_t visitExprStatement(ExprStatement* stat) override;
    int32_t visitAssertStatement(AssertStatement* stat) override;
    int32_t visitForStatement(ForStatement* stat) override;
    int32_t visitIterationStatement(IterationStatement* stat) override;
    int32_t visitWhileStatement(WhileStatement* stat) override;
    int32_t visitDoWhileStatement(DoWhileStatement* stat) override;
    int32_t visitBlockStatement(BlockStatement* stat) override;
    int32_t visitSwitchStatement(SwitchStatement* stat) override;
    int32_t visitCaseStatement(CaseStatement* stat) override;
    int32_t visitDefaultStatement(DefaultStatement* stat) override;
    int32_t visitIfStatement(IfStatement* stat) override;
    int32_t visitBreakStatement(BreakStatement* stat) override;
    int32_t visitContinueStatement(ContinueStatement* stat) override;
    int32_t visitReturnStatement(ReturnStatement* stat) override;
    // Overriding only this gives a subclass a single place to handle every simple statement, while
    // compound ones are still walked into.
    virtual int32_t visitStatement(Statement* stat);
  };

  // Hands every expression of a body to visitExpression.
  class ExpressionVisitor : public AbstractStatementVisitor
  {
  public:
    // Pure: the subclass decides what each expression means to it. The visits of Empty, Break,
    // Continue and Iteration statements are not overridden here and keep
    // AbstractStatementVisitor's defaults.
    virtual void visitExpression(expression_t expr) = 0;
    int32_t visitExprStatement(ExprStatement* stat) override;
    int32_t visitAssertStatement(AssertStatement* stat) override;
    int32_t visitForStatement(ForStatement* stat) override;
    int32_t visitWhileStatement(WhileStatement* stat) override;
    int32_t visitDoWhileStatement(DoWhileStatement* stat) override;
    int32_t visitBlockStatement(BlockStatement* stat) override;
    int32_t visitSwitchStatement(SwitchStatement* stat) override;
    int32_t visitCaseStatement(CaseStatement* stat) override;
    int32_t visitDefaultStatement(DefaultStatement* stat) override;
    int32_t visitIfStatement(IfStatement* stat) override;
    int32_t visitReturnStatement(ReturnStatement* stat) override;
  };

  // Collects the symbols a body may change.
  class CollectChangesVisitor : public ExpressionVisitor
  {
  public:
    // Only a reference to the caller's set is kept, so the set must outlive the visitor; nothing
    // here clears it, so one set can serve several bodies.
    explicit CollectChangesVisitor(std::set<symbol_t>& changes)
      : changes(changes)
    {
    }
    void visitExpression(expression_t expr) override;

  protected:
    // A reference member, so the visitor cannot be copy-assigned.
    std::set<symbol_t>& changes;
  };

  // Collects the symbols a body may read.
  class CollectDependenciesVisitor : public ExpressionVisitor
  {
  public:
    // Like CollectChangesVisitor, it keeps only a reference to the caller's set, which must
    // outlive it and is not cleared here.
    explicit CollectDependenciesVisitor(std::set<symbol_t>& dependencies)
      : dependencies(dependencies)
    {
    }
    void visitExpression(expression_t expr) override;

  protected:
    std::set<symbol_t>& dependencies;
  };
}

#endif
