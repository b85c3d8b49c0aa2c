// Forwarding proxies and state masks.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "tests/support/small_automata.hh"
#include "omega/tgba/tgbamask.hh"
#include "omega/tgba/tgbaproxy.hh"
#include "tests/support/graph_automaton.hh"
#include "tests/support/props.hh"

namespace
{
  using test::edge;
  using test::int_state;

  // Adds nothing to tgba_proxy, so the test sees only its forwarding behaviour.
  class plain_proxy : public omega::tgba_proxy
  {
  public:
    explicit plain_proxy(const omega::tgba* a)
      : tgba_proxy(a)
    {
    }
  };

  // A chain 0 -> {1, 2, 3}, 1 -> 1, with conditions and acceptance
  // conditions on every edge.
  struct masked_graph
  {
    // The propositions are registered with this object as owner, and the destructor unregisters
    // them.
    explicit masked_graph(omega::bdd_dict& dict)
      : a(test::prop(dict, "a", this)),
        b(test::prop(dict, "b", this)),
        aut({{{1, a, bddfalse, "one"},
              {2, b, bddtrue, "two"},
              {3, a & b, bddfalse, "three"}},
             {{1, !a, bddtrue, "loop"}},
             {},
             {}},
            &dict)
    {
      // Turns on the notes that transition_annotation reports, so a mask can be checked to keep
      // "two".
      aut.annotate = true;
    }
    ~masked_graph() { aut.get_dict()->unregister_all_my_variables(this); }

    bdd a;
    bdd b;
    // Declared after a and b, so those members are already initialised when the graph's transition
    // list uses them.
    test::graph_automaton aut;
  };

  // Lists the numbers of m's successors of a fresh state numbered from, destroying each
  // destination; the state handle releases the start state.
  std::vector<int> dests(const omega::tgba* m, int from)
  {
    std::vector<int> res;
    test::state_handle s = test::own(new int_state(from));
    omega::tgba_succ_iterator* it = m->succ_iter(s.get());
    for (it->first(); !it->done(); it->next())
      {
        omega::state* d = it->current_state();
        res.push_back(static_cast<int_state*>(d)->n);
        d->destroy();
      }
    delete it;
    return res;
  }

  TEST(Proxy, ForwardsEveryOperationAndCoownsTheVariables)
  {
    omega::bdd_dict dict;
    test::builder b(dict);
    bdd a = b.p("a");
    b.acc_conds({"x", "y"});
    b.edge("s", "t", a, b.acc("x"));
    b.edge("t", "s", !a, b.acc("y"));
    // Only the address is kept, for querying the dictionary's owners after the proxy is gone.
    const void* proxy_address;
    {
      plain_proxy p(b.aut.get());
      proxy_address = &p;
      // While alive, the proxy registers the wrapped automaton's variables under its own address;
      // after its destruction they are no longer registered to it.
      EXPECT_TRUE(test::registered(dict, "a", &p));
      EXPECT_EQ(p.get_dict(), &dict);
      EXPECT_EQ(p.all_acceptance_conditions(),
                b.aut->all_acceptance_conditions());
      EXPECT_EQ(p.neg_acceptance_conditions(),
                b.aut->neg_acceptance_conditions());
      EXPECT_EQ(p.number_of_acceptance_conditions(), 2u);
      omega::state* s = p.get_init_state();
      EXPECT_EQ(p.format_state(s), "s");
      EXPECT_EQ(p.support_conditions(s), a);
      EXPECT_EQ(p.support_variables(s), a);
      EXPECT_EQ(test::edges_of(&p, s), test::edges_of(b.aut.get(), s));
      // Projecting onto the wrapped automaton returns the same pointer, so only s is destroyed;
      // projecting onto the proxy itself gives null.
      omega::state* proj = p.project_state(s, b.aut.get());
      EXPECT_EQ(proj, s);
      EXPECT_EQ(p.project_state(s, &p), nullptr);
      s->destroy();
    }
    EXPECT_FALSE(test::registered(dict, "a", proxy_address));
  }

