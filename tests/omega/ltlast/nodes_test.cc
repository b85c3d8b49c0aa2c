// Shared formula nodes: unique tables, reference counts, serials and the
// normalisation done by the untimed node kinds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "tests/support/formula_helpers.hh"

using namespace omega::ltl;
using tmc_test::ap;
using tmc_test::refs;

namespace
{
  // Exercises the shared formula nodes: an instance call either returns the existing node for
  // equal arguments or makes a new one with the next serial. In both cases it takes over the
  // operand references it was handed. The cases check reference counts through refs, per-kind
  // instance counts, dump texts, the operand normalisation done by binop and multop, and that
  // destroying a root frees only the subtrees that no other holder keeps. Every case runs under
  // the leak_checked fixture.
  class Nodes : public tmc_test::leak_checked
  {
  };
}

TEST_F(Nodes, SerialsFollowCreationAndAreNeverReused)
{
  formula* a = ap("a");
  formula* b = ap("b");
  formula* n = unop::instance(unop::Not, a->clone());
  // Serials come from formula::max_count in creation order, so consecutive new nodes differ by one
  // and the newest equals max_count.
  EXPECT_EQ(a->hash() + 1, b->hash());
  EXPECT_EQ(b->hash() + 1, n->hash());
  EXPECT_EQ(formula::max_count, n->hash());
  // formula_ptr_hash gives a node's serial.
  EXPECT_EQ(formula_ptr_hash()(n), n->hash());

  std::size_t old_serial = n->hash();
  n->destroy();
  n = unop::instance(unop::Not, a->clone());
  // A node made again after its last release is a new node with a larger serial, never the old
  // number.
  EXPECT_GT(n->hash(), old_serial);

  // The ordering agrees with creation order: a before b before the newer Not node, and no node
  // before itself.
  formula_ptr_less_than lt;
  EXPECT_TRUE(lt(a, b));
  EXPECT_FALSE(lt(b, a));
  EXPECT_FALSE(lt(a, a));
  EXPECT_TRUE(lt(b, n));
  n->destroy();
  b->destroy();
  a->destroy();
}

TEST_F(Nodes, InstanceSharesAndCountsReferences)
{
  unsigned aps = atomic_prop::instance_count();
  formula* a1 = ap("a");
  formula* a2 = ap("a");
  // Requiring the same name twice yields one node holding two references, and only one proposition
  // is added to the table.
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(2u, refs(a1));
  EXPECT_EQ(aps + 1, atomic_prop::instance_count());

  // instance takes over the operand reference it was given; an existing
  // node releases it again.
  formula* g1 = unop::instance(unop::G, a1);
  // g2 finds g1, so instance releases the reference to a that it was handed; a is left with one
  // reference, held by the G node.
  formula* g2 = unop::instance(unop::G, a2);
  EXPECT_EQ(g1, g2);
  EXPECT_EQ(2u, refs(g1));
  EXPECT_EQ(1u, refs(a1));

  // clone only adds a reference to the same node.
  formula* c = g1->clone();
  EXPECT_EQ(g1, c);
  EXPECT_EQ(3u, refs(g1));
  c->destroy();
  g2->destroy();
  // A node leaves its table only with its last reference, and that release also drops the G node's
  // hold on the proposition.
  EXPECT_EQ(1u, unop::instance_count());
  g1->destroy();
  EXPECT_EQ(0u, unop::instance_count());
  EXPECT_EQ(aps, atomic_prop::instance_count());
}

TEST_F(Nodes, ConstantsAreProcessWideAndUncounted)
{
  constant* t = constant::true_instance();
  constant* f = constant::false_instance();
  EXPECT_EQ(t, constant::true_instance());
  EXPECT_EQ(f, constant::false_instance());
  // destroy never takes a constant away, so it stays usable after any number of releases, and
  // clone returns the constant itself.
  for (int i = 0; i < 5; ++i)
    t->destroy();
  EXPECT_EQ(t, t->clone());
  EXPECT_EQ(constant::True, t->val());
  EXPECT_EQ(constant::False, f->val());
  EXPECT_STREQ("1", t->val_name());
  EXPECT_STREQ("0", f->val_name());
  EXPECT_EQ("constant(1)", t->dump());
  EXPECT_EQ("constant(0)", f->dump());
}

TEST_F(Nodes, ReleasingARootKeepsSharedSubtrees)
{
  formula* a = ap("a");
  formula* b = ap("b");
  // a and b are handed over, so from here shared alone holds them.
  formula* shared = binop::instance(binop::U, a, b); // a U b
  formula* root
    = multop::instance(multop::And, unop::instance(unop::X, shared->clone()),
                       unop::instance(unop::Not, ap("c")));
  // shared is held by this test and by the X node.
  EXPECT_EQ(2u, refs(shared));
  EXPECT_EQ(3u, atomic_prop::instance_count());
  // Releasing root frees the And, the X, the Not and c, but only drops the X node's reference to
  // shared, which keeps a and b alive.
  root->destroy();
  EXPECT_EQ(0u, multop::instance_count());
  EXPECT_EQ(0u, unop::instance_count());
  EXPECT_EQ(2u, atomic_prop::instance_count()); // c is gone
  EXPECT_EQ(1u, refs(shared));
  shared->destroy();
  EXPECT_EQ(0u, atomic_prop::instance_count());
}

