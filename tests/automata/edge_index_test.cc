// Tests of the property automaton's edge table.
#include <gtest/gtest.h>

#include <vector>

#include "props.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/formula2bdd.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "src/edges/edge_index.hh"

namespace
{
  using omega::ltl::formula;

  using test::ap;

  typedef std::vector<std::vector<XYZ::edge_tgba>> edge_index;

  edge_index index_of(omega::tgba_explicit_formula& a)
  {
    edge_index edges(a.num_states());
    XYZ::construct_StateSet* v = new XYZ::construct_StateSet(&a, edges);
    v->run();
    delete v;
    return edges;
  }

  class EdgeIndex : public ::testing::Test
  {
  protected:
    bdd var(const char* name, const void* owner)
    {
      return test::prop(dict, name, owner);
    }

    omega::bdd_dict dict;
  };

  TEST_F(EdgeIndex, SelfLoop)
  {
    omega::tgba_explicit_formula a(&dict);
    formula* f = ap("f");
    a.declare_acceptance_condition(f->clone());
    bdd acc = a.get_acceptance_condition(f);
    // One reference, handed over with the (new) source label.
    formula* s = ap("s");
    a.create_transition(s, s)->acceptance_conditions = acc;
    edge_index e = index_of(a);
    ASSERT_EQ(e.size(), 1u);
    ASSERT_EQ(e[0].size(), 1u);
    EXPECT_EQ(e[0][0].condition, bddtrue);
    EXPECT_EQ(e[0][0].acceptance, acc);
    EXPECT_EQ(e[0][0].destination, 0);
  }

  TEST_F(EdgeIndex, DepthFirstNumbering)
  {
    // init -> b (x), init -> b (!x), init -> c, b -> c, b -> init, and an
    // unreachable state d -> init.
    omega::tgba_explicit_formula a(&dict);
    bdd x = var("x", &a);
    formula* init = ap("init");
    formula* b = ap("b");
    formula* c = ap("c");
    formula* d = ap("d");
    a.set_init_state(init);
    a.create_transition(init, b)->condition = x;
    a.create_transition(init, b)->condition = !x;
    a.create_transition(init, c);
    a.create_transition(b, c);
    a.create_transition(b, init);
    a.create_transition(d, init);
    edge_index e = index_of(a);
    ASSERT_EQ(e.size(), 4u);
    // Numbers: init 1, b 2 (first met), c 3; d is never reached.
    struct
    {
      size_t entry;
      std::vector<int> destinations;
    } expected[] = {
      {0, {1, 1, 2}},
      {1, {2, 0}},
      {2, {}},
      {3, {}},
    };
    for (auto& ex: expected)
      {
        std::vector<int> got;
        for (const XYZ::edge_tgba& edge: e[ex.entry])
          got.push_back(edge.destination);
        EXPECT_EQ(got, ex.destinations) << ex.entry;
      }
    // Two transitions to one destination stay two edges.
    EXPECT_EQ(e[0][0].condition, x);
    EXPECT_EQ(e[0][1].condition, !x);
    EXPECT_EQ(e[0][2].condition, bddtrue);
  }
}
