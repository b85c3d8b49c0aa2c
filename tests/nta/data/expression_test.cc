// Expression trees: printed forms, designated symbols, reads and writes,
// structural equality and substitution.
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nta/expression.hh"
#include "nta/system.hh"

using namespace NTA;
using namespace NTA::Constants;

namespace
{
  // A small scope with int variables a, b, c, x, y, z, i, a channel ch, a
  // record r {f, g} and a process P with member loc.
  struct Scope
  {
    // Every symbol the helpers create lives in this one frame, so identifiers built from it can be
    // compared by symbol.
    frame_t frame = frame_t::createFrame();
    symbol_t add(const char* name, type_t t = type_t::createPrimitive(INT))
    {
      return frame.addSymbol(name, t);
    }
    // Resolves the name before adding it, so calling id("a") twice yields two identifiers for the
    // same symbol_t; equality and the read and write sets compare symbols, not names. Only an
    // unknown name is added, and always as INT.
    expression_t id(const char* name)
    {
      symbol_t s;
      if (!frame.resolve(name, s))
        s = add(name);
      return expression_t::createIdentifier(s);
    }
  };

  // These builders keep the case tables short; each one forwards to the matching expression_t
  // factory with the default position and type.
  expression_t num(int v)
  {
    return expression_t::createConstant(v);
  }
  expression_t un(kind_t k, expression_t a)
  {
    return expression_t::createUnary(k, a);
  }
  expression_t bin(kind_t k, expression_t a, expression_t b)
  {
    return expression_t::createBinary(k, a, b);
  }
  expression_t ter(kind_t k, expression_t a, expression_t b, expression_t c)
  {
    return expression_t::createTernary(k, a, b, c);
  }

  // Turns a symbol set into names so expectations can be written as string sets; two symbols with
  // the same name would collapse into one entry.
  std::set<std::string> names(const std::set<symbol_t>& symbols)
  {
    std::set<std::string> out;
    for (const symbol_t& s: symbols)
      out.insert(s.getName());
    return out;
  }
}

