// Statements: whether they always return, visitor defaults, the expression
// visitor's order and the collectors of changes and dependencies.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nta/statement.hh"

using namespace NTA;
using namespace NTA::Constants;

namespace
{
  expression_t num(int v)
  {
    return expression_t::createConstant(v);
  }
  // ret and expr create a fresh heap statement on each call, so every tree holds distinct nodes.
  Statement* ret()
  {
    return new ReturnStatement(num(1));
  }
  Statement* expr()
  {
    return new ExprStatement(num(0));
  }

  // Statements are pushed in the order given, so the last one in the list becomes back().
  BlockStatement* block(std::vector<Statement*> stats)
  {
    BlockStatement* b = new BlockStatement(frame_t::createFrame());
    for (Statement* s: stats)
      b->push_stat(s);
    return b;
  }

  // Answers with a number per statement class, to see what the defaults
  // return.
  struct Numbering : public AbstractStatementVisitor
  {
    int32_t visitExprStatement(ExprStatement*) override { return 1; }
    int32_t visitReturnStatement(ReturnStatement*) override { return 2; }
  };

  struct Recorder : public ExpressionVisitor
  {
    std::vector<std::string> seen;
    // An empty expression is recorded as "<empty>" because it would otherwise print as the empty
    // string.
    void visitExpression(expression_t e) override
    {
      seen.push_back(e.empty() ? "<empty>" : e.toString());
    }
  };
}

TEST(Statements, Returns)
{
  frame_t f = frame_t::createFrame();
  struct
  {
    Statement* s;
    bool returns;
    const char* what;
  } cases[] = {
    {block({}), false, "empty block"},
    {block({expr(), ret()}), true, "block ending in return"},
    {block({ret(), expr()}), false, "return followed by a statement"},
    {new IfStatement(num(1), ret()), true, "if without else"},
    {new IfStatement(num(1), ret(), expr()), false, "else not returning"},
    {new IfStatement(num(1), ret(), ret()), true, "both branches"},
    {new IfStatement(num(1), expr(), ret()), false, "then not returning"},
    {new DoWhileStatement(ret(), num(1)), true, "do-while"},
    {new WhileStatement(num(1), ret()), false, "while"},
    {new ForStatement(num(0), num(1), num(2), ret()), false, "for"},
    {new IterationStatement(symbol_t(), f, ret()), false, "iteration"},
    {new SwitchStatement(f, num(1)), false, "switch"},
    {new EmptyStatement(), false, "empty"},
    {new BreakStatement(), false, "break"},
    {new ContinueStatement(), false, "continue"},
    {new AssertStatement(num(1)), false, "assert"},
    {new ReturnStatement(), true, "bare return"},
  };
  // cases[11] is the switch; a case ending in a return is added before the checks, and the switch
  // still does not count as returning.
  SwitchStatement* sw = static_cast<SwitchStatement*>(cases[11].s);
  CaseStatement* last = new CaseStatement(f, num(0));
  last->push_stat(ret());
  sw->push_stat(last);
  for (const auto& c: cases)
    {
      EXPECT_EQ(c.returns, c.s->returns()) << c.what;
      delete c.s;
    }
}

TEST(Statements, BlockStackOperations)
{
  BlockStatement* b = block({expr()});
  Statement* r = ret();
  b->push_stat(r);
  EXPECT_EQ(r, b->back());
  // pop_stat hands the removed statement back instead of deleting it, so r is deleted here and one
  // statement remains.
  EXPECT_EQ(r, b->pop_stat());
  EXPECT_EQ(1, b->end() - b->begin());
  delete r;
  delete b;
  BlockStatement empty(frame_t::createFrame());
  // Each death test checks that a broken precondition aborts with the assertion's function, file
  // and condition in the message.
  EXPECT_DEATH(
    empty.pop_stat(),
    "pop_stat: nta/statement: Assertion `!stats.empty\\(\\)' failed");
  EXPECT_DEATH(empty.push_stat(nullptr), "stat!=NULL");
  EXPECT_DEATH(WhileStatement(num(1), nullptr), "_stat!=NULL");
  EXPECT_DEATH(IfStatement(num(1), nullptr), "_true!=NULL");
}

