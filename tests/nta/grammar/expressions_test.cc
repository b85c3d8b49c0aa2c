// Expressions: operator precedence and grouping, and the reports of every
// form, as seen through the order of the postfix reports.
#include <gtest/gtest.h>

#include "tests/nta/grammar/parse.hh"

namespace
{
  // Checks the order in which the parser reports expression pieces to the builder. Operands come
  // before their operator, so the postfix trace shows how the text was grouped. Each table of
  // texts and expected traces is run through expectCalls on the expression part in the new syntax.
  // The tables cover precedence and associativity, calls, member and array access, the rate prime,
  // min and max, path quantifiers, bounded quantifiers and until forms. Two further tests use
  // spans to check the offsets of reports and the rewriting of "imply".
  TEST(Expressions, GroupingFollowsPrecedenceAndAssociativity)
  {
    // "a - b - c" reports the first MINUS before c, so it groups to the left. "a = b = c" reports
    // both names' right side first, so it groups to the right. "not" binds looser than "||" but
    // tighter than "and", and an assignment binds tighter than "and".
    const CallCase cases[] = {
      {"a - b - c",
       "exprId(a) exprId(b) exprBinary(MINUS) exprId(c) exprBinary(MINUS)"},
      {"a = b = c", "exprId(a) exprId(b) exprId(c) exprAssignment(ASSIGN) "
                    "exprAssignment(ASSIGN)"},
      {"c ? a : b ? d : e",
       "exprId(c) exprId(a) exprId(b) exprId(d) exprId(e) exprInlineIf() "
       "exprInlineIf()"},
      {"not a || b", "exprId(a) exprId(b) exprBinary(OR) exprUnary(NOT)"},
      {"not a and b", "exprId(a) exprUnary(NOT) exprId(b) exprBinary(AND)"},
      {"a = b and c", "exprId(a) exprId(b) exprAssignment(ASSIGN) exprId(c) "
                      "exprBinary(AND)"},
      {"a or b and c",
       "exprId(a) exprId(b) exprId(c) exprBinary(AND) exprBinary(OR)"},
      {"a + b * c",
       "exprId(a) exprId(b) exprId(c) exprBinary(MULT) exprBinary(PLUS)"},
      {"1 << 2 + 3", "exprNat(1) exprNat(2) exprNat(3) exprBinary(PLUS) "
                     "exprBinary(BIT_LSHIFT)"},
      {"a <? b < c",
       "exprId(a) exprId(b) exprBinary(MIN) exprId(c) exprBinary(LT)"},
      {"a < b == c",
       "exprId(a) exprId(b) exprBinary(LT) exprId(c) exprBinary(EQ)"},
      {"a & b == c",
       "exprId(a) exprId(b) exprId(c) exprBinary(EQ) exprBinary(BIT_AND)"},
      {"a | b ^ c & d",
       "exprId(a) exprId(b) exprId(c) exprId(d) exprBinary(BIT_AND) "
       "exprBinary(BIT_XOR) exprBinary(BIT_OR)"},
      {"a || b && c",
       "exprId(a) exprId(b) exprId(c) exprBinary(AND) exprBinary(OR)"},
      {"a && b ? c : d",
       "exprId(a) exprId(b) exprBinary(AND) exprId(c) exprId(d) "
       "exprInlineIf()"},
      {"-a * b", "exprId(a) exprUnary(MINUS) exprId(b) exprBinary(MULT)"},
      {"!a++", "exprId(a) exprPostIncrement() exprUnary(NOT)"},
      {"++a--", "exprId(a) exprPostDecrement() exprPreIncrement()"},
      {"a imply b", "exprId(a) exprUnary(NOT) exprId(b) exprBinary(OR)"},
      {"a += b -= 2", "exprId(a) exprId(b) exprNat(2) exprAssignment(ASSMINUS) "
                      "exprAssignment(ASSPLUS)"},
      {"a --> b --> c", "exprId(a) exprId(b) exprBinary(LEADSTO) exprId(c) "
                        "exprBinary(LEADSTO)"},
    };
    for (const CallCase& c: cases)
      expectCalls(c, NTA::PART_EXPRESSION);
  }

