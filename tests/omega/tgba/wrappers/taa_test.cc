// Tests of the transition-based alternating automata.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/small_automata.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlast/binop.hh"
#include "omega/ltlast/unop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/tgba/taatgba.hh"

namespace
{
  using omega::taa_tgba;
  using omega::taa_tgba_string;

  // Builds the atomic proposition `name` in the default environment; the result is passed straight
  // to add_condition and add_acceptance_condition in the tests below.
  omega::ltl::formula* ap(const char* name)
  {
    return omega::ltl::atomic_prop::instance(
      name, omega::ltl::default_environment::instance());
  }

  // One successor as read through the iterator: the destination rendered by format_state, the
  // transition's condition and its acceptance conditions.
  struct seen
  {
    std::string dst;
    bdd cond;
    bdd acc;
  };

  // Walks the iterator from first() until done() and records each successor; each destination is
  // destroyed right after it is formatted, so the vector holds only strings and bdds and no state
  // the caller must free.
  std::vector<seen> succs(const omega::tgba* a, const omega::state* s)
  {
    std::vector<seen> res;
    std::unique_ptr<omega::tgba_succ_iterator> it(a->succ_iter(s));
    for (it->first(); !it->done(); it->next())
      {
        omega::state* d = it->current_state();
        res.push_back({a->format_state(d), it->current_condition(),
                       it->current_acceptance_conditions()});
        d->destroy();
      }
    return res;
  }

  // The initial state belongs to the caller, so it is destroyed once its successors have been
  // copied out.
  std::vector<seen> init_succs(const omega::tgba* a)
  {
    omega::state* s = a->get_init_state();
    std::vector<seen> res = succs(a, s);
    s->destroy();
    return res;
  }

