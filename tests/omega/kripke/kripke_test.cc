// Tests of explicit Kripke structures, their printers and their product.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/props.hh"
#include "omega/kripke/kripkeexplicit.hh"
#include "omega/kripke/kripkeprint.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/tgba/bddprint.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgba/tgbaproduct.hh"
#include "omega/tgbaalgos/stats.hh"

namespace
{
  // Every test must leave the BDD dictionary with no registered variables and no atomic
  // propositions alive. This check runs after each test body.
  class Kripke : public ::testing::Test
  {
  protected:
    void TearDown() override
    {
      EXPECT_TRUE(dict.var_map.empty());
      EXPECT_EQ(omega::ltl::atomic_prop::instance_count(), 0u);
    }

    // Names of the successors of `name`, in walking order.
    static std::vector<std::string> succs(const omega::kripke_explicit& k,
                                          const std::string& name)
    {
      // Finds the state by scanning the name map; the last entry with that name wins. The state's
      // successors are then walked once.
      const omega::state_kripke* s = nullptr;
      for (auto& p: k.sn_get())
        if (p.second == name)
          s = p.first;
      EXPECT_NE(s, nullptr);
      std::vector<std::string> res;
      omega::tgba_succ_iterator* it = k.succ_iter(s);
      for (it->first(); !it->done(); it->next())
        {
          // Each successor's condition must be the source state's own label, and no transition
          // carries acceptance.
          EXPECT_EQ(it->current_condition(), k.state_condition(s));
          EXPECT_EQ(it->current_acceptance_conditions(), bddfalse);
          omega::state* d = it->current_state();
          res.push_back(k.format_state(d));
          // Each successor state is destroyed and the iterator is deleted, so the walk leaks
          // nothing.
          d->destroy();
        }
      delete it;
      return res;
    }

    omega::bdd_dict dict;
  };

  typedef std::vector<std::string> names;

  TEST_F(Kripke, BuildingByName)
  {
    omega::kripke_explicit k(&dict);
    // An empty structure has no initial state.
    EXPECT_EQ(k.get_init_state(), nullptr);

    // The first state added becomes the initial state.
    k.add_state("a");
    omega::state_kripke* a = k.get_init_state();
    ASSERT_NE(a, nullptr);
    // A name is entered once: later calls keep the first state.
    k.add_state("a");
    // other is registered under "z". The next call names "z" again with a, which leaves the map at
    // two entries.
    omega::state_kripke* other = new omega::state_kripke;
    k.add_state("z", other);
    k.add_state("z", a);
    EXPECT_EQ(k.sn_get().size(), 2u);
    EXPECT_EQ(k.format_state(a), "a");
    EXPECT_EQ(k.format_state(other), "z");

    // A new destination name creates its state; the initial state stays.
    k.add_transition("a", "b");
    // Adding the same transition twice keeps both copies, which is why "a" lists "b" twice.
    k.add_transition("a", "b");
    k.add_transition("b", "b");
    k.add_transition("b", a);
    EXPECT_EQ(k.get_init_state(), a);
    EXPECT_EQ(k.format_state(k.get_init_state()), "a");
    EXPECT_EQ(succs(k, "a"), (names{"b", "b"}));
    EXPECT_EQ(succs(k, "b"), (names{"b", "a"}));
    EXPECT_EQ(succs(k, "z"), names{});

    // A source never entered is created rather than left without state.
    k.add_transition("c", "a");
    // Adding conditions to an unknown name "d" creates it. That brings the map to a, z, b, c and
    // d: five entries.
    k.add_conditions(bddfalse, "d");
    EXPECT_EQ(succs(k, "c"), names{"a"});
    EXPECT_EQ(k.state_condition("d"), bddfalse);
    EXPECT_EQ(k.sn_get().size(), 5u);

    // Only a and b can be reached from a. Counting a -> b twice, b -> b and b -> a gives 2 states
    // and 4 transitions.
    omega::tgba_statistics st = omega::stats_reachable(&k);
    EXPECT_EQ(st.states, 2u);
    EXPECT_EQ(st.transitions, 4u);
  }

