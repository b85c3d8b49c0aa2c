// Declarations, functions and statements, processes and the system line
// in the new syntax, and the old syntax.
#include <gtest/gtest.h>

#include "tests/nta/grammar/parse.hh"

namespace
{
  TEST(Declarations, WorkedExampleWithSpans)
  {
    Parsed p;
    // With spans, each call carries start-end offsets into "int x[3] = 5;". "int" is 0-3, "3" is
    // 6-7 and "[3]" is 5-8. declVar spans 4-12, from x to the end of the initialiser, and typePop
    // spans 0-13, the whole declaration with its ';'.
    p.builder.spans = true;
    parseInto(p, "int x[3] = 5;", NTA::PART_DECLARATIONS);
    EXPECT_EQ(0, p.status);
    EXPECT_EQ("typeInt(0)@0-3 typeDuplicate()@4-5 exprNat(3)@6-7 "
              "typeArrayOfSize(0)@5-8 exprNat(5)@11-12 declVar(x,1)@4-12 "
              "typePop()@0-13",
              p.calls());
  }

  TEST(Declarations, VariablesTypesAndInitialisers)
  {
    // Calls come in postfix order. The base type is pushed once, and typeDuplicate copies it for
    // each declarator. In a[2][3] both size expressions are parsed before either typeArrayOfSize,
    // and typePop drops the base after the last declarator. The second argument of declVar is 1
    // when an initialiser follows and 0 otherwise, as b and c show.
    const CallCase cases[] = {
      {"int a[2][3];",
       "typeInt(0) typeDuplicate() exprNat(2) exprNat(3) typeArrayOfSize(0) "
       "typeArrayOfSize(0) declVar(a,0) typePop()"},
      {"typedef int[0,1] T; int a[T][4];",
       "exprNat(0) exprNat(1) typeBoundedInt(0) typeDuplicate() "
       "declTypeDef(T) typePop() typeInt(0) typeDuplicate() typeName(0,T) "
       "exprNat(4) typeArrayOfSize(1) typeArrayOfType(1) declVar(a,0) "
       "typePop()"},
      // A record type as an index type has declarators of its own.
      {"typedef int[0,1] T; int x[T][struct { int y[2]; }];",
       "exprNat(0) exprNat(1) typeBoundedInt(0) typeDuplicate() "
       "declTypeDef(T) typePop() typeInt(0) typeDuplicate() typeName(0,T) "
       "typeInt(0) typeDuplicate() exprNat(2) typeArrayOfSize(0) "
       "structField(y) typePop() typeStruct(0,1) typeArrayOfType(2) "
       "typeArrayOfType(1) declVar(x,0) typePop()"},
      {"const bool b = true, c;",
       "typeBool(1) typeDuplicate() exprTrue() declVar(b,1) typeDuplicate() "
       "declVar(c,0) typePop()"},
      {"urgent broadcast chan c; meta int m; clock x; scalar[3] s;",
       "typeChannel(6) typeDuplicate() declVar(c,0) typePop() typeInt(8) "
       "typeDuplicate() declVar(m,0) typePop() typeClock() typeDuplicate() "
       "declVar(x,0) typePop() exprNat(3) typeScalar(0) typeDuplicate() "
       "declVar(s,0) typePop()"},
      {"struct { int a; bool b, c[2]; } s = { a: 1, { 2, 3 } };",
       "typeInt(0) typeDuplicate() structField(a) typePop() typeBool(0) "
       "typeDuplicate() structField(b) typeDuplicate() exprNat(2) "
       "typeArrayOfSize(0) structField(c) typePop() typeStruct(0,3) "
       "typeDuplicate() exprNat(1) declFieldInit(a) exprNat(2) "
       "declFieldInit() exprNat(3) declFieldInit() declInitialiserList(2) "
       "declFieldInit() declInitialiserList(2) declVar(s,1) typePop()"},
      {"typedef int A, B; B b;",
       "typeInt(0) typeDuplicate() declTypeDef(A) typeDuplicate() "
       "declTypeDef(B) typePop() typeName(0,B) typeDuplicate() declVar(b,0) "
       "typePop()"},
      {"before_update { a = 1 } after_update { b }",
       "exprId(a) exprNat(1) exprAssignment(ASSIGN) beforeUpdate() "
       "exprId(b) afterUpdate()"},
      {"chan priority a, b[1] < default < c;",
       "exprId(a) chanPriority() exprId(b) exprNat(1) exprArray() "
       "chanPriority() incChanPriority() defaultChanPriority() "
       "incChanPriority() exprId(c) chanPriority()"},
      {"P1(int &x) = P(x, 2);",
       "typeInt(0) declParameter(x,1) instantiationBegin(P1,1,P) exprId(x) "
       "exprNat(2) instantiationEnd(P1,1,P,2)"},
    };
    for (const CallCase& c: cases)
      expectCalls(c, NTA::PART_DECLARATIONS);
  }

