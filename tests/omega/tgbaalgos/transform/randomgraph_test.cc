// Random automata.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/small_automata.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/misc/random.hh"
#include "omega/tgbaalgos/randomgraph.hh"
#include "tests/support/props.hh"

namespace
{
  // Owns each generated automaton; the automata are built with string-named states "S<i>".
  typedef std::unique_ptr<omega::tgba_explicit_string> aut_ptr;

  // Propositions p0, p1, ... with their references.
  struct props
  {
    // test::ap's result is cast to atomic_prop so it fits the set, and the destructor calls
    // destroy on each one to give back the reference taken here.
    explicit props(int n)
    {
      for (int i = 0; i < n; ++i)
        set.insert(static_cast<const omega::ltl::atomic_prop*>(
          test::ap(("p" + std::to_string(i)).c_str())));
    }
    ~props()
    {
      for (const omega::ltl::atomic_prop* p: set)
        p->destroy();
    }
    omega::ltl::atomic_proposition_set set;
  };

  // Knows nothing; counts the names asked.
  struct empty_env : omega::ltl::environment
  {
    // Returns null for every name, and asked records whether random_graph consulted the
    // environment at all.
    omega::ltl::formula* require(const std::string&) override
    {
      ++asked;
      return nullptr;
    }
    const std::string& name() override
    {
      static const std::string n = "empty";
      return n;
    }
    int asked = 0;
  };

  aut_ptr make(omega::bdd_dict& dict, int n, float density, const props& p,
               int acc = 0, float acc_prob = 0.5f, float prop_prob = 0.5f,
               unsigned seed = 1)
  {
    // Reseeding before each call makes the same seed and arguments give the same automaton, which
    // the reproduction test relies on.
    omega::srand(seed);
    return aut_ptr(
      omega::random_graph(n, density, &p.set, &dict, acc, acc_prob, prop_prob,
                          &omega::ltl::default_environment::instance()));
  }

  // Destinations of each state "S<i>", by index.
  std::vector<std::vector<std::string>>
  successors(omega::tgba_explicit_string& a, int n)
  {
    // Lists each state's destinations in the order edges_of yields them, with states addressed by
    // the names "S0" to "S<n-1>".
    std::vector<std::vector<std::string>> res(n);
    for (int i = 0; i < n; ++i)
      for (const test::seen_edge& e:
           test::edges_of(&a, a.add_state("S" + std::to_string(i))))
        res[i].push_back(e.dst);
    return res;
  }

  // A single state gets just a loop to itself. With density 0 each of the 12 states has exactly
  // one successor, and following them visits all 12 without repeating, while the last state still
  // has one successor. With density 1 each of the 6 states reaches all 6, which makes 36
  // transitions.
  TEST(RandomGraph, ShapesChosenByTheDensity)
  {
    omega::bdd_dict dict;
    props p(2);
    aut_ptr one = make(dict, 1, 0.5f, p);
    EXPECT_EQ(successors(*one, 1),
              (std::vector<std::vector<std::string>>{{"S0"}}));
    EXPECT_EQ(one->format_state(one->get_init_state()), "S0");

    const int n = 12;
    aut_ptr path = make(dict, n, 0.0f, p, 0, 0.5f, 0.5f, 7);
    std::vector<std::vector<std::string>> s = successors(*path, n);
    // One successor each, new states first: a path through every state.
    std::set<std::string> seen{"S0"};
    std::string cur = "S0";
    for (int i = 1; i < n; ++i)
      {
        int idx = std::stoi(cur.substr(1));
        ASSERT_EQ(s[idx].size(), 1u);
        cur = s[idx][0];
        EXPECT_TRUE(seen.insert(cur).second);
      }
    EXPECT_EQ(s[std::stoi(cur.substr(1))].size(), 1u);

    aut_ptr full = make(dict, 6, 1.0f, p, 0, 0.5f, 0.5f, 3);
    for (const std::vector<std::string>& d: successors(*full, 6))
      EXPECT_EQ(std::set<std::string>(d.begin(), d.end()).size(), 6u);
    EXPECT_EQ(test::count(full.get()), std::make_pair(6u, 36u));
  }

  // Here n = 1 + seed % 15, so seed 15 gives 1 state and seed 14 gives 15. Every state must exist,
  // have at least one successor, and have distinct destinations.
  TEST(RandomGraph, EveryStateReachableAndContinued)
  {
    omega::bdd_dict dict;
    props p(3);
    for (unsigned seed = 1; seed <= 30; ++seed)
      {
        int n = 1 + static_cast<int>(seed % 15);
        aut_ptr a = make(dict, n, 0.2f, p, 2, 0.3f, 0.5f, seed);
        EXPECT_EQ(test::count(a.get()).first, static_cast<unsigned>(n));
        for (const std::vector<std::string>& d: successors(*a, n))
          {
            EXPECT_FALSE(d.empty());
            // Destinations of one state are distinct.
            EXPECT_EQ(std::set<std::string>(d.begin(), d.end()).size(),
                      d.size());
          }
      }
  }

