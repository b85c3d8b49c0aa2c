// The statement builder: declarations and their checks, initialiser lists,
// functions, statements and the messages of each.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/nta/builders/harness.hh"

using namespace NTA;
using namespace NTA::Constants;

namespace
{
  typedef ParserBuilder P;
  // Messages are compared as a whole vector, so both their count and their order matter.
  typedef std::vector<std::string> Errors;

  // void g() { <body> }
  void voidFunction(SystemBuilder& b, const char* name,
                    const std::function<void(SystemBuilder&)>& body)
  {
    // The return type is pushed before declFuncBegin, which takes it from the type stack; the
    // body's reports come between begin and end.
    b.typeVoid();
    b.declFuncBegin(name);
    body(b);
    b.declFuncEnd();
  }

  // int f() { <body> }
  void intFunction(SystemBuilder& b, const char* name,
                   const std::function<void(SystemBuilder&)>& body)
  {
    b.typeInt(P::PREFIX_NONE);
    b.declFuncBegin(name);
    body(b);
    b.declFuncEnd();
  }

  // Reports on a fresh builder, the messages they must leave, and the
  // stacks balanced.
  struct Reports
  {
    const char* what;
    std::function<void(SystemBuilder&)> reports;
    Errors errors;
  };

  // Each case gets its own Harness; a depth of 0 afterwards shows its reports consumed every
  // expression they pushed, even when a message was raised.
  template <size_t N> void expectMessages(const Reports (&cases)[N])
  {
    for (const Reports& c: cases)
      {
        Harness h;
        h.run(c.reports);
        EXPECT_EQ(c.errors, h.errors()) << c.what;
        EXPECT_EQ(0u, h.depth()) << c.what;
      }
  }

  function_t& lastFunction(Harness& h)
  {
    // The most recently added global function, which is the one the calling test has just closed.
    return h.sys.getGlobals().functions.back();
  }
}

