// Whole property automata of small formulas, compared transition by
// transition.  Clock names depend on the process-wide clock registry, so
// they are written "x{n}": the n-th clock this translation numbers, and
// "progress{n}" for the progress clock when it is the n-th.
#include <gtest/gtest.h>

#include <algorithm>

#include "omega/ltlast/atomic_clock_constraint.hh"
#include "omega/ltlast/tbinop.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"
#include "tests/support/automaton_view.hh"

using namespace omega;
using namespace translate_test;

namespace
{
  struct expected_transition
  {
    const char* src;
    const char* dst;
    const char* cond;
    std::set<std::string> acc;
  };

  struct golden
  {
    const char* formula;
    const char* init;
    std::set<std::string> states;
    std::vector<expected_transition> transitions;
    std::set<std::string> acc;
    std::set<std::string> clocks;
  };

  void check(const golden& g)
  {
    SCOPED_TRACE(g.formula);
    int base = ltl::tbinop::numOfClocks();
    auto c = [base](std::string s) {
      const std::string progress = "progress{";
      for (std::string::size_type i; (i = s.find(progress)) != s.npos;)
        {
          std::string::size_type close = s.find('}', i);
          int n = std::stoi(s.substr(i + progress.size()));
          s.replace(i, close + 1 - i, ltl::detail::clock_label(base + n));
        }
      return clocks_from(s, base);
    };
    ltl::formula* f = parse(g.formula);
    bdd_dict d;
    tgba_explicit_formula* a = mtl_to_tgba_fm(f, &d, false, true, true, false,
                                              nullptr, 1, nullptr, false);
    automaton_view v = view(a);

    EXPECT_EQ(c(g.init), v.init);
    std::set<std::string> states;
    for (const std::string& s: g.states)
      states.insert(c(s));
    EXPECT_EQ(states, v.states);
    auto cs = [&c](const std::set<std::string>& names) {
      std::set<std::string> res;
      for (const std::string& n: names)
        res.insert(c(n));
      return res;
    };
    EXPECT_EQ(cs(g.acc), v.acc);

    std::vector<transition_view> left;
    for (auto& o: v.out)
      left.insert(left.end(), o.second.begin(), o.second.end());
    for (const expected_transition& e: g.transitions)
      {
        std::string src = c(e.src), dst = c(e.dst);
        bdd cond = condition(d, c(e.cond));
        std::set<std::string> acc = cs(e.acc);
        auto i = std::find_if(left.begin(), left.end(),
                              [&](const transition_view& t) {
                                return t.src == src && t.dst == dst
                                       && t.cond == cond && t.acc == acc;
                              });
        EXPECT_NE(left.end(), i)
          << "missing " << src << " -> " << dst << " : " << c(e.cond);
        if (i != left.end())
          left.erase(i);
      }
    for (const transition_view& t: left)
      ADD_FAILURE() << "unexpected " << t.src << " -> " << t.dst;

    // The arc to true comes first.
    for (auto& o: v.out)
      for (std::size_t i = 1; i < o.second.size(); ++i)
        EXPECT_NE("1", o.second[i].dst) << "in " << o.first;

    std::set<std::string> clocks;
    for (const std::string& s: g.clocks)
      clocks.insert(c(s));
    EXPECT_EQ(clocks, d.set_of_clocks);
    delete a;
    f->destroy();
  }

  const golden untimed[] = {
    {"1", "1", {"1"}, {{"1", "1", "1", {}}}, {}, {}},
    {"0", "0", {"0"}, {}, {}, {}},
    // The self-loop postpones b: it leaves the acceptance condition.
    {"a U b",
     "a U b",
     {"a U b", "1"},
     {{"a U b", "1", "b", {"b"}},
      {"a U b", "a U b", "a & !b", {}},
      {"1", "1", "1", {"b"}}},
     {"b"},
     {}},
    // Normalised first: the state is the formula without the implication.
    {"G(a -> F b)",
     "G(Fb | !a)",
     {"G(Fb | !a)", "Fb & G(Fb | !a)"},
     {{"G(Fb | !a)", "G(Fb | !a)", "b | !a", {"b"}},
      {"G(Fb | !a)", "Fb & G(Fb | !a)", "1", {}},
      {"Fb & G(Fb | !a)", "G(Fb | !a)", "b", {"b"}},
      {"Fb & G(Fb | !a)", "Fb & G(Fb | !a)", "1", {}}},
     {"b"},
     {}},
  };

