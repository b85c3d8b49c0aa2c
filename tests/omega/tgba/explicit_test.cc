// Tests of explicit automata: states, labels, conditions and acceptance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/props.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlast/constant.hh"
#include "omega/ltlast/multop.hh"
#include "omega/ltlast/unop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/formula2bdd.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/stats.hh"

namespace
{
  using omega::ltl::formula;

  using test::ap;

  // Automata in each test live only inside it. TearDown then expects their variables released and
  // no atomic proposition alive, so every ap a test makes must be destroyed or handed to an
  // automaton.
  class ExplicitAutomata : public ::testing::Test
  {
  protected:
    void TearDown() override
    {
      // Every automaton released the variables it registered.
      EXPECT_TRUE(dict.var_map.empty());
      EXPECT_TRUE(dict.acc_map.empty());
      EXPECT_EQ(omega::ltl::atomic_prop::instance_count(), 0u);
    }

    bdd var(const char* name, const void* owner)
    {
      return test::prop(dict, name, owner);
    }

    omega::bdd_dict dict;
  };

  // Formats each successor of s in iteration order. Each current_state result and the iterator are
  // released here.
  template <class Aut>
  std::vector<std::string> successors(const Aut& a, const omega::state* s)
  {
    std::vector<std::string> res;
    omega::tgba_succ_iterator* it = a.succ_iter(s);
    for (it->first(); !it->done(); it->next())
      {
        omega::state* d = it->current_state();
        res.push_back(a.format_state(d));
        d->destroy();
      }
    delete it;
    return res;
  }

  // Asking an empty automaton for its initial state creates one with a default label: 0, "empty"
  // or the true constant. Later calls give the same state.
  TEST_F(ExplicitAutomata, DefaultInitialStates)
  {
    {
      omega::tgba_explicit_number a(&dict);
      omega::state* s = a.get_init_state();
      EXPECT_EQ(a.get_init_state(), s);
      EXPECT_EQ(a.format_state(s), "0");
      EXPECT_EQ(a.num_states(), 1u);
      EXPECT_EQ(a.get_label(s), 0);
    }
    {
      omega::tgba_explicit_string a(&dict);
      omega::state* s = a.get_init_state();
      EXPECT_EQ(a.get_init_state(), s);
      EXPECT_EQ(a.format_state(s), "empty");
    }
    {
      omega::tgba_explicit_formula a(&dict);
      omega::state* s = a.get_init_state();
      EXPECT_EQ(a.get_init_state(), s);
      EXPECT_EQ(a.get_label(s), omega::ltl::constant::true_instance());
      EXPECT_EQ(a.format_state(s),
                omega::ltl::to_string(omega::ltl::constant::true_instance()));
    }
  }

  TEST_F(ExplicitAutomata, StatesAndInitialState)
  {
    omega::tgba_explicit_string a(&dict);
    omega::tgba_explicit_string::state_t* x = a.add_state("x");
    EXPECT_EQ(a.add_state("x"), x);
    EXPECT_TRUE(a.has_state("x"));
    EXPECT_FALSE(a.has_state("y"));
    // The first state added is the initial one...
    a.create_transition("y", "z");
    // x was added first, so it stays initial though y and z came later.
    EXPECT_EQ(a.get_init_state(), x);
    // ...unless set_init_state names another.
    EXPECT_EQ(a.set_init_state("z"), a.add_state("z"));
    EXPECT_EQ(a.format_state(a.get_init_state()), "z");
    EXPECT_EQ(a.num_states(), 3u);

    // States are equal only to themselves; clone and destroy cost nothing.
    omega::state* y = a.add_state("y");
    EXPECT_EQ(x->compare(x), 0);
    // clone gives back the same pointer, and x is still usable after destroy.
    EXPECT_EQ(x->clone(), x);
    x->destroy();
    EXPECT_EQ(a.format_state(x), "x");
    // compare orders by address: -1 when the other state's address is lower, and hash is the
    // address itself.
    EXPECT_EQ(x->compare(y), y < x ? -1 : 1);
    EXPECT_EQ(y->compare(x), -x->compare(y));
    EXPECT_EQ(x->hash(), reinterpret_cast<size_t>(x));

    // Transitions keep their creation order.
    a.create_transition("x", "z");
    a.create_transition("x", "y");
    a.create_transition("x", "x");
    EXPECT_EQ(successors(a, x), (std::vector<std::string>{"z", "y", "x"}));
  }

