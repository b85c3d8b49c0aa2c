// Types: printed texts, kind tests through prefixes, parts, constancy,
// renaming and substitution.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nta/type.hh"

using namespace NTA;
using namespace NTA::Constants;

namespace
{
  type_t prim(kind_t k)
  {
    return type_t::createPrimitive(k);
  }
  expression_t num(int v)
  {
    return expression_t::createConstant(v);
  }
  // Builds a range type over base with constant bounds. toString prints the bounds as quoted
  // expression texts.
  type_t range(int lo, int hi, kind_t base = INT)
  {
    return type_t::createRange(prim(base), num(lo), num(hi));
  }
}

// Printed forms use prefix notation: a kind word in parentheses, then its children. Named children
// such as record fields, function and instance parameters, typedef names and labels appear as
// name:type. Some kinds print as type(N) instead of a word. The default type prints "unknown"
// without parentheses.
TEST(TypeText, PrintedForms)
{
  frame_t params = frame_t::createFrame();
  params.addSymbol("a", prim(INT));
  params.addSymbol("c", prim(CLOCK).createPrefix(REF));
  type_t rec = type_t::createRecord({prim(INT), prim(BOOL)}, {"a", "b"});
  struct
  {
    type_t t;
    const char* text;
  } cases[] = {
    {type_t(), "unknown"},
    {prim(INT), "(int)"},
    {prim(VOID_TYPE), "(void)"},
    {prim(INVARIANT_WR), "(type(610))"},
    {range(0, 5).createPrefix(CONSTANT), "(const (range (int) \"0\" \"5\"))"},
    {rec, "(struct a:(int) b:(bool))"},
    {type_t::createRecord({}, {}), "(struct)"},
    {type_t::createArray(prim(CLOCK), range(0, 2)),
     "(array (clock) (range (int) \"0\" \"2\"))"},
    {type_t::createFunction(prim(BOOL), {prim(INT)}, {"x"}),
     "(function (bool) x:(int))"},
    {type_t::createTypeDef("T", rec), "(def T:(struct a:(int) b:(bool)))"},
    {prim(INT).createLabel("N"), "(label N:(int))"},
    {prim(LOCATION).createPrefix(COMMITTED).createPrefix(BUCHI),
     "(buchi (committed (location)))"},
    {prim(CHANNEL).createPrefix(URGENT).createPrefix(BROADCAST),
     "(broadcast (urgent (channel)))"},
    {prim(INT).createPrefix(META), "(type(662) (int))"},
    {type_t::createInstance(params), "(instance a:(int) c:(ref (clock)))"},
    {type_t::createProcess(params), "(process a:(int) c:(ref (clock)))"},
    {type_t::createProcessSet(type_t::createInstance(params)),
     "(type(660) a:(int) c:(ref (clock)))"},
    {prim(RATE), "(rate)"},
  };
  for (const auto& c: cases)
    EXPECT_EQ(c.text, c.t.toString()) << c.text;
  // Streaming a type gives the same text as toString.
  std::ostringstream out;
  out << prim(SCALAR);
  EXPECT_EQ("(scalar)", out.str());
}

// is(k) matches the kind of any wrapper down through prefixes, ranges, references and labels. loc
// matches LOCATION, COMMITTED and BUCHI. It does not descend into an array element or a typedef
// body, so neither of those matches INT.
TEST(TypeKinds, IsLooksThroughPrefixesRangesReferencesAndLabels)
{
  type_t loc = prim(LOCATION).createPrefix(COMMITTED).createPrefix(BUCHI);
  type_t constRange = range(0, 3).createPrefix(CONSTANT);
  type_t arrayOfInt = type_t::createArray(prim(INT), range(0, 2));
  type_t labelled = prim(BOOL).createPrefix(REF).createLabel("B");
  type_t def = type_t::createTypeDef("T", prim(INT));
  struct
  {
    type_t t;
    kind_t k;
    bool is;
  } cases[] = {
    {loc, LOCATION, true},     {loc, COMMITTED, true},
    {loc, BUCHI, true},        {loc, URGENT, false},
    {constRange, INT, true},   {constRange, CONSTANT, true},
    {constRange, RANGE, true}, {arrayOfInt, INT, false},
    {arrayOfInt, ARRAY, true}, {labelled, BOOL, true},
    {labelled, REF, true},     {def, INT, false},
    {def, TYPEDEF, true},      {type_t(), UNKNOWN, true},
    {type_t(), INT, false},
  };
  for (const auto& c: cases)
    EXPECT_EQ(c.is, c.t.is(c.k)) << c.t.toString() << " " << kindName(c.k);

  // getKind reports only the outermost kind, BUCHI here. isPrefix is true for prefixes and false
  // for ranges, primitives and the unknown type.
  EXPECT_EQ(BUCHI, loc.getKind());
  EXPECT_TRUE(loc.isPrefix());
  EXPECT_FALSE(range(0, 1).isPrefix());
  EXPECT_FALSE(prim(RATE).isPrefix());
  EXPECT_FALSE(type_t().isPrefix());
  EXPECT_EQ(UNKNOWN, type_t().getKind());
  EXPECT_TRUE(type_t().unknown());
  EXPECT_TRUE(prim(UNKNOWN).unknown());
  EXPECT_FALSE(prim(INT).unknown());
  EXPECT_EQ("unknown", type_t().toString());
  // Stripping the unknown type gives back a type equal to the default one.
  EXPECT_TRUE(type_t().strip() == type_t());
}

