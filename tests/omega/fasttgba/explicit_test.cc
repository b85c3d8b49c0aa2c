// Tests of fast explicit automata and their states.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/fasttgba_fixtures.hh"
#include "omega/fasttgba/fasttgba_explicit.hh"

namespace
{
  using test::make_cube;
  using test::make_marks;

  // Counts how often states of this class are deleted.
  struct counted_state : omega::fasttgba_state
  {
    // Shared by every counted_state, so each test that counts deletions must reset it first.
    static int deleted;

    // compare, hash and external_information are stubs; the counting rests on clone and the
    // destructor.
    int compare(const omega::fasttgba_state*) const override { return 0; }
    size_t hash() const override { return 0; }
    // A clone is a separate heap object, so destroying the original and the clone each add one
    // deletion.
    omega::fasttgba_state* clone() const override { return new counted_state; }
    void external_information() const override {}
    ~counted_state() override { ++deleted; }
  };
  int counted_state::deleted = 0;

  TEST(FastStates, DefaultDestroyDeletesOnce)
  {
    // Reset because the counter is static and Invariants also destroys a counted_state (a stack
    // one).
    counted_state::deleted = 0;
    omega::fasttgba_state* s = new counted_state;
    omega::fasttgba_state* c = s->clone();
    // The default destroy deletes the state itself, as the counts show: one deletion after the
    // first call, two after the second.
    s->destroy();
    EXPECT_EQ(counted_state::deleted, 1);
    c->destroy();
    EXPECT_EQ(counted_state::deleted, 2);
  }

  class FastExplicit : public ::testing::Test
  {
  protected:
    // Registers two propositions and two marks before each test; automata built afterwards see
    // them, so number_of_acceptance_marks is 2 in StatesAndTransitions.
    void SetUp() override
    {
      test::register_aps(aps, {"a", "b"});
      test::register_marks(accs, {"m0", "m1"});
    }

    // The numbers of the successors of state n, in the iterator's order.
    std::vector<int> successors(const omega::fasttgbaexplicit& a, int n,
                                bool swarm = false, int seed = 0)
    {
      std::vector<int> res;
      // A swarm iterator takes a seed and walks the successors in shuffled order; a plain one
      // keeps insertion order.
      omega::fasttgba_succ_iterator* it
        = swarm ? a.swarm_succ_iter(a.get_state(n), seed)
                : a.succ_iter(a.get_state(n));
      for (it->first(); !it->done(); it->next())
        {
          // The caller owns the state from current_state and must destroy it; it also deletes the
          // iterator once the walk ends.
          omega::fasttgba_state* d = it->current_state();
          // label() is the number the state was added under.
          res.push_back(static_cast<omega::fast_explicit_state*>(d)->label());
          d->destroy();
        }
      delete it;
      return res;
    }

    omega::ap_dict aps;
    omega::acc_dict accs;
  };