TEST(StatementBuilder, DeclarationChecks)
{
  // Each row lists every message its declarations cause, in order; the const-field row breaks two
  // rules and expects both.
  const Reports cases[] = {
    {"const without initialiser",
     [](SystemBuilder& b) {
       b.typeInt(P::PREFIX_CONSTANT);
       b.declVar("k", false);
     },
     {"Constants must have an initialiser"}},
    {"struct with a const field needs one",
     [](SystemBuilder& b) {
       b.typeInt(P::PREFIX_NONE);
       b.structField("a");
       b.typeBool(P::PREFIX_NONE);
       b.structField("c");
       b.typeStruct(P::PREFIX_CONSTANT, 2);
       // The struct is constant as a whole, so declaring it without initialiser reports the same
       // message as a const int.
       b.declVar("r", false);
     },
     {"Constants must have an initialiser"}},
    {"clock with initialiser",
     [](SystemBuilder& b) {
       b.typeClock();
       b.exprNat(0);
       // true says an initialiser was pushed, and a clock refuses it.
       b.declVar("x", true);
     },
     {"Cannot have initialiser"}},
    {"array over bool",
     [](SystemBuilder& b) {
       // The second bool is taken by typeArrayOfType(1) as the index type and refused, since it is
       // neither an integer range nor a scalar set.
       b.typeBool(P::PREFIX_NONE);
       b.typeBool(P::PREFIX_NONE);
       b.typeArrayOfType(1);
       b.declVar("b", false);
     },
     {"Array must be defined over an integer range or a scalar set"}},
    {"array over a scalar set",
     [](SystemBuilder& b) {
       // Here the index type is a scalar set of size 2, which is accepted.
       b.typeInt(P::PREFIX_NONE);
       b.exprNat(2);
       b.typeScalar(P::PREFIX_NONE);
       b.typeArrayOfType(1);
       b.declVar("s", false);
     },
     {}},
    {"const field",
     [](SystemBuilder& b) {
       // The const field is reported when the struct is built, and the declaration of r then also
       // reports the missing initialiser.
       b.typeInt(P::PREFIX_CONSTANT);
       b.structField("f");
       b.typeStruct(P::PREFIX_NONE, 1);
       b.declVar("r", false);
     },
     {"Constant fields not allowed in struct",
      "Constants must have an initialiser"}},
    {"clock field",
     [](SystemBuilder& b) {
       b.typeClock();
       b.structField("f");
       b.typeStruct(P::PREFIX_NONE, 1);
       b.declVar("r", false);
     },
     {"Invalid type in structure"}},
    {"nested struct field",
     [](SystemBuilder& b) {
       b.typeInt(P::PREFIX_NONE);
       b.structField("i");
       // The inner struct becomes the field inner of the outer one, which is accepted.
       b.typeStruct(P::PREFIX_NONE, 1);
       b.structField("inner");
       b.typeStruct(P::PREFIX_NONE, 1);
       b.declVar("r", false);
     },
     {}},
    {"clock in a function",
     [](SystemBuilder& b) {
       // Clocks and scalar-indexed arrays are accepted globally in the rows above but refused
       // inside a function body.
       voidFunction(b, "g", [](SystemBuilder& b) {
         b.typeClock();
         b.declVar("x", false);
       });
     },
     {"Type is not allowed in functions"}},
    {"scalar-indexed array in a function",
     [](SystemBuilder& b) {
       voidFunction(b, "g", [](SystemBuilder& b) {
         b.typeInt(P::PREFIX_NONE);
         b.exprNat(2);
         b.typeScalar(P::PREFIX_NONE);
         b.typeArrayOfType(1);
         b.declVar("a", false);
       });
     },
     {"Type is not allowed in functions"}},
    {"duplicate variable",
     [](SystemBuilder& b) {
       // The second x has a different type but the same name, and is refused by name.
       b.typeInt(P::PREFIX_NONE);
       b.declVar("x", false);
       b.typeBool(P::PREFIX_NONE);
       b.declVar("x", false);
     },
     {"Duplicate definition of identifier x"}},
  };
  expectMessages(cases);
}

TEST(StatementBuilder, InitialiserListsAreTypedAsRecords)
{
  Harness h;
  h.b.typeInt(P::PREFIX_NONE);
  h.b.structField("a");
  h.b.typeBool(P::PREFIX_NONE);
  h.b.structField("b");
  h.b.typeStruct(P::PREFIX_NONE, 2);
  // The list is read from the stack before declVar consumes it.
  h.b.exprNat(1);
  h.b.declFieldInit("a");
  h.b.exprTrue();
  h.b.declFieldInit("b");
  h.b.declInitialiserList(2);
  expression_t list = h.top();
  h.b.declVar("r", true);
  EXPECT_EQ(LIST, list.getKind());
  EXPECT_EQ("{ 1, 1 }", list.toString());
  // The list is typed as a struct built from the element names and element types; element 1 is
  // plain int, not the range of the declared field.
  EXPECT_EQ("(struct a:(int) b:(bool))", list.getType().toString());
  EXPECT_EQ("(int)", list[0].getType().toString());
  // Elements without names give fields with empty names.
  h.b.typeInt(P::PREFIX_NONE);
  h.b.exprNat(2);
  h.b.typeArrayOfSize(0);
  h.b.exprNat(3);
  h.b.declFieldInit("");
  h.b.exprNat(4);
  h.b.declFieldInit("");
  h.b.declInitialiserList(2);
  EXPECT_EQ("(struct (int) (int))", h.top().getType().toString());
  h.b.declVar("a", true);
  EXPECT_TRUE(h.errors().empty());
  EXPECT_EQ(0u, h.depth());
  EXPECT_EQ(3u, h.sys.getGlobals().variables.size());
  EXPECT_TRUE(h.sys.getGlobals().variables.back().expr.getKind() == LIST);
}

