// The cloning and postfix visitors and the queries built on them.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlvisit/apcollect.hh"
#include "omega/ltlvisit/atomtype.hh"
#include "omega/ltlvisit/clockcollect.hh"
#include "omega/ltlvisit/clone.hh"
#include "omega/ltlvisit/destroy.hh"
#include "omega/ltlvisit/length.hh"
#include "omega/ltlvisit/postfix.hh"
#include "tests/support/formula_helpers.hh"

using namespace omega::ltl;
using tmc_test::ap;
using tmc_test::refs;

namespace
{
  class Visitors : public tmc_test::leak_checked
  {
  };

  // Builds an untimed until through binop::instance; callers pass fresh references, such as
  // clones.
  formula* U(formula* f, formula* g)
  {
    return binop::instance(binop::U, f, g);
  }

  // Two-operand And through multop::instance, which may merge equal operands: And of b and b dumps
  // as AP(b).
  formula* And(formula* f, formula* g)
  {
    return multop::instance(multop::And, f, g);
  }

  // Unary G through unop::instance, given a fresh reference.
  formula* G(formula* f)
  {
    return unop::instance(unop::G, f);
  }

  // Replaces the proposition a by b, everywhere.
  class a_to_b : public clone_visitor
  {
  public:
    using clone_visitor::visit;

    void visit(atomic_prop* p) override
    {
      // Every a becomes a new reference to b; other atoms are cloned, which adds a reference to
      // the same node.
      result_ = p->name() == "a" ? ap("b") : p->clone();
    }

    // Each operand is transformed by a new a_to_b, so the substitution reaches every depth before
    // the parent is rebuilt from the results.
    formula* recurse(formula* f) override
    {
      a_to_b v;
      f->accept(v);
      return v.result();
    }
  };

  // Records the order in which operands are transformed.
  class order_recorder : public clone_visitor
  {
  public:
    // Dump of each operand, each followed by ';', in the order recurse is called on them.
    std::string seen;

    formula* recurse(formula* f) override
    {
      // Records the operand before the base class transforms it.
      seen += f->dump() + ";";
      return clone_visitor::recurse(f);
    }
  };

  // Records every node a postfix walk reaches, by kind.
  class walk_recorder : public postfix_visitor
  {
  public:
    // Kind or name of each node, each followed by a space, in the order the walk reaches them.
    std::string seen;

    void doit(atomic_prop* p) override { seen += p->name() + " "; }

    void doit(constant* c) override
    {
      seen += std::string(c->val_name()) + " ";
    }

    // Keeps the dump up to its first '(', so binop(U, ...) is recorded as binop.
    void doit_default(formula* f) override
    {
      seen += f->dump().substr(0, f->dump().find('(')) + " ";
    }

    using postfix_visitor::doit;
  };
}

TEST_F(Visitors, PlainCloneGivesTheSameNodeWithOneMoreReference)
{
  formula* a = ap("a");
  formula* b = ap("b");
  // The clock is numbered with generateClock before cc() and reset() are taken from t below.
  tbinop* t = tbinop::instance(tbinop::TU_LEQ, "<=5", a->clone(), b->clone());
  t->generateClock();
  nfa::ptr n(new nfa);
  n->set_name("n");
  formula* cases[] = {
    a->clone(),
    constant::true_instance(),
    U(a->clone(), G(b->clone())),
    multop::instance(multop::Or,
                     new multop::vec{a->clone(), b->clone(), G(a->clone())}),
    t->clone(),
    timed_next::instance(t->clone()),
    t->cc(),
    t->reset(),
    automatop::instance(n, new automatop::vec{b->clone(), a->clone()}, true),
  };
  // Each case holds one reference of its own. The visitor's result adds one more, and both are
  // released at the end of the iteration.
  for (formula* f: cases)
    {
      unsigned before = refs(f);
      clone_visitor v;
      f->accept(v);
      EXPECT_EQ(f, v.result()) << f->dump();
      // The true constant is left out of the reference check.
      if (f != constant::true_instance())
        {
          EXPECT_EQ(before + 1, refs(f)) << f->dump();
        }
      v.result()->destroy();
      destroy(f);
    }
  // The free function clone also returns the same node, and a constant comes back as itself.
  formula* c = clone(a);
  EXPECT_EQ(a, c);
  EXPECT_EQ(constant::false_instance(), clone(constant::false_instance()));
  c->destroy();
  // Released last, because the cases above held clones of these nodes.
  t->destroy();
  a->destroy();
  b->destroy();
}