  TEST_F(FastExplicit, StatesAndTransitions)
  {
    omega::fasttgbaexplicit a(&aps, &accs);
    EXPECT_EQ(a.getNum_of_states(), 0u);
    // add_transition creates both endpoint states when they are missing, here states 1 and 2.
    a.add_transition(1, 2, make_cube(aps, {0}), make_marks(accs, {1}));
    // The source comes first, so it is the initial state.
    omega::fasttgba_state* init = a.get_init_state();
    EXPECT_EQ(init, a.get_state(1));
    init->destroy();
    // -2 stands for the second proposition negated, which prints as "! b" in
    // LabelsAreIndependentCopies.
    a.add_transition(2, 2, make_cube(aps, {-2}), omega::markset(accs));
    // Identical to the previous line on purpose: both copies must show up among the successors.
    a.add_transition(2, 2, make_cube(aps, {-2}), omega::markset(accs));
    a.add_transition(2, 3, omega::cube(aps), make_marks(accs, {0, 1}));
    // add_state on an existing number returns the state already there, so the count stays 3.
    EXPECT_EQ(a.add_state(3), a.get_state(3));
    EXPECT_EQ(a.getNum_of_states(), 3u);
    EXPECT_EQ(successors(a, 1), std::vector<int>{2});
    // Equal transitions are kept apart.
    EXPECT_EQ(successors(a, 2), (std::vector<int>{2, 2, 3}));
    // State 3 is only a destination, so it has no transitions.
    EXPECT_TRUE(successors(a, 3).empty());

    omega::fast_explicit_state* s2 = a.get_state(2);
    // New states start unclassified.
    EXPECT_EQ(s2->get_strength(), omega::unclassified_scc);
    s2->set_strength(omega::strong_scc);
    // The comparison is against the literal 0, so it holds only while strong_scc has the value 0.
    EXPECT_EQ(s2->get_strength(), 0);
    // successors_ keeps the transitions in insertion order; index 2 is 2 -> 3, which carries both
    // marks.
    EXPECT_EQ(s2->successors_.size(), 3u);
    EXPECT_EQ(s2->successors_[2]->dst, a.get_state(3));
    EXPECT_EQ(s2->successors_[2]->acceptance_marks, make_marks(accs, {0, 1}));

    EXPECT_EQ(a.get_dict(), &aps);
    EXPECT_EQ(a.get_acc(), &accs);
    EXPECT_EQ(a.number_of_acceptance_marks(), 2u);
    // Both marks are in the full set because they were registered before the automaton was built;
    // compare AllMarksFixedAtConstruction.
    EXPECT_TRUE(a.all_acceptance_marks().all());
  }

  TEST_F(FastExplicit, StateIdentity)
  {
    omega::fasttgbaexplicit a(&aps, &accs);
    a.add_transition(5, 7, omega::cube(aps), omega::markset(accs));
    omega::fast_explicit_state* s5 = a.get_state(5);
    omega::fast_explicit_state* s7 = a.get_state(7);
    // compare yields the difference of the labels: 5 - 7 = -2 and 7 - 5 = 2.
    EXPECT_EQ(s5->compare(s7), -2);
    EXPECT_EQ(s7->compare(s5), 2);
    EXPECT_EQ(s5->compare(s5), 0);
    // hash is the label converted to size_t, so the label -3 wraps around to a large value.
    EXPECT_EQ(s5->hash(), 5u);
    // Built by hand, outside any automaton; destroy releases it.
    omega::fast_explicit_state* neg = new omega::fast_explicit_state(-3);
    EXPECT_EQ(neg->hash(), static_cast<size_t>(-3));
    neg->destroy();
    EXPECT_TRUE(omega::fasttgba_state_ptr_equal()(s5, s5));
    EXPECT_FALSE(omega::fasttgba_state_ptr_equal()(s5, s7));
    // The hash functor gives the state's own hash, so state 7 hashes to 7.
    EXPECT_EQ(omega::fasttgba_state_ptr_hash()(s7), 7u);
  }

  TEST_F(FastExplicit, ReferencesOutliveTheAutomaton)
  {
    omega::fasttgba_state* kept;
    {
      omega::fasttgbaexplicit a(&aps, &accs);
      a.add_transition(1, 2, make_cube(aps, {1}), make_marks(accs, {0}));
      // get_init_state hands the caller a reference of its own.
      omega::fasttgba_state* i = a.get_init_state();
      // The automaton's own reference stays.
      i->destroy();
      // refs_ counts references: after the caller's destroy only the automaton's remains, and
      // clone adds one to the same object instead of copying it, giving 2.
      EXPECT_EQ(a.get_state(1)->refs_, 1);
      kept = a.get_state(1)->clone();
      EXPECT_EQ(a.get_state(1)->refs_, 2);
    }
    // The state and its transitions survive until the last reference.
    omega::fast_explicit_state* s
      = static_cast<omega::fast_explicit_state*>(kept);
    EXPECT_EQ(s->label(), 1);
    EXPECT_EQ(s->successors_.size(), 1u);
    EXPECT_EQ(s->successors_[0]->condition, make_cube(aps, {1}));
    // Drops the last reference.
    kept->destroy();
  }