  TEST(Declarations, FunctionsAndStatements)
  {
    // Parameters and their types are emitted before declFuncBegin. returnStatement gives 1 with a
    // value and 0 without. A for loop emits its three expressions before forBegin. whileBegin and
    // ifBegin come before their conditions, while a do-while puts its condition after the body.
    // The else binds to the inner if, so the inner if ends with ifEnd(1) and the outer with
    // ifEnd(0).
    const CallCase cases[] = {
      {"int f(int a, bool &b[2]) { int x; return a; }",
       "typeInt(0) typeInt(0) declParameter(a,0) typeBool(0) exprNat(2) "
       "typeArrayOfSize(0) declParameter(b,1) declFuncBegin(f) typeInt(0) "
       "typeDuplicate() declVar(x,0) typePop() exprId(a) "
       "returnStatement(1) declFuncEnd()"},
      {"void g() { for (i = 0; i < 2; i++) ; while (a) { } do a--; "
       "while (a > 0); }",
       "typeVoid() declFuncBegin(g) exprId(i) exprNat(0) "
       "exprAssignment(ASSIGN) exprId(i) exprNat(2) exprBinary(LT) exprId(i) "
       "exprPostIncrement() forBegin() emptyStatement() forEnd() "
       "whileBegin() exprId(a) blockBegin() blockEnd() whileEnd() "
       "doWhileBegin() exprId(a) exprPostDecrement() exprStatement() "
       "exprId(a) exprNat(0) exprBinary(GT) doWhileEnd() declFuncEnd()"},
      {"void h() { if (a) if (b) x(); else return; assert a; "
       "for (i : int[0,1]) ; }",
       "typeVoid() declFuncBegin(h) ifBegin() exprId(a) ifBegin() exprId(b) "
       "exprId(x) exprCallBegin() exprCallEnd(0) exprStatement() ifElse() "
       "returnStatement(0) ifEnd(1) ifEnd(0) exprId(a) assertStatement() "
       "exprNat(0) exprNat(1) typeBoundedInt(0) iterationBegin(i) "
       "emptyStatement() iterationEnd(i) declFuncEnd()"},
      // break, continue, switch and case are no keywords: plain names.
      {"void b() { break; }",
       "typeVoid() declFuncBegin(b) exprId(break) exprStatement() "
       "declFuncEnd()"},
    };
    for (const CallCase& c: cases)
      expectCalls(c, NTA::PART_DECLARATIONS);
  }

  TEST(Declarations, ElseLessIfEndsWithTheSpanCleared)
  {
    Parsed p;
    p.builder.spans = true;
    parseInto(p, "void f() { if (a) ; }", NTA::PART_DECLARATIONS);
    // The check looks for the else-less ifEnd followed by an empty span, anywhere in the calls.
    EXPECT_NE(std::string::npos, p.calls().find("ifEnd(0)@none"));
  }

  TEST(Processes, BodyExampleGivesLocationsFlagsAndEdges)
  {
    // A state with an invariant is emitted after its expression with flag 1, and one without has
    // flag 0. The sync flag is 1 for '!' and 0 for '?'. The continuation "-> a" reuses a as its
    // source, giving the edge a to a. After the body come process(P) from the system line and
    // done().
    const CallCase c = {
      "process P() { state a, b {x <= 5}; commit a; buchi b; buchi a; "
      "init a; trans a -> b {guard x > 2; sync c!; assign x = 0;}, "
      "-> a {}; } system P;",
      "procBegin(P) procState(a,0) exprId(x) exprNat(5) exprBinary(LE) "
      "procState(b,1) procStateCommit(a) procBuchi(b) procBuchi(a) "
      "procStateInit(a) procEdgeBegin(a,b,1) exprId(x) exprNat(2) "
      "exprBinary(GT) procGuard() exprId(c) procSync(1) exprId(x) exprNat(0) "
      "exprAssignment(ASSIGN) procUpdate() procEdgeEnd(a,b) "
      "procEdgeBegin(a,a,1) procEdgeEnd(a,a) procEnd() process(P) done()"};
    expectCalls(c, NTA::PART_FILE);
  }