// The expected dumps show the rebuilt nodes. And of a and b becomes And of b and b, and instance
// merges it to AP(b); the bound <3 dumps as 3.
TEST_F(Visitors, RewritingPassesRebuildThroughInstance)
{
  formula* a = ap("a");
  formula* b = ap("b");
  formula* c = ap("c");
  struct
  {
    formula* in;
    const char* out;
  } cases[] = {
    {U(a->clone(), b->clone()), "binop(U, AP(b), AP(b))"},
    {And(a->clone(), c->clone()), "multop(And, AP(b), AP(c))"},
    {And(a->clone(), b->clone()), "AP(b)"},
    {G(tbinop::instance(tbinop::TR_GT, "<3", a->clone(), c->clone())),
     "unop(G, tbinop(TR_GT, 3, AP(b), AP(c)))"},
  };
  for (const auto& e: cases)
    {
      a_to_b v;
      e.in->accept(v);
      EXPECT_EQ(e.out, v.result()->dump());
      v.result()->destroy();
      e.in->destroy();
    }
  a->destroy();
  b->destroy();
  c->destroy();
}

TEST_F(Visitors, CloneKeepsTimedTextAndTransformsSecondOperandFirst)
{
  formula* t = tbinop::instance(tbinop::TSU_LT, "<7", ap("a"), ap("b"));
  formula* u = U(ap("c"), ap("d"));
  for (formula* f: {t, u})
    {
      order_recorder v;
      f->accept(v);
      EXPECT_EQ(f, v.result());
      // find returns 0 only when seen begins with that text, so the second operand was transformed
      // first.
      EXPECT_EQ(0u, v.seen.find(f == t ? "AP(b);" : "AP(d);")) << v.seen;
      v.result()->destroy();
    }
  // The bound <7 reads back with x in front.
  EXPECT_EQ("x<7", static_cast<tbinop*>(t)->tstr_const());
  t->destroy();
  u->destroy();
}

// The expected string follows from the structure. G a gives "a unop". The timed node gives "a b
// tbinop", then "timed_next". X 1 gives "1 unop". Last come multop and binop. Atom a appears
// twice, once for each occurrence.
TEST_F(Visitors, PostfixWalksOperandsFirstAndEveryOccurrence)
{
  formula* a = ap("a");
  formula* tb = tbinop::instance(tbinop::TU_LEQ, "x<=1", a->clone(), ap("b"));
  formula* pending = timed_next::instance(tb->clone());
  formula* next_true = unop::instance(unop::X, constant::true_instance());
  formula* f = U(G(a->clone()), And(pending, next_true));
  walk_recorder v;
  f->accept(v);
  // multop operands in stored order: the timed_next is older than X 1.
  EXPECT_EQ("a unop a b tbinop timed_next 1 unop multop binop ", v.seen);
  // f goes first; tb and a still hold the test's own references, which are released after it.
  f->destroy();
  tb->destroy();
  a->destroy();
}

TEST_F(Visitors, AtomicPropositionsAreCollected)
{
  formula* a = ap("a");
  formula* b = ap("b");
  formula* c = ap("c");
  tbinop* tb = tbinop::instance(tbinop::TU_LEQ, "apc<=1", ap("d"), ap("e"));
  tb->generateClock();
  formula* f = And(U(a->clone(), b->clone()), G(a->clone()));

  // With no set given, a new set is returned, and the unique_ptr releases it.
  std::unique_ptr<atomic_proposition_set> s(atomic_prop_collect(f));
  EXPECT_EQ((atomic_proposition_set{static_cast<atomic_prop*>(a),
                                    static_cast<atomic_prop*>(b)}),
            *s);

  atomic_proposition_set mine{static_cast<atomic_prop*>(c)};
  // Given a set, the function adds to it and returns the same set, so c stays alongside a and b.
  EXPECT_EQ(&mine, atomic_prop_collect(f, &mine));
  EXPECT_EQ(3u, mine.size());
  EXPECT_EQ(a, *mine.begin()); // oldest first

  // Clock atoms are not propositions.
  formula* atoms = And(tb->cc(), tb->reset());
  // Neither cc() nor reset() adds anything, so the result stays empty.
  std::unique_ptr<atomic_proposition_set> none(atomic_prop_collect(atoms));
  EXPECT_TRUE(none->empty());

  EXPECT_EQ(2u, refs(b)); // ours and f's: the sets hold no references
  for (formula* x: {atoms, f, static_cast<formula*>(tb), a, b, c})
    x->destroy();
}