  const golden timed[] = {
    // The clock starts on entry into the pending state and keeps running
    // there; it is bounded on every transition out of it.  Time need not
    // pass, so the pending state postpones q as an untimed until does:
    // staying there for ever is not accepting.
    {"p U[<=5] q",
     "pU[x<=5]q",
     {"pU[x<=5]q", "(pU[x<=5-x{0}]q) & \"x{0}<=5\"", "1"},
     {{"pU[x<=5]q", "1", "q", {"q"}},
      {"pU[x<=5]q",
       "(pU[x<=5-x{0}]q) & \"x{0}<=5\"",
       "p & !q & reset(x{0})",
       {}},
      {"(pU[x<=5-x{0}]q) & \"x{0}<=5\"", "1", "q & x{0}<=5", {"q"}},
      {"(pU[x<=5-x{0}]q) & \"x{0}<=5\"",
       "(pU[x<=5-x{0}]q) & \"x{0}<=5\"",
       "p & !q & x{0}<=5",
       {}},
      {"1", "1", "1", {"q"}}},
     {"q"},
     {"x{0}"}},
    // A lower-bounded until resets its clock when it starts and promises
    // its right operand until the bound is passed.  Staying pending
    // postpones a promise of its own, or, when the progress clock has
    // reached the formula's largest bound, may reset that clock instead: it
    // stays pending for ever only while time diverges.  A step into a state
    // where it is no longer pending restarts the progress clock.
    {"p U[>=2] q",
     "pU[x>=2]q",
     {"pU[x>=2]q", "pU[x>=2-x{0}]q", "\"x{0}>=2\" & (p U q)", "p U q", "1"},
     {{"pU[x>=2]q",
       "pU[x>=2-x{0}]q",
       "p & q & reset(x{0}) & progress{1}>=2 & reset(progress{1})",
       {"pU[x>=2-x{0}]q", "q"}},
      {"pU[x>=2]q", "pU[x>=2-x{0}]q", "p & q & reset(x{0})",
       {"q"}},
      {"pU[x>=2]q",
       "pU[x>=2-x{0}]q",
       "p & reset(x{0}) & progress{1}>=2 & reset(progress{1})",
       {"pU[x>=2-x{0}]q"}},
      {"pU[x>=2]q", "pU[x>=2-x{0}]q", "p & reset(x{0})", {}},
      {"pU[x>=2]q",
       "\"x{0}>=2\" & (p U q)",
       "p & q & reset(x{0}) & reset(progress{1})",
       {"pU[x>=2-x{0}]q", "q"}},
      {"pU[x>=2]q",
       "\"x{0}>=2\" & (p U q)",
       "p & reset(x{0}) & reset(progress{1})",
       {"pU[x>=2-x{0}]q"}},
      {"pU[x>=2-x{0}]q",
       "pU[x>=2-x{0}]q",
       "p & q & progress{1}>=2 & reset(progress{1})",
       {"pU[x>=2-x{0}]q", "q"}},
      {"pU[x>=2-x{0}]q", "pU[x>=2-x{0}]q", "p & q", {"q"}},
      {"pU[x>=2-x{0}]q",
       "pU[x>=2-x{0}]q",
       "p & progress{1}>=2 & reset(progress{1})",
       {"pU[x>=2-x{0}]q"}},
      {"pU[x>=2-x{0}]q", "pU[x>=2-x{0}]q", "p", {}},
      {"pU[x>=2-x{0}]q",
       "\"x{0}>=2\" & (p U q)",
       "p & q & reset(progress{1})",
       {"pU[x>=2-x{0}]q", "q"}},
      {"pU[x>=2-x{0}]q",
       "\"x{0}>=2\" & (p U q)",
       "p & reset(progress{1})",
       {"pU[x>=2-x{0}]q"}},
      {"\"x{0}>=2\" & (p U q)",
       "1",
       "q & x{0}>=2",
       {"pU[x>=2-x{0}]q", "q"}},
      {"\"x{0}>=2\" & (p U q)",
       "p U q",
       "p & !q & x{0}>=2 & reset(progress{1})",
       {"pU[x>=2-x{0}]q"}},
      {"p U q", "1", "q", {"pU[x>=2-x{0}]q", "q"}},
      {"p U q",
       "p U q",
       "p & !q & reset(progress{1})",
       {"pU[x>=2-x{0}]q"}},
      {"1", "1", "1", {"pU[x>=2-x{0}]q", "q"}}},
     {"pU[x>=2-x{0}]q", "q"},
     {"x{0}", "progress{1}"}},
    // Two clocks of one name are told apart by their number; each pending
    // until postpones its own right operand.
    {"(p U[<=5] q) & (r U[<3] s)",
     "(pU[x<=5]q) & (rU[x<3]s)",
     {"(pU[x<=5]q) & (rU[x<3]s)",
      "(pU[x<=5-x{0}]q) & \"x{0}<=5\" & (rU[x<3-x{1}]s) & \"x{1}<3\"",
      "(pU[x<=5-x{0}]q) & \"x{0}<=5\"", "(rU[x<3-x{1}]s) & \"x{1}<3\"", "1"},
     {{"(pU[x<=5]q) & (rU[x<3]s)", "1", "q & s", {"q", "s"}},
      {"(pU[x<=5]q) & (rU[x<3]s)",
       "(rU[x<3-x{1}]s) & \"x{1}<3\"",
       "q & r & !s & reset(x{1})",
       {"q"}},
      {"(pU[x<=5]q) & (rU[x<3]s)",
       "(pU[x<=5-x{0}]q) & \"x{0}<=5\"",
       "p & s & !q & reset(x{0})",
       {"s"}},
      {"(pU[x<=5]q) & (rU[x<3]s)",
       "(pU[x<=5-x{0}]q) & \"x{0}<=5\" & (rU[x<3-x{1}]s) & \"x{1}<3\"",
       "p & r & !q & reset(x{0}) & reset(x{1})"
       " | p & r & !s & reset(x{0}) & reset(x{1})",
       {}},
      {"(pU[x<=5-x{0}]q) & \"x{0}<=5\" & (rU[x<3-x{1}]s) & \"x{1}<3\"",
       "1",
       "q & s & x{0}<=5 & x{1}<3",
       {"q", "s"}},
      {"(pU[x<=5-x{0}]q) & \"x{0}<=5\" & (rU[x<3-x{1}]s) & \"x{1}<3\"",
       "(rU[x<3-x{1}]s) & \"x{1}<3\"",
       "q & r & !s & x{0}<=5 & x{1}<3",
       {"q"}},
      {"(pU[x<=5-x{0}]q) & \"x{0}<=5\" & (rU[x<3-x{1}]s) & \"x{1}<3\"",
       "(pU[x<=5-x{0}]q) & \"x{0}<=5\"",
       "p & s & !q & x{0}<=5 & x{1}<3",
       {"s"}},
      {"(pU[x<=5-x{0}]q) & \"x{0}<=5\" & (rU[x<3-x{1}]s) & \"x{1}<3\"",
       "(pU[x<=5-x{0}]q) & \"x{0}<=5\" & (rU[x<3-x{1}]s) & \"x{1}<3\"",
       "p & r & !q & x{0}<=5 & x{1}<3 | p & r & !s & x{0}<=5 & x{1}<3",
       {}},
      {"(pU[x<=5-x{0}]q) & \"x{0}<=5\"", "1", "q & x{0}<=5", {"q", "s"}},
      {"(pU[x<=5-x{0}]q) & \"x{0}<=5\"",
       "(pU[x<=5-x{0}]q) & \"x{0}<=5\"",
       "p & !q & x{0}<=5",
       {"s"}},
      {"(rU[x<3-x{1}]s) & \"x{1}<3\"", "1", "s & x{1}<3", {"q", "s"}},
      {"(rU[x<3-x{1}]s) & \"x{1}<3\"",
       "(rU[x<3-x{1}]s) & \"x{1}<3\"",
       "r & !s & x{1}<3",
       {"q"}},
      {"1", "1", "1", {"q", "s"}}},
     {"q", "s"},
     {"x{0}", "x{1}"}},
  };
}

TEST(TranslateGolden, Untimed)
{
  for (const golden& g: untimed)
    check(g);
}

TEST(TranslateGolden, TimedUntilWithUpperBound)
{
  check(timed[0]);
}

TEST(TranslateGolden, TimedUntilWithLowerBound)
{
  check(timed[1]);
}

TEST(TranslateGolden, TwoClocks)
{
  check(timed[2]);
}
