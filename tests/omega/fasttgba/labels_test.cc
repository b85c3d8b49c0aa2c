// Tests of the proposition and mark dictionaries, cubes and mark sets.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/fasttgba_fixtures.hh"
#include "omega/ltlast/atomic_clock_constraint.hh"
#include "omega/ltlast/clock_reset.hh"
#include "omega/ltlast/tbinop.hh"
#include "omega/ltlast/unop.hh"
#include "omega/ltlvisit/tostring.hh"

namespace
{
  using omega::ltl::formula;
  using test::make_cube;
  using test::make_marks;

  class ApDict : public ::testing::Test
  {
  protected:
    // The dictionaries are locals of the test bodies and are gone by TearDown, so any atomic
    // proposition still counted here outlived them.
    void TearDown() override
    {
      // Every dictionary released what it held.
      EXPECT_EQ(omega::ltl::atomic_prop::instance_count(), 0u);
    }
  };

  TEST_F(ApDict, NumbersFormulasOnceInRegistrationOrder)
  {
    omega::ap_dict d;
    formula* b = test::ap("b");
    formula* a = test::ap("a");
    EXPECT_TRUE(d.empty());
    // Numbers follow registration order, not names: b comes first and gets 0, and registering b
    // again returns 0 and adds nothing, so the size is 2.
    EXPECT_EQ(d.register_ap_for_aut(b, nullptr), 0);
    EXPECT_EQ(d.register_ap_for_aut(a, nullptr), 1);
    EXPECT_EQ(d.register_ap_for_aut(b, nullptr), 0);
    EXPECT_EQ(d.size(), 2u);
    EXPECT_FALSE(d.empty());
    EXPECT_EQ(d.get(0), b);
    EXPECT_EQ(d.get(1), a);
    // The test drops its own references; a count of 2 means the dictionary holds one reference to
    // each.
    a->destroy();
    b->destroy();
    // The dictionary keeps exactly one reference on each.
    EXPECT_EQ(omega::ltl::atomic_prop::instance_count(), 2u);
    EXPECT_EQ(omega::ltl::to_string(d.get(0)), "b");
  }

  TEST_F(ApDict, KindsAtRegistrationAndOverwritten)
  {
    omega::ap_dict d;
    formula* p = test::ap("p");
    // A numbered property clock comes from a timed node.
    omega::ltl::tbinop* t = omega::ltl::tbinop::instance(
      omega::ltl::tbinop::TU_LEQ, "<=5", p->clone(), test::ap("q"));
    // The clock number comes from the timed node and links the constraint and the reset to it.
    int clock = t->generateClock();
    formula* cc = omega::ltl::atomic_clock_constraint::instance(clock, "<=", 5);
    formula* r = omega::ltl::clock_reset::instance(clock);
    formula* np = omega::ltl::unop::instance(omega::ltl::unop::Not, p->clone());
    // Each formula is released right after registration; the dictionary keeps its own reference.
    for (formula* f: {p, cc, r, np})
      {
        d.register_ap_for_aut(f, nullptr);
        f->destroy();
      }
    std::vector<int> kinds;
    for (int i = 0; i < 4; ++i)
      kinds.push_back(d.get_type(i));
    // Kinds are computed at registration; the negated proposition gets the same kind as p itself.
    EXPECT_EQ(kinds, (std::vector<int>{1, 4, 5, 1}));
    // set_type overwrites the recorded kind.
    d.set_type(0, 2);
    EXPECT_EQ(d.get_type(0), 2);
    t->destroy();
  }

  TEST_F(ApDict, Print)
  {
    {
      omega::ap_dict d;
      std::ostringstream os;
      d.print(os);
      // An empty dictionary prints only the type line.
      EXPECT_EQ(os.str(), "\n Type: \n");
    }
    {
      omega::ap_dict d;
      test::register_aps(d, {"a", "b"});
      d.set_type(1, 2);
      std::ostringstream os;
      d.print(os);
      // Each entry is listed as index ---> name, and each kind is followed by two spaces; b's kind
      // shows the overwritten 2.
      EXPECT_EQ(os.str(), "\nthe apsback_ is: \n"
                          "    0 ---> a\n"
                          "    1 ---> b\n"
                          "\n Type: 1  2  \n");
    }
  }

  TEST(ApDictDeath, UnknownIndex)
  {
    omega::ap_dict d;
    // Indexes outside the registered range, negative ones included, fail assertions.
    EXPECT_DEATH(d.get(0), "Assertion `false' failed");
    EXPECT_DEATH(d.get_type(3), "Assertion");
    EXPECT_DEATH(d.set_type(-1, 2), "Assertion");
  }

  TEST(AccDict, NumbersNames)
  {
    omega::acc_dict d;
    EXPECT_TRUE(d.empty());
    // Mark names are case-sensitive, so "Acc" and "acc" get separate numbers, and registering
    // "Acc" again returns 0.
    EXPECT_EQ(d.register_acc_for_aut("Acc", nullptr), 0);
    EXPECT_EQ(d.register_acc_for_aut("acc", nullptr), 1);
    EXPECT_EQ(d.register_acc_for_aut("", nullptr), 2);
    EXPECT_EQ(d.register_acc_for_aut("Acc", nullptr), 0);
    EXPECT_EQ(d.size(), 3u);
    EXPECT_EQ(d.get(0), "Acc");
    EXPECT_EQ(d.get(2), "");
    EXPECT_DEATH(d.get(3), "Assertion `false' failed");
  }