TEST_F(Nodes, DumpTexts)
{
  formula* a = ap("a");
  formula* b = ap("b");
  // Each case owns one reference to its formula and releases it after comparing.
  struct
  {
    formula* f;
    const char* dump;
  } cases[] = {
    {a->clone(), "AP(a)"},
    {unop::instance(unop::Not, unop::instance(unop::Not, a->clone())),
     "unop(Not, unop(Not, AP(a)))"},
    {unop::instance(unop::Finish, a->clone()), "unop(Finish, AP(a))"},
    {binop::instance(binop::M, b->clone(), a->clone()),
     "binop(M, AP(b), AP(a))"},
    {multop::instance(multop::And, b->clone(), a->clone()),
     "multop(And, AP(a), AP(b))"},
    {unop::instance(unop::X, constant::true_instance()),
     "unop(X, constant(1))"},
  };
  for (auto& c: cases)
    {
      // The double Not is not simplified; the And dumps a before b although b was given first,
      // while binop keeps M's operands as written.
      EXPECT_EQ(c.dump, c.f->dump());
      c.f->destroy();
    }
  a->destroy();
  b->destroy();
}

TEST_F(Nodes, BinopOrdersOnlySymmetricOperators)
{
  formula* a = ap("a");
  formula* b = ap("b");
  // Xor and Equiv are symmetric, so swapped operands give the same node.
  for (binop::type t: {binop::Xor, binop::Equiv})
    {
      formula* x = binop::instance(t, a->clone(), b->clone());
      formula* y = binop::instance(t, b->clone(), a->clone());
      EXPECT_EQ(x, y) << binop::instance_count();
      x->destroy();
      y->destroy();
    }
  // The other operators keep their operand order, so swapping gives a different node whose first()
  // is the operand written first.
  for (binop::type t: {binop::Implies, binop::U, binop::R, binop::W, binop::M})
    {
      binop* x = binop::instance(t, a->clone(), b->clone());
      binop* y = binop::instance(t, b->clone(), a->clone());
      EXPECT_NE(x, y);
      EXPECT_EQ(a, x->first());
      EXPECT_EQ(b, y->first());
      x->destroy();
      y->destroy();
    }
  // Equal operands are fine: two references to one formula.
  formula* aa = binop::instance(binop::U, a->clone(), a->clone());
  // The U node holds two references to a, and this test holds the third.
  EXPECT_EQ(3u, refs(a));
  aa->destroy();
  EXPECT_EQ(1u, refs(a));
  a->destroy();
  b->destroy();
}

TEST_F(Nodes, MultopNormalisesItsOperands)
{
  formula* a = ap("a");
  formula* b = ap("b");
  formula* c = ap("c");

  // Operand order does not matter; operands are stored oldest first.
  formula* ab = multop::instance(multop::And, a->clone(), b->clone());
  formula* ba = multop::instance(multop::And, b->clone(), a->clone());
  EXPECT_EQ(ab, ba);
  ASSERT_EQ(2u, static_cast<multop*>(ab)->size());
  EXPECT_EQ(a, static_cast<multop*>(ab)->nth(0));
  EXPECT_EQ(b, static_cast<multop*>(ab)->nth(1));
  ab->destroy();
  ba->destroy();

  // Nested nodes of the same operator are flattened, and the inner node
  // is released.
  formula* bc = multop::instance(multop::Or, c->clone(), b->clone());
  formula* abc = multop::instance(multop::Or, bc, a->clone());
  EXPECT_EQ("multop(Or, AP(a), AP(b), AP(c))", abc->dump());
  EXPECT_EQ(1u, multop::instance_count()); // the inner Or is gone

  // ... but not those of the other operator.
  formula* bc2 = multop::instance(multop::Or, b->clone(), c->clone());
  formula* a_and_bc = multop::instance(multop::And, a->clone(), bc2);
  EXPECT_EQ("multop(And, AP(a), multop(Or, AP(b), AP(c)))", a_and_bc->dump());
  a_and_bc->destroy();

  // Flattening a shared node keeps it alive for its other holder.
  formula* abcd = multop::instance(multop::Or, abc->clone(), ap("d"));
  // abc's three operands plus d make four; abcd refers to a, b and c directly rather than to abc,
  // so refs(abc) stays at this test's one.
  EXPECT_EQ(4u, static_cast<multop*>(abcd)->size());
  EXPECT_EQ(1u, refs(abc));
  abcd->destroy();
  EXPECT_EQ(2u, refs(a)); // ours and abc's
  abc->destroy();

  // Duplicates collapse; a single operand is returned itself.
  formula* aa = multop::instance(multop::And, a->clone(), a->clone());
  EXPECT_EQ(a, aa);
  // The duplicate reference is released, and the reference that remains is returned as aa, so a
  // counts ours plus aa.
  EXPECT_EQ(2u, refs(a));
  aa->destroy();

  // Both inner Ors are the same node {a, b}; flattening them gives a, b, a, b, which collapses to
  // two operands.
  formula* dup = multop::instance(
    multop::Or, multop::instance(multop::Or, a->clone(), b->clone()),
    multop::instance(multop::Or, b->clone(), a->clone()));
  EXPECT_EQ("multop(Or, AP(a), AP(b))", dup->dump());
  dup->destroy();

  // Constants stay operands.
  formula* ta
    = multop::instance(multop::And, constant::true_instance(), a->clone());
  // The true constant is not dropped from the And, so two operands remain.
  EXPECT_EQ(2u, static_cast<multop*>(ta)->size());
  ta->destroy();

  a->destroy();
  b->destroy();
  c->destroy();
}

