// Symbols, frames and name resolution, and closed intervals.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "nta/symbols.hh"

using namespace NTA;
using namespace NTA::Constants;

namespace
{
  // Each call makes a new primitive type. Symbols built from separate calls therefore never share
  // one type object.
  type_t intType()
  {
    return type_t::createPrimitive(INT);
  }
}

// The frame keeps all three symbols in the order they were added, but a name maps to the index of
// the latest symbol that has it. Here "a" sits at 0 and 1, so lookup gives 1. The unnamed symbol
// is stored and counted, yet looking up "" finds nothing.
TEST(Frames, NamesMoveToTheLatestSymbol)
{
  frame_t f = frame_t::createFrame();
  int dataA = 1, dataB = 2;
  symbol_t first = f.addSymbol("a", intType(), &dataA);
  symbol_t second = f.addSymbol("a", intType(), &dataB);
  symbol_t unnamed = f.addSymbol("", intType());
  EXPECT_EQ(3u, f.getSize());
  EXPECT_EQ(1, f.getIndexOf("a"));
  EXPECT_EQ(-1, f.getIndexOf(""));
  EXPECT_EQ(-1, f.getIndexOf("b"));
  EXPECT_FALSE(first == second);
  EXPECT_TRUE(f[0] == first);
  EXPECT_TRUE(f.getSymbol(2) == unnamed);
  // found starts as a default symbol. resolve overwrites it only when it returns true.
  symbol_t found;
  ASSERT_TRUE(f.resolve("a", found));
  EXPECT_TRUE(found == second);
  EXPECT_EQ(&dataB, found.getData());
  EXPECT_EQ("a", found.getName());
  // A symbol remembers the frame that created it, so the resolved symbol leads back to f.
  EXPECT_TRUE(found.getFrame() == f);
}

// The cases cover three outcomes: the inner x shadows the outer x, y is found only in the parent,
// and z is found nowhere.
TEST(Frames, ResolveSearchesOutwards)
{
  frame_t outer = frame_t::createFrame();
  frame_t inner = frame_t::createFrame(outer);
  symbol_t outerX = outer.addSymbol("x", intType());
  symbol_t outerY = outer.addSymbol("y", intType());
  symbol_t innerX = inner.addSymbol("x", intType());
  struct
  {
    const char* name;
    bool found;
    symbol_t expected;
  } cases[] = {
    {"x", true, innerX},
    {"y", true, outerY},
    {"z", false, symbol_t()},
  };
  for (const auto& c: cases)
    {
      // out is preset to outerX. A failed resolve must leave it as it was, and the second check
      // compares against outerX for that reason.
      symbol_t out = outerX; // left untouched when not found
      EXPECT_EQ(c.found, inner.resolve(c.name, out)) << c.name;
      EXPECT_TRUE(out == (c.found ? c.expected : outerX)) << c.name;
    }
  EXPECT_TRUE(inner.hasParent());
  EXPECT_TRUE(inner.getParent() == outer);
  EXPECT_FALSE(outer.hasParent());
  // A root frame has no parent to return, so getParent throws. Callers test hasParent first.
  EXPECT_THROW(outer.getParent(), NoParentException);
  // getIndexOf searches only the frame itself, not its parents as resolve does. y lives in outer,
  // so the result is -1.
  EXPECT_EQ(-1, inner.getIndexOf("y"));
}

TEST(Frames, AddingSymbolsAndFramesKeepsTheirHomeFrame)
{
  frame_t params = frame_t::createFrame();
  symbol_t a = params.addSymbol("a", intType());
  symbol_t b = params.addSymbol("b", intType());
  frame_t scope = frame_t::createFrame();
  symbol_t old = scope.addSymbol("b", intType());
  // add appends the symbols of params after scope's own. old stays at 0, a goes to 1 and the
  // appended b to 2, so "b" now names index 2.
  scope.add(params);
  EXPECT_EQ(3u, scope.getSize());
  EXPECT_TRUE(scope[1] == a);
  EXPECT_EQ(2, scope.getIndexOf("b"));
  EXPECT_TRUE(scope[0] == old);
  // Appending a symbol to another frame does not change its home: a still reports params.
  EXPECT_TRUE(a.getFrame() == params);
  scope.add(scope); // merging a frame into itself doubles it
  EXPECT_EQ(6u, scope.getSize());
}

TEST(Symbols, TypeAndDataCanBeReplaced)
{
  frame_t f = frame_t::createFrame();
  symbol_t s = f.addSymbol("l", type_t::createPrimitive(LOCATION));
  // copy is a second handle to the same symbol. The type and data set through it show up through
  // s.
  symbol_t copy = s;
  copy.setType(s.getType().createPrefix(BUCHI));
  int record = 0;
  copy.setData(&record);
  EXPECT_TRUE(s.getType().is(BUCHI));
  EXPECT_EQ(&record, s.getData());
  // A default symbol orders before any symbol made by a frame, and never after one.
  EXPECT_TRUE(symbol_t() < s);
  EXPECT_FALSE(s < symbol_t());
}

TEST(Ranges, Operations)
{
  // A default range is empty and has size 0. Joining it with [2,5] gives [2,5], and intersecting
  // it with [2,5] stays empty.
  range_t empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(0u, empty.size());
  EXPECT_EQ(range_t(2, 5), empty | range_t(2, 5));
  EXPECT_TRUE((empty & range_t(2, 5)).isEmpty());
  EXPECT_EQ(range_t(1, 9), range_t(1, 3).join(range_t(4, 9)));
  // Intersecting [1,3] with [4,9] takes the larger lower bound 4 and the smaller upper bound 3.
  // The empty result [4,3] keeps those bounds as they are.
  EXPECT_EQ(range_t(4, 3), range_t(1, 3).intersect(range_t(4, 9)));
  EXPECT_EQ(range_t(7, 7), range_t(7));
  EXPECT_EQ(range_t(-3, 4), range_t(std::make_pair(-3, 4)));
  EXPECT_NE(range_t(1, 2), range_t(1, 3));

  // contains on a range needs both of the other range's bounds inside [1,10]. So [3,11] and [0,5]
  // fail, while [1,10] itself passes.
  range_t r(1, 10);
  struct
  {
    range_t other;
    bool in;
  } inner[] = {
    {range_t(3, 4), true},
    {range_t(1, 10), true},
    {range_t(3, 11), false},
    {range_t(0, 5), false},
  };
  for (const auto& c: inner)
    EXPECT_EQ(c.in, r.contains(c.other))
      << c.other.lower << " " << c.other.upper;
  // Point containment uses closed bounds: 10 is inside [1,10], and 0 is outside.
  EXPECT_TRUE(r.contains(10));
  EXPECT_FALSE(r.contains(0));

  // size is upper - lower + 1, counted in 64 bits. The full int32 span gives 4294967296 without
  // overflow, [INT32_MIN, 0] gives 2147483648 + 1, and [0,-1] gives 0.
  struct
  {
    range_t r;
    uint64_t size;
  } sizes[] = {
    {range_t(0, -1), 0},
    {range_t(5, 5), 1},
    {range_t(-32767, 32767), 65535},
    {range_t(INT32_MIN, INT32_MAX), 4294967296ull},
    {range_t(INT32_MIN, 0), 2147483649ull},
  };
  for (const auto& c: sizes)
    EXPECT_EQ(c.size, c.r.size()) << c.r.lower << " " << c.r.upper;
}