  TEST(Processes, TransitionsSelectsAndContinuations)
  {
    // Here procEdgeBegin has 0 for the -u-> arrow and 1 for the plain arrow. Select entries emit
    // their type before procSelect.
    const CallCase cases[] = {
      // Continuations take the source of the last complete transition.
      {"process P() { state a, b, c; urgent c; init a; trans "
       "a -u-> b { select i : int[0,2], j : bool; sync d[i]?; }, -> c {}, "
       "c -> a {}, -u-> b {}; } system P;",
       "procBegin(P) procState(a,0) procState(b,0) procState(c,0) "
       "procStateUrgent(c) procStateInit(a) procEdgeBegin(a,b,0) exprNat(0) "
       "exprNat(2) typeBoundedInt(0) procSelect(i) typeBool(0) "
       "procSelect(j) exprId(d) exprId(i) exprArray() procSync(0) "
       "procEdgeEnd(a,b) procEdgeBegin(a,c,1) procEdgeEnd(a,c) "
       "procEdgeBegin(c,a,1) procEdgeEnd(c,a) procEdgeBegin(c,b,0) "
       "procEdgeEnd(c,b) procEnd() process(P) done()"},
      // The system line with priorities, and progress measures.
      {"system A, B < C; progress { x; y : z; }",
       "process(A) process(B) incProcPriority() process(C) exprId(x) "
       "declProgress(0) exprId(y) exprId(z) declProgress(1) done()"},
    };
    for (const CallCase& c: cases)
      expectCalls(c, NTA::PART_FILE);
  }

  TEST(Processes, BuchiListSpans)
  {
    Parsed p;
    p.builder.spans = true;
    // Offsets: a is at 32 and b ends at 36. Each procBuchi in one list starts at the list's first
    // name and ends after its own, so a is 32-33 and b is 32-36.
    parseInto(p, "process P() { state a, b; buchi a, b; init a; } system P;",
              NTA::PART_FILE);
    EXPECT_NE(std::string::npos,
              p.calls().find("procBuchi(a)@32-33 procBuchi(b)@32-36"))
      << p.calls();
  }

  TEST(Processes, SystemPartDoesNotCallDone)
  {
    // The system part emits the declarations and the process line but no done(), unlike the
    // whole-file part.
    Parsed p = parsePart("int a; system P;", NTA::PART_SYSTEM);
    EXPECT_EQ(0, p.status);
    EXPECT_EQ("typeInt(0) typeDuplicate() declVar(a,0) typePop() process(P)",
              p.calls());
  }

  TEST(OldSyntax, DeclarationsProcessesAndSystem)
  {
    // The false argument selects the old syntax. A constant takes its value without '=', and an
    // array takes a braced list. In bodies, "=<", "=>" and ":=" map to LE, GE and ASSIGN, and
    // commas in invariants and guards become AND.
    const CallCase cases[] = {
      {"const N 3, M[2] {1, 2}; int x; P := Q(); system P;",
       "typeInt(1) typeDuplicate() exprNat(3) declVar(N,1) typeDuplicate() "
       "exprNat(2) typeArrayOfSize(0) exprNat(1) declFieldInit() exprNat(2) "
       "declFieldInit() declInitialiserList(2) declVar(M,1) typePop() "
       "typeInt(0) typeDuplicate() declVar(x,0) typePop() "
       "instantiationBegin(P,0,Q) instantiationEnd(P,0,Q,0) process(P) "
       "done()"},
      // Parameter groups: typed names by reference, const names by value.
      {"process P(int a, b; const c, d) { state s {x =< 1, y < 2}; init s; "
       "trans s -> s { guard x => 1, y == 2; sync c?; assign x := 0; }, "
       "-> s {}; } system P;",
       "typeInt(0) typeDuplicate() declParameter(a,1) typeDuplicate() "
       "declParameter(b,1) typePop() typeInt(1) declParameter(c,0) "
       "typeInt(1) declParameter(d,0) procBegin(P) exprId(x) exprNat(1) "
       "exprBinary(LE) exprId(y) exprNat(2) exprBinary(LT) exprBinary(AND) "
       "procState(s,1) procStateInit(s) procEdgeBegin(s,s,1) exprId(x) "
       "exprNat(1) exprBinary(GE) exprId(y) exprNat(2) exprBinary(EQ) "
       "exprBinary(AND) procGuard() exprId(c) procSync(0) exprId(x) "
       "exprNat(0) exprAssignment(ASSIGN) procUpdate() procEdgeEnd(s,s) "
       "procEdgeBegin(s,s,1) procEdgeEnd(s,s) procEnd() process(P) done()"},
      // select, forall and progress are names in the old syntax.
      {"int select, forall; system select;",
       "typeInt(0) typeDuplicate() declVar(select,0) typeDuplicate() "
       "declVar(forall,0) typePop() process(select) done()"},
    };
    for (const CallCase& c: cases)
      expectCalls(c, NTA::PART_FILE, false);
  }