  class Cubes : public ::testing::Test
  {
  protected:
    // Every Cubes test starts with a, b and c at indices 0, 1 and 2.
    void SetUp() override { test::register_aps(d, {"a", "b", "c"}); }

    omega::ap_dict d;
  };

  TEST_F(Cubes, SettersKeepOneBit)
  {
    // A fresh cube has every variable free and one slot for each proposition registered so far.
    omega::cube c(d);
    EXPECT_EQ(c.size(), 3u);
    // Each variable is true, false or free: setting true clears false and the reverse, and
    // set_free_var clears both, which restores the fresh cube.
    c.set_false_var(1);
    c.set_true_var(1);
    EXPECT_TRUE(c.get_true_var(1));
    EXPECT_FALSE(c.get_false_var(1));
    c.set_false_var(1);
    EXPECT_FALSE(c.get_true_var(1));
    EXPECT_TRUE(c.get_false_var(1));
    c.set_free_var(1);
    EXPECT_FALSE(c.get_true_var(1));
    EXPECT_FALSE(c.get_false_var(1));
    EXPECT_EQ(c, omega::cube(d));
  }

  TEST_F(Cubes, Conjunction)
  {
    // Following the case comments, i makes proposition i true and -i makes proposition i - 1
    // false, so {1} & {0, -2} is b, a and not b, which contradicts on b.
    struct
    {
      std::vector<int> left, right;
      bool valid;
    } cases[] = {
      {{0}, {-1}, false},   // a and not a
      {{0}, {}, true},      // a and all free
      {{0, -2}, {2}, true}, // a, not b and c
      {{-3}, {1, -3}, true}, {{1}, {0, -2}, false},
    };
    for (const auto& t: cases)
      {
        omega::cube l = make_cube(d, t.left), r = make_cube(d, t.right);
        // The conjunction ORs the true bits and the false bits of each variable; a variable with
        // both set makes the cube invalid.
        omega::cube c = l & r;
        EXPECT_EQ(c.is_valid(), t.valid);
        for (size_t i = 0; i < 3; ++i)
          {
            EXPECT_EQ(c.get_true_var(i),
                      l.get_true_var(i) || r.get_true_var(i));
            EXPECT_EQ(c.get_false_var(i),
                      l.get_false_var(i) || r.get_false_var(i));
          }
        // The operands are left alone.
        EXPECT_EQ(l, make_cube(d, t.left));
      }
  }

  TEST_F(Cubes, Dump)
  {
    // The all-free cube prints as "1;   "; literals are joined by "  && ".
    EXPECT_EQ(omega::cube(d).dump(), "1;   ");
    EXPECT_EQ(make_cube(d, {0, -2}).dump(), "a  && ! b ;   ");
    EXPECT_EQ(make_cube(d, {2}).dump(), "c;   ");
    EXPECT_EQ(make_cube(d, {-1, 2}).dump(), "! a  && c;   ");
  }

  TEST(CubesOverEmptyDictionary, AreValidAndTrue)
  {
    omega::ap_dict d;
    omega::cube c(d);
    EXPECT_EQ(c.size(), 0u);
    // With no variables there is nothing to contradict, so the cube is valid and prints like the
    // all-free one.
    EXPECT_TRUE(c.is_valid());
    EXPECT_TRUE((c & omega::cube(d)).is_valid());
    EXPECT_EQ(c.dump(), "1;   ");
  }

  TEST_F(Cubes, Invariants)
  {
    omega::cube c(d);
    // Indexes are checked against the cube's size, which is 3 here.
    EXPECT_DEATH(c.set_true_var(3), "index < size\\(\\)");
    EXPECT_DEATH(c.get_false_var(7), "index < size\\(\\)");
    // A cube made before the dictionary grew cannot be combined with one
    // made after.
    test::register_aps(d, {"e"});
    // A cube's size is fixed when it is made: longer has 4 variables and c still has 3, so
    // conjoining them fails a size assertion.
    omega::cube longer(d);
    EXPECT_DEATH(c & longer, "size");
  }

  class Marksets : public ::testing::Test
  {
  protected:
    // Marks m0, m1 and m2 at indices 0, 1 and 2.
    void SetUp() override { test::register_marks(d, {"m0", "m1", "m2"}); }

    omega::acc_dict d;
  };

