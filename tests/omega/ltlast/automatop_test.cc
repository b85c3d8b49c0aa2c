// Automaton operators, their automata and formula templates.
#include <gtest/gtest.h>

#include <stdexcept>

#include <boost/weak_ptr.hpp>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlast/formula_tree.hh"
#include "tests/support/formula_helpers.hh"

using namespace omega::ltl;
using tmc_test::ap;
using tmc_test::refs;
namespace ft = omega::ltl::formula_tree;

namespace
{
  // A template leaf standing for operand i. The new node is owned by the returned node_ptr.
  ft::node_ptr leaf(int i)
  {
    auto* n = new ft::node_atomic;
    n->i = i;
    return ft::node_ptr(n);
  }

  // A template node applying op to two subtemplates.
  ft::node_ptr bin(binop::type op, ft::node_ptr l, ft::node_ptr r)
  {
    auto* n = new ft::node_binop;
    n->op = op;
    n->lhs = l;
    n->rhs = r;
    return ft::node_ptr(n);
  }

  // Transitions 0 -> 1 on operand 0 and 1 -> 2 on operand 0 U operand 1, so the automaton's arity
  // is 2.
  nfa::ptr small_nfa(const char* name)
  {
    nfa::ptr a(new nfa);
    a->set_name(name);
    a->add_transition(0, 1, leaf(0));
    a->add_transition(1, 2, bin(binop::U, leaf(0), leaf(1)));
    return a;
  }

  class Automatop : public tmc_test::leak_checked
  {
  };
}

// The same automaton, the same operand order and the same negation flag yield one shared node. The
// node's reference count counts each instance call.
TEST_F(Automatop, InstanceSharesNodesPerAutomatonFlagAndOperands)
{
  formula* a = ap("a");
  formula* b = ap("b");
  nfa::ptr n = small_nfa("seq");

  automatop* x
    = automatop::instance(n, new automatop::vec{b->clone(), a->clone()}, false);
  automatop* y
    = automatop::instance(n, new automatop::vec{b->clone(), a->clone()}, false);
  EXPECT_EQ(x, y);
  EXPECT_EQ(2u, refs(x));
  EXPECT_EQ(2u, refs(a));  // the second vector was released
  EXPECT_EQ(b, x->nth(0)); // operands keep their order
  EXPECT_EQ(2u, x->size());
  EXPECT_EQ(n, x->get_nfa());
  EXPECT_EQ("seq(AP(b), AP(a))", x->dump());

  // The negation flag is part of the node's identity.
  automatop* neg
    = automatop::instance(n, new automatop::vec{b->clone(), a->clone()}, true);
  EXPECT_NE(x, neg);
  EXPECT_TRUE(neg->is_negated());
  EXPECT_EQ("!seq(AP(b), AP(a))", neg->dump());

  // A second automaton with the same name is a different key, giving the third distinct node.
  automatop* other = automatop::instance(
    small_nfa("seq"), new automatop::vec{b->clone(), a->clone()}, false);
  EXPECT_NE(x, other);
  EXPECT_EQ(3u, automatop::instance_count());

  // Each reference taken above is dropped once; y is x's second reference.
  for (formula* f:
       {static_cast<formula*>(x), static_cast<formula*>(y),
        static_cast<formula*>(neg), static_cast<formula*>(other), a, b})
    f->destroy();
}

TEST_F(Automatop, NodeKeepsItsAutomatonAlive)
{
  formula* a = ap("a");
  nfa::ptr n = small_nfa("keep");
  // The weak pointer shows when the automaton is finally freed.
  boost::weak_ptr<nfa> watch = n;
  automatop* x = automatop::instance(n, new automatop::vec{a->clone()}, false);
  // After the local pointer is reset, only the node x keeps the automaton alive.
  n.reset();
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ("keep", x->get_nfa()->get_name());
  x->destroy();
  // Destroying the node's last reference also releases the automaton.
  EXPECT_TRUE(watch.expired());
  a->destroy();
}