  TEST(Expressions, PostfixFormsAndOperands)
  {
    // exprCallEnd carries the argument count, 2 for "f(a, 2)" and 0 for "f()". Parentheses add no
    // report, and the prime is applied last as RATE.
    const CallCase cases[] = {
      {"f(a, 2)",
       "exprId(f) exprCallBegin() exprId(a) exprNat(2) exprCallEnd(2)"},
      {"f()", "exprId(f) exprCallBegin() exprCallEnd(0)"},
      {"s.x[1]'",
       "exprId(s) exprDot(x) exprNat(1) exprArray() exprUnary(RATE)"},
      {"(true) != false", "exprTrue() exprFalse() exprBinary(NEQ)"},
      {"a >? b % c >= d",
       "exprId(a) exprId(b) exprId(c) exprBinary(MOD) exprBinary(MAX) "
       "exprId(d) exprBinary(GE)"},
      {"A + U / W", "exprId(A) exprId(U) exprId(W) exprBinary(DIV) "
                    "exprBinary(PLUS)"},
      {"a >> 1 <= +b", "exprId(a) exprNat(1) exprBinary(BIT_RSHIFT) exprId(b) "
                       "exprUnary(PLUS) exprBinary(LE)"},
      {"x %= y <<= 1",
       "exprId(x) exprId(y) exprNat(1) exprAssignment(ASSLSHIFT) "
       "exprAssignment(ASSMOD)"},
      {"x := 2", "exprId(x) exprNat(2) exprAssignment(ASSIGN)"},
    };
    for (const CallCase& c: cases)
      expectCalls(c, NTA::PART_EXPRESSION);
  }

  TEST(Expressions, PathFormulasAndQuantifiers)
  {
    // The starred "A[]*" takes only a, while "A[]" without a star takes the whole sum "a + b".
    const CallCase cases[] = {
      {"A[]* a + b", "exprId(a) exprUnary(AG_R) exprId(b) exprBinary(PLUS)"},
      {"A[] a + b", "exprId(a) exprId(b) exprBinary(PLUS) exprUnary(AG)"},
      {"E<>* a", "exprId(a) exprUnary(EF_R)"},
      {"E<> a or b", "exprId(a) exprId(b) exprBinary(OR) exprUnary(EF)"},
      {"A<> a --> E[] b", "exprId(a) exprUnary(AF) exprId(b) exprUnary(EG) "
                          "exprBinary(LEADSTO)"},
      {"forall (i : int[0,3]) a[i] --> b",
       "exprNat(0) exprNat(3) typeBoundedInt(0) exprForAllBegin(i) "
       "exprId(a) exprId(i) exprArray() exprForAllEnd(i) exprId(b) "
       "exprBinary(LEADSTO)"},
      {"exists (i : bool) i",
       "typeBool(0) exprExistsBegin(i) exprId(i) exprExistsEnd(i)"},
      {"AF a", "exprTrue() exprId(a) exprBinary(AF2)"},
      {"EG {p} q", "exprId(p) exprId(q) exprBinary(EG2)"},
      {"A[a U b]", "exprId(a) exprId(b) exprTernary(A_UNTIL,1)"},
      {"A{c}[a W b]",
       "exprId(c) exprId(a) exprId(b) exprTernary(A_WEAKUNTIL,0)"},
    };
    for (const CallCase& c: cases)
      expectCalls(c, NTA::PART_EXPRESSION);
  }

  TEST(Expressions, SpansCoverTheirText)
  {
    Parsed p;
    p.builder.spans = true;
    parseInto(p, "a + (b)", NTA::PART_EXPRESSION);
    // A binary operator spans from its left operand to the closing parenthesis, 0 to 7, while b
    // inside the parentheses keeps its own span, 5 to 6.
    EXPECT_EQ("exprId(a)@0-1 exprId(b)@5-6 exprBinary(PLUS)@0-7", p.calls());
  }

  TEST(Expressions, ImplyNegatesTheLeftOperandAtOnce)
  {
    Parsed p;
    p.builder.spans = true;
    parseInto(p, "a imply bb", NTA::PART_EXPRESSION);
    // NOT is reported right after a, with a's span 0 to 1, before bb is read; OR gets the span 7
    // to 7.
    EXPECT_EQ("exprId(a)@0-1 exprUnary(NOT)@0-1 exprId(bb)@8-10 "
              "exprBinary(OR)@7-7",
              p.calls());
  }
}