  TEST_F(Kripke, InitialStateFromConstructor)
  {
    // The state given to the constructor stays initial even after another name is added.
    omega::state_kripke* init = new omega::state_kripke;
    omega::kripke_explicit k(&dict, init);
    k.add_state("x");
    EXPECT_EQ(k.get_init_state(), init);
    // Naming a state again replaces the name it prints with: first "i", then "j".
    k.add_state("i", init);
    EXPECT_EQ(k.format_state(k.get_init_state()), "i");

    // Two names for one state: the structure still frees it once.
    k.add_state("j", init);
    EXPECT_EQ(k.format_state(init), "j");
  }

  TEST_F(Kripke, BothNewNamesMakeTheSourceInitial)
  {
    omega::kripke_explicit k(&dict);
    k.add_transition("s", "t");
    EXPECT_EQ(k.format_state(k.get_init_state()), "s");
  }

  TEST_F(Kripke, ConditionsOnlyGrow)
  {
    omega::kripke_explicit k(&dict);
    k.add_state("s");
    k.add_state("t");
    // A state with no condition added is labelled bddtrue.
    EXPECT_EQ(k.state_condition("s"), bddtrue);
    k.add_condition(test::ap("p"), "s");
    bdd q = test::prop(dict, "q", &k);
    // Conditions are conjoined, so after p and !q the label of "s" is p & !q.
    k.add_conditions(!q, "s");
    bdd p = test::prop(dict, "p", &k);
    EXPECT_EQ(k.state_condition("s"), p & !q);
    EXPECT_EQ(k.state_condition(k.get_init_state()), p & !q);
    EXPECT_EQ(k.state_condition("t"), bddtrue);

    const omega::state* s = k.get_init_state();
    EXPECT_EQ(k.support_conditions(s), p & !q);
    // The support variables are those of both propositions, whatever their polarity.
    EXPECT_EQ(k.support_variables(s), bdd_support(p & q));
    // A Kripke structure has no acceptance conditions: none are counted, the full set is bddfalse,
    // and both the state set and the negated set are bddtrue.
    EXPECT_EQ(k.state_acceptance_conditions(s), bddtrue);
    EXPECT_EQ(k.all_acceptance_conditions(), bddfalse);
    EXPECT_EQ(k.neg_acceptance_conditions(), bddtrue);
    EXPECT_EQ(k.number_of_acceptance_conditions(), 0u);
  }

  TEST_F(Kripke, StatesCompareByIdentity)
  {
    omega::kripke_explicit k(&dict);
    k.add_state("a");
    k.add_state("b");
    const omega::state* a = k.get_init_state();
    const omega::state* b = nullptr;
    for (auto& p: k.sn_get())
      if (p.second == "b")
        b = p.first;
    // Cloning returns the same pointer, and destroy() does not free the state: it can still be
    // formatted afterwards.
    EXPECT_EQ(a->clone(), a);
    EXPECT_EQ(a->compare(a), 0);
    EXPECT_NE(a->compare(b), 0);
    // The comparison is antisymmetric in sign.
    EXPECT_EQ(a->compare(b) > 0, b->compare(a) < 0);
    EXPECT_NE(a->hash(), b->hash());
    a->destroy();
    EXPECT_EQ(k.format_state(a), "a");
  }

  struct print_case
  {
    const char* what;
    // Transitions "src>dst"; a lone name just adds the state.
    std::vector<std::string> build;
    // named is the expected output of kripke_save_reachable, and numbered is the output of the
    // renumbered printer.
    const char* named;
    const char* numbered;
  };