TEST(StatementBuilder, FunctionMessages)
{
  const Reports cases[] = {
    {"missing return",
     [](SystemBuilder& b) { intFunction(b, "f", [](SystemBuilder&) {}); },
     {"Return statement expected"}},
    {"return only on one branch",
     [](SystemBuilder& b) {
       // Only the true branch returns; the false branch is an empty statement, so the function can
       // end without a value.
       intFunction(b, "f", [](SystemBuilder& b) {
         b.exprTrue();
         b.exprNat(1);
         b.returnStatement(true);
         b.emptyStatement();
         b.ifEnd(true);
       });
     },
     {"Return statement expected"}},
    {"return on both branches",
     [](SystemBuilder& b) {
       intFunction(b, "f", [](SystemBuilder& b) {
         // Both branches of the if return, so the body counts as returning and no message is
         // given.
         b.ifBegin();
         b.exprTrue();
         b.exprNat(1);
         b.returnStatement(true);
         b.ifElse();
         b.exprNat(2);
         b.returnStatement(true);
         b.ifEnd(true);
       });
     },
     {}},
    {"value in a void function",
     [](SystemBuilder& b) {
       voidFunction(b, "g", [](SystemBuilder& b) {
         b.exprNat(1);
         b.returnStatement(true);
       });
     },
     {"'return' with a value, in function returning void"}},
    {"no value in an int function",
     [](SystemBuilder& b) {
       intFunction(b, "f", [](SystemBuilder& b) { b.returnStatement(false); });
     },
     {"`return' with no value, in function returning non-void"}},
    {"return outside a function",
     [](SystemBuilder& b) {
       // Outside any function the return is refused, yet its value is still consumed, since the
       // depth must end at 0.
       b.exprNat(1);
       b.returnStatement(true);
     },
     {"Cannot return outside of function declaration"}},
    {"recursion",
     [](SystemBuilder& b) {
       voidFunction(b, "g", [](SystemBuilder& b) {
         // g calls itself within its own body, which is refused.
         b.exprId("g");
         b.exprCallBegin();
         b.exprCallEnd(0);
         b.exprStatement();
       });
     },
     {"recursion is not allowed"}},
    {"duplicate function",
     [](SystemBuilder& b) {
       // g is first a variable, so a function of the same name is refused.
       b.typeInt(P::PREFIX_NONE);
       b.declVar("g", false);
       voidFunction(b, "g", [](SystemBuilder&) {});
     },
     {"Duplicate definition"}},
  };
  expectMessages(cases);
}

TEST(StatementBuilder, FunctionsParametersAndScopes)
{
  Harness h;
  h.intVar("x");
  // int f(int& p, const int q) { int l = q; { int x; x = p; } return l; }
  h.b.typeInt(P::PREFIX_NONE);
  // true makes p a reference parameter; q is a constant int.
  h.b.declParameter("p", true);
  h.b.typeInt(P::PREFIX_CONSTANT);
  h.b.declParameter("q", false);
  h.b.typeInt(P::PREFIX_NONE);
  h.b.declFuncBegin("f");
  h.b.typeInt(P::PREFIX_NONE);
  h.b.exprId("q");
  // l is initialised from q, so the parameters are visible in the body.
  h.b.declVar("l", true);
  // The inner block declares its own x, shadowing the global one.
  h.b.blockBegin();
  h.b.typeInt(P::PREFIX_NONE);
  h.b.declVar("x", false);
  h.b.exprId("x");
  h.b.exprId("p");
  h.b.exprAssignment(ASSIGN);
  h.b.exprStatement();
  h.b.blockEnd();
  h.b.exprId("l");
  h.b.returnStatement(true);
  h.b.declFuncEnd();
  EXPECT_TRUE(h.errors().empty());

  function_t& f = lastFunction(h);
  EXPECT_EQ("(function (range (int) \"-32767\" \"32767\") "
            "p:(ref (range (int) \"-32767\" \"32767\")) q:(const (int)))",
            f.uid.getType().toString());
  ASSERT_NE(nullptr, f.body);
  EXPECT_EQ(2u, f.variables.size());
  // the parameters and the body's own declaration
  EXPECT_EQ(3u, f.body->frame.getSize());
  // Slot 2 follows p and q, so the parameters take the first slots of the body's frame.
  EXPECT_EQ("l", f.body->frame[2].getName());
  ASSERT_EQ(2u, f.body->stats.size());
  auto* inner = dynamic_cast<BlockStatement*>(f.body->stats[0]);
  ASSERT_NE(nullptr, inner);
  // The local x of the inner block shadows the global x.
  auto* assign = dynamic_cast<ExprStatement*>(inner->stats[0]);
  ASSERT_NE(nullptr, assign);
  // The left side of the assignment resolves to the x of the inner block.
  EXPECT_TRUE(assign->expr[0].getSymbol() == inner->frame[0]);
  EXPECT_FALSE(assign->expr[0].getSymbol() == h.global("x"));
  // The final return makes the whole body count as returning.
  EXPECT_TRUE(f.body->returns());
  // After the function, its names are out of scope.
  h.run([](SystemBuilder& b) { b.exprId("l"); });
  EXPECT_EQ(Errors{"Unknown identifier: l"}, h.errors());
}