  TEST(Mask, EmptyIgnoreSetListsTheSameTransitions)
  {
    std::mt19937 gen(7);
    for (int i = 0; i < 20; ++i)
      {
        omega::bdd_dict dict;
        auto aut = test::build_random(dict, test::random_graph_desc(gen));
        omega::state_set none;
        std::unique_ptr<const omega::tgba> m(
          omega::build_tgba_mask_ignore(aut.get(), none));
        EXPECT_EQ(test::count(m.get()), test::count(aut.get()));
        // Visits states q0, q1, … until the first name the automaton does not have.
        for (int q = 0; aut->has_state("q" + std::to_string(q)); ++q)
          {
            omega::state* s = aut->add_state("q" + std::to_string(q));
            EXPECT_EQ(test::edges_of(m.get(), s), test::edges_of(aut.get(), s));
          }
        EXPECT_EQ(m->all_acceptance_conditions(),
                  aut->all_acceptance_conditions());
        EXPECT_EQ(m->number_of_acceptance_conditions(),
                  aut->number_of_acceptance_conditions());
      }
  }

  TEST(Mask, KeepsOrHidesStatesEqualToTheSetsMembers)
  {
    omega::bdd_dict dict;
    masked_graph g(dict);
    // Members are objects of their own, equal to the automaton's states
    // only by compare.
    test::state_handle one = test::own(new int_state(1));
    test::state_handle three = test::own(new int_state(3));
    omega::state_set set{one.get(), three.get()};
    struct
    {
      bool keep;
      std::vector<int> from0;
      std::vector<int> from1;
    } cases[] = {
      {true, {1, 3}, {1}},
      {false, {2}, {}},
    };
    for (const auto& c: cases)
      {
        std::unique_ptr<const omega::tgba> m(
          c.keep ? omega::build_tgba_mask_keep(&g.aut, set)
                 : omega::build_tgba_mask_ignore(&g.aut, set));
        EXPECT_EQ(dests(m.get(), 0), c.from0);
        EXPECT_EQ(dests(m.get(), 1), c.from1);
        // Hidden states still have their own successors.
        EXPECT_EQ(dests(m.get(), 1).size(), c.keep ? 1u : 0u);
      }
    // The listed transitions keep their conditions, acceptance and notes.
    std::unique_ptr<const omega::tgba> m(
      omega::build_tgba_mask_ignore(&g.aut, set));
    test::state_handle zero = test::own(new int_state(0));
    // With 1 and 3 hidden, the only transition left from 0 is the one to 2, with its condition b,
    // acceptance true and note "two".
    omega::tgba_succ_iterator* it = m->succ_iter(zero.get());
    it->first();
    ASSERT_FALSE(it->done());
    EXPECT_EQ(it->current_condition(), g.b);
    EXPECT_EQ(it->current_acceptance_conditions(), bddtrue);
    EXPECT_EQ(m->transition_annotation(it), "two");
    it->next();
    EXPECT_TRUE(it->done());
    delete it;
  }

  TEST(Mask, InitialStateIsNeverHidden)
  {
    omega::bdd_dict dict;
    masked_graph g(dict);
    int live = int_state::live;
    {
      omega::state_set none;
      // An empty keep set: the initial state and no transition at all.
      std::unique_ptr<const omega::tgba> m(
        omega::build_tgba_mask_keep(&g.aut, none));
      omega::state* i1 = m->get_init_state();
      omega::state* i2 = m->get_init_state();
      EXPECT_EQ(static_cast<int_state*>(i1)->n, 0);
      EXPECT_NE(i1, i2);
      EXPECT_EQ(i1->compare(i2), 0);
      EXPECT_TRUE(test::edges_of(m.get(), i1).empty());
      i1->destroy();
      i2->destroy();
      // A given initial state is taken over, even when the set hides it.
      test::state_handle hidden = test::own(new int_state(1));
      omega::state_set set{hidden.get()};
      std::unique_ptr<const omega::tgba> m2(
        omega::build_tgba_mask_ignore(&g.aut, set, new int_state(1)));
      omega::state* i = m2->get_init_state();
      EXPECT_EQ(static_cast<int_state*>(i)->n, 1);
      EXPECT_EQ(m2->format_state(i), "s1");
      EXPECT_TRUE(test::edges_of(m2.get(), i).empty());
      i->destroy();
    }
    EXPECT_EQ(int_state::live, live);
  }
}
