// The expression builder: node shapes and their build-time types, types
// and prefixes, scalar sets, calls, members, quantifiers and its messages.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/nta/builders/harness.hh"

using namespace NTA;
using namespace NTA::Constants;

namespace
{
  // P abbreviates ParserBuilder so the prefix constants read as P::PREFIX_NONE and so on, the same
  // alias Harness uses.
  typedef ParserBuilder P;

  // One row of the shape table: a label printed on failure, the reports that must reduce to
  // exactly one expression on the builder's stack, and the printed text and build-time type string
  // that expression must show.
  struct Shape
  {
    const char* what;
    std::function<void(SystemBuilder&)> reports;
    const char* text; // the printed expression
    const char* type; // its type at build time
  };
}

TEST(ExpressionBuilder, ExpressionShapesAndTypes)
{
  // Every row runs against int x, clock c and int a[3]. The expected strings show which nodes get
  // a type at build time and which stay "unknown": x * 2 stays unknown, while the comma and
  // inline-if nodes take the clock type of c.
  const Shape cases[] = {
    {"true", [](SystemBuilder& b) { b.exprTrue(); }, "1", "(bool)"},
    {"false", [](SystemBuilder& b) { b.exprFalse(); }, "0", "(bool)"},
    {"number", [](SystemBuilder& b) { b.exprNat(42); }, "42", "(int)"},
    {"identifier", [](SystemBuilder& b) { b.exprId("x"); }, "x",
     "(range (int) \"-32767\" \"32767\")"},
    {"deadlock", [](SystemBuilder& b) { b.exprDeadlock(); }, "deadlock",
     "(constraint)"},
    {"element",
     [](SystemBuilder& b) {
       // Operands are pushed in source order, array then index, and exprArray folds the two top
       // entries into a[1], typed as a's int element.
       b.exprId("a");
       b.exprNat(1);
       b.exprArray();
     },
     "a[1]", "(range (int) \"-32767\" \"32767\")"},
    {"element of no array",
     [](SystemBuilder& b) {
       // x is a plain int, yet subscripting it still builds x[1], with an unknown type and no
       // error.
       b.exprId("x");
       b.exprNat(1);
       b.exprArray();
     },
     "x[1]", "unknown"},
    {"unary plus",
     [](SystemBuilder& b) {
       // Unary plus adds no node: the result prints as x and keeps x's own type.
       b.exprId("x");
       b.exprUnary(PLUS);
     },
     "x", "(range (int) \"-32767\" \"32767\")"},
    {"unary minus",
     [](SystemBuilder& b) {
       b.exprId("x");
       b.exprUnary(MINUS);
     },
     "-x", "unknown"},
    {"not",
     [](SystemBuilder& b) {
       b.exprId("x");
       b.exprUnary(NOT);
     },
     "!x", "unknown"},
    {"rate",
     [](SystemBuilder& b) {
       // RATE prints as a trailing prime on its operand.
       b.exprId("c");
       b.exprUnary(RATE);
     },
     "c'", "unknown"},
    {"pre-increment",
     [](SystemBuilder& b) {
       // Pre-increment keeps the operand's int type; the post-decrement in the next row is left
       // unknown.
       b.exprId("x");
       b.exprPreIncrement();
     },
     "++x", "(range (int) \"-32767\" \"32767\")"},
    {"post-decrement",
     [](SystemBuilder& b) {
       b.exprId("x");
       b.exprPostDecrement();
     },
     "x--", "unknown"},
    {"assignment",
     [](SystemBuilder& b) {
       // The assignment takes the type of its left side, the clock c.
       b.exprId("c");
       b.exprNat(0);
       b.exprAssignment(ASSIGN);
     },
     "c = 0", "(clock)"},
    {"binary",
     [](SystemBuilder& b) {
       b.exprId("x");
       b.exprNat(2);
       b.exprBinary(MULT);
     },
     "x * 2", "unknown"},
    {"comma",
     [](SystemBuilder& b) {
       b.exprNat(1);
       b.exprId("c");
       b.exprComma();
     },
     "1, c", "(clock)"},
    {"inline if",
     [](SystemBuilder& b) {
       // Three operands are pushed in the order condition, then-branch, else-branch; the result
       // has the type of the clock branch.
       b.exprTrue();
       b.exprId("c");
       b.exprNat(1);
       b.exprInlineIf();
     },
     "1 ? c : 1", "(clock)"},
    {"until",
     [](SystemBuilder& b) {
       // A_UNTIL with false consumes three entries (x, x and 0), though only the first two appear
       // in the printed A[x U x], which ends in a space.
       b.exprId("x");
       b.exprId("x");
       b.exprNat(0);
       b.exprTernary(A_UNTIL, false);
     },
     "A[x U x] ", "unknown"},
    {"until with implicit first",
     [](SystemBuilder& b) {
       // With true only two entries are pushed, and the builder supplies the first operand itself,
       // printed as 1.
       b.exprId("x");
       b.exprNat(0);
       b.exprTernary(A_UNTIL, true);
     },
     "A[1 U x] ", "unknown"},
    {"property",
     [](SystemBuilder& b) {
       // AG given as a unary operator prints in the A[] property form.
       b.exprId("x");
       b.exprUnary(AG);
     },
     "A[] x", "unknown"},
  };
  for (const Shape& c: cases)
    {
      // A fresh harness per row, so no error or stack entry carries over between rows.
      Harness h;
      h.intVar("x");
      // clock c, then int a[3]: exprNat(3) is the size taken by typeArrayOfSize, so both stacks
      // are empty before the row's reports start.
      h.b.typeClock();
      h.b.declVar("c", false);
      h.b.typeInt(P::PREFIX_NONE);
      h.b.exprNat(3);
      h.b.typeArrayOfSize(0);
      h.b.declVar("a", false);
      // run turns a thrown TypeException into a recorded error, and the check on errors below
      // requires that none was thrown.
      h.run(c.reports);
      // Exactly one entry must remain, so each row's reports must reduce fully to one node.
      ASSERT_EQ(1u, h.depth()) << c.what;
      EXPECT_EQ(c.text, h.top().toString()) << c.what;
      EXPECT_EQ(c.type, h.top().getType().toString()) << c.what;
      EXPECT_TRUE(h.errors().empty()) << c.what;
    }
}