  TEST(OldSyntax, ParameterListMayBeLeftOut)
  {
    // Leaving out the parameter list gives exactly the calls of an empty one.
    Parsed bare = parsePart("process P { state s; init s; } system P;",
                            NTA::PART_FILE, false);
    Parsed empty = parsePart("process P() { state s; init s; } system P;",
                             NTA::PART_FILE, false);
    EXPECT_EQ(0, bare.status);
    EXPECT_EQ(bare.calls(), empty.calls());
    EXPECT_EQ("procBegin(P) procState(s,0) procStateInit(s) procEnd() "
              "process(P) done()",
              bare.calls());
  }

  TEST(Parts, ElementTextsOfXmlModels)
  {
    // Each element text of an XML model is parsed alone, with its part and syntax. Guard and
    // assignment parts end in procGuard and procUpdate, while the invariant part emits only its
    // expression. An old-syntax guard comma becomes AND, and a new-syntax assignment comma becomes
    // exprComma.
    struct PartCase
    {
      NTA::xta_part_t part;
      bool newxta;
      const char* text;
      const char* calls;
    };
    const PartCase cases[] = {
      {NTA::PART_GUARD, true, "x > 1",
       "exprId(x) exprNat(1) exprBinary(GT) "
       "procGuard()"},
      {NTA::PART_GUARD, false, "x > 1, y",
       "exprId(x) exprNat(1) "
       "exprBinary(GT) exprId(y) exprBinary(AND) procGuard()"},
      {NTA::PART_ASSIGNMENT, true, "x = 1, y++",
       "exprId(x) exprNat(1) "
       "exprAssignment(ASSIGN) exprId(y) exprPostIncrement() exprComma() "
       "procUpdate()"},
      {NTA::PART_SYNC, false, "c!", "exprId(c) procSync(1)"},
      {NTA::PART_SELECT, false, "i : int[0,1]",
       "exprNat(0) exprNat(1) typeBoundedInt(0) procSelect(i)"},
      {NTA::PART_INVARIANT, true, "x <= 2",
       "exprId(x) exprNat(2) "
       "exprBinary(LE)"},
      {NTA::PART_PARAMETERS, true, "int a, chan &c",
       "typeInt(0) declParameter(a,0) typeChannel(0) declParameter(c,1)"},
      {NTA::PART_LOCAL_DECLARATIONS, false, "clock x;",
       "typeClock() typeDuplicate() declVar(x,0) typePop()"},
      {NTA::PART_INSTANTIATION, false, "P = Q(1);",
       "instantiationBegin(P,0,Q) exprNat(1) instantiationEnd(P,0,Q,1)"},
    };
    for (const PartCase& c: cases)
      expectCalls({c.text, c.calls}, c.part, c.newxta);
  }

  TEST(Parts, EmptyTexts)
  {
    // Declaration-like parts and the property part accept empty text, with status 0 and no calls.
    for (NTA::xta_part_t part:
         {NTA::PART_DECLARATIONS, NTA::PART_LOCAL_DECLARATIONS,
          NTA::PART_INSTANTIATION, NTA::PART_PROPERTY})
      {
        Parsed p = parsePart("", part);
        EXPECT_EQ(0, p.status) << part;
        EXPECT_EQ("", p.calls()) << part;
      }
    // Expression parts reject empty text with status -1 and a single error call.
    for (NTA::xta_part_t part:
         {NTA::PART_EXPRESSION, NTA::PART_INVARIANT, NTA::PART_GUARD})
      {
        Parsed p = parsePart("", part);
        EXPECT_EQ(-1, p.status) << part;
        EXPECT_EQ("error(syntax error, unexpected $end)", p.calls()) << part;
      }
    // An empty whole file fails in both syntaxes with exactly one error, whose text begins with
    // the end-of-input message.
    for (bool newxta: {true, false})
      {
        Parsed p = parsePart("", NTA::PART_FILE, newxta);
        EXPECT_EQ(-1, p.status);
        ASSERT_EQ(1u, p.builder.errors.size());
        EXPECT_EQ(0u, p.builder.errors[0].find("syntax error, unexpected $end"))
          << p.builder.errors[0];
      }
  }
}
