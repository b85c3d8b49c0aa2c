// Environments: which names become propositions, and who owns them.
#include <gtest/gtest.h>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/declenv.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "tests/support/formula_helpers.hh"

using namespace omega::ltl;
using tmc_test::refs;

namespace
{
  // Tests the two environments that turn names into atomic propositions. The default environment
  // is a single shared object that accepts any string as a name. A declarative environment returns
  // null for a name that was not declared first, and its map holds a reference to each declared
  // proposition. A proposition remembers its environment, so one name from two environments gives
  // two nodes, and a proposition taken from a declarative environment stays usable after that
  // environment is gone.
  class Env : public tmc_test::leak_checked
  {
  };
}

TEST_F(Env, DefaultEnvironmentAcceptsEveryName)
{
  default_environment& env = default_environment::instance();
  EXPECT_EQ(&env, &default_environment::instance());
  EXPECT_EQ("default environment", env.name());

  formula* a1 = env.require("a");
  formula* a2 = env.require("a");
  ASSERT_NE(nullptr, a1);
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(2u, refs(a1));
  auto* p = static_cast<atomic_prop*>(a1);
  EXPECT_EQ("a", p->name());
  EXPECT_EQ(&env, &p->env());

  // Empty, numeric and operator-like strings all become propositions with the name unchanged.
  for (const char* odd: {"", "1", "x<=5", "with blank"})
    {
      formula* f = env.require(odd);
      ASSERT_NE(nullptr, f);
      EXPECT_EQ(odd, static_cast<atomic_prop*>(f)->name());
      f->destroy();
    }
  a1->destroy();
  a2->destroy();
}

TEST_F(Env, DeclarativeEnvironmentAcceptsDeclaredNamesOnly)
{
  declarative_environment env;
  EXPECT_EQ("declarative environment", env.name());
  EXPECT_EQ(nullptr, env.require("p"));

  EXPECT_TRUE(env.declare("p"));
  // Declaring the same name again returns false and adds no entry.
  EXPECT_FALSE(env.declare("p"));
  EXPECT_EQ(1u, env.get_prop_map().size());

  formula* p = env.require("p");
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(2u, refs(p)); // the map's and ours
  EXPECT_EQ(&env, &static_cast<atomic_prop*>(p)->env());
  EXPECT_EQ(nullptr, env.require("q"));

  // The same name from another environment is another proposition.
  formula* dp = default_environment::instance().require("p");
  EXPECT_NE(p, dp);
  EXPECT_NE(p->hash(), dp->hash());
  dp->destroy();
  p->destroy();
}

TEST_F(Env, PropositionsOutliveTheirDeclarativeEnvironment)
{
  formula* p;
  {
    declarative_environment env;
    env.declare("p");
    env.declare("q");
    p = env.require("p");
  }
  // q went with the environment; p is still ours.
  EXPECT_EQ(1u, refs(p));
  EXPECT_EQ("p", static_cast<atomic_prop*>(p)->name());
  p->destroy();
}