TEST(ExpressionBuilder, DeclaredTypes)
{
  // Each row pushes one type, which the loop declares as v without initialiser; constant marks the
  // rows where that missing initialiser must be reported.
  struct
  {
    const char* what;
    std::function<void(SystemBuilder&)> type;
    const char* text;
    bool constant;
  } cases[] = {
    {"int", [](SystemBuilder& b) { b.typeInt(P::PREFIX_NONE); },
     "(range (int) \"-32767\" \"32767\")", false},
    {"const int", [](SystemBuilder& b) { b.typeInt(P::PREFIX_CONSTANT); },
     "(const (int))", true},
    {"meta int", [](SystemBuilder& b) { b.typeInt(P::PREFIX_META); },
     "(type(662) (range (int) \"-32767\" \"32767\"))", false},
    {"int[1,5]",
     [](SystemBuilder& b) {
       // The lower bound is pushed first, then the upper; typeBoundedInt takes both to make the
       // range 1 to 5.
       b.exprNat(1);
       b.exprNat(5);
       b.typeBoundedInt(P::PREFIX_NONE);
     },
     "(range (int) \"1\" \"5\")", false},
    {"urgent broadcast chan",
     [](SystemBuilder& b) { b.typeChannel(P::PREFIX_URGENT_BROADCAST); },
     "(broadcast (urgent (channel)))", false},
    {"urgent chan", [](SystemBuilder& b) { b.typeChannel(P::PREFIX_URGENT); },
     "(urgent (channel))", false},
    {"broadcast chan",
     [](SystemBuilder& b) { b.typeChannel(P::PREFIX_BROADCAST); },
     "(broadcast (channel))", false},
    {"odd prefix",
     [](SystemBuilder& b) { b.typeBool(static_cast<P::PREFIX>(3)); }, "(bool)",
     false},
    {"const bool", [](SystemBuilder& b) { b.typeBool(P::PREFIX_CONSTANT); },
     "(const (bool))", true},
    {"int a[3]",
     [](SystemBuilder& b) {
       // The size expression 3 turns into the index range 0 to 3 - 1, kept as unevaluated text.
       b.typeInt(P::PREFIX_NONE);
       b.exprNat(3);
       b.typeArrayOfSize(0);
     },
     "(array (range (int) \"-32767\" \"32767\") (range (int) \"0\" \"3 - 1\"))",
     false},
    {"clock c[2][3]",
     // the dimensions are built from the innermost outwards
     [](SystemBuilder& b) {
       // With 2 then 3 pushed, the first typeArrayOfSize takes 3 and wraps clock, and the second
       // takes 2 and wraps that, so the outer index ends at 2 - 1.
       b.typeClock();
       b.exprNat(2);
       b.exprNat(3);
       b.typeArrayOfSize(0);
       b.typeArrayOfSize(0);
     },
     "(array (array (clock) (range (int) \"0\" \"3 - 1\")) "
     "(range (int) \"0\" \"2 - 1\"))",
     false},
    {"type name", [](SystemBuilder& b) { b.typeName(P::PREFIX_CONSTANT, "T"); },
     "(const (label T:(bool)))", true},
    {"struct",
     [](SystemBuilder& b) {
       // Each structField names the type just pushed; typeStruct with 2 gathers the two fields in
       // the order f, g.
       b.typeInt(P::PREFIX_NONE);
       b.structField("f");
       b.typeBool(P::PREFIX_NONE);
       b.structField("g");
       b.typeStruct(P::PREFIX_NONE, 2);
     },
     "(struct f:(range (int) \"-32767\" \"32767\") g:(bool))", false},
  };
  for (const auto& c: cases)
    {
      Harness h;
      // T is declared as bool before each row so the type-name row can refer to it; it prints as
      // the label T:(bool).
      h.b.typeBool(P::PREFIX_NONE);
      h.b.declTypeDef("T");
      h.run(c.type);
      // false tells declVar that no initialiser was pushed.
      h.b.declVar("v", false);
      EXPECT_EQ(c.text, h.global("v").getType().toString()) << c.what;
      // const declarations without initialiser are refused, but still made
      std::vector<std::string> expected;
      if (c.constant)
        expected.push_back("Constants must have an initialiser");
      EXPECT_EQ(expected, h.errors()) << c.what;
    }
}

