// Syntax errors: messages, spans, recovery and results; faults reported by
// the builder; what a syntax error may leave open.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/nta/grammar/parse.hh"

namespace
{
  // Checks how the text parser behaves on bad input, as heard by a recording builder. It covers
  // the messages and return status for each kind of syntax error, the call trace left when
  // recovery skips ahead to the next ';', the spans of error reports, and stack exhaustion on deep
  // nesting. It also covers integer constants beyond 32 bits, and exceptions from a builder that
  // refuses a call. The recovery tests check that a function, block or template left open by an
  // error is still ended, innermost first, before anything that cannot lie inside it, with no
  // faults noted by the builder. Each case parses into a fresh Parsed, so no builder state passes
  // from one case to the next.
  struct ErrorCase
  {
    // Source text handed to parseXTA as a C string.
    const char* text;
    // The grammar part the parse starts from, such as declarations, a single expression or a whole
    // file.
    NTA::xta_part_t part;
    // Selects the new syntax when true and the old one when false; "a =< b" is an unknown symbol
    // in the new syntax but parses without errors in the old.
    bool newxta;
    // Expected return of parseXTA: 0 when recovery carries the parse to the end of input, -1 when
    // the parse is given up.
    int status;
    // Every message the builder received through handleError, in order; an empty list means the
    // text must parse without errors.
    std::vector<std::string> errors;
  };

  TEST(SyntaxErrors, MessagesAndResults)
  {
    // For example, "int a int b; int c;" still returns 0: the error at the second "int" is
    // recovered by skipping through "b;", and "int c;" is then read normally.
    const ErrorCase cases[] = {
      {"int a int b; int c;",
       NTA::PART_DECLARATIONS,
       true,
       0,
       {"syntax error, unexpected T_INT, expecting ';' or ','"}},
      {"x = 1; int b;",
       NTA::PART_DECLARATIONS,
       true,
       0,
       {"syntax error, unexpected T_NAT"}},
      {"a # b",
       NTA::PART_EXPRESSION,
       true,
       -1,
       {"Unknown symbol", "syntax error, unexpected T_ERROR, expecting $end"}},
      {"a + # b",
       NTA::PART_EXPRESSION,
       true,
       -1,
       {"Unknown symbol", "syntax error, unexpected T_ERROR"}},
      {"a =< b",
       NTA::PART_EXPRESSION,
       true,
       -1,
       {"Unknown symbol", "syntax error, unexpected T_ERROR, expecting $end"}},
      {"a =< b", NTA::PART_EXPRESSION, false, 0, {}},
      {"int a; /* open",
       NTA::PART_DECLARATIONS,
       true,
       0,
       {"Unclosed comment."}},
      {"f(",
       NTA::PART_EXPRESSION,
       true,
       -1,
       {"syntax error, unexpected $end, expecting ')' or ','"}},
      {"(a", NTA::PART_EXPRESSION, true, -1, {"syntax error, unexpected $end"}},
      // Flag lists come before the init line.
      {"process P() { state a; init a; buchi a; } system P;",
       NTA::PART_FILE,
       true,
       -1,
       {"syntax error, unexpected T_BUCHI, expecting '}'"}},
      // A missing init line: the recovery takes up to the next ';'.
      {"process P() { state a; trans a -> a {}; } system P;",
       NTA::PART_FILE,
       true,
       0,
       {"syntax error, unexpected T_TRANS, expecting T_URGENT or T_COMMIT or "
        "T_BUCHI or T_INIT"}},
      {"process P() { state a, b; init a; trans a -> b { guard x > ; "
       "sync c!; assign 1 2; }, b -> a { guard y; }; } system P;",
       NTA::PART_FILE,
       true,
       0,
       {"syntax error, unexpected ';'",
        "syntax error, unexpected T_NAT, expecting ';' or ','"}},
    };
    for (const ErrorCase& c: cases)
      {
        Parsed p = parsePart(c.text, c.part, c.newxta);
        EXPECT_EQ(c.status, p.status) << c.text;
        // On a mismatch the whole call trace is printed, which shows where recovery resumed.
        EXPECT_EQ(c.errors, p.builder.errors) << c.text << ": " << p.calls();
      }
  }

  TEST(SyntaxErrors, DeclarationsAfterTheNextSemicolonAreRead)
  {
    // The skip runs from the unexpected "int" through the ';', so b is never declared, while a
    // before the error and c after it both reach declVar.
    Parsed p = parsePart("int a int b; int c;", NTA::PART_DECLARATIONS);
    EXPECT_EQ("typeInt(0) typeDuplicate() declVar(a,0) "
              "error(syntax error, unexpected T_INT, expecting ';' or ',') "
              "typeInt(0) typeDuplicate() declVar(c,0) typePop()",
              p.calls());
  }