  // Two calls with seed 42 and the same arguments must produce identical edge lists state by
  // state.
  TEST(RandomGraph, SeedReproducesTheAutomaton)
  {
    omega::bdd_dict dict;
    props p(3);
    aut_ptr a = make(dict, 9, 0.3f, p, 2, 0.4f, 0.5f, 42);
    aut_ptr b = make(dict, 9, 0.3f, p, 2, 0.4f, 0.5f, 42);
    for (int i = 0; i < 9; ++i)
      {
        std::string name = "S" + std::to_string(i);
        EXPECT_EQ(test::edges_of(a.get(), a->add_state(name)),
                  test::edges_of(b.get(), b->add_state(name)));
      }
  }

  // With an empty proposition set the environment is never asked, so asked stays 0.
  TEST(RandomGraph, LabelsAndAcceptance)
  {
    omega::bdd_dict dict;
    // No propositions, no condition: labels true, nothing accepting.
    props none(0);
    empty_env env;
    omega::srand(5);
    aut_ptr plain(
      omega::random_graph(4, 0.5f, &none.set, &dict, 0, 1.0f, 0.5f, &env));
    EXPECT_EQ(env.asked, 0);
    for (int i = 0; i < 4; ++i)
      for (const test::seen_edge& e: test::edges_of(
             plain.get(), plain->add_state("S" + std::to_string(i))))
        {
          EXPECT_EQ(e.cond, bddtrue);
          EXPECT_EQ(e.acc, bddfalse);
        }
    // One condition is its variable alone; probability 1 puts it on
    // every transition, proposition probability 0 negates every literal.
    props p(40);
    // 40 propositions with probability 0 make each label the conjunction of all 40 negated
    // variables. Acceptance probability 1 puts the single condition on every edge.
    aut_ptr one = make(dict, 3, 0.5f, p, 1, 1.0f, 0.0f);
    bdd acc = one->all_acceptance_conditions();
    EXPECT_EQ(acc, bdd_ithvar(bdd_var(acc)));
    bdd all_neg = bddtrue;
    for (const omega::ltl::atomic_prop* ap: p.set)
      all_neg &= bdd_nithvar(dict.register_proposition(ap, &dict));
    dict.unregister_all_my_variables(&dict);
    for (int i = 0; i < 3; ++i)
      for (const test::seen_edge& e:
           test::edges_of(one.get(), one->add_state("S" + std::to_string(i))))
        {
          EXPECT_EQ(e.cond, all_neg);
          EXPECT_EQ(e.acc, acc);
        }
    // Probability 0: no transition carries a condition.
    aut_ptr never = make(dict, 3, 0.5f, p, 2, 0.0f, 1.0f);
    // Two conditions exist, but with probability 0 no edge carries either, so no run is accepting.
    EXPECT_EQ(never->number_of_acceptance_conditions(), 2u);
    EXPECT_FALSE(test::nonempty(never.get()));
  }

  // Each call breaks one argument in turn: zero states, density 1.5, a negative acceptance
  // probability, a null proposition set, and an environment that knows no names while one
  // condition is asked for.
  TEST(RandomGraph, BadArgumentsAreRefused)
  {
    omega::bdd_dict dict;
    props p(1);
    empty_env env;
    omega::ltl::environment* def = &omega::ltl::default_environment::instance();
    EXPECT_THROW(
      omega::random_graph(0, 0.5f, &p.set, &dict, 0, 0.5f, 0.5f, def),
      std::invalid_argument);
    EXPECT_THROW(
      omega::random_graph(3, 1.5f, &p.set, &dict, 0, 0.5f, 0.5f, def),
      std::invalid_argument);
    EXPECT_THROW(
      omega::random_graph(3, 0.5f, &p.set, &dict, 0, -0.1f, 0.5f, def),
      std::invalid_argument);
    EXPECT_THROW(
      omega::random_graph(3, 0.5f, nullptr, &dict, 0, 0.5f, 0.5f, def),
      std::invalid_argument);
    EXPECT_THROW(
      omega::random_graph(3, 0.5f, &p.set, &dict, 1, 0.5f, 0.5f, &env),
      std::invalid_argument);
  }
}
