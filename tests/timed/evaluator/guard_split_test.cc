// Which conjuncts of a guard are read on the source state before it is
// copied, and which code may be run again for the same effect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model.hh"

namespace
{
  const char* decls
    = "clock x, y; int id = 0; int d = 0; int a[2]; int v = 3;\n"
      "const int K = 10; const int BIG = 1073741823;\n"
      "int f() { id = 1; return 1; }\n"
      "process P() { state s; init s; }\nsystem P;";

  // The numbers of early and late conjuncts of a guard, as "early/rest".
  std::string split(Model& m, const std::string& guard)
  {
    rovozo::Evaluator::code_t c = m.ev.compile(-1, m.expr(guard));
    std::vector<rovozo::Evaluator::code_t> early, rest;
    m.ev.splitGuard(c, early, rest);
    return std::to_string(early.size()) + "/" + std::to_string(rest.size());
  }
}

TEST(GuardSplit, DiscreteConjunctsGoFirstOnlyWhenTheOutcomeStays)
{
  Model m(decls);
  ASSERT_EQ("", m.errors);
  struct Case
  {
    const char* guard;
    const char* split; // early / rest
  } cases[] = {
    {"id == 0", "1/0"},
    {"x > 10", "0/1"},
    // Neither conjunct can raise: the discrete one may decide first.
    {"x > 10 && id == 1", "1/1"},
    {"id == 0 && x > 10 && v > 2", "2/1"},
    // A bound read from a variable may fail (out of the zone's range): the
    // discrete conjunct after it waits.
    {"x > v && id == 1", "0/2"},
    // A declared constant is a bound like a number: it may go first when
    // the zone can hold it, and not when it cannot.
    {"x > K && id == 1", "1/1"},
    {"K < x && x - y <= K && id == 1", "1/2"},
    {"x > BIG && id == 1", "0/2"},
    {"x <= -BIG && id == 1", "0/2"},
    // A conjunct that may raise goes first only if all before it do.
    {"10 / d > 0 && x > 1", "1/1"},
    {"x > 1 && 10 / d > 0", "0/2"},
    {"x > 1 && a[v] == 0", "0/2"},
    {"id == 0 && a[v] == 0 && x > 1", "2/1"},
    // A call may change what the others read.
    {"f() == 1 && id == 1", "0/2"},
    {"x - y < 2 && id == 0", "1/1"},
  };
  for (const Case& c: cases)
    EXPECT_EQ(c.split, split(m, c.guard)) << c.guard;
}

TEST(GuardSplit, PureCodeChangesNothingButTheZone)
{
  Model m(decls);
  ASSERT_EQ("", m.errors);
  struct Case
  {
    const char* code;
    bool pure;
  } cases[] = {
    {"x <= 5 && id == 0", true},
    {"x <= v || y >= 3", true},
    {"id == 0 ? x <= 2 : y <= 4", true},
    {"f() == 1", false},
    {"x = 0", false},
    {"id++ == 0", false},
  };
  for (const Case& c: cases)
    {
      rovozo::Evaluator::code_t code = m.ev.compile(-1, m.update(c.code));
      EXPECT_EQ(c.pure, m.ev.isPure(code)) << c.code;
    }
}