  // Number labels print in decimal and strings verbatim, quotes included. Formula labels print
  // through to_string.
  TEST_F(ExplicitAutomata, LabelTexts)
  {
    omega::tgba_explicit_number n(&dict);
    EXPECT_EQ(n.format_state(n.add_state(-7)), "-7");
    omega::tgba_explicit_string s(&dict);
    EXPECT_EQ(s.format_state(s.add_state("a \"b\"")), "a \"b\"");
    omega::tgba_explicit_formula f(&dict);
    const formula* g = omega::ltl::unop::instance(omega::ltl::unop::G, ap("p"));
    std::string text = omega::ltl::to_string(g);
    // The automaton takes over the reference.
    EXPECT_EQ(f.format_state(f.add_state(g)), text);
    // An existing label leaves the caller's reference with the caller.
    const formula* again = g->clone();
    // g is already a label, so add_state returns the existing state and the test must destroy its
    // own clone.
    EXPECT_EQ(f.add_state(again), f.get_init_state());
    again->destroy();
  }

  // add_condition turns a formula into the transition's condition BDD. support_conditions ORs the
  // conditions of a state's outgoing transitions, and support_variables conjoins their variables.
  // A state with no outgoing transition gives bddfalse and bddtrue.
  TEST_F(ExplicitAutomata, ConditionsAndSupport)
  {
    omega::tgba_explicit_number a(&dict);
    omega::tgba_explicit_number::transition* t = a.create_transition(1, 2);
    a.add_condition(t, ap("a"));
    omega::tgba_explicit_number::transition* u = a.create_transition(1, 3);
    const formula* nb
      = omega::ltl::unop::instance(omega::ltl::unop::Not, ap("b"));
    a.add_condition(u, nb);
    // Registering again with the automaton as owner yields the very variables it used.
    bdd va = var("a", &a), vb = var("b", &a);
    EXPECT_EQ(t->condition, va);
    EXPECT_EQ(t->acceptance_conditions, bddfalse);
    EXPECT_EQ(u->condition, !vb);

    omega::state* s1 = a.add_state(1);
    omega::state* s2 = a.add_state(2);
    EXPECT_EQ(a.support_conditions(s1), va | !vb);
    EXPECT_EQ(a.support_variables(s1), va & vb);
    EXPECT_EQ(a.support_conditions(s2), bddfalse);
    EXPECT_EQ(a.support_variables(s2), bddtrue);

    // A transition whose condition is a constant adds no variable, and
    // takes none away from the others.
    a.create_transition(4, 1);
    EXPECT_EQ(a.support_variables(a.add_state(4)), bddtrue);
    a.create_transition(5, 1);
    a.add_condition(a.create_transition(5, 2), ap("a"));
    // State 5's conditions are true, a and false, so only a is in its support.
    a.create_transition(5, 3)->condition = bddfalse;
    EXPECT_EQ(a.support_variables(a.add_state(5)), va);

    // get_transition gives the transition an iterator stands on.
    omega::tgba_succ_iterator* it = a.succ_iter(s1);
    it->first();
    it->next();
    EXPECT_EQ(a.get_transition(it), u);
    // get_transition returns the live transition, so editing its condition shows through the
    // iterator.
    a.get_transition(it)->condition &= va;
    EXPECT_EQ(it->current_condition(), va & !vb);
    delete it;
  }