TEST(ExpressionBuilder, TypeNamesAndDuplicatedTypes)
{
  Harness h;
  h.b.typeBool(P::PREFIX_NONE);
  h.b.declTypeDef("T");
  // isType is true only for a declared type name; both other strings give false.
  EXPECT_TRUE(h.b.isType("T"));
  EXPECT_FALSE(h.b.isType("t(0)"));
  EXPECT_FALSE(h.b.isType("nothing"));
  // int a, b[2];
  h.b.typeInt(P::PREFIX_NONE);
  // typeDuplicate copies the top type so one base serves several declarators: each declVar
  // consumes one copy, the array wraps only b's copy, and typePop at the end removes the original.
  h.b.typeDuplicate();
  h.b.declVar("a", false);
  h.b.typeDuplicate();
  h.b.exprNat(2);
  h.b.typeArrayOfSize(0);
  h.b.declVar("b", false);
  h.b.typePop();
  EXPECT_TRUE(h.global("a").getType().is(INT));
  EXPECT_EQ(ARRAY, h.global("b").getType().getKind());
  // b's element type equals a's type, so both declarators came from the same base.
  EXPECT_TRUE(h.global("b").getType().getSub() == h.global("a").getType());
  // A name that is no type: void is pushed and the fault thrown.
  h.run([](SystemBuilder& b) { b.typeName(P::PREFIX_NONE, "a"); });
  h.b.declVar("c", false);
  EXPECT_EQ("(void)", h.global("c").getType().toString());
  EXPECT_EQ(
    std::vector<std::string>{"Identifier is undeclared or not a type name"},
    h.errors());
}