  TEST_F(Marksets, Queries)
  {
    omega::markset m = make_marks(d, {0, 2});
    // size counts the marks that are set; acc_size counts the marks the set can hold.
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.acc_size(), 3u);
    EXPECT_FALSE(m.all());
    EXPECT_FALSE(m.empty());
    // one() returns the lowest set mark: 0 here, and 2 once 0 is removed.
    EXPECT_EQ(m.one(), 0);
    // Bits 0 and 2 give 1 + 4 = 5.
    EXPECT_EQ(m.to_ulong(), 5ul);
    EXPECT_TRUE(m.is_set(2));
    EXPECT_FALSE(m.is_set(1));
    // Each set mark is listed as index[name], followed by a space.
    EXPECT_EQ(m.dump(), "0[m0] 2[m2] ");
    m -= 0;
    EXPECT_EQ(m.one(), 2);
    EXPECT_EQ(m, make_marks(d, {2}));
    EXPECT_TRUE(omega::markset(d).empty());
    EXPECT_EQ(omega::markset(d).dump(), "");
  }

  TEST_F(Marksets, SetAlgebra)
  {
    // a = {0, 1} and b = {1, 2}.
    omega::markset a = make_marks(d, {0, 1}), b = make_marks(d, {1, 2});
    // ~a complements within the three marks and gives {2}. a | 4ul ORs in a word, where bit 2 is
    // mark 2.
    struct
    {
      omega::markset got;
      std::vector<int> want;
    } cases[] = {
      {a & b, {1}},
      {a | b, {0, 1, 2}},
      {omega::markset(a) &= b, {1}},
      {omega::markset(a) |= b, {0, 1, 2}},
      {omega::markset(a) ^= b, {0, 2}},
      {omega::markset(a) -= b, {0}},
      {~a, {2}},
      {a | 4ul, {0, 1, 2}},
      // Bits beyond the dictionary's marks are dropped.
      {b | (1ul | 8ul | (1ul << 63)), {0, 1, 2}},
    };
    // The dump after a failure shows which case failed.
    for (const auto& c: cases)
      EXPECT_EQ(c.got, make_marks(d, c.want)) << c.got.dump();
    // The operators without assignment left a unchanged.
    EXPECT_EQ(a, make_marks(d, {0, 1}));
    EXPECT_TRUE((a | b).all());
  }

  TEST(MarksetsSmall, OneAndNoMark)
  {
    omega::acc_dict none;
    // A set over no marks is both empty and full, since all zero of its marks are set.
    omega::markset e(none);
    EXPECT_TRUE(e.all());
    EXPECT_TRUE(e.empty());
    EXPECT_EQ(e.to_ulong(), 0ul);
    EXPECT_EQ(e.dump(), "");

    omega::acc_dict one;
    test::register_marks(one, {"only"});
    // With a single mark the listing is "[1] ", not the index[name] form seen with more marks.
    EXPECT_EQ(make_marks(one, {0}).dump(), "[1] ");
    EXPECT_EQ(omega::markset(one).dump(), "");

    omega::acc_dict two;
    test::register_marks(two, {"x", "y"});
    // Complementing the empty set over two marks gives both marks, which all() accepts.
    omega::markset full = ~omega::markset(two);
    EXPECT_EQ(full, make_marks(two, {0, 1}));
    EXPECT_TRUE(full.all());
  }

  TEST_F(Marksets, AssignmentKeepsDictionary)
  {
    omega::acc_dict other;
    test::register_marks(other, {"z"});
    // m starts over a dictionary with one mark.
    omega::markset m(other);
    // Assignment takes the bits of the right side, so mark 1 of d is set and size counts that one
    // mark, while acc_size still reads 1, the mark count of other.
    m = make_marks(d, {1});
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(m.acc_size(), 1u);
    EXPECT_TRUE(m.is_set(1));
  }

  TEST(MarksetsWide, WordConversion)
  {
    omega::acc_dict d;
    // 70 marks, more than one 64-bit word holds.
    for (int i = 0; i < 70; ++i)
      d.register_acc_for_aut("m" + std::to_string(i), nullptr);
    omega::markset m(d);
    m.set_mark(63);
    // Mark 63 is the top bit of the unsigned long, so the set still converts.
    EXPECT_EQ(m.to_ulong(), 1ul << 63);
    m.set_mark(64);
    // With mark 64 set, the value does not fit and to_ulong throws std::overflow_error.
    EXPECT_THROW(m.to_ulong(), std::overflow_error);
    // ORing a word into a set of more than 64 marks sets the matching low marks, here 63.
    EXPECT_EQ((omega::markset(d) | (1ul << 63)).one(), 63);
  }

  TEST_F(Marksets, Invariants)
  {
    omega::markset m(d);
    // Indexes past the set's size, and negative ones, fail the size assertion.
    EXPECT_DEATH(m.set_mark(3), "markset_.size\\(\\)");
    EXPECT_DEATH(m.is_set(-1), "markset_.size\\(\\)");
    EXPECT_DEATH(m -= 5, "markset_.size\\(\\)");
    // one() on an empty set asserts.
    EXPECT_DEATH(m.one(), "Assertion `false' failed");
    // ORing in a zero word fails an assertion.
    EXPECT_DEATH(m | 0ul, "Assertion `n' failed");
    test::register_marks(d, {"m3"});
    omega::markset longer(d);
    // Sets of different sizes cannot be combined.
    EXPECT_DEATH(m |= longer, "size");
    // The dictionary grew: the listing of an older set is refused.
    m.set_mark(1);
    EXPECT_DEATH(m.dump(), "accs_.size\\(\\) == markset_.size\\(\\)");
  }
}