// None of the trees contain parenthesis nodes, so every parenthesis in the expected text comes
// from toString comparing operator precedence and associativity; e.g. MINUS(MINUS(a, b), c) prints
// bare, while MINUS(a, MINUS(b, c)) needs parentheses on the right.
TEST(ExpressionPrinting, FormsAndParentheses)
{
  Scope s;
  auto a = s.id("a"), b = s.id("b"), c = s.id("c"), x = s.id("x");
  symbol_t ch = s.add("ch", type_t::createPrimitive(CHANNEL));
  expression_t chan = expression_t::createIdentifier(ch);
  symbol_t f = s.add("f", type_t::createPrimitive(FUNCTION));
  expression_t fn = expression_t::createIdentifier(f);
  // i is a constant int, so the quantifier cases print its type as "(const (int))".
  symbol_t i = s.add("i", type_t::createPrimitive(INT).createPrefix(CONSTANT));
  struct
  {
    expression_t e;
    const char* text;
  } cases[] = {
    {bin(PLUS, a, bin(MULT, b, c)), "a + b * c"},
    {bin(MULT, bin(PLUS, a, b), c), "(a + b) * c"},
    {bin(MINUS, bin(MINUS, a, b), c), "a - b - c"},
    {bin(MINUS, a, bin(MINUS, b, c)), "a - (b - c)"},
    {un(NOT, bin(AND, a, b)), "!(a && b)"},
    {un(UNARY_MINUS, bin(PLUS, a, b)), "-(a + b)"},
    {bin(OR, bin(AND, a, b), c), "a && b || c"},
    {bin(AND, bin(OR, a, b), c), "(a || b) && c"},
    {bin(BIT_AND, a, bin(BIT_OR, b, c)), "a & (b | c)"},
    {bin(MIN, a, b), "a <? b"},
    {bin(MAX, a, b), "a >? b"},
    {bin(LE, a, num(3)), "a <= 3"},
    {bin(NEQ, bin(LT, a, b), num(0)), "a < b != 0"},
    {num(-5), "-5"},
    {bin(ASSIGN, x, num(1)), "x = 1"},
    {bin(ASSIGN, x, bin(ASSIGN, a, num(1))), "x = (a = 1)"},
    {bin(ASSLSHIFT, x, num(2)), "x <<= 2"},
    {bin(ASSMOD, x, num(2)), "x %= 2"},
    {un(POSTINCREMENT, x), "x++"},
    {un(PREDECREMENT, x), "--x"},
    {un(PREINCREMENT, bin(ARRAY, a, bin(PLUS, b, num(1)))), "++a[b + 1]"},
    {un(POSTDECREMENT, bin(PLUS, a, b)), "(a + b)--"},
    {un(RATE, x), "x'"},
    {expression_t::createSync(chan, SYNC_RECEIVE), "ch?"},
    {expression_t::createSync(chan, SYNC_SEND), "ch!"},
    {expression_t::createNary(FUNCALL, {fn}), "f()"},
    {expression_t::createNary(FUNCALL, {fn, num(1), x}), "f(1, x)"},
    {expression_t::createNary(LIST, {num(1), num(2)}), "{ 1, 2 }"},
    {bin(ASSIGN, a, expression_t::createNary(LIST, {num(1), num(2)})),
     "a = ({ 1, 2 })"},
    {ter(INLINEIF, a, b, c), "a ? b : c"},
    {ter(INLINEIF, bin(ASSIGN, a, b), ter(INLINEIF, a, b, c), c),
     "(a = b) ? (a ? b : c) : c"},
    {bin(COMMA, bin(ASSIGN, a, num(1)), bin(ASSIGN, b, num(2))),
     "a = 1, b = 2"},
    {expression_t::createDeadlock(), "deadlock"},
    {un(EF, a), "E<> a"},
    {un(EG, a), "E[] a"},
    {un(AF, a), "A<> a"},
    {un(AG, a), "A[] a"},
    {un(AG_R, a), "A[]* a"},
    {un(EF_R, a), "E<>* a"},
    {bin(EF2, a, b), "EF a"},
    {bin(EG2, a, b), "EG a"},
    {bin(AF2, a, b), "AG a"},
    {bin(AG2, a, b), "AG a"},
    {bin(LEADSTO, a, b), "a --> b"},
    {ter(A_UNTIL, a, b, c), "A[a U b] "},
    {ter(A_WEAKUNTIL, a, b, c), "A[a W b] "},
    {un(CONTROL, a), "control: a"},
    {un(EF_CONTROL, a), "E<> control: a"},
    {ter(CONTROL_TOPT, a, b, c), "control_t*(a,b): c"},
    {bin(FORALL, expression_t::createIdentifier(i), bin(LT, a, b)),
     "forall (i:(const (int))) a < b"},
    {bin(EXISTS, expression_t::createIdentifier(i), a),
     "exists (i:(const (int))) a"},
  };
  // Streaming the expected text adds it to any failure message, naming the case that broke.
  for (const auto& c: cases)
    EXPECT_EQ(c.text, c.e.toString()) << c.text;
}

TEST(ExpressionPrinting, OldSyntaxChangesOnlyAssignments)
{
  Scope s;
  auto x = s.id("x"), a = s.id("a");
  // Each nested assignment sits inside a higher-precedence operator and so is wrapped in
  // parentheses at every level.
  expression_t nested = bin(PLUS, a, bin(ASSIGN, x, bin(ASSPLUS, a, num(1))));
  EXPECT_EQ("a + (x = (a += 1))", nested.toString(false));
  // The flag for the old syntax swaps only the plain = for :=; the compound += is printed the same
  // either way.
  EXPECT_EQ("a + (x := (a += 1))", nested.toString(true));
  std::ostringstream out;
  // operator<< prints with the new syntax.
  out << bin(ASSIGN, x, num(1));
  EXPECT_EQ("x = 1", out.str());
}

TEST(ExpressionPrinting, MembersAndProcessElements)
{
  Scope s;
  // A record with fields f and g; createDot with index 1 selects the second field and prints its
  // name.
  type_t rec = type_t::createRecord(
    {type_t::createPrimitive(INT), type_t::createPrimitive(BOOL)}, {"f", "g"});
  symbol_t r = s.add("r", rec);
  expression_t dot
    = expression_t::createDot(expression_t::createIdentifier(r), 1);
  EXPECT_EQ("r.g", dot.toString());

  frame_t members = frame_t::createFrame();
  members.addSymbol("loc", type_t::createPrimitive(LOCATION));
  // The process type is built from a frame that holds loc, and P is declared as an array of that
  // process type.
  type_t proc = type_t::createProcess(members);
  symbol_t p
    = s.add("P", type_t::createArray(proc, type_t::createPrimitive(INT)));
  // Giving the ARRAY node the process type makes it print with round brackets, and a dot on it
  // with index 0 resolves to the member loc. The same ARRAY node built without a type prints with
  // square brackets.
  expression_t element = expression_t::createBinary(
    ARRAY, expression_t::createIdentifier(p), num(2), position_t(), proc);
  EXPECT_EQ("P(2)", element.toString());
  EXPECT_EQ("P(2).loc", expression_t::createDot(element, 0).toString());
  EXPECT_EQ("P[2]",
            bin(ARRAY, expression_t::createIdentifier(p), num(2)).toString());
}

