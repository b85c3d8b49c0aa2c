// Statements of function bodies and the visitors over them.
#include "nta/statement.hh"

using namespace NTA;

// The failed condition is reported in the text given, as the model library
// has always worded it.
#define STAT_ASSERT(cond, text)                                                \
  ((cond) ? (void)0 : ::NTA::assertionFailed(__func__, "nta/statement", text))

ForStatement::ForStatement(expression_t init, expression_t cond,
                           expression_t step, Statement* _stat)
  : init(init),
    cond(cond),
    step(step),
    stat(_stat)
{
  // A loop always owns a body; a null one is reported through the assertion.
  STAT_ASSERT(_stat != NULL, "_stat!=NULL");
}

WhileStatement::WhileStatement(expression_t cond, Statement* _stat)
  : cond(cond),
    stat(_stat)
{
  STAT_ASSERT(_stat != NULL, "_stat!=NULL");
}

DoWhileStatement::DoWhileStatement(Statement* _stat, expression_t cond)
  : stat(_stat),
    cond(cond)
{
  STAT_ASSERT(_stat != NULL, "_stat!=NULL");
}

IfStatement::IfStatement(expression_t cond, Statement* _true, Statement* _false)
  : cond(cond),
    trueStat(_true),
    falseStat(_false)
{
  // Only the true branch is required; the false branch may be null.
  STAT_ASSERT(_true != NULL, "_true!=NULL");
}

IfStatement::~IfStatement()
{
  // Both branches are owned by the if; deleting a null false branch does nothing.
  delete trueStat;
  delete falseStat;
}

bool IfStatement::returns()
{
  // An if does not return when its true branch does not.
  if (!trueStat->returns())
    return false;
  return falseStat == nullptr || falseStat->returns();
}

BlockStatement::~BlockStatement()
{
  // Statements are owned by the block and deleted last to first.
  for (auto it = stats.rbegin(); it != stats.rend(); ++it)
    delete *it;
}

bool BlockStatement::returns()
{
  // An empty block never returns; otherwise the last statement decides.
  return !stats.empty() && stats.back()->returns();
}

void BlockStatement::push_stat(Statement* stat)
{
  // Null statements are refused, so the owned list holds no null entry added here.
  STAT_ASSERT(stat != NULL, "stat!=NULL");
  stats.push_back(stat);
}

Statement* BlockStatement::pop_stat()
{
  STAT_ASSERT(!stats.empty(), "!stats.empty()");
  // The statement is removed without being deleted, so the caller takes ownership of it.
  Statement* s = stats.back();
  stats.pop_back();
  return s;
}

Statement* BlockStatement::back()
{
  // The block keeps ownership; the caller gets a view only.
  STAT_ASSERT(!stats.empty(), "!stats.empty()");
  return stats.back();
}

int32_t EmptyStatement::accept(StatementVisitor* v)
{
  // Each accept calls the visitor method for its own class, so visitors need no type tests.
  return v->visitEmptyStatement(this);
}
int32_t ExprStatement::accept(StatementVisitor* v)
{
  return v->visitExprStatement(this);
}
int32_t AssertStatement::accept(StatementVisitor* v)
{
  return v->visitAssertStatement(this);
}
int32_t ForStatement::accept(StatementVisitor* v)
{
  return v->visitForStatement(this);
}
int32_t IterationStatement::accept(StatementVisitor* v)
{
  return v->visitIterationStatement(this);
}
int32_t WhileStatement::accept(StatementVisitor* v)
{
  return v->visitWhileStatement(this);
}
int32_t DoWhileStatement::accept(StatementVisitor* v)
{
  return v->visitDoWhileStatement(this);
}
int32_t BlockStatement::accept(StatementVisitor* v)
{
  return v->visitBlockStatement(this);
}
int32_t SwitchStatement::accept(StatementVisitor* v)
{
  return v->visitSwitchStatement(this);
}
int32_t CaseStatement::accept(StatementVisitor* v)
{
  return v->visitCaseStatement(this);
}
int32_t DefaultStatement::accept(StatementVisitor* v)
{
  return v->visitDefaultStatement(this);
}
int32_t IfStatement::accept(StatementVisitor* v)
{
  return v->visitIfStatement(this);
}
int32_t BreakStatement::accept(StatementVisitor* v)
{
  return v->visitBreakStatement(this);
}
int32_t ContinueStatement::accept(StatementVisitor* v)
{
  return v->visitContinueStatement(this);
}
int32_t ReturnStatement::accept(StatementVisitor* v)
{
  return v->visitReturnStatement(this);
}

// Defaults of the abstract visitor.

int32_t AbstractStatementVisitor::visitStatement(Statement*)
{
  // Every leaf statement funnels here, so overriding this alone changes the answer for all of
  // them; the default is 0.
  return 0;
}