  // Each declared condition is its own variable positive with all other declared ones negative.
  // Declaring q later rewrites p's set on t to include !q.
  TEST_F(ExplicitAutomata, AcceptanceConditions)
  {
    omega::tgba_explicit_string a(&dict);
    EXPECT_EQ(a.all_acceptance_conditions(), bddfalse);

    omega::tgba_explicit_string::transition* t = a.create_transition("s", "s");
    const formula* p = ap("p");
    EXPECT_FALSE(a.has_acceptance_condition(p));
    // TearDown requires no proposition alive, and the test never destroys p or q itself. The calls
    // here and at 923 and 924 are given references, while has_acceptance_condition is given p
    // without one.
    a.declare_acceptance_condition(p->clone());
    EXPECT_TRUE(a.has_acceptance_condition(p));
    t->acceptance_conditions |= a.get_acceptance_condition(p->clone());
    omega::tgba_explicit_string::transition* u = a.create_transition("s", "t");

    // A condition declared afterwards is excluded from existing
    // transitions.
    const formula* q = ap("q");
    a.declare_acceptance_condition(q->clone());
    int vp = dict.acc_map.at(p), vq = dict.acc_map.at(q);
    bdd acc_p = a.get_acceptance_condition(p);
    bdd acc_q = a.get_acceptance_condition(q);
    EXPECT_EQ(acc_p, bdd_ithvar(vp) & bdd_nithvar(vq));
    EXPECT_EQ(acc_q, bdd_ithvar(vq) & bdd_nithvar(vp));
    EXPECT_EQ(t->acceptance_conditions, acc_p);
    EXPECT_EQ(u->acceptance_conditions, bddfalse);
    // The conjunction of every declared variable negated.
    EXPECT_EQ(a.neg_acceptance_conditions(), bdd_nithvar(vp) & bdd_nithvar(vq));
    EXPECT_EQ(a.all_acceptance_conditions(), acc_p | acc_q);
    EXPECT_EQ(a.number_of_acceptance_conditions(), 2u);

    // Another automaton takes over the same acceptance variables, or
    // installs a ready set.
    {
      // copy_acceptance_conditions_of reuses a's variables. set_acceptance_conditions given acc_q
      // alone still yields negations over both vp and vq and registers p for c.
      omega::tgba_explicit_number b(&dict);
      b.copy_acceptance_conditions_of(&a);
      EXPECT_EQ(b.neg_acceptance_conditions(), a.neg_acceptance_conditions());
      EXPECT_EQ(b.all_acceptance_conditions(), acc_p | acc_q);
      omega::tgba_explicit_number c(&dict);
      c.set_acceptance_conditions(acc_q);
      EXPECT_EQ(c.all_acceptance_conditions(), acc_q);
      EXPECT_EQ(c.neg_acceptance_conditions(),
                bdd_nithvar(vp) & bdd_nithvar(vq));
      EXPECT_TRUE(dict.is_registered_acceptance_variable(p, &c));
    }
    // a still owns its variables.
    EXPECT_TRUE(dict.is_registered_acceptance_variable(q, &a));
  }