TEST(StatementBuilder, StatementShapes)
{
  Harness h;
  h.intVar("x");
  voidFunction(h.b, "g", [](SystemBuilder& b) {
    // for (x = 0; x < 3; x++) x += 1;
    b.forBegin();
    b.exprId("x");
    b.exprNat(0);
    b.exprAssignment(ASSIGN);
    b.exprId("x");
    b.exprNat(3);
    b.exprBinary(LT);
    b.exprId("x");
    b.exprPostIncrement();
    b.exprId("x");
    b.exprNat(1);
    b.exprAssignment(ASSPLUS);
    b.exprStatement();
    b.forEnd();
    // while (x > 0) { x--; }
    b.whileBegin();
    b.exprId("x");
    b.exprNat(0);
    b.exprBinary(GT);
    b.blockBegin();
    b.exprId("x");
    b.exprPostDecrement();
    b.exprStatement();
    b.blockEnd();
    b.whileEnd();
    // do ; while (false);
    b.doWhileBegin();
    b.emptyStatement();
    b.exprFalse();
    b.doWhileEnd();
    // if (x) assert(x); (no else)
    b.ifBegin();
    b.exprId("x");
    b.exprId("x");
    b.assertStatement();
    b.ifEnd(false);
    // for (i : int[0,3]) x = i;
    b.exprNat(0);
    b.exprNat(3);
    b.typeBoundedInt(P::PREFIX_NONE);
    b.iterationBegin("i");
    b.exprId("x");
    b.exprId("i");
    b.exprAssignment(ASSIGN);
    b.exprStatement();
    b.iterationEnd("i");
  });
  EXPECT_TRUE(h.errors().empty());
  EXPECT_EQ(0u, h.depth());
  function_t& g = lastFunction(h);
  // Five statements, one for each construct, in the order they were reported.
  ASSERT_EQ(5u, g.body->stats.size());

  auto* loop = dynamic_cast<ForStatement*>(g.body->stats[0]);
  ASSERT_NE(nullptr, loop);
  EXPECT_EQ("x = 0", loop->init.toString());
  EXPECT_EQ("x < 3", loop->cond.toString());
  EXPECT_EQ("x++", loop->step.toString());
  ASSERT_NE(nullptr, dynamic_cast<ExprStatement*>(loop->stat));

  auto* w = dynamic_cast<WhileStatement*>(g.body->stats[1]);
  ASSERT_NE(nullptr, w);
  EXPECT_EQ("x > 0", w->cond.toString());
  EXPECT_NE(nullptr, dynamic_cast<BlockStatement*>(w->stat));

  auto* d = dynamic_cast<DoWhileStatement*>(g.body->stats[2]);
  ASSERT_NE(nullptr, d);
  EXPECT_NE(nullptr, dynamic_cast<EmptyStatement*>(d->stat));

  auto* i = dynamic_cast<IfStatement*>(g.body->stats[3]);
  ASSERT_NE(nullptr, i);
  EXPECT_EQ(nullptr, i->falseStat);
  EXPECT_NE(nullptr, dynamic_cast<AssertStatement*>(i->trueStat));

  auto* it = dynamic_cast<IterationStatement*>(g.body->stats[4]);
  ASSERT_NE(nullptr, it);
  EXPECT_EQ("i", it->symbol.getName());
  EXPECT_EQ("(const (range (int) \"0\" \"3\"))",
            it->symbol.getType().toString());
  // The iteration's frame holds i as its first symbol.
  EXPECT_TRUE(it->frame[0] == it->symbol);
  ASSERT_NE(nullptr, dynamic_cast<ExprStatement*>(it->stat));
  // The loop variable is a variable of the function.
  EXPECT_EQ(1u, g.variables.size());
}