TEST_F(Nodes, MultopOfFewOperands)
{
  // An empty Or gives false and an empty And gives true, the unit of each operator.
  EXPECT_EQ(constant::false_instance(),
            multop::instance(multop::Or, new multop::vec));
  EXPECT_EQ(constant::true_instance(),
            multop::instance(multop::And, new multop::vec));
  formula* a = ap("a");
  // With a single operand, instance returns that operand itself, carrying the reference it was
  // given.
  formula* one = multop::instance(multop::And, new multop::vec(1, a->clone()));
  EXPECT_EQ(a, one);
  EXPECT_EQ(2u, refs(a));
  one->destroy();
  a->destroy();
}

TEST_F(Nodes, ReleasingAConjunctionReleasesEachOperandOnce)
{
  formula* a = ap("a");
  formula* b = ap("b");
  formula* c = ap("c");
  multop::vec* v = new multop::vec{c->clone(), a->clone(), b->clone()};
  formula* m = multop::instance(multop::And, v);
  EXPECT_EQ(2u, refs(a));
  EXPECT_EQ(2u, refs(b));
  EXPECT_EQ(2u, refs(c));
  unsigned before = multop::instance_count();
  m->destroy();
  // Destroying m removes only m from the table and drops exactly one reference from each operand.
  EXPECT_EQ(before - 1, multop::instance_count());
  EXPECT_EQ(1u, refs(a));
  EXPECT_EQ(1u, refs(b));
  EXPECT_EQ(1u, refs(c));
  a->destroy();
  b->destroy();
  c->destroy();
}

TEST_F(Nodes, InstanceListings)
{
  // A kind with no live nodes lists nothing.
  std::ostringstream empty;
  timed_next::dump_instances(empty);
  EXPECT_EQ("", empty.str());
  EXPECT_EQ(0u, timed_next::instance_count());

  formula* a = ap("a");
  formula* n = unop::instance(unop::Not, a->clone());
  formula* n2 = n->clone();

  std::ostringstream os;
  unop::dump_instances(os);
  std::ostringstream want;
  // Each listing line holds the node's address, its reference count, " * " and its dump; n and n2
  // are one node with two references.
  want << static_cast<const void*>(n) << " = 2 * unop(Not, AP(a))\n";
  EXPECT_EQ(want.str(), os.str());

  std::ostringstream aps;
  atomic_prop::dump_instances(aps);
  std::ostringstream want_ap;
  // A proposition is listed by its name and environment, and its two references are ours and the
  // Not node's.
  want_ap << static_cast<const void*>(a)
          << " = 2 * atomic_prop(a, default environment)\n";
  EXPECT_EQ(want_ap.str(), aps.str());

  n->destroy();
  n2->destroy();
  a->destroy();
}

// Releasing must not recurse once per level: the parser may build
// formulas of any depth.
TEST_F(Nodes, DeepFormulasAreReleasedWithoutDeepRecursion)
{
  // Each step wraps f in one new node that takes over f, and X nodes are made at i = 0, 3, 6 and
  // so on, giving exactly 100000 of the 300000 levels.
  const int depth = 300000;
  formula* f = ap("a");
  for (int i = 0; i < depth; ++i)
    f = i % 3 == 0 ? static_cast<formula*>(unop::instance(unop::X, f))
        : i % 3 == 1
          ? static_cast<formula*>(binop::instance(binop::U, f, ap("b")))
          : multop::instance(multop::Or, ap("c"), f);
  EXPECT_EQ(depth / 3, static_cast<int>(unop::instance_count()));
  f->destroy();
}
