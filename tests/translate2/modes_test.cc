// The optional modes of the timed translation: what each changes in the
// automaton, and that the automaton keeps its meaning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <tuple>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/randomltl.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/tgbaalgos/ltl2tgba_fm.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"
#include "tests/translate/automaton_view.hh"
#include "tests/translate/lasso.hh"
#include "tests/translate2/expect.hh"

using namespace omega;
using namespace translate_test;
using namespace translate2_test;

namespace
{
  struct modes
  {
    bool split_assignments = false;
    bool fair_loop_approx = false;
    const ltl::atomic_proposition_set* unobservable = nullptr;
    ltl::atomic_proposition_set* observable = nullptr;
    bool split_conditions = false;
  };

  tgba_explicit_formula* translate(const ltl::formula* f, bdd_dict& d,
                                   const modes& m)
  {
    return mtl_to_tgba_fm(f, &d, m.split_assignments, true, true,
                          m.fair_loop_approx, m.unobservable, 1,
                          m.observable, m.split_conditions);
  }

  // The transitions of `v`, in no particular order.
  std::set<std::tuple<std::string, std::string, int, std::set<std::string>>>
  transition_set(const automaton_view& v)
  {
    std::set<std::tuple<std::string, std::string, int,
                        std::set<std::string>>> res;
    for (auto& o: v.out)
      for (const transition_view& t: o.second)
        res.emplace(t.src, t.dst, t.cond.id(), t.acc);
    return res;
  }

  struct mode_case
  {
    const char* name;
    const char* formula;
    modes m;
    std::vector<expected_transition> transitions;
  };
}

// Each mode on a formula where it shows; the same formula without the
// mode gives a different automaton.
TEST(TranslationModes, WhatEachModeChanges)
{
  proposition_set u({"u"});
  proposition_set b({"b"});
  modes split_assignments;
  split_assignments.split_assignments = true;
  modes fair_loops;
  fair_loops.fair_loop_approx = true;
  modes events;
  events.unobservable = &u.set;
  modes more_events = events;
  more_events.observable = &b.set;
  modes split_conditions;
  split_conditions.split_conditions = true;

  const mode_case cases[] = {
    // Every label fixes both propositions.
    {"split_assignments", "(a | X c) & (b | X d)", split_assignments,
     {{"(a | Xc) & (b | Xd)", "1", "a & b", {}},
      {"(a | Xc) & (b | Xd)", "c", "!a & b", {}},
      {"(a | Xc) & (b | Xd)", "d", "a & !b", {}},
      {"(a | Xc) & (b | Xd)", "c & d", "!a & !b", {}},
      {"c", "1", "c", {}},
      {"d", "1", "d", {}},
      {"c & d", "1", "c & d", {}},
      {"1", "1", "1", {}}}},
    // No state but true can lie on a fair loop: every other transition
    // postpones both promises.
    {"fair_loop_approx", "F a & F b", fair_loops,
     {{"Fa & Fb", "1", "a & b", {"a", "b"}},
      {"Fa & Fb", "Fa", "!a & b", {}},
      {"Fa & Fb", "Fb", "a & !b", {}},
      {"Fa & Fb", "Fa & Fb", "!a | !b", {}},
      {"Fa", "1", "a", {"a", "b"}},
      {"Fa", "Fa", "!a", {}},
      {"Fb", "1", "b", {"a", "b"}},
      {"Fb", "Fb", "!b", {}},
      {"1", "1", "1", {"a", "b"}}}},
    // One proposition per step; u stutters and postpones the promise.
    {"unobservable_props", "F a", events,
     {{"Fa", "1", "a & !u", {"a"}},
      {"Fa", "Fa", "u & !a", {}},
      {"1", "1", "a & !u | u & !a", {"a"}}}},
    {"observable_props", "F a", more_events,
     {{"Fa", "1", "a & !b & !u", {"a"}},
      {"Fa", "Fa", "b & !a & !u | u & !a & !b", {}},
      {"1", "1", "a & !b & !u | b & !a & !u | u & !a & !b", {"a"}}}},
    // One transition per cube, each with the promises of its condition.
    {"split_conditions", "(a | b) U c", split_conditions,
     {{"(b | a) U c", "1", "c", {"c"}},
      {"(b | a) U c", "(b | a) U c", "a & !c", {}},
      {"(b | a) U c", "(b | a) U c", "b & !c", {}},
      {"1", "1", "1", {"c"}}}},
  };
  for (const mode_case& c: cases)
    {
      SCOPED_TRACE(c.name);
      ltl::formula* f = parse(c.formula);
      bdd_dict d;
      std::unique_ptr<tgba_explicit_formula> a(translate(f, d, c.m));
      automaton_view v = view(a.get());
      expect_transitions(v, d, c.transitions);
      std::unique_ptr<tgba_explicit_formula> plain(translate(f, d, {}));
      EXPECT_NE(transition_set(v), transition_set(view(plain.get())))
        << "the mode changed nothing";
      plain.reset();
      a.reset();
      f->destroy();
    }
}
