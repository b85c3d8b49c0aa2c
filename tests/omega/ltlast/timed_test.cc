// Timed operators, the clock registry and clock atoms.  The registry is
// process-wide and only grows, so these cases reason relative to its state
// when they start.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "omega/ltlast/allnodes.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "tests/support/formula_helpers.hh"

using namespace omega::ltl;
using tmc_test::ap;
using tmc_test::refs;

namespace
{
  // Tests timed binary operators: how their constraint text is stored and read into a clock name
  // and a bound, how their nodes are shared, and how the process-wide clock registry numbers
  // clocks. generateClock gives a node a clock number on its first call and records the name,
  // local index and bound in tbinop's vectors. cc and reset then build clock-constraint and
  // clock-reset atoms over that number. clocks_named counts the registry entries with a name, so
  // that expected local indices can be worked out from whatever earlier cases left behind.
  int clocks_named(const std::string& name)
  {
    int n = 0;
    for (const std::string& c: tbinop::clock_names)
      n += c == name;
    return n;
  }

  class Timed : public tmc_test::leak_checked
  {
  protected:
    // The base SetUp runs first and its TearDown last, so a_ and b_ are made and released inside
    // the base fixture's bracket.
    void SetUp() override
    {
      leak_checked::SetUp();
      a_ = ap("a");
      b_ = ap("b");
    }
    void TearDown() override
    {
      a_->destroy();
      b_->destroy();
      leak_checked::TearDown();
    }
    tbinop* timed(tbinop::type t, const std::string& text)
    {
      // Each call hands the node one fresh reference to a_ and one to b_.
      return tbinop::instance(t, text, a_->clone(), b_->clone());
    }
    formula* a_;
    formula* b_;
  };
}

TEST_F(Timed, ConstraintTextIsNormalisedAndRead)
{
  struct
  {
    const char* text;
    const char* stored;
    const char* clock;
    int bound;
  } cases[] = {
    {"<=5", "x<=5", "x", 5},
    {"x<=5", "x<=5", "x", 5},
    {">12", "x>12", "x", 12},
    {"y2>10", "y2>10", "y2", 10},
    {"z<-3", "z<-3", "z", -3},
    {"x>= 7", "x>= 7", "x", 7}, // read like atoi: blanks, a sign
    {"x<=5a", "x<=5a", "x", 5}, // ... and digits up to the first other
    {"x<=", "x<=", "x", 0},     // no digit at all
    {"=4", "=4", "x", 4},       // '=' alone does not call for "x"
    {"", "x", "x", 0},
    {"x<=99999999999", "x<=99999999999", "x", INT_MAX},
    {"x>=-99999999999", "x>=-99999999999", "x", INT_MIN},
  };
  for (const auto& c: cases)
    {
      // A text that has no clock name and starts with a comparison, or is empty, gets "x" put in
      // front; "=4" is stored as written but still reads clock x. The bound is read like atoi and
      // clamped, so digits past the int range give INT_MAX or INT_MIN.
      tbinop* t = timed(tbinop::TU_LEQ, c.text);
      EXPECT_EQ(c.stored, t->tstr_const()) << c.text;
      EXPECT_EQ(c.clock, t->clock_name()) << c.text;
      EXPECT_EQ(c.bound, t->tconst()) << c.text;
      EXPECT_EQ(std::to_string(c.bound), t->strtconst()) << c.text;
      t->destroy();
    }
}

TEST_F(Timed, NodesAreKeyedByTypeTextAndOperands)
{
  tbinop* t1 = timed(tbinop::TU_LEQ, "<=5");
  tbinop* t2 = timed(tbinop::TU_LEQ, "x<=5");
  // "<=5" is normalised to "x<=5" before lookup, so both texts find one node.
  EXPECT_EQ(t1, t2);
  EXPECT_EQ(2u, refs(t1));
  EXPECT_EQ(2u, refs(a_)); // the second call released what it was given

  tbinop* other_type = timed(tbinop::TR_LEQ, "x<=5");
  tbinop* other_bound = timed(tbinop::TU_LEQ, "x<=7");
  // Swapped operands give a different node, because the timed operator keeps operand order.
  tbinop* swapped
    = tbinop::instance(tbinop::TU_LEQ, "x<=5", b_->clone(), a_->clone());
  EXPECT_NE(t1, other_type);
  EXPECT_NE(t1, other_bound);
  EXPECT_NE(t1, swapped);
  EXPECT_EQ(a_, swapped->second());
  // t1 and t2 are one node, so four distinct nodes remain.
  EXPECT_EQ(4u, tbinop::instance_count());

  // The dump shows the bound only, not the clock name.
  EXPECT_EQ("tbinop(TU_LEQ, 5, AP(a), AP(b))", t1->dump());
  std::ostringstream os;
  tbinop::dump_instances(os);
  std::ostringstream want;
  want << static_cast<const void*>(t1) << " = 2 * " << t1->dump() << "\n";
  // Only t1's line is searched for, since the order of the listing is not fixed.
  EXPECT_NE(std::string::npos, os.str().find(want.str()));

  for (tbinop* t: {t1, t2, other_type, other_bound, swapped})
    t->destroy();
  EXPECT_EQ(0u, tbinop::instance_count());
}