TEST_F(Automatop, AutomatonStructure)
{
  nfa::ptr n(new nfa);
  // Arity is the highest operand index used plus one: leaf(4) gives 5, even with no leaves 1 to 3.
  EXPECT_EQ(0u, n->arity());
  n->add_transition(0, 1, leaf(0));
  n->add_transition(1, 2, bin(binop::U, leaf(0), leaf(4)));
  EXPECT_EQ(5u, n->arity());

  const nfa::state* init = n->get_init_state();
  EXPECT_EQ(0, n->format_state(init));
  ASSERT_NE(n->begin(init), n->end(init));
  const nfa::state* s1 = (*n->begin(init))->dst;
  EXPECT_EQ(1, n->format_state(s1));

  // While no state is final, the automaton counts as a loop. Marking state 1 final ends that.
  EXPECT_TRUE(n->is_loop());
  EXPECT_FALSE(n->is_final(s1));
  n->set_final(1);
  EXPECT_FALSE(n->is_loop());
  EXPECT_TRUE(n->is_final(s1));

  n->set_init_state(2);
  EXPECT_EQ(2, n->format_state(n->get_init_state()));
}

TEST_F(Automatop, TemplateArity)
{
  auto* nn = new ft::node_nfa;
  ft::node_ptr empty_nfa(nn);
  nn->automaton = small_nfa("n");
  struct
  {
    ft::node_ptr t;
    // A constant leaf needs no operand. A node_nfa without children needs none either, even though
    // its automaton has arity 2.
    unsigned arity;
  } cases[] = {
    {leaf(2), 3},         {leaf(ft::True), 0},
    {leaf(ft::False), 0}, {bin(binop::U, leaf(0), leaf(4)), 5},
    {empty_nfa, 0},
  };
  for (const auto& c: cases)
    EXPECT_EQ(c.arity, ft::arity(c.t));
}

TEST_F(Automatop, InstantiatedTemplatesAreOrdinaryNodes)
{
  formula* a = ap("a");
  formula* b = ap("b");
  std::vector<formula*> ops{a, b};

  // instanciate replaces leaf i by ops[i]. The result is the same shared node that a direct
  // binop::instance builds, hence two references.
  formula* u = ft::instanciate(bin(binop::U, leaf(0), leaf(1)), ops);
  formula* direct = binop::instance(binop::U, a->clone(), b->clone());
  EXPECT_EQ(direct, u);
  EXPECT_EQ(2u, refs(u));
  // a has its own reference plus one taken for the shared U node.
  EXPECT_EQ(2u, refs(a));

  EXPECT_EQ(constant::true_instance(), ft::instanciate(leaf(ft::True), ops));
  EXPECT_EQ(constant::false_instance(), ft::instanciate(leaf(ft::False), ops));

  auto* nn = new ft::node_nfa;
  ft::node_ptr tn(nn);
  nn->automaton = small_nfa("t");
  // The children map the automaton's arguments: its first argument is operand 1 (b) and its second
  // is operand 0 (a).
  nn->children = {leaf(1), leaf(0)};
  formula* ao = ft::instanciate(tn, ops);
  EXPECT_EQ("t(AP(b), AP(a))", ao->dump());
  EXPECT_FALSE(static_cast<automatop*>(ao)->is_negated());

  u->destroy();
  direct->destroy();
  ao->destroy();
  a->destroy();
  b->destroy();
}

TEST_F(Automatop, OutOfRangeTemplateThrowsAndKeepsNothing)
{
  formula* a = ap("a");
  std::vector<formula*> ops{a};
  auto* nn = new ft::node_nfa;
  ft::node_ptr tn(nn);
  nn->automaton = small_nfa("t");
  // With a single operand, leaf(3) is out of range.
  nn->children = {leaf(0), leaf(3)};
  ft::node_ptr cases[] = {
    leaf(1),
    bin(binop::U, leaf(5), leaf(0)), // the right side is built first
    tn,
  };
  // Each template must throw out_of_range and leave a's reference count at 1. In the U case, the
  // clone taken for leaf(0) has to be released again.
  for (const auto& t: cases)
    {
      EXPECT_THROW(ft::instanciate(t, ops), std::out_of_range);
      EXPECT_EQ(1u, refs(a));
    }
  a->destroy();
}