  TEST_F(FastExplicit, LabelsAreIndependentCopies)
  {
    omega::fasttgbaexplicit a(&aps, &accs);
    a.add_transition(1, 1, make_cube(aps, {0, -2}), make_marks(accs, {1}));
    omega::fasttgba_succ_iterator* i1 = a.succ_iter(a.get_state(1));
    omega::fasttgba_succ_iterator* i2 = a.succ_iter(a.get_state(1));
    i1->first();
    i2->first();
    // Condition and marks come back as values, so changing c and m must not show through i2 or in
    // the stored transition.
    omega::cube c = i1->current_condition();
    omega::markset m = i1->current_acceptance_marks();
    EXPECT_EQ(c, i2->current_condition());
    EXPECT_EQ(m, i2->current_acceptance_marks());
    // set_free_var clears proposition a and set_mark adds m0; the checks through i2 below must see
    // neither change.
    c.set_free_var(0);
    m.set_mark(0);
    EXPECT_EQ(i2->current_condition(), make_cube(aps, {0, -2}));
    EXPECT_EQ(i2->current_acceptance_marks(), make_marks(accs, {1}));
    // The annotation is the cube's dump, then the marks listing.
    EXPECT_EQ(a.transition_annotation(i1), "a  && ! b;    \\nAcc { 1[m1] }");
    i1->next();
    EXPECT_TRUE(i1->done());
    // Once the iterator is done, current_state asserts, so the call is checked as a fatal error.
    EXPECT_DEATH(i1->current_state(), "!done\\(\\)");
    delete i1;
    delete i2;
  }

  TEST_F(FastExplicit, Annotations)
  {
    omega::fasttgbaexplicit a(&aps, &accs);
    a.add_transition(1, 1, omega::cube(aps), omega::markset(accs));
    omega::fasttgba_state* s = a.get_init_state();
    omega::fasttgba_succ_iterator* it = a.succ_iter(s);
    it->first();
    // A transition without marks is annotated with the cube's dump alone, "1;   " for the all-free
    // cube.
    EXPECT_EQ(a.transition_annotation(it), "1;   ");
    // A state built by hand has no formula: its number names it.
    EXPECT_EQ(a.format_state(s), "1");
    omega::ltl::formula* f = test::ap("p_state");
    // Once a state has a formula, format_state prints the formula instead of the number.
    a.get_state(1)->formula_ = f;
    EXPECT_EQ(a.format_state(s), "p_state");
    f->destroy();
    delete it;
    s->destroy();
  }

  TEST_F(FastExplicit, AllMarksFixedAtConstruction)
  {
    omega::fasttgbaexplicit a(&aps, &accs);
    // A third mark is registered after the automaton was built.
    test::register_marks(accs, {"later"});
    // The full set was fixed with two marks, bits 0 and 1, which gives 3. The set is now sized for
    // three marks, so all() is false because mark 2 is missing, while number_of_acceptance_marks
    // follows the dictionary and reads 3.
    EXPECT_EQ(a.all_acceptance_marks().to_ulong(), 3ul);
    EXPECT_EQ(a.all_acceptance_marks().acc_size(), 3u);
    EXPECT_FALSE(a.all_acceptance_marks().all());
    EXPECT_EQ(a.number_of_acceptance_marks(), 3u);
  }