TEST_F(Timed, TypeNamesComparisonsAndClockKinds)
{
  const char* names[16]
    = {"TU_LEQ",  "TU_GEQ",  "TU_LT",   "TU_GT",   "TR_LEQ", "TR_GEQ",
       "TR_LT",   "TR_GT",   "TSU_LEQ", "TSU_GEQ", "TSU_LT", "TSU_GT",
       "TSR_LEQ", "TSR_GEQ", "TSR_LT",  "TSR_GT"};
  const char* cmp[4] = {"<=", ">=", "<", ">"};
  // until family with an upper bound 0, release family 1, until with a
  // lower bound 2, release with a lower bound 3.
  const int kinds[16] = {0, 2, 0, 2, 1, 3, 1, 3, 0, 2, 0, 2, 1, 3, 1, 3};
  for (int i = 0; i < 16; ++i)
    {
      tbinop::type t = static_cast<tbinop::type>(i);
      // The i%4-th comparison matches the type's name; for example, i = 5 gives TR_GEQ with
      // "kind>=3".
      tbinop* n = timed(t, std::string("kind") + cmp[i % 4] + "3");
      EXPECT_STREQ(names[i], n->op_name());
      // Each node is new, so it gets a fresh clock whose kind follows from the type alone and
      // whose bound is 3.
      int c = n->generateClock();
      EXPECT_EQ(kinds[i], tbinop::typeOfClock(c)) << names[i];
      EXPECT_EQ(3, tbinop::clock_const[c]);

      // The clock-constraint atom of a node uses its type's comparison.
      formula* cc = n->cc();
      auto* a = static_cast<atomic_clock_constraint*>(cc);
      EXPECT_EQ(c, a->clock());
      EXPECT_EQ(3, a->clockvalue());
      // str_for_cc joins the clock label, the comparison and the bound.
      EXPECT_EQ(detail::clock_label(c) + cmp[i % 4] + "3", a->str_for_cc());
      cc->destroy();
      n->destroy();
    }
}

TEST_F(Timed, ClocksAreNumberedOnFirstRequestOnly)
{
  const std::string x = "regx", y = "regy";
  // The starting size and name counts are read first because earlier cases leave clocks in the
  // registry.
  int start = tbinop::numOfClocks();
  int xs = clocks_named(x), ys = clocks_named(y);

  tbinop* t1 = timed(tbinop::TU_LEQ, x + "<=1");
  tbinop* t2 = timed(tbinop::TR_GT, y + ">2");
  tbinop* t3 = timed(tbinop::TSU_LT, x + "<3");
  EXPECT_EQ(start, tbinop::numOfClocks()); // making nodes numbers nothing

  // Numbers follow the order of the requests, not of the nodes.
  EXPECT_EQ(start, t3->generateClock());
  EXPECT_EQ(start + 1, t1->generateClock());
  EXPECT_EQ(start + 2, t2->generateClock());
  EXPECT_EQ(start + 3, tbinop::numOfClocks());
  EXPECT_EQ(start + 3, tbinop::clock_max_count);
  // t3 asked first, so it takes x's next local index xs and t1 takes xs+1, while y's clock takes
  // ys.
  EXPECT_EQ(xs, tbinop::clock_local[start]);
  EXPECT_EQ(xs + 1, tbinop::clock_local[start + 1]);
  EXPECT_EQ(ys, tbinop::clock_local[start + 2]);
  EXPECT_EQ(y, tbinop::clock_names[start + 2]);
  // A clock's label is its name followed by its local index.
  EXPECT_EQ(x + std::to_string(xs + 1), detail::clock_label(start + 1));

  // Later calls return the number already given and add nothing to the registry.
  EXPECT_EQ(start + 1, t1->generateClock());
  EXPECT_EQ(start, t3->generateClock());
  EXPECT_EQ(start + 3, tbinop::numOfClocks());

  // A node made again after deletion gets a new clock; the registry keeps
  // the old entry.
  t1->destroy();
  t1 = timed(tbinop::TU_LEQ, x + "<=1");
  EXPECT_EQ(start + 3, t1->generateClock());
  EXPECT_EQ(start + 4, tbinop::numOfClocks());
  // The freed node's entry at start+1 still names x.
  EXPECT_EQ(x, tbinop::clock_names[start + 1]);

  for (tbinop* t: {t1, t2, t3})
    t->destroy();
}