// Length counts atoms, unary operators, and one connective between each pair of operands. For
// example, And of three atoms is 3 + 2 = 5, and G (And a b) is 1 + 3 = 4. A timed node counts like
// a binary one (3), and timed_next adds 1 (4).
TEST_F(Visitors, AtomTypeAndLength)
{
  formula* a = ap("a");
  formula* b = ap("b");
  formula* c = ap("c");
  tbinop* tb = tbinop::instance(tbinop::TU_LEQ, "x<=5", a->clone(), b->clone());
  tb->generateClock();
  formula* cc = tb->cc();
  formula* rs = tb->reset();

  struct
  {
    formula* f;
    int type;
    int length;
  } cases[] = {
    {a->clone(), 1, 1},
    {cc->clone(), 4, 1},
    {rs->clone(), 5, 1},
    {constant::true_instance(), 0, 1},
    {constant::false_instance(), 0, 1},
    {G(a->clone()), 1, 2},
    {unop::instance(unop::Not, a->clone()), 1, 2},
    {U(a->clone(), b->clone()), 1, 3},
    {multop::instance(multop::And,
                      new multop::vec{a->clone(), b->clone(), c->clone()}),
     1, 5},
    {G(And(a->clone(), b->clone())), 1, 4},
    {tb->clone(), 1, 3},
    {timed_next::instance(tb->clone()), 1, 4},
    {And(a->clone(), cc->clone()), 4, 3}, // the last atom met
    {unop::instance(unop::X, constant::true_instance()), 0, 2},
  };
  // Each case holds one fresh reference, released after both checks.
  for (const auto& e: cases)
    {
      EXPECT_EQ(e.type, atom_type(e.f)) << e.f->dump();
      EXPECT_EQ(e.length, length(e.f)) << e.f->dump();
      e.f->destroy();
    }
  for (formula* x: {cc, rs, static_cast<formula*>(tb), a, b, c})
    x->destroy();
}

// clock_int_collect gathers clock numbers from clock atoms and pending obligations. With no set
// given it returns a new one; otherwise it adds to the set it is given.
TEST_F(Visitors, ClockCollection)
{
  formula* a = ap("a");
  formula* b = ap("b");
  tbinop* numbered
    = tbinop::instance(tbinop::TU_LEQ, "ck<=5", a->clone(), b->clone());
  tbinop* fresh
    = tbinop::instance(tbinop::TR_GEQ, "ck>=2", a->clone(), b->clone());
  std::size_t c0 = numbered->generateClock();
  formula* cc = numbered->cc();

  // Nothing to collect: no clock atom, no pending obligation.  A timed
  // operator standing alone is not collected.
  formula* ab = U(a->clone(), b->clone());
  std::unique_ptr<std::set<std::size_t>> none(clock_int_collect(ab));
  EXPECT_TRUE(none->empty());
  std::set<std::size_t> kept{99};
  // numbered alone adds nothing, so kept still holds only 99.
  clock_int_collect(numbered, &kept);
  EXPECT_EQ(std::set<std::size_t>{99}, kept);

  // A pending obligation numbers its clock if needed.
  int before = tbinop::numOfClocks();
  formula* f = And(cc->clone(), G(timed_next::instance(fresh->clone())));
  std::unique_ptr<std::set<std::size_t>> s(clock_int_collect(f));
  // Collection numbered fresh's clock, which raised the count by one.
  EXPECT_EQ(before + 1, tbinop::numOfClocks());
  std::size_t c1 = fresh->generateClock();
  // generateClock now returns that same number, before, instead of numbering the clock again.
  EXPECT_EQ(static_cast<std::size_t>(before), c1);
  EXPECT_EQ((std::set<std::size_t>{c0, c1}), *s);

  // Collecting again changes nothing.
  clock_int_collect(f, s.get());
  // A second collection numbers nothing and adds no member.
  EXPECT_EQ(before + 1, tbinop::numOfClocks());
  EXPECT_EQ(2u, s->size());

  for (formula* x: {f, ab, cc, static_cast<formula*>(numbered),
                    static_cast<formula*>(fresh), a, b})
    x->destroy();
}