  TEST_F(FastExplicit, Invariants)
  {
    omega::fasttgbaexplicit a(&aps, &accs);
    // An automaton with no state has no initial state; the assertion message names init_.
    EXPECT_DEATH(a.get_init_state(), "init_");
    // get_state does not create unknown numbers; it fails the lookup assertion.
    EXPECT_DEATH(a.get_state(1), "available != state_map_.end\\(\\)");
    counted_state other;
    // A state of another class, or null, fails the same assertion in succ_iter and in
    // swarm_succ_iter.
    EXPECT_DEATH(a.succ_iter(&other), "Assertion `r' failed");
    EXPECT_DEATH(a.swarm_succ_iter(nullptr, 1), "Assertion `r' failed");
    a.add_state(1);
    // Explicit states support neither external_information nor project_state, and both assert.
    EXPECT_DEATH(a.get_state(1)->external_information(), "false");
    EXPECT_DEATH(a.project_state(a.get_state(1), &a), "false");
  }

  // The reference shuffle: the inside-out Fisher-Yates of the swarm
  // iterators, drawn from `gen`.
  std::vector<int> reference_shuffle(std::mt19937& gen, int k)
  {
    // Starts from the identity permutation 0..k-1.
    std::vector<int> order(k);
    for (int i = 0; i < k; ++i)
      order[i] = i;
    for (int i = 1; i < k; ++i)
      {
        // Rejection sampling: only draws below bound * s are kept, which are bound runs of s
        // values each, so r / s is uniform in 0..i. For i = 1: bound 2, s = 2147483647, r must be
        // below 4294967294, and r / s is 0 or 1.
        uint32_t bound = i + 1, s = UINT32_MAX / bound, r;
        do
          r = gen();
        while (r >= static_cast<uint64_t>(bound) * s);
        // Swaps position i with a uniformly chosen position between 0 and i.
        std::swap(order[i], order[r / s]);
      }
    return order;
  }

  // The generator is seeded by the first iterator of the process, so the
  // orders are checked in a fresh process.
  TEST_F(FastExplicit, SwarmOrders)
  {
    // The threadsafe style re-executes the test binary for the child, so the shared generator
    // starts unseeded there, whatever other tests did.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int k = 6;
    auto check = [&]() {
      omega::fasttgbaexplicit a(&aps, &accs);
      // State 0 gets the successors 1..6 in that order.
      for (int d = 1; d <= k; ++d)
        a.add_transition(0, d, omega::cube(aps), omega::markset(accs));
      // State 6 gets exactly one successor, for the single-transition check.
      a.add_transition(k, 1, omega::cube(aps), omega::markset(accs));

      // The first iterator seeds the shared generator; later seeds are
      // ignored, and plain iterators draw nothing.
      std::vector<std::vector<int>> got, want;
      // The first swarm iterator of the process: seed 42 seeds the generator, and walking state 0
      // draws one shuffle.
      got.push_back(successors(a, 0, true, 42));
      // Exit codes 2 to 5 tell which check failed; EXPECT_EXIT accepts only 0.
      if (successors(a, 0) != std::vector<int>{1, 2, 3, 4, 5, 6})
        std::exit(2);
      // One transition: the same order, and no draw.
      if (successors(a, k, true, 7) != std::vector<int>{1})
        std::exit(3);
      // Seeds 99 and 42 are ignored here, so both walks continue the stream started by 42.
      got.push_back(successors(a, 0, true, 99));
      got.push_back(successors(a, 0, true, 42));
      // Three successive shuffles from an mt19937 seeded with 42 must equal the three swarm walks
      // of state 0. This only holds if the plain walk and the walk of state 6 drew nothing; for k
      // = 1 the shuffle loop makes no draw.
      std::mt19937 ref(42u);
      for (int i = 0; i < 3; ++i)
        {
          std::vector<int> o = reference_shuffle(ref, k);
          // The states are numbered 1..6, while the shuffle permutes the indices 0..5.
          for (int& x: o)
            ++x;
          want.push_back(o);
        }
      if (got != want)
        std::exit(4);
      // The stream goes on: two draws in a row differ here.
      if (got[0] == got[1] && got[1] == got[2])
        std::exit(5);
      std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
  }
}