TEST(ExpressionBuilder, ScalarSetsAreNamedAndRestrictTheirTemplate)
{
  Harness h;
  h.constInt("M", 2);
  // const int N = M + 1;
  h.b.typeInt(P::PREFIX_CONSTANT);
  h.b.exprId("M");
  h.b.exprNat(1);
  h.b.exprBinary(PLUS);
  h.b.declVar("N", true);
  // A global scalar set of size 3 for s; being the first, it is numbered #scalarset0.
  h.b.exprNat(3);
  h.b.typeScalar(P::PREFIX_NONE);
  h.b.declVar("s", false);
  // Inside the open template P a constant scalar set of size N is declared as type S; it gets the
  // next number, #scalarset1, and is wrapped in a label of P.
  template_t& t = h.openTemplate("P", {}, {"l"});
  h.b.exprId("N");
  h.b.typeScalar(P::PREFIX_CONSTANT);
  h.b.declTypeDef("S");
  h.b.procEnd();
  EXPECT_EQ("(label #scalarset0:(range (scalar) \"0\" \"3 - 1\"))",
            h.global("s").getType().toString());
  EXPECT_EQ("(def S:(label P:::(label #scalarset1:(const (range (scalar) "
            "\"0\" \"N - 1\")))))",
            h.lookup("S", t.frame).getType().toString());
  // Both N, used directly as the size, and M, used by N's initialiser, end up in the template's
  // restricted set.
  std::set<std::string> restricted;
  for (const symbol_t& s: t.restricted)
    restricted.insert(s.getName());
  EXPECT_EQ((std::set<std::string>{"M", "N"}), restricted);
  // The size expressions were consumed, so the stack is empty.
  EXPECT_EQ(0u, h.depth());
}

TEST(ExpressionBuilder, UnknownIdentifierLeavesAPlaceholder)
{
  Harness h;
  // A 1 goes in first so the placeholder can be seen to sit on top of it at depth 2.
  h.b.exprNat(1);
  // An unknown name still pushes a node, a bool constant printing 0, so a following operator finds
  // the operand count it expects; PLUS then folds both into one entry.
  h.run([](SystemBuilder& b) { b.exprId("ghost"); });
  ASSERT_EQ(2u, h.depth());
  EXPECT_EQ("0", h.top().toString());
  EXPECT_TRUE(h.top().getType().is(BOOL));
  h.b.exprBinary(PLUS);
  EXPECT_EQ(1u, h.depth());
  EXPECT_EQ(std::vector<std::string>{"Unknown identifier: ghost"}, h.errors());
}