TEST(Statements, DefaultVisitorResults)
{
  Numbering v;
  frame_t f = frame_t::createFrame();
  struct
  {
    Statement* s;
    int32_t result;
    const char* what;
  } cases[] = {
    {block({}), 0, "empty block"},
    {block({ret(), expr()}), 1, "last of two"},
    {block({expr(), ret()}), 2, "last of two"},
    {new IfStatement(num(1), expr()), 1, "then-branch"},
    {new IfStatement(num(1), expr(), ret()), 2, "else-branch"},
    {new WhileStatement(num(1), ret()), 2, "loop body"},
    {new IterationStatement(symbol_t(), f, expr()), 1, "iteration body"},
    {new EmptyStatement(), 0, "visitStatement"},
    {new BreakStatement(), 0, "visitStatement"},
  };
  SwitchStatement* sw = new SwitchStatement(f, num(1));
  sw->push_stat(ret());
  // A switch answers like a block, here with the return inside it.
  EXPECT_EQ(2, sw->accept(&v)) << "switch as block";
  delete sw;
  for (const auto& c: cases)
    {
      EXPECT_EQ(c.result, c.s->accept(&v)) << c.what;
      delete c.s;
    }
}

TEST(Statements, ExpressionVisitorOrder)
{
  TimedAutomataSystem sys;
  function_t* fn;
  // The result of addFunction is not checked here, although fn->body is assigned later.
  sys.getGlobals().addFunction(type_t::createPrimitive(FUNCTION), "f", fn);
  frame_t scope = frame_t::createFrame();
  BlockStatement* body = new BlockStatement(scope);
  sys.addVariableToFunction(fn, scope, type_t::createPrimitive(INT), "v",
                            expression_t());
  sys.addVariableToFunction(fn, scope, type_t::createPrimitive(INT), "w",
                            num(7));
  // p is added straight to the frame, so the visitor sees no initialiser for it.
  scope.addSymbol("p", type_t::createPrimitive(INT)); // parameter: no record
  body->push_stat(new DoWhileStatement(new ExprStatement(num(1)), num(2)));
  body->push_stat(
    new ForStatement(num(3), num(4), num(5), new AssertStatement(num(6))));
  body->push_stat(
    new IfStatement(num(8), new ReturnStatement(), new ExprStatement(num(9))));
  CaseStatement* c = new CaseStatement(frame_t::createFrame(), num(10));
  c->push_stat(new ExprStatement(num(11)));
  SwitchStatement* sw = new SwitchStatement(frame_t::createFrame(), num(12));
  sw->push_stat(c);
  body->push_stat(sw);
  fn->body = body;
  Recorder r;
  EXPECT_EQ(0, body->accept(&r));
  // Expected order: the initialisers of v (none, hence "<empty>") and w. Then the do-while
  // condition before its body, and the for loop's three header expressions before its body. The if
  // condition comes next, followed by the bare return's empty expression and the else-branch. Last
  // come the switch condition, the case label and the case's statement.
  EXPECT_EQ(
    (std::vector<std::string>{"<empty>", "7", "2", "1", "3", "4", "5", "6", "8",
                              "<empty>", "9", "12", "10", "11"}),
    r.seen);
}

TEST(Statements, CollectChangesAndDependencies)
{
  frame_t f = frame_t::createFrame();
  // Same resolve-or-add rule as Scope::id, so "x" always maps to one symbol.
  auto id = [&](const char* n) {
    symbol_t s;
    if (!f.resolve(n, s))
      s = f.addSymbol(n, type_t::createPrimitive(INT));
    return expression_t::createIdentifier(s);
  };
  // x = y; z++
  BlockStatement* body = block(
    {new ExprStatement(expression_t::createBinary(ASSIGN, id("x"), id("y"))),
     new ExprStatement(expression_t::createUnary(POSTINCREMENT, id("z")))});
  std::set<symbol_t> changes, depends;
  CollectChangesVisitor cv(changes);
  CollectDependenciesVisitor dv(depends);
  body->accept(&cv);
  body->accept(&dv);
  auto names = [](const std::set<symbol_t>& s) {
    std::set<std::string> out;
    for (const symbol_t& sym: s)
      out.insert(sym.getName());
    return out;
  };
  // Changes hold the assigned x and the incremented z. Dependencies also include x, since an
  // assignment target counts as read.
  EXPECT_EQ((std::set<std::string>{"x", "z"}), names(changes));
  EXPECT_EQ((std::set<std::string>{"x", "y", "z"}), names(depends));
  delete body;
}