TEST(StatementBuilder, UnsupportedStatementsAreRefused)
{
  // messages[k] is the text thrown by calls[k], so the two arrays must stay in the same order.
  const char* messages[] = {
    "breakStatement is not supported",  "continueStatement is not supported",
    "switchStatement is not supported", "switchEnd is not supported",
    "caseBegin is not supported",       "caseEnd is not supported",
    "defaultBegin is not supported",    "defaultEnd is not supported",
  };
  std::function<void(SystemBuilder&)> calls[] = {
    [](SystemBuilder& b) { b.breakStatement(); },
    [](SystemBuilder& b) { b.continueStatement(); },
    [](SystemBuilder& b) { b.switchBegin(); },
    [](SystemBuilder& b) { b.switchEnd(); },
    [](SystemBuilder& b) { b.caseBegin(); },
    [](SystemBuilder& b) { b.caseEnd(); },
    [](SystemBuilder& b) { b.defaultBegin(); },
    [](SystemBuilder& b) { b.defaultEnd(); },
  };
  // 8 is the number of entries in each array.
  for (size_t k = 0; k < 8; k++)
    {
      // The reading ends inside a function with a block still open; the
      // builder and the system release everything.
      Harness h;
      h.b.typeVoid();
      h.b.declFuncBegin("g");
      h.b.blockBegin();
      h.b.emptyStatement();
      try
        {
          calls[k](h.b);
          // Reaching this line means the call returned instead of throwing.
          ADD_FAILURE() << messages[k];
        }
      catch (const NotSupportedException& e)
        {
          EXPECT_STREQ(messages[k], e.what());
        }
    }
}

TEST(StatementBuilder, AFunctionLeftOpenIsClosedByTheNext)
{
  Harness h;
  h.b.typeVoid();
  h.b.declFuncBegin("g");
  h.b.blockBegin();
  h.b.typeInt(P::PREFIX_NONE);
  h.b.declVar("local", false);
  // The end of g was never reported.
  voidFunction(h.b, "k", [](SystemBuilder& b) { b.emptyStatement(); });
  h.b.declFuncEnd(); // a second end changes nothing
  // Two global functions, g and k, despite g's missing end.
  EXPECT_EQ(2u, h.sys.getGlobals().functions.size());
  symbol_t k = h.global("k");
  ASSERT_TRUE(k.getType().is(FUNCTION));
  // k was declared in the global scope, not inside g.
  EXPECT_TRUE(k.getFrame() == h.sys.getGlobals().frame);
  // g's local variable is no longer visible.
  h.run([](SystemBuilder& b) { b.exprId("local"); });
  EXPECT_EQ(Errors{"Unknown identifier: local"}, h.errors());
}