  TEST_F(Kripke, Printers)
  {
    // Each printed line is the state, its quoted label and its successors. Numbers S1, S2, ...
    // follow first discovery from the initial state, and repeated successors appear once per
    // transition.
    const std::vector<print_case> cases = {
      {"single state", {"a"}, "\"a\", \"p\",;\n", "S1, \"p\",;\n"},
      {"self loop", {"a>a"}, "\"a\", \"p\", \"a\";\n", "S1, \"p\", S1;\n"},
      {"breadth first, repeated successors",
       {"A>B", "A>E", "B>E", "B>E", "E>A"},
       "\"A\", \"p\", \"B\" \"E\";\n\"B\", \"p\", \"E\" \"E\";\n"
       "\"E\", \"p\", \"A\";\n",
       "S1, \"p\", S2 S3;\nS2, \"p\", S3 S3;\nS3, \"p\", S1;\n"},
      {"unreachable states are left out",
       {"a>b", "c>a"},
       "\"a\", \"p\", \"b\";\n\"b\", \"p\",;\n",
       "S1, \"p\", S2;\nS2, \"p\",;\n"},
      {"quotes escaped",
       {"x\"y>n\\l"},
       "\"x\\\"y\", \"p\", \"n\\\\l\";\n\"n\\\\l\", \"p\",;\n",
       "S1, \"p\", S2;\nS2, \"p\",;\n"},
    };
    for (const print_case& c: cases)
      {
        SCOPED_TRACE(c.what);
        omega::kripke_explicit k(&dict);
        for (const std::string& t: c.build)
          {
            std::string::size_type gt = t.find('>');
            if (gt == std::string::npos)
              k.add_state(t);
            else
              k.add_transition(t.substr(0, gt), t.substr(gt + 1));
          }
        // Every state gets the label p, so each line's label field reads "p".
        for (auto& p: k.sn_get())
          k.add_condition(test::ap("p"), p.second);
        std::ostringstream named, numbered;
        // kripke_save_reachable returns the stream it was given.
        EXPECT_EQ(&omega::kripke_save_reachable(named, &k), &named);
        omega::kripke_save_reachable_renumbered(numbered, &k);
        EXPECT_EQ(named.str(), c.named);
        EXPECT_EQ(numbered.str(), c.numbered);
      }
  }

  TEST_F(Kripke, PrintedLabels)
  {
    omega::kripke_explicit k(&dict);
    k.add_transition("s", "t");
    bdd p = test::prop(dict, "p", &k);
    bdd q = test::prop(dict, "q", &k);
    k.add_conditions(p & !q, "t");
    std::ostringstream os;
    omega::kripke_save_reachable_renumbered(os, &k);
    // The label of s is bddtrue, because only t received conditions. Both labels go through
    // bdd_format_formula.
    EXPECT_EQ(os.str(), "S1, \"" + omega::bdd_format_formula(&dict, bddtrue)
                          + "\", S2;\nS2, \""
                          + omega::bdd_format_formula(&dict, p & !q)
                          + "\",;\n");
  }

  TEST_F(Kripke, EmptyStructurePrintsNothing)
  {
    // With no initial state, neither printer writes anything.
    omega::kripke_explicit k(&dict);
    std::ostringstream named, numbered;
    omega::kripke_save_reachable(named, &k);
    omega::kripke_save_reachable_renumbered(numbered, &k);
    EXPECT_EQ(named.str(), "");
    EXPECT_EQ(numbered.str(), "");
  }

  TEST_F(Kripke, ProductReadsStateLabels)
  {
    omega::kripke_explicit k(&dict);
    k.add_transition("a", "b");
    k.add_transition("b", "a");
    k.add_condition(test::ap("p"), "a");
    bdd p = test::prop(dict, "p", &k);
    k.add_conditions(!p, "b");
    omega::tgba_explicit_string g(&dict);
    g.add_conditions(g.create_transition("s", "s"), p);
    // (a, s) moves to (b, s), whose label !p contradicts the loop on p.
    omega::tgba_product prod(&k, &g);
    // Only (a, s) and (b, s) are reached. The single transition leads to (b, s), and no transition
    // leaves it.
    omega::tgba_statistics st = omega::stats_reachable(&prod);
    EXPECT_EQ(st.states, 2u);
    EXPECT_EQ(st.transitions, 1u);
  }
}