TEST(TypeKinds, ClassificationChain)
{
  // Each predicate accepts its own kind and every kind listed above it in the table. INT passes
  // all five, FORMULA passes only isFormula, and CLOCK passes none.
  struct
  {
    kind_t k;
    bool integral, invariant, guard, constraint, formula;
  } cases[] = {
    {INT, true, true, true, true, true},
    {BOOL, true, true, true, true, true},
    {INVARIANT, false, true, true, true, true},
    {GUARD, false, false, true, true, true},
    {CONSTRAINT, false, false, false, true, true},
    {FORMULA, false, false, false, false, true},
    {CLOCK, false, false, false, false, false},
  };
  for (const auto& c: cases)
    {
      // The CONSTANT prefix is looked through by every predicate.
      type_t t = prim(c.k).createPrefix(CONSTANT);
      EXPECT_EQ(c.integral, t.isIntegral()) << kindName(c.k);
      EXPECT_EQ(c.invariant, t.isInvariant()) << kindName(c.k);
      EXPECT_EQ(c.guard, t.isGuard()) << kindName(c.k);
      EXPECT_EQ(c.constraint, t.isConstraint()) << kindName(c.k);
      EXPECT_EQ(c.formula, t.isFormula()) << kindName(c.k);
    }
}

TEST(TypeKinds, Constancy)
{
  type_t cint = prim(INT).createPrefix(CONSTANT);
  type_t mixed = type_t::createRecord({cint, prim(INT)}, {"a", "b"});
  // isConstant and isNonConstant are not complements. A record with one const and one plain field
  // is neither, an empty record is both, and a function type is neither. Arrays follow their
  // element, and labels are looked through.
  struct
  {
    type_t t;
    bool constant, nonConstant;
  } cases[] = {
    {prim(INT), false, true},
    {cint, true, false},
    {range(0, 3).createPrefix(CONSTANT), true, false},
    {type_t::createArray(cint, range(0, 1)), true, false},
    {mixed, false, false},
    {type_t::createRecord({cint, cint}, {"a", "b"}), true, false},
    {type_t::createRecord({}, {}), true, true},
    {type_t::createFunction(prim(INT), {}, {}), false, false},
    {cint.createLabel("L"), true, false},
  };
  for (const auto& c: cases)
    {
      EXPECT_EQ(c.constant, c.t.isConstant()) << c.t.toString();
      EXPECT_EQ(c.nonConstant, c.t.isNonConstant()) << c.t.toString();
    }
}