TEST_F(Timed, ClockConstraintAtoms)
{
  tbinop* t = timed(tbinop::TU_LEQ, "cca<=5");
  int c = t->generateClock();
  std::string label = detail::clock_label(c);
  // Instance listings print the raw clock number rather than the label.
  std::string key = std::to_string(c);

  struct
  {
    const char* cmp;
    int bound;
    int op;
    const char* neg;
  } cases[] = {
    {">=", 5, 0, "<"}, {"<=", 5, 1, ">"},  {">", 5, 2, "<="},
    {"<", 5, 3, ">="}, {"==", 5, 4, "!="}, {"<=", -3, 1, ">"},
  };
  // str_for_negcc prints the complementary comparison with the same bound, so "==" becomes "!="
  // and "<=" with -3 becomes ">-3".
  for (const auto& e: cases)
    {
      atomic_clock_constraint* a
        = atomic_clock_constraint::instance(c, e.cmp, e.bound);
      std::string b = std::to_string(e.bound);
      EXPECT_EQ(c, a->clock());
      EXPECT_EQ(e.op, a->op()) << e.cmp;
      EXPECT_EQ(e.bound, a->clockvalue());
      EXPECT_EQ(label + e.cmp + b, a->str_for_cc());
      EXPECT_EQ(label + e.neg + b, a->str_for_negcc());
      EXPECT_EQ("CC(" + label + e.cmp + b + ")", a->dump());

      std::ostringstream os;
      atomic_clock_constraint::dump_instances(os);
      std::ostringstream want;
      want << static_cast<const void*>(a) << " = 1 * atomic_clock_constraint("
           << key << e.cmp << b << ")\n";
      EXPECT_EQ(want.str(), os.str());
      a->destroy();
      // Each atom made in this loop is the only one alive, so releasing it empties the table.
      EXPECT_EQ(0u, atomic_clock_constraint::instance_count());
    }

  // Equal arguments share a node; other bounds do not.
  atomic_clock_constraint* a1 = atomic_clock_constraint::instance(c, "<", 5);
  atomic_clock_constraint* a2 = atomic_clock_constraint::instance(c, "<", 5);
  atomic_clock_constraint* a3 = atomic_clock_constraint::instance(c, "<", 7);
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(2u, refs(a1));
  EXPECT_NE(a1, a3);
  EXPECT_EQ(2u, atomic_clock_constraint::instance_count());
  for (formula* f: {static_cast<formula*>(a1), static_cast<formula*>(a2),
                    static_cast<formula*>(a3)})
    f->destroy();
  t->destroy();
}

TEST_F(Timed, ClockResetAtoms)
{
  tbinop* t = timed(tbinop::TR_LT, "rst<9");
  int c = t->generateClock();
  std::string label = detail::clock_label(c);

  // reset builds the same atom that clock_reset::instance makes for the node's clock number, so r1
  // and r2 are one node.
  formula* r1 = t->reset();
  clock_reset* r2 = clock_reset::instance(c);
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(2u, refs(r2));
  EXPECT_EQ(c, r2->num());
  EXPECT_EQ(label, r2->name());
  EXPECT_EQ("Reset(" + label + ")", r2->dump());

  std::ostringstream os;
  clock_reset::dump_instances(os);
  std::ostringstream want;
  // The listing shows the raw number, while name() and dump use the label.
  want << static_cast<const void*>(r2) << " = 2 * reset(" << c << ")\n";
  EXPECT_EQ(want.str(), os.str());

  r1->destroy();
  r2->destroy();
  EXPECT_EQ(0u, clock_reset::instance_count());
  t->destroy();
}

TEST_F(Timed, TimedNextWrapsATimedOperator)
{
  tbinop* t = timed(tbinop::TU_LEQ, "x<=5");
  // timed_next takes over the reference it is handed and shares equal nodes, as the other kinds
  // do.
  timed_next* n1 = timed_next::instance(t->clone());
  timed_next* n2 = timed_next::instance(t->clone());
  EXPECT_EQ(n1, n2);
  EXPECT_EQ(2u, refs(n1));
  EXPECT_EQ(2u, refs(t)); // ours and the node's
  EXPECT_EQ(t, n1->child());
  EXPECT_EQ("timed_next(tbinop(TU_LEQ, 5, AP(a), AP(b)))", n1->dump());
  n1->destroy();
  n2->destroy();
  EXPECT_EQ(1u, refs(t));
  t->destroy();
}