TEST(ExpressionBuilder, Calls)
{
  Harness h;
  // int f(int p) { return p; }
  h.b.typeInt(P::PREFIX_NONE);
  // The parameter is declared before declFuncBegin and the return type is pushed after it, the
  // order in which the reader reports them.
  h.b.declParameter("p", false);
  h.b.typeInt(P::PREFIX_NONE);
  h.b.declFuncBegin("f");
  h.b.exprId("p");
  h.b.returnStatement(true);
  h.b.declFuncEnd();
  h.intVar("x");
  // All rows share one harness and f, so errors are cleared before each row and its result popped
  // after it.
  struct
  {
    const char* what;
    std::function<void(SystemBuilder&)> call;
    const char* text;
    const char* error;
  } cases[] = {
    {"right count",
     [](SystemBuilder& b) {
       b.exprId("f");
       b.exprCallBegin();
       b.exprNat(1);
       b.exprCallEnd(1);
     },
     "f(1)", nullptr},
    {"too many",
     [](SystemBuilder& b) {
       b.exprId("f");
       b.exprCallBegin();
       b.exprNat(1);
       b.exprNat(2);
       b.exprCallEnd(2);
     },
     "f(1, 2)", "Wrong number of arguments"},
    {"too few",
     [](SystemBuilder& b) {
       b.exprId("f");
       // Too few or too many arguments still build the call, typed by f's return type, and report
       // Wrong number of arguments.
       b.exprCallBegin();
       b.exprCallEnd(0);
     },
     "f()", "Wrong number of arguments"},
    {"not callable",
     [](SystemBuilder& b) {
       // Calling a variable leaves only the placeholder 0; the loop does not check its type.
       b.exprId("x");
       b.exprCallBegin();
       b.exprNat(1);
       b.exprCallEnd(1);
     },
     "0", "Function expected"},
  };
  for (const auto& c: cases)
    {
      h.sys.clearErrors();
      h.run(c.call);
      ASSERT_EQ(1u, h.depth()) << c.what;
      EXPECT_EQ(c.text, h.top().toString()) << c.what;
      if (c.error)
        EXPECT_EQ(std::vector<std::string>{c.error}, h.errors()) << c.what;
      else
        EXPECT_TRUE(h.errors().empty()) << c.what;
      // Every row except the non-callable one must carry f's int return type.
      if (std::string(c.what) != "not callable")
        {
          EXPECT_EQ("(range (int) \"-32767\" \"32767\")",
                    h.top().getType().toString())
            << c.what;
        }
      // Popping the result keeps the shared stack empty for the next row.
      h.b.getExpressions().pop();
    }
}

TEST(ExpressionBuilder, MembersOfRecords)
{
  Harness h;
  h.b.typeInt(P::PREFIX_NONE);
  h.b.structField("f");
  h.b.typeBool(P::PREFIX_NONE);
  h.b.structField("g");
  // A constant struct needs an initialiser, here a two-element list of named field initialisers,
  // which declVar takes because of true.
  h.b.typeStruct(P::PREFIX_CONSTANT, 2);
  h.b.exprNat(1);
  h.b.declFieldInit("f");
  h.b.exprTrue();
  h.b.declFieldInit("g");
  h.b.declInitialiserList(2);
  h.b.declVar("r", true);
  h.intVar("x");

  h.b.exprId("r");
  // The member's type is the field's type with the struct's const prefix applied.
  h.b.exprDot("g");
  EXPECT_EQ("r.g", h.top().toString());
  EXPECT_EQ("(const (bool))", h.top().getType().toString());
  h.b.getExpressions().pop();

  // Model text is never taken as a format.
  for (const char* name: {"h", "%n%s"})
    {
      // A missing member leaves the base r on the stack, and the message repeats the name
      // verbatim, % characters included.
      h.b.exprId("r");
      h.b.exprDot(name);
      EXPECT_EQ("r", h.top().toString());
      h.b.getExpressions().pop();
    }
  // Selecting a member of a non-struct also leaves the base x in place.
  h.b.exprId("x");
  h.b.exprDot("y");
  EXPECT_EQ("x", h.top().toString());
  EXPECT_EQ((std::vector<std::string>{"r has no member named h",
                                      "r has no member named %n%s",
                                      "x is not a structure"}),
            h.errors());
}