  TEST(SyntaxErrors, OldProcessWithoutNameIsNamedUnderscore)
  {
    // In the old syntax a process without a name gives exactly one error, yet procBegin still
    // receives "_", and the states, the system line and done() are all reported.
    Parsed p = parsePart("process { state s; init s; } system P;",
                         NTA::PART_FILE, false);
    EXPECT_EQ(0, p.status);
    EXPECT_EQ(1u, p.builder.errors.size());
    EXPECT_NE(std::string::npos,
              p.calls().find("procBegin(_) procState(s,0) procStateInit(s) "
                             "procEnd() process(P) done()"))
      << p.calls();
  }

  TEST(SyntaxErrors, ReportedAtTheSpanOfTheOffendingToken)
  {
    Parsed p;
    // With spans on, the recording builder appends "@start-end" character offsets to each call.
    p.builder.spans = true;
    parseInto(p, "a + # b", NTA::PART_EXPRESSION);
    // The scanner's "Unknown symbol" and the parser's syntax error both carry the offsets of '#',
    // 4 to 5, not those of the expression around it.
    EXPECT_EQ("exprId(a)@0-1 error(Unknown symbol)@4-5 "
              "error(syntax error, unexpected T_ERROR)@4-5",
              p.calls());
  }

  TEST(SyntaxErrors, DeepNestingExhaustsTheStack)
  {
    // Two hundred nested parentheses overflow the parser stack: status -1 and the single message
    // "memory exhausted". One hundred fifty fit, and the parentheses add no report of their own,
    // leaving only exprId(a).
    std::string deep(200, '(');
    deep += "a" + std::string(200, ')');
    Parsed p = parsePart(deep, NTA::PART_EXPRESSION);
    EXPECT_EQ(-1, p.status);
    EXPECT_EQ(std::vector<std::string>{"memory exhausted"}, p.builder.errors);

    std::string fits(150, '(');
    fits += "a" + std::string(150, ')');
    Parsed q = parsePart(fits, NTA::PART_EXPRESSION);
    EXPECT_EQ(0, q.status);
    EXPECT_EQ("exprId(a)", q.calls());
  }

  TEST(SyntaxErrors, UnknownPartFailsAtTheFirstToken)
  {
    // A part value cast from a plain integer gives status -1 with exactly one error.
    Parsed p = parsePart("a", static_cast<NTA::xta_part_t>(13));
    EXPECT_EQ(-1, p.status);
    EXPECT_EQ(1u, p.builder.errors.size());
  }

  TEST(SyntaxErrors, NumbersBeyondThirtyTwoBitsAreErrors)
  {
    // 2147483648 is one above the largest 32-bit signed integer. It gives one error, the status
    // stays 0, and the constant reaches the builder as 2147483647.
    Parsed big = parsePart("x = 2147483648", NTA::PART_EXPRESSION);
    EXPECT_EQ(0, big.status);
    EXPECT_EQ(std::vector<std::string>{"Integer constant out of range"},
              big.builder.errors);
    EXPECT_NE(std::string::npos, big.calls().find("exprNat(2147483647)"));

    Parsed huge
      = parsePart("x = 99999999999999999999999", NTA::PART_EXPRESSION);
    EXPECT_EQ(std::vector<std::string>{"Integer constant out of range"},
              huge.builder.errors);

    // Exactly 2147483647 is accepted without any error.
    Parsed max = parsePart("x = 2147483647", NTA::PART_EXPRESSION);
    EXPECT_TRUE(max.builder.errors.empty());
    EXPECT_EQ("exprId(x) exprNat(2147483647) exprAssignment(ASSIGN)",
              max.calls());
  }

  TEST(BuilderFaults, RecordedOnceAndTheRestIsRead)
  {
    Parsed p;
    // failName makes the recording builder fail when that identifier is reported; the failure
    // reaches handleError as "Unknown identifier: bad".
    p.builder.failName = "bad";
    p.builder.spans = true;
    parseInto(p, "int a = bad, b = c;", NTA::PART_DECLARATIONS);
    EXPECT_EQ(0, p.status);
    EXPECT_EQ(std::vector<std::string>{"Unknown identifier: bad"},
              p.builder.errors);
    // The error follows exprId(bad) with the same span, 8 to 11. declVar(a,1) is still reported
    // with its initialiser, and b is then declared normally, so one failing call does not stop the
    // parse.
    EXPECT_EQ("typeInt(0)@0-3 typeDuplicate()@4-5 exprId(bad)@8-11 "
              "error(Unknown identifier: bad)@8-11 declVar(a,1)@4-11 "
              "typeDuplicate()@13-14 exprId(c)@17-18 declVar(b,1)@13-18 "
              "typePop()@0-19",
              p.calls());
  }

  TEST(BuilderFaults, UnsupportedOperationsLeaveTheParse)
  {
    // A builder with nothing but the defaults refuses the first report.
    struct Refusing : NTA::AbstractBuilder
    {
      // Only the three reporting hooks are overridden, so every other callback keeps the
      // AbstractBuilder default.
      void addPosition(unsigned, unsigned, unsigned, std::string) override {}
      void handleError(std::string) override {}
      void handleWarning(std::string) override {}
    } refusing;
    // The exception leaves parseXTA itself rather than being turned into an error message.
    EXPECT_THROW(
      parseXTA("int a;", &refusing, true, NTA::PART_DECLARATIONS, ""),
      NTA::NotSupportedException);
    // The next parse starts afresh.
    Parsed p = parsePart("a", NTA::PART_EXPRESSION);
    // A clean parse right after the exception shows that no scanner or parser state from the
    // aborted parse carries over.
    EXPECT_EQ(0, p.status);
    EXPECT_EQ("exprId(a)", p.calls());
  }