TEST(TypeParts, SubTypesSizesRangesAndFields)
{
  type_t size = range(0, 4);
  // On an array, getSub returns the element, the same child as get(0).
  type_t arr = type_t::createArray(prim(INT), size);
  type_t carr = arr.createPrefix(CONSTANT);
  EXPECT_FALSE(arr.is(INT));
  EXPECT_TRUE(arr.getSub() == arr.get(0));
  EXPECT_EQ(CONSTANT, carr.getKind());
  // Through a CONSTANT prefix, getSub rewraps the element in that prefix, giving "(const (int))".
  // Its child is the original element.
  type_t element = carr.getSub();
  EXPECT_EQ("(const (int))", element.toString());
  EXPECT_TRUE(element.get(0) == arr.get(0));
  // getArraySize looks through the prefix, the label and the REF wrapper alike.
  EXPECT_TRUE(carr.getArraySize() == size);
  EXPECT_TRUE(arr.createLabel("A").createPrefix(REF).getArraySize() == size);

  // getRange returns the bound expressions through the CONSTANT prefix. A type that is not a range
  // yields two empty expressions.
  auto bounds = range(2, 7).createPrefix(CONSTANT).getRange();
  EXPECT_EQ(2, bounds.first.getValue());
  EXPECT_EQ(7, bounds.second.getValue());
  auto none = prim(INT).getRange();
  EXPECT_TRUE(none.first.empty() && none.second.empty());

  type_t rec = type_t::createRecord({prim(INT), prim(BOOL)}, {"a", "b"});
  type_t named = rec.createPrefix(CONSTANT).createLabel("R");
  // Record queries see through the label and the prefix. findIndexOf gives -1 for a missing field.
  EXPECT_EQ(2u, named.getRecordSize());
  EXPECT_EQ("b", named.getRecordLabel(1));
  EXPECT_EQ(1, named.findIndexOf("b"));
  EXPECT_EQ(-1, named.findIndexOf("c"));
  EXPECT_EQ("(const (bool))", rec.createPrefix(CONSTANT).getSub(1).toString());
  EXPECT_EQ("b", rec.getLabel(1));
  // Out-of-range parts are empty rather than read past the children.
  EXPECT_TRUE(rec.getSub(5).unknown());
  EXPECT_TRUE(prim(INT).getSub().unknown());
  EXPECT_TRUE(rec.get(9).unknown());
  EXPECT_EQ("", rec.getLabel(9));
  EXPECT_EQ("INT", prim(INT).getKindStr());
  EXPECT_EQ("UNKNOWN", type_t().getKindStr());

  // stripArray removes the META prefix and both array levels down to the clock. strip removes only
  // prefixes, leaving the outer ARRAY.
  type_t nested
    = type_t::createArray(type_t::createArray(prim(CLOCK), size), size)
        .createPrefix(META);
  EXPECT_EQ("(clock)", nested.stripArray().toString());
  EXPECT_EQ(ARRAY, nested.strip().getKind());
}

TEST(TypeIdentity, SeparatelyMadeTypesDiffer)
{
  // == compares identity, not structure. Two separate prim(INT) calls print the same text but are
  // unequal, while a copy and two default types compare equal.
  type_t a = prim(INT), b = prim(INT), c = a;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a == c);
  EXPECT_EQ(a.toString(), b.toString());
  EXPECT_TRUE(type_t() == type_t());
}

TEST(TypeRewriting, RenameAndSubstituteCopyTheTree)
{
  frame_t f = frame_t::createFrame();
  symbol_t n = f.addSymbol("N", prim(INT).createPrefix(CONSTANT));
  expression_t upper = expression_t::createBinary(
    MINUS, expression_t::createIdentifier(n), num(1));
  type_t t = type_t::createRecord(
    {type_t::createRange(prim(SCALAR), num(0), upper).createLabel("P::a"),
     prim(INT).createLabel("P::a").createPrefix(CONSTANT)},
    {"x", "y"});
  // rename replaces the label name everywhere in the tree and returns a new tree. t keeps "P::a",
  // and the renamed child is a different object.
  type_t renamed = t.rename("P::a", "Q::a");
  EXPECT_EQ("(struct x:(label Q::a:(range (scalar) \"0\" \"N - 1\")) "
            "y:(const (label Q::a:(int))))",
            renamed.toString());
  EXPECT_EQ("(struct x:(label P::a:(range (scalar) \"0\" \"N - 1\")) "
            "y:(const (label P::a:(int))))",
            t.toString());
  EXPECT_FALSE(renamed.get(0) == t.get(0));

  // subst swaps the identifier N for 4 inside the range bound. The bound becomes "4 - 1", printed
  // as text and not evaluated, and t still holds "N - 1".
  type_t substituted = t.subst(n, num(4));
  EXPECT_EQ("(struct x:(label P::a:(range (scalar) \"0\" \"4 - 1\")) "
            "y:(const (label P::a:(int))))",
            substituted.toString());
  EXPECT_EQ("N - 1", t.get(0).get(0).getRange().second.toString());
}
