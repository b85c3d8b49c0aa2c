// The switches of the translation, what it leaves in the dictionary, and
// the arguments it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"
#include "tests/support/automaton_view.hh"

using namespace omega;
using namespace omega::ltl;
using namespace translate_test;

namespace
{
  std::size_t count_transitions(const automaton_view& v)
  {
    std::size_t n = 0;
    for (auto& o: v.out)
      n += o.second.size();
    return n;
  }
}

TEST(TranslateDriver, Switches)
{
  struct
  {
    const char* formula;
    bool merge;
    bool join;
    int reduce;
    std::size_t states;
    std::size_t transitions;
  } cases[] = {
    // One label, two destinations: joined, or kept apart.
    {"X a | X b", true, true, 0, 3, 3},
    {"X a | X b", true, false, 0, 4, 5},
    // G a expands like the state a & X G a met before it.
    {"c & X(a & X G a)", true, true, 0, 2, 2},
    {"c & X(a & X G a)", false, true, 0, 3, 3},
    // The arc to true covers the other destination: no transition to it,
    // and it is no state.
    {"(a & X 1) | (a & X c)", true, false, 0, 2, 2},
    // A destination that is false gives no transition.
    {"a | X 0", true, true, 1, 2, 2},
    {"X 0", true, true, 1, 1, 0},
    {"0", true, true, 1, 1, 0},
  };
  for (auto& c: cases)
    {
      SCOPED_TRACE(c.formula);
      formula* f = parse(c.formula);
      bdd_dict d;
      std::unique_ptr<tgba_explicit_formula> a(
        mtl_to_tgba_fm(f, &d, false, c.merge, c.join, false, nullptr, c.reduce,
                       nullptr, false));
      automaton_view v = view(a.get());
      EXPECT_EQ(c.states, v.states.size());
      EXPECT_EQ(c.transitions, count_transitions(v));
      // The input formula, normalised, is the initial state.
      if (!c.reduce)
        {
          EXPECT_EQ(to_string(f), v.init);
        }
      a.reset();
      f->destroy();
    }
}

TEST(TranslateDriver, DictionaryFields)
{
  formula* f = parse("(a U[<=2] b) | F(c & d U[>1] e)");
  bdd_dict d;
  std::unique_ptr<tgba_explicit_formula> a(mtl_to_tgba_fm(f, &d));
  bdd props = bddtrue;
  for (const char* p: {"a", "b", "c", "d", "e"})
    {
      formula* g = ap(p);
      props &= bdd_ithvar(d.var_map.at(g));
      g->destroy();
    }
  EXPECT_EQ(props, d.var_set);
  // The constraints and their clocks.
  int constraints = 0;
  for (bdd v = d.cc_var_set; v != bddtrue; v = bdd_high(v))
    {
      const formula* g = d.var_formula_map.at(bdd_var(v));
      EXPECT_NE(nullptr, dynamic_cast<const atomic_clock_constraint*>(g));
      ++constraints;
    }
  // The lower-bounded until brings the progress clock and its "progress
  // >= 2" constraint.
  EXPECT_EQ(3, constraints);
  EXPECT_EQ(3u, d.set_of_clocks.size());
  int progress = 0;
  for (const std::string& c: d.set_of_clocks)
    {
      if (c.compare(0, 8, "progress") == 0)
        ++progress;
      else
        EXPECT_EQ('x', c[0]) << c;
    }
  EXPECT_EQ(1, progress);
  // Only the automaton's own variables are left.
  for (auto& r: d.var_refs)
    EXPECT_EQ(1u, r.second.count(a.get())) << r.first;
  a.reset();
  f->destroy();
}

// The progress clock of lower-bounded untils waits for the formula's
// largest bound (at least 1) before a pending step may discharge.
TEST(TranslateDriver, ProgressClockWaitsForTheLargestBound)
{
  const struct
  {
    const char* formula;
    const char* constraint;
  } cases[] = {
    {"a U[>=2] b", ">=2"},
    {"(a U[<=5] b) | (c U[>1] d)", ">=5"},
    {"a U[>=3] (b R[<7] c)", ">=7"},
    {"a U[>0] b", ">=1"},
  };
  for (const auto& c: cases)
    {
      SCOPED_TRACE(c.formula);
      formula* f = parse(c.formula);
      bdd_dict d;
      std::unique_ptr<tgba_explicit_formula> a(mtl_to_tgba_fm(f, &d));
      std::vector<std::string> progress;
      for (bdd v = d.cc_var_set; v != bddtrue; v = bdd_high(v))
        {
          std::string g = to_string(d.var_formula_map.at(bdd_var(v)));
          if (g.find("progress") != std::string::npos)
            progress.push_back(g);
        }
      ASSERT_EQ(1u, progress.size());
      const std::string& g = progress[0];
      std::string want = std::string(c.constraint) + "\"";
      EXPECT_TRUE(g.size() >= want.size()
                  && g.compare(g.size() - want.size(), want.size(), want) == 0)
        << g;
      a.reset();
      f->destroy();
    }
}

TEST(TranslateDriver, RefusedArguments)
{
  formula* f = parse("a U b");
  bdd_dict d;
  // Deeper than the formula passes go (and than the parser reads, so it
  // is built here): refused, with nothing kept.
  formula* g = ap("b");
  for (int i = 0; i < 350; ++i)
    g = unop::instance(unop::X, multop::instance(multop::And, ap("a"), g));
  EXPECT_THROW(mtl_to_tgba_fm(g, &d), std::runtime_error);
  EXPECT_TRUE(d.var_map.empty());
  g->destroy();
  EXPECT_THROW(mtl_to_tgba_fm(nullptr, &d), std::invalid_argument);
  EXPECT_THROW(mtl_to_tgba_fm(f, nullptr), std::invalid_argument);
  f->destroy();
}