int32_t AbstractStatementVisitor::visitEmptyStatement(EmptyStatement* s)
{
  return visitStatement(s);
}
int32_t AbstractStatementVisitor::visitExprStatement(ExprStatement* s)
{
  return visitStatement(s);
}
int32_t AbstractStatementVisitor::visitAssertStatement(AssertStatement* s)
{
  return visitStatement(s);
}
int32_t AbstractStatementVisitor::visitBreakStatement(BreakStatement* s)
{
  return visitStatement(s);
}
int32_t AbstractStatementVisitor::visitContinueStatement(ContinueStatement* s)
{
  return visitStatement(s);
}
int32_t AbstractStatementVisitor::visitReturnStatement(ReturnStatement* s)
{
  return visitStatement(s);
}

int32_t AbstractStatementVisitor::visitForStatement(ForStatement* s)
{
  // Loops pass on the result of their body; their expressions are not looked at.
  return s->stat->accept(this);
}
int32_t AbstractStatementVisitor::visitWhileStatement(WhileStatement* s)
{
  return s->stat->accept(this);
}
int32_t AbstractStatementVisitor::visitDoWhileStatement(DoWhileStatement* s)
{
  return s->stat->accept(this);
}

int32_t AbstractStatementVisitor::visitIterationStatement(IterationStatement* s)
{
  // An iteration without a body gives 0.
  return s->stat ? s->stat->accept(this) : 0;
}

int32_t AbstractStatementVisitor::visitBlockStatement(BlockStatement* s)
{
  int32_t result = 0;
  // The block's result is that of its last statement, or 0 for an empty block.
  for (Statement* stat: s->stats)
    result = stat->accept(this);
  return result;
}

int32_t AbstractStatementVisitor::visitSwitchStatement(SwitchStatement* s)
{
  // Switch, case and default are walked as the blocks they are derived from.
  return visitBlockStatement(s);
}
int32_t AbstractStatementVisitor::visitCaseStatement(CaseStatement* s)
{
  return visitBlockStatement(s);
}
int32_t AbstractStatementVisitor::visitDefaultStatement(DefaultStatement* s)
{
  return visitBlockStatement(s);
}

int32_t AbstractStatementVisitor::visitIfStatement(IfStatement* s)
{
  int32_t result = s->trueStat->accept(this);
  // With an else branch its result wins; otherwise the true branch's result is returned.
  if (s->falseStat)
    return s->falseStat->accept(this);
  return result;
}

// The expression visitor.

int32_t ExpressionVisitor::visitExprStatement(ExprStatement* s)
{
  // Expression statements give 0 whatever visitExpression does, while loops pass on their body's
  // result.
  visitExpression(s->expr);
  return 0;
}

int32_t ExpressionVisitor::visitAssertStatement(AssertStatement* s)
{
  visitExpression(s->expr);
  return 0;
}

int32_t ExpressionVisitor::visitReturnStatement(ReturnStatement* s)
{
  visitExpression(s->value);
  return 0;
}

int32_t ExpressionVisitor::visitForStatement(ForStatement* s)
{
  // The three header expressions are visited in source order before the body.
  visitExpression(s->init);
  visitExpression(s->cond);
  visitExpression(s->step);
  return s->stat->accept(this);
}

int32_t ExpressionVisitor::visitWhileStatement(WhileStatement* s)
{
  visitExpression(s->cond);
  return s->stat->accept(this);
}

int32_t ExpressionVisitor::visitDoWhileStatement(DoWhileStatement* s)
{
  // The condition is visited before the body, although it runs after it.
  visitExpression(s->cond);
  return s->stat->accept(this);
}

int32_t ExpressionVisitor::visitIfStatement(IfStatement* s)
{
  visitExpression(s->cond);
  s->trueStat->accept(this);
  if (s->falseStat)
    s->falseStat->accept(this);
  return 0;
}

int32_t ExpressionVisitor::visitBlockStatement(BlockStatement* s)
{
  // The initialisers of the block's variables come first.
  uint32_t n = s->frame.getSize();
  // Symbols without a data record are passed over, and only the initialisers of variable records
  // are visited.
  for (uint32_t i = 0; i < n; i++)
    {
      symbol_t symbol = s->frame[i];
      if (void* data = symbol.getData())
        visitExpression(static_cast<variable_t*>(data)->expr);
    }
  // Statements follow the initialisers, in order.
  for (Statement* stat: s->stats)
    stat->accept(this);
  return 0;
}

int32_t ExpressionVisitor::visitSwitchStatement(SwitchStatement* s)
{
  // The switch condition comes before the cases, and each case's own condition before its
  // statements.
  visitExpression(s->cond);
  return visitBlockStatement(s);
}

int32_t ExpressionVisitor::visitCaseStatement(CaseStatement* s)
{
  visitExpression(s->cond);
  return visitBlockStatement(s);
}

int32_t ExpressionVisitor::visitDefaultStatement(DefaultStatement* s)
{
  return visitBlockStatement(s);
}

void CollectChangesVisitor::visitExpression(expression_t expr)
{
  // Each visited expression adds the places it may write to changes, so a walk over a body gathers
  // all of them.
  expr.collectPossibleWrites(changes);
}

void CollectDependenciesVisitor::visitExpression(expression_t expr)
{
  // Each visited expression adds the places it may read to dependencies.
  expr.collectPossibleReads(dependencies);
}