  // Transitions to the same destination with the same acceptance set are ORed into one. Here x and
  // y go to 1, y and z go to 2, and z and !x go to 1 with acc, giving three groups.
  TEST_F(ExplicitAutomata, MergeTransitions)
  {
    omega::tgba_explicit_number a(&dict);
    const formula* f = ap("f");
    a.declare_acceptance_condition(f->clone());
    bdd acc = a.get_acceptance_condition(f);
    bdd x = var("x", &a), y = var("y", &a), z = var("z", &a);
    struct
    {
      int dst;
      bdd cond;
      bool accepting;
    } trans[] = {
      {1, x, false}, {2, y, false}, {1, y, false},
      {1, z, true},  {2, z, false}, {1, !x, true},
    };
    for (auto& t: trans)
      {
        omega::tgba_explicit_number::transition* tr
          = a.create_transition(0, t.dst);
        tr->condition = t.cond;
        if (t.accepting)
          tr->acceptance_conditions = acc;
      }
    a.merge_transitions();

    // Groups keep the position of their first member; different
    // acceptance sets to one destination stay apart.
    struct
    {
      int dst;
      bdd cond;
      bdd acc;
    } expected[] = {
      {1, x | y, bddfalse},
      {2, y | z, bddfalse},
      {1, z | !x, acc},
    };
    omega::state* s0 = a.add_state(0);
    omega::tgba_succ_iterator* it = a.succ_iter(s0);
    size_t i = 0;
    for (it->first(); !it->done(); it->next(), ++i)
      {
        // Stops before indexing past expected if merging left extra transitions.
        ASSERT_LT(i, 3u);
        omega::state* d = it->current_state();
        EXPECT_EQ(a.get_label(d), expected[i].dst);
        EXPECT_EQ(it->current_condition(), expected[i].cond);
        EXPECT_EQ(it->current_acceptance_conditions(), expected[i].acc);
      }
    EXPECT_EQ(i, 3u);
    delete it;
  }

  // The test expects state 0 to be accepting though only one of its two outgoing transitions
  // carries acc. State 1 has only a transition with no acceptance set.
  TEST_F(ExplicitAutomata, StateBasedAcceptance)
  {
    omega::sba_explicit_number a(&dict);
    const formula* f = ap("f");
    a.declare_acceptance_condition(f->clone());
    bdd acc = a.get_acceptance_condition(f);
    a.create_transition(0, 1)->acceptance_conditions = acc;
    a.create_transition(0, 2);
    a.create_transition(1, 0);
    a.add_state(3);
    EXPECT_TRUE(a.state_is_accepting(a.add_state(0)));
    EXPECT_FALSE(a.state_is_accepting(a.add_state(1)));
    EXPECT_FALSE(a.state_is_accepting(a.add_state(3))); // no transition
  }

  // set_init_state takes p. create_transition keeps the new label q but not the known p.
  // add_condition and declare_acceptance_condition take their r references. TearDown checks that
  // all of them are released.
  TEST_F(ExplicitAutomata, FormulaLabelsAreReleased)
  {
    {
      omega::tgba_explicit_formula a(&dict);
      a.set_init_state(ap("p"));
      const formula* p = ap("p");
      omega::tgba_explicit_formula::transition* t
        = a.create_transition(p, ap("q"));
      // The label p was known: that reference stayed ours.
      p->destroy();
      a.add_condition(t, ap("r"));
      a.declare_acceptance_condition(ap("r"));
      EXPECT_EQ(a.num_states(), 2u);
      EXPECT_GE(omega::ltl::atomic_prop::instance_count(), 3u);
    }
    // TearDown checks that no proposition is left alive.
  }

  // count_states gives number-labelled automata their own state count: 0, 1 and 5 make 3. For
  // string labels it counts only states reachable from "a", so 2.
  TEST_F(ExplicitAutomata, CountStates)
  {
    // Number labels: the automaton's own count, unreachable states too.
    omega::tgba_explicit_number n(&dict);
    n.create_transition(0, 1);
    n.add_state(5);
    EXPECT_EQ(omega::count_states(&n), 3u);
    omega::sba_explicit_number sb(&dict);
    sb.add_state(0);
    sb.add_state(1);
    EXPECT_EQ(omega::count_states(&sb), 2u);
    // Other labels: the reachable states.
    omega::tgba_explicit_string s(&dict);
    s.create_transition("a", "b");
    s.create_transition("b", "a");
    s.add_state("unreachable");
    EXPECT_EQ(omega::count_states(&s), 2u);
    omega::tgba_statistics st = omega::stats_reachable(&s);
    EXPECT_EQ(st.transitions, 2u);
  }
}