TEST(ExpressionPrinting, StrangeKindsRaise)
{
  Scope s;
  expression_t sup(SUP, position_t());
  // Covers three cases: the SUP node itself, SUP nested as an operand (the error surfaces from the
  // child), and a node whose kind is the type constant INT. Each must throw "Strange expression";
  // FAIL is reached only if toString returns.
  for (expression_t e:
       {sup, bin(PLUS, s.id("a"), sup), expression_t(INT, position_t())})
    {
      try
        {
          e.toString();
          FAIL();
        }
      catch (const std::runtime_error& err)
        {
          EXPECT_STREQ("Strange expression", err.what());
        }
    }
  // getPrecedence also throws for a kind it has no precedence for.
  EXPECT_THROW(expression_t::getPrecedence(INF), std::runtime_error);
}

// A default expression has no node, yet every query shown tolerates it. It has size 0, prints as
// the empty string, substitution returns another empty expression, and the collectors add nothing.
// It is equal only to another empty expression.
TEST(Expression, EmptyExpression)
{
  expression_t e;
  std::set<symbol_t> out;
  EXPECT_TRUE(e.empty());
  EXPECT_EQ(0u, e.getSize());
  EXPECT_EQ("", e.toString());
  EXPECT_TRUE(e.subst(symbol_t(), num(1)).empty());
  e.collectPossibleReads(out);
  e.collectPossibleWrites(out);
  e.getSymbols(out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(e.equal(expression_t()));
  EXPECT_TRUE(e == expression_t());
  EXPECT_FALSE(e.equal(num(1)));
  EXPECT_FALSE(num(1).equal(e));
}

TEST(Expression, CreatorsSetValuesAndTypes)
{
  Scope s;
  expression_t c = num(42);
  EXPECT_EQ(CONSTANT, c.getKind());
  EXPECT_EQ(42, c.getValue());
  EXPECT_TRUE(c.getType().is(INT));
  // The hack value starts at -1 and is carried over by clone.
  EXPECT_EQ(-1, c.getHackValue());
  c.setHackValue(7);
  EXPECT_EQ(7, c.clone().getHackValue());
  EXPECT_TRUE(expression_t::createDeadlock().getType().is(CONSTRAINT));
  // An identifier for a default symbol_t has an unknown type.
  EXPECT_TRUE(expression_t::createIdentifier(symbol_t()).getType().unknown());
  symbol_t ch = s.add("ch", type_t::createPrimitive(CHANNEL));
  expression_t sync
    = expression_t::createSync(expression_t::createIdentifier(ch), SYNC_SEND);
  EXPECT_EQ(SYNC_SEND, sync.getSync());
  // A sync node has no type of its own.
  EXPECT_TRUE(sync.getType().unknown());
  expression_t call = expression_t::createNary(FUNCALL, {s.id("f"), num(1)});
  EXPECT_EQ(2u, call.getSize());
  EXPECT_EQ("FUNCALL", call.getKindStr());
  // getIndex returns the index passed to createDot; here it is 3.
  expression_t dot = expression_t::createDot(s.id("r"), 3);
  EXPECT_EQ(3, dot.getIndex());
  // A clone shares the operands but is a node of its own.
  expression_t p = bin(PLUS, s.id("a"), num(1));
  expression_t q = p.clone();
  // == compares node identity, while equal compares structure, so the clone differs under == yet
  // matches under equal.
  EXPECT_FALSE(p == q);
  EXPECT_TRUE(p[0] == q[0]);
  EXPECT_TRUE(p.equal(q));
}

TEST(Expression, DesignatedSymbolsReadsAndWrites)
{
  Scope s;
  auto a = s.id("a"), b = s.id("b"), i = s.id("i"), x = s.id("x"),
       y = s.id("y"), z = s.id("z");
  // designated is the name of the symbol returned by getSymbol, with "" standing for the default
  // symbol_t; writes and reads are the names that the two collectors find.
  struct Case
  {
    expression_t e;
    const char* designated;
    std::set<std::string> writes;
    std::set<std::string> reads;
  } cases[] = {
    {x, "x", {}, {"x"}},
    {bin(ASSIGN, bin(ARRAY, a, i), b), "a", {"a"}, {"a", "i", "b"}},
    {un(PREINCREMENT, x), "x", {"x"}, {"x"}},
    {un(POSTINCREMENT, x), "", {"x"}, {"x"}},
    {un(POSTDECREMENT, bin(ARRAY, a, i)), "", {"a"}, {"a", "i"}},
    {bin(COMMA, bin(ASSIGN, x, y), bin(ASSPLUS, z, num(1))),
     "z",
     {"x", "z"},
     {"x", "y", "z"}},
    {bin(ASSIGN, ter(INLINEIF, i, x, y), num(0)),
     "x",
     {"x", "y"},
     {"i", "x", "y"}},
    {bin(PLUS, x, y), "", {}, {"x", "y"}},
    {num(3), "", {}, {}},
  };
  for (const Case& c: cases)
    {
      symbol_t d = c.e.getSymbol();
      EXPECT_EQ(c.designated, d == symbol_t() ? "" : d.getName())
        << c.e.toString();
      std::set<symbol_t> w, r;
      c.e.collectPossibleWrites(w);
      c.e.collectPossibleReads(r);
      EXPECT_EQ(c.writes, names(w)) << c.e.toString();
      EXPECT_EQ(c.reads, names(r)) << c.e.toString();
      // changesAnyVariable must be true exactly when the write set is non-empty.
      EXPECT_EQ(!c.writes.empty(), c.e.changesAnyVariable());
    }
  // A one-symbol set used to check the targeted queries. changesVariable looks at writes, and
  // dependsOn at reads, so x = y depends on y. isReferenceTo holds for y = x, whose designated
  // symbol is y, but not for x = y.
  std::set<symbol_t> onlyY{y.getSymbol()};
  EXPECT_TRUE(bin(ASSIGN, y, x).changesVariable(onlyY));
  EXPECT_FALSE(bin(ASSIGN, x, y).changesVariable(onlyY));
  EXPECT_TRUE(bin(ASSIGN, x, y).dependsOn(onlyY));
  EXPECT_TRUE(bin(ASSIGN, y, x).isReferenceTo(onlyY));
  EXPECT_FALSE(bin(ASSIGN, x, y).isReferenceTo(onlyY));
}

TEST(Expression, CallsUseTheFunctionsSetsAndReferenceParameters)
{
  // A full system is needed so that f is a function_t whose changes and depends sets the call
  // analysis consults.
  TimedAutomataSystem sys;
  declarations_t& g = sys.getGlobals();
  // Adds a global INT variable with no initialiser and returns its symbol.
  auto var = [&](const char* n) {
    return sys.addVariable(&g, type_t::createPrimitive(INT), n, expression_t())
      ->uid;
  };
  symbol_t a = var("a"), b = var("b"), c = var("c"), g1 = var("g1"),
           g2 = var("g2");
  type_t intT = type_t::createPrimitive(INT);
  // f(int& p, const int& q, int v) changes g1 and depends on g2
  type_t ft = type_t::createFunction(
    type_t::createPrimitive(VOID_TYPE),
    {intT.createPrefix(REF), intT.createPrefix(CONSTANT).createPrefix(REF),
     intT},
    {"p", "q", "v"});
  function_t* fn = nullptr;
  // ASSERT stops the test if addFunction fails, since fn would otherwise stay null and be
  // dereferenced.
  ASSERT_TRUE(g.addFunction(ft, "f", fn));
  fn->changes.insert(g1);
  fn->depends.insert(g2);
  // In f(a, b, c), a binds the non-const reference p and is written. b binds the const reference q
  // and is only read, and c is passed by value. The call also writes g1 from fn->changes and reads
  // g2 from fn->depends. The function symbol f itself counts as read.
  expression_t call = expression_t::createNary(
    FUNCALL,
    {expression_t::createIdentifier(fn->uid), expression_t::createIdentifier(a),
     expression_t::createIdentifier(b), expression_t::createIdentifier(c)});
  std::set<symbol_t> w, r;
  call.collectPossibleWrites(w);
  call.collectPossibleReads(r);
  EXPECT_EQ((std::set<std::string>{"g1", "a"}), names(w));
  EXPECT_EQ((std::set<std::string>{"f", "a", "b", "c", "g2"}), names(r));
  // Fewer arguments than parameters read no missing operand.
  expression_t shortCall = expression_t::createNary(
    FUNCALL, {expression_t::createIdentifier(fn->uid),
              expression_t::createIdentifier(b)});
  // With one argument, b binds to the non-const reference p and is written.
  std::set<symbol_t> w2;
  shortCall.collectPossibleWrites(w2);
  EXPECT_EQ((std::set<std::string>{"g1", "b"}), names(w2));
}

TEST(Expression, EqualityAndSubstitution)
{
  Scope s;
  auto x = s.id("x"), y = s.id("y");
  // p1 and p2 differ in position and given type and use a separate identifier node for x. They are
  // still structurally equal, but they are distinct nodes.
  expression_t p1
    = expression_t::createBinary(PLUS, x, num(1), position_t(1, 2));
  expression_t p2 = expression_t::createBinary(
    PLUS, expression_t::createIdentifier(x.getSymbol()), num(1),
    position_t(5, 9), type_t::createPrimitive(INT));
  EXPECT_TRUE(p1.equal(p2));
  EXPECT_FALSE(p1 == p2);
  // Each of these differs from p1 in a single respect: operand order, kind, constant value or
  // symbol. Any one of them is enough to break equality.
  EXPECT_FALSE(p1.equal(bin(PLUS, num(1), x)));
  EXPECT_FALSE(p1.equal(bin(MINUS, x, num(1))));
  EXPECT_FALSE(p1.equal(bin(PLUS, x, num(2))));
  EXPECT_FALSE(p1.equal(bin(PLUS, y, num(1))));

  expression_t five = num(5);
  expression_t sum = bin(PLUS, x, y);
  // subst builds a new tree and leaves sum unchanged; the replacement is the very node five, not a
  // copy, and the untouched y leaf is shared.
  expression_t result = sum.subst(x.getSymbol(), five);
  EXPECT_FALSE(result == sum);
  EXPECT_TRUE(result[0] == five);
  EXPECT_TRUE(result[1] == sum[1]);
  EXPECT_EQ("5 + y", result.toString());
  EXPECT_EQ("x + y", sum.toString());
  // Nodes with operands are new even where nothing was replaced; leaves
  // are shared.
  expression_t untouched = sum.subst(s.add("w"), five);
  EXPECT_FALSE(untouched == sum);
  EXPECT_TRUE(untouched[0] == sum[0]);
  // On a leaf that does not match, subst returns that same node.
  EXPECT_TRUE(y.subst(x.getSymbol(), five) == y);
}

TEST(Expression, KindNames)
{
  // kindName maps a kind number to its exact name string; any number it does not name yields
  // "unknown".
  struct
  {
    int kind;
    const char* name;
  } cases[] = {
    {PLUS, "PLUS"},        {ASSRSHIFT, "ASSRSHIFT"}, {FUNCALL, "FUNCALL"},
    {CHANNEL, "CHANNEL "}, {BUCHI, "BUCHI"},         {PROCESSSET, "PROCESSSET"},
    {15, "unknown"},       {524, "unknown"},         {653, "unknown"},
    {9999, "unknown"},
  };
  for (const auto& c: cases)
    EXPECT_STREQ(c.name, kindName(c.kind)) << c.kind;
  EXPECT_EQ("DEADLOCK", expression_t::createDeadlock().getKindStr());
}

TEST(ExpressionDeathTest, BrokenPreconditionsNameOperationFileAndCondition)
{
  // Each death test matches the assertion text, which gives the function name, the file path and
  // the failed condition; regex metacharacters such as parentheses and | are escaped.
  EXPECT_DEATH(expression_t().getKind(),
               "getKind: nta/expression: Assertion `data' failed");
  EXPECT_DEATH(num(1).getIndex(), "data && data->kind == DOT");
  EXPECT_DEATH(num(1)[0], "data && 0 <= i && i < getSize\\(\\)");
  // createNary accepts only the LIST and FUNCALL kinds.
  EXPECT_DEATH(expression_t::createNary(PLUS, {}),
               "kind == LIST \\|\\| kind == FUNCALL");
}