TEST(ExpressionBuilder, ProcessMembersAndProcessSets)
{
  Harness h;
  // P(const int id, const int k) { int v; clock c; locations l0, l1 }
  template_t& t = h.openTemplate("P", {"id", "k"}, {"l0", "l1"});
  h.b.typeInt(P::PREFIX_NONE);
  h.b.exprId("id");
  h.b.typeArrayOfSize(0);
  h.b.declVar("v", false);
  h.b.procEnd();
  // Q = P(1, 2); system Q, P;
  h.b.instantiationBegin("Q", 0, "P");
  h.b.exprNat(1);
  h.b.exprNat(2);
  h.b.instantiationEnd("Q", 0, "P", 2);
  h.run([](SystemBuilder& b) { b.process("Q"); });
  h.run([](SystemBuilder& b) { b.process("P"); });
  ASSERT_TRUE(h.errors().empty());
  ASSERT_EQ(2u, h.sys.getProcesses().size());
  // Q was added before any priority increase, so its priority is 0.
  EXPECT_EQ(0, h.sys.getProcPriority("Q"));
  (void)t;

  // A location selected as a member is typed bool.
  h.b.exprId("Q");
  h.b.exprDot("l1");
  EXPECT_EQ("Q.l1", h.top().toString());
  EXPECT_EQ("(bool)", h.top().getType().toString());
  h.b.getExpressions().pop();

  // A member seen from the process: parameters replaced by arguments.
  h.b.exprId("Q");
  h.b.exprDot("v");
  EXPECT_EQ("Q.v", h.top().toString());
  EXPECT_EQ("(array (range (int) \"-32767\" \"32767\") "
            "(range (int) \"0\" \"1 - 1\"))",
            h.top().getType().toString());
  h.b.getExpressions().pop();

  // P(1, 2) picks one process of the set: P[1][2].
  h.b.exprId("P");
  h.b.exprCallBegin();
  h.b.exprNat(1);
  h.b.exprNat(0);
  h.b.exprCallEnd(2);
  expression_t e = h.top();
  EXPECT_EQ(ARRAY, e.getKind());
  EXPECT_EQ(ARRAY, e[0].getKind());
  EXPECT_EQ("P", e[0][0].toString());
  EXPECT_EQ(PROCESS, e.getType().getKind());
  EXPECT_EQ("P[1](0)", e.toString());
  h.b.exprDot("l0");
  EXPECT_EQ("P[1](0).l0", h.top().toString());
  h.b.getExpressions().pop();
  EXPECT_TRUE(h.errors().empty());

  // More subscripts than the set has dimensions: an error, and no type is
  // read beyond the process type.
  h.b.exprId("P");
  h.b.exprCallBegin();
  for (int i = 0; i < 4; i++)
    h.b.exprNat(i);
  h.b.exprCallEnd(4);
  EXPECT_EQ(1u, h.depth());
  EXPECT_TRUE(h.top().getType().unknown());
  EXPECT_TRUE(h.top()[0].getType().unknown());
  EXPECT_EQ(PROCESS, h.top()[0][0].getType().getKind());
  EXPECT_EQ(std::vector<std::string>{"Wrong number of arguments"}, h.errors());
}

TEST(ExpressionBuilder, Quantifiers)
{
  Harness h;
  h.intVar("x");
  // The range int[0,3] on the type stack becomes the range of i; exprForAllBegin opens a scope in
  // which i is a constant of that range.
  h.b.exprNat(0);
  h.b.exprNat(3);
  h.b.typeBoundedInt(P::PREFIX_NONE);
  h.b.exprForAllBegin("i");
  h.b.exprId("i");
  h.b.exprId("x");
  h.b.exprBinary(LT);
  h.b.exprForAllEnd("i");
  // The quantifier node has no type at build time, and no error is reported.
  EXPECT_EQ("forall (i:(const (range (int) \"0\" \"3\"))) i < x",
            h.top().toString());
  EXPECT_TRUE(h.top().getType().unknown());
  EXPECT_TRUE(h.errors().empty());
  // The bound name is gone after the quantifier.
  EXPECT_FALSE(h.b.isType("i"));
  // Once exprForAllEnd has closed its scope, i no longer resolves.
  h.run([](SystemBuilder& b) { b.exprId("i"); });
  EXPECT_EQ(std::vector<std::string>{"Unknown identifier: i"}, h.errors());

  Harness g;
  // A bool range is refused with a message, yet the exists node is still built with j typed const
  // bool.
  g.b.typeBool(P::PREFIX_NONE);
  g.b.exprExistsBegin("j");
  g.b.exprId("j");
  g.b.exprExistsEnd("j");
  EXPECT_EQ("exists (j:(const (bool))) j", g.top().toString());
  EXPECT_EQ(
    std::vector<std::string>{
      "Quantifier must range over integer or scalar set"},
    g.errors());
}