  // A syntax error can make the recovery skip the end of a function, a
  // block or a template.  The builder still sees them ended, properly
  // nested, before anything that cannot lie inside them.
  TEST(Recovery, WhatAnErrorLeftOpenIsClosed)
  {
    struct Case
    {
      const char* text;
      NTA::xta_part_t part;
      // Expected return of parseXTA; the loop below compares it only in the new syntax.
      int status;
    };
    // In the first case the '}' ends f before "int x = 1" gets its ';'. The parse still returns 0
    // and g is read after recovery.
    const Case cases[] = {
      {"int f() { int x = 1 }  int a;  int g() { return 1; }  system P;",
       NTA::PART_FILE, 0},
      {"void f() { { int x = 1 } x = 2; }", NTA::PART_DECLARATIONS, 0},
      {"void f() { { { int x = 1 } }", NTA::PART_DECLARATIONS, -1},
      {"int f() { x = ", NTA::PART_DECLARATIONS, -1},
      {"process P() { void f() { int y = } state a; init a; } "
       "process Q() { state b; init b; } system P;",
       NTA::PART_FILE, 0},
      {"process P() { state a; init a; trans a -> a { guard x", NTA::PART_FILE,
       -1},
      {"process P() { int x = 1 } process Q() { state b; init b; } "
       "system Q;",
       NTA::PART_FILE, 0},
      {"void f() { int x = 1 } void g() { }", NTA::PART_LOCAL_DECLARATIONS, -1},
      // The error in the loop's body is taken up by the recovery of the
      // loop's header, which finds no ')' to end it.
      {"void f() { for (i : int[0,3]) x = ; }", NTA::PART_DECLARATIONS, -1},
      {"void f() { { for (i : int[0,3]) { int y = } x = 1; } }",
       NTA::PART_DECLARATIONS, -1},
      {"void f() { for (i : int[0,3]) { int y = } }", NTA::PART_DECLARATIONS,
       -1},
      {"process P() { state a; init a; trans a -> a { guard x }; } system P;",
       NTA::PART_FILE, -1},
      {"process P() { state a; init a; trans a -> a { sync c }, -> a {}; } "
       "process Q() { state b; init b; } system Q;",
       NTA::PART_FILE, -1},
    };
    for (const Case& c: cases)
      {
        // Each text is parsed in both syntaxes; errors, faults and open constructs are checked in
        // both.
        for (bool newxta: {true, false})
          {
            Parsed p = parsePart(c.text, c.part, newxta);
            if (newxta)
              {
                EXPECT_EQ(c.status, p.status) << c.text;
              }
            // Every text must produce at least one error, must leave the recording builder with no
            // faults about the order of its calls, and must leave no function or template open.
            EXPECT_FALSE(p.builder.errors.empty()) << c.text;
            EXPECT_EQ(std::vector<std::string>{}, p.builder.faults)
              << c.text << ": " << p.calls();
            EXPECT_FALSE(p.builder.functionOpen) << c.text;
            EXPECT_FALSE(p.builder.templateOpen) << c.text;
          }
      }
  }

  TEST(Recovery, StaleScopesEndInnermostFirst)
  {
    // The block, the loop and the function around the bad assignment are all left open by the
    // error.
    Parsed p = parsePart("void f() { { for (i : int[0,3]) x = ; } }",
                         NTA::PART_DECLARATIONS);
    EXPECT_EQ(-1, p.status);
    EXPECT_EQ(std::vector<std::string>{}, p.builder.faults);
    // The trace must end the iteration, then the block, then the function, in the reverse of the
    // order they were begun.
    EXPECT_NE(std::string::npos,
              p.calls().find("iterationEnd(i) blockEnd() declFuncEnd()"))
      << p.calls();
  }

  TEST(Recovery, StaleFunctionEndsBeforeTheNextDeclaration)
  {
    // Recovery from the unexpected '}' skips "}  int a" up to the next ';', so a is never
    // declared. f is still ended with declFuncEnd before g begins.
    Parsed p = parsePart(
      "int f() { int x = 1 }  int a;  int g() { return 1; }  system P;",
      NTA::PART_FILE);
    EXPECT_EQ("typeInt(0) declFuncBegin(f) typeInt(0) typeDuplicate() "
              "exprNat(1) declVar(x,1) "
              "error(syntax error, unexpected '}', expecting ';' or ',') "
              "declFuncEnd() "
              "typeInt(0) declFuncBegin(g) exprNat(1) returnStatement(1) "
              "declFuncEnd() process(P) done()",
              p.calls());
  }
}