  TEST(AlternatingAutomaton, EmptySetsAndDeadMembers)
  {
    ab_automata::dict dict;
    taa_tgba_string a(&dict);
    // The empty set: one loop on true, with every acceptance condition.
    a.set_init_state(std::vector<std::string>());
    // The transition x -> y exists here only to record "acc", so that all_acceptance_conditions is
    // not bddfalse when the empty set's loop is checked against it.
    taa_tgba::transition* t = a.create_transition("x", "y");
    a.add_acceptance_condition(t, ap("acc"));
    std::vector<seen> e = init_succs(&a);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].dst, "{}");
    EXPECT_EQ(e[0].cond, bddtrue);
    EXPECT_EQ(e[0].acc, a.all_acceptance_conditions());
    EXPECT_NE(e[0].acc, bddfalse);

    // y has no transition: {x, y} has no successor, and x -> y leads to
    // the empty set.
    a.set_init_state(std::vector<std::string>{"x", "y"});
    EXPECT_TRUE(init_succs(&a).empty());
    a.set_init_state("x");
    e = init_succs(&a);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].dst, "{}");
    // The transition records the condition: the view shows none.
    EXPECT_EQ(e[0].acc, bddfalse);
  }

  // all_acceptance_conditions is asked once before any acceptance condition exists and again after
  // "acc" is recorded; both answers are bddfalse, so the value seen is the one from the first
  // call, while neg_acceptance_conditions is still checked to differ from bddtrue.
  TEST(AlternatingAutomaton, AcceptanceCachedAtFirstCall)
  {
    ab_automata::dict dict;
    taa_tgba_string a(&dict);
    a.set_init_state("x");
    EXPECT_EQ(a.all_acceptance_conditions(), bddfalse);
    taa_tgba::transition* t = a.create_transition("x", "x");
    a.add_acceptance_condition(t, ap("acc"));
    EXPECT_EQ(a.all_acceptance_conditions(), bddfalse);
    EXPECT_NE(a.neg_acceptance_conditions(), bddtrue);
  }

  // Negates f with a Not unop; used to give one transition a condition that contradicts another's.
  omega::ltl::formula* not_(omega::ltl::formula* f)
  {
    return omega::ltl::unop::instance(omega::ltl::unop::Not, f);
  }

  TEST(AlternatingAutomaton, CombinationsAreMerged)
  {
    ab_automata::dict dict;
    {
      // Same destination and condition: the recorded conditions meet, so
      // the view shows the union of the view's conditions.
      taa_tgba_string a(&dict);
      // Two x -> z transitions that differ only in the condition they record; combined with y ->
      // z, both give the destination {z} under true, so one successor is expected.
      taa_tgba::transition* t = a.create_transition("x", "z");
      a.add_acceptance_condition(t, ap("A"));
      t = a.create_transition("x", "z");
      a.add_acceptance_condition(t, ap("B"));
      a.create_transition("y", "z");
      a.create_transition("z", "z");
      a.set_init_state(std::vector<std::string>{"x", "y"});
      std::vector<seen> e = init_succs(&a);
      ASSERT_EQ(e.size(), 1u);
      EXPECT_EQ(e[0].dst, "{z}");
      EXPECT_EQ(e[0].cond, bddtrue);
      EXPECT_EQ(e[0].acc, a.all_acceptance_conditions());
      // A and B are the two distinct formulas recorded, hence two conditions.
      EXPECT_EQ(a.number_of_acceptance_conditions(), 2u);
    }
    {
      // Same destination and acceptance: the conditions are joined.
      taa_tgba_string a(&dict);
      taa_tgba::transition* t = a.create_transition("x", "z");
      a.add_condition(t, ap("a"));
      t = a.create_transition("x", "z");
      // Conditions a and !a on otherwise equal transitions; merged, their disjunction is bddtrue.
      a.add_condition(t, not_(ap("a")));
      a.create_transition("y", "z");
      a.create_transition("z", "z");
      a.set_init_state(std::vector<std::string>{"x", "y"});
      std::vector<seen> e = init_succs(&a);
      ASSERT_EQ(e.size(), 1u);
      EXPECT_EQ(e[0].cond, bddtrue);
    }
  }

  TEST(AlternatingAutomaton, UnsatisfiablePrefixIsSkipped)
  {
    ab_automata::dict dict;
    bdd pa = ab_automata::letters_bdd(dict, 2 | 8);
    bdd pb = ab_automata::letters_bdd(dict, 4 | 8);
    taa_tgba_string a(&dict);
    // Lists by length: x (1), y (2), w (3).
    a.add_condition(a.create_transition("x", "p"), ap("a"));
    a.add_condition(a.create_transition("y", "q"), not_(ap("a")));
    a.add_condition(a.create_transition("y", "q"), ap("b"));
    // w has three alternatives; combined with y's two and x's one that makes 3 * 2 * 1 = 6
    // combinations, of which the three using y's !a contradict x's a and are dropped.
    for (const char* r: {"r0", "r1", "r2"})
      a.create_transition("w", r);
    for (const char* l: {"p", "q", "r0", "r1", "r2"})
      a.create_transition(l, l);
    a.set_init_state(std::vector<std::string>{"w", "y", "x"});
    std::vector<seen> e = init_succs(&a);
    // The three survivors pair each r_i with p and q under a & b, in the order of w's transitions.
    ASSERT_EQ(e.size(), 3u);
    for (int i = 0; i < 3; ++i)
      {
        EXPECT_EQ(e[i].cond, pa & pb);
        EXPECT_NE(e[i].dst.find("r" + std::to_string(i)), std::string::npos)
          << e[i].dst;
        EXPECT_NE(e[i].dst.find("p"), std::string::npos);
        EXPECT_NE(e[i].dst.find("q"), std::string::npos);
      }
  }

  TEST(AlternatingAutomaton, SetStates)
  {
    ab_automata::dict dict;
    taa_tgba_string a(&dict);
    // A transition from x to the set {x, y}, so the first successor of {x} is a two-member set
    // state.
    a.create_transition("x", std::vector<std::string>{"x", "y"});
    a.create_transition("y", "y");
    a.set_init_state("x");
    omega::state* init = a.get_init_state();
    std::unique_ptr<omega::tgba_succ_iterator> it(a.succ_iter(init));
    it->first();
    ASSERT_FALSE(it->done());
    omega::state* xy = it->current_state();
    omega::state* xy2 = xy->clone();
    EXPECT_EQ(xy->compare(xy2), 0);
    EXPECT_EQ(xy->hash(), xy2->hash());
    // The two-member set compares greater than the one-member initial set, and in the reverse
    // direction the sign flips.
    EXPECT_GT(xy->compare(init), 0); // larger set
    EXPECT_LT(init->compare(xy), 0);
    EXPECT_NE(xy->hash(), init->hash());
    // The clone owns its own copy of the set.
    EXPECT_NE(static_cast<omega::set_state*>(xy)->get_state(),
              static_cast<omega::set_state*>(xy2)->get_state());
    omega::state* init2 = init->clone();
    // Unlike the clone of the successor, the clone of the initial state is checked to return the
    // same pointer from get_state.
    EXPECT_EQ(static_cast<omega::set_state*>(init)->get_state(),
              static_cast<omega::set_state*>(init2)->get_state());
    std::string text = a.format_state(xy);
    // The order in which members are printed is not fixed by the test, so both orders are
    // accepted.
    EXPECT_TRUE(text == "{x,y}" || text == "{y,x}") << text;
    EXPECT_EQ(a.format_state(init), "{x}");
    it.reset();
    xy->destroy();
    xy2->destroy();
    init2->destroy();
    init->destroy();
  }

  // Alternating automata of a U b and G F a, checked on lasso words
  // against the formulas' meaning.
  TEST(AlternatingAutomaton, LanguagesOfSmallFormulas)
  {
    ab_automata::dict dict;
    omega::ltl::formula* fa = ap("a");
    omega::ltl::formula* fb = ap("b");
    omega::ltl::formula* u = omega::ltl::binop::instance(
      omega::ltl::binop::U, fa->clone(), fb->clone());
    omega::ltl::formula* f
      = omega::ltl::unop::instance(omega::ltl::unop::F, fa->clone());
    omega::ltl::formula* g
      = omega::ltl::unop::instance(omega::ltl::unop::G, f->clone());

    // An empty destination list: taking such a transition drops the obligation, as when b
    // satisfies a U b.
    const std::vector<const omega::ltl::formula*> none;
    omega::taa_tgba_formula until(&dict);
    until.add_condition(until.create_transition(u, none), fb->clone());
    // The loop that keeps waiting for b records u; as the first test shows, a recorded condition
    // is absent from the view, so a run that loops here forever never gains u and is rejected.
    omega::taa_tgba::transition* t = until.create_transition(u, u);
    until.add_condition(t, fa->clone());
    until.add_acceptance_condition(t, u->clone());
    until.set_init_state(u);
    omega::state* init = until.get_init_state();
    EXPECT_EQ(until.format_state(init), "{a U b}");
    init->destroy();

    omega::taa_tgba_formula gf(&dict);
    // G F a keeps itself and adds an F a obligation on every step.
    gf.create_transition(g, std::vector<const omega::ltl::formula*>{g, f});
    gf.add_condition(gf.create_transition(f, none), fa->clone());
    // Like the a U b loop, postponing a records f, so a run that never fulfils some F a is
    // rejected.
    t = gf.create_transition(f, f);
    gf.add_acceptance_condition(t, f->clone());
    gf.set_init_state(g);

    // A fixed seed keeps the 60 lassos the same on every run.
    std::mt19937 gen(5);
    for (int k = 0; k < 60; ++k)
      {
        ab_automata::lasso w = ab_automata::random_lasso(gen);
        std::vector<int> word(w.prefix);
        word.insert(word.end(), w.cycle.begin(), w.cycle.end());
        // a U b: b somewhere, a before it (the cycle repeats, so one
        // pass over prefix and cycle decides).
        bool sat_u = false;
        // In these letters bit 2 stands for b and bit 1 for a: the scan stops with success at the
        // first b and with failure at the first letter without a.
        for (int l: word)
          {
            if (l & 2)
              {
                sat_u = true;
                break;
              }
            if (!(l & 1))
              break;
          }
        bool sat_gf = false;
        // G F a holds on a lasso exactly when some letter of the repeated cycle has a; the prefix
        // does not matter.
        for (int l: w.cycle)
          sat_gf |= (l & 1) != 0;
        EXPECT_EQ(ab_automata::accepts(&until, dict, w), sat_u) << k;
        EXPECT_EQ(ab_automata::accepts(&gf, dict, w), sat_gf) << k;
      }
    // The automata and the compound formulas were given clones, so the originals are released
    // here.
    for (omega::ltl::formula* x: {fa, fb, u, f, g})
      x->destroy();
  }
}
