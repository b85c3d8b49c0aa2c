// Tests of the complements of deterministic and weak deterministic automata.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/small_automata.hh"
#include "omega/tgba/tgbaproduct.hh"
#include "omega/tgbaalgos/dtgbacomp.hh"
#include "omega/tgbaalgos/wdbacomp.hh"

namespace
{
  using ab_automata::desc;
  using ab_automata::lasso;

  // A transition as seen in a complement: destination label, condition, and whether it carries
  // every acceptance condition.
  struct out_edge
  {
    int dst;
    bdd cond;
    bool accepting;
    bool operator==(const out_edge& o) const
    {
      return dst == o.dst && cond == o.cond && accepting == o.accepting;
    }
  };

  // Lets gtest print mismatches; the condition is shown by its BDD node number, not as a formula.
  std::ostream& operator<<(std::ostream& os, const out_edge& e)
  {
    return os << "{" << e.dst << ", " << e.cond.id() << ", " << e.accepting
              << "}";
  }

  // The transitions of state `label` of a complement, in order.
  std::vector<out_edge> edges_of(const omega::tgba_explicit_number* a,
                                 int label)
  {
    std::vector<out_edge> res;
    // A label the automaton lacks yields no transitions, so an expectation of an empty list also
    // passes for a missing state.
    if (!a->has_state(label))
      return res;
    // `add_state` is not const; it is reached only once `has_state` has found the label.
    omega::tgba_explicit_number* m
      = const_cast<omega::tgba_explicit_number*>(a);
    const omega::state* s = m->add_state(label);
    std::unique_ptr<omega::tgba_succ_iterator> it(a->succ_iter(s));
    // A transition counts as accepting only if it carries exactly all the conditions; the
    // complements tested here have one.
    for (it->first(); !it->done(); it->next())
      res.push_back({a->get_label(it->current_state()), it->current_condition(),
                     bool(it->current_acceptance_conditions()
                          == a->all_acceptance_conditions())});
    return res;
  }

  // Every letter of a and b.
  const unsigned all4 = 15;

  TEST(DeterministicComplement, SmallInputs)
  {
    ab_automata::dict dict;
    bdd a = ab_automata::letters_bdd(dict, 2 | 8);
    bdd T = bddtrue;
    struct row
    {
      const char* what;
      desc in;
      // label -> expected transitions; labels not listed must be absent.
      std::vector<std::pair<int, std::vector<out_edge>>> expect;
      std::vector<int> absent;
    };
    // Each row gives the input, the transitions expected at some labels, and labels that must not
    // exist.
    const row rows[] = {
      {"no condition: only blocking runs accept",
       {1, 0, {{0, 0, 2 | 8, 0}}},
       {{1, {{0, !a, false}, {1, a, false}}}, {0, {{0, T, true}}}},
       {-1}},
      {"loop carrying the condition",
       {1, 1, {{0, 0, all4, 1}}},
       {{1, {{1, T, false}}}},
       {0, -1}},
      {"loop without the condition",
       {1, 1, {{0, 0, all4, 0}}},
       {{1, {{1, T, false}, {-1, T, false}}}, {-1, {{-1, T, true}}}},
       {0}},
    };
    for (const row& r: rows)
      {
        SCOPED_TRACE(r.what);
        std::unique_ptr<omega::tgba_explicit_number> in
          = ab_automata::build(dict, r.in);
        std::unique_ptr<omega::tgba_explicit_number> c(
          omega::dtgba_complement(in.get()));
        EXPECT_EQ(c->number_of_acceptance_conditions(), 1u);
        for (const auto& e: r.expect)
          EXPECT_EQ(edges_of(c.get(), e.first), e.second)
            << "state " << e.first;
        for (int l: r.absent)
          EXPECT_FALSE(c->has_state(l)) << "state " << l;
        // The initial state keeps its label 1.
        EXPECT_EQ(c->get_label(c->get_init_state()), 1);
      }
  }

  TEST(DeterministicComplement, CopyLabelsAndCompleteInput)
  {
    ab_automata::dict dict;
    // Three states in a ring, complete, N = 2; 2 -> 0 carries nothing.
    std::unique_ptr<omega::tgba_explicit_number> in = ab_automata::build(
      dict, {3, 2, {{0, 1, all4, 3}, {1, 2, all4, 1}, {2, 0, all4, 0}}});
    std::unique_ptr<omega::tgba_explicit_number> c(
      omega::dtgba_complement(in.get()));
    EXPECT_FALSE(c->has_state(0));
    // State 3 in copy 0 is -6, in copy 1 -5.
    ASSERT_TRUE(c->has_state(-6));
    ASSERT_TRUE(c->has_state(-5));
    EXPECT_EQ(c->format_state(c->add_state(-6)), "-6");
    EXPECT_EQ(c->format_state(c->add_state(-5)), "-5");
    // Condition 1 is missing on 2 -> 3 and 3 -> 1: copy 1 only, and the
    // cycle has every condition, so the language of the complement is
    // empty.
    EXPECT_FALSE(ab_automata::nonempty(c.get()));
  }

  TEST(DeterministicComplement, FlipsRandomDeterministicAutomata)
  {
    std::mt19937 gen(7);
    for (int round = 0; round < 80; ++round)
      {
        SCOPED_TRACE(round);
        ab_automata::dict dict;
        // Four states, 0 to 2 acceptance conditions cycling with the round.
        desc d = ab_automata::random_desc(gen, 4, round % 3, true);
        std::unique_ptr<omega::tgba_explicit_number> in
          = ab_automata::build(dict, d);
        std::unique_ptr<omega::tgba_explicit_number> c(
          omega::dtgba_complement(in.get()));
        for (int k = 0; k < 8; ++k)
          {
            lasso w = ab_automata::random_lasso(gen);
            // On each random lasso word exactly one of the input and its complement accepts.
            EXPECT_NE(ab_automata::accepts(in.get(), dict, w),
                      ab_automata::accepts(c.get(), dict, w));
          }
        omega::tgba_product p(in.get(), c.get());
        // The product accepts the words both accept, so it must be empty.
        EXPECT_FALSE(ab_automata::nonempty(&p));
      }
  }

  TEST(WeakDeterministicComplement, ViewOfSmallInputs)
  {
    ab_automata::dict dict;
    bdd a = ab_automata::letters_bdd(dict, 2 | 8);
    // 1 -a-> 2 (accepting), 2 -true-> 2 (accepting).
    std::unique_ptr<omega::tgba_explicit_number> in
      = ab_automata::build(dict, {2, 1, {{0, 1, 2 | 8, 1}, {1, 1, all4, 1}}});
    // `wdba_complement` returns an on-the-fly `tgba`, not an explicit copy.
    std::unique_ptr<omega::tgba> v(omega::wdba_complement(in.get()));
    EXPECT_EQ(v->all_acceptance_conditions(), in->all_acceptance_conditions());
    EXPECT_EQ(v->neg_acceptance_conditions(), !in->all_acceptance_conditions());
    omega::state* init = v->get_init_state();
    EXPECT_EQ(v->format_state(init), "1");
    EXPECT_EQ(v->support_conditions(init), bddtrue);

    // The transition on a, then the accepting one to the sink on !a.
    std::unique_ptr<omega::tgba_succ_iterator> it(v->succ_iter(init));
    // The input's own transition on `a` comes first, then the one added to the sink on the missing
    // `!a`.
    it->first();
    ASSERT_FALSE(it->done());
    EXPECT_EQ(it->current_condition(), a);
    EXPECT_EQ(it->current_acceptance_conditions(), bddfalse);
    omega::state* two = it->current_state();
    it->next();
    ASSERT_FALSE(it->done());
    EXPECT_EQ(it->current_condition(), !a);
    EXPECT_EQ(it->current_acceptance_conditions(),
              v->all_acceptance_conditions());
    omega::state* sink = it->current_state();
    it->next();
    EXPECT_TRUE(it->done());

    EXPECT_EQ(v->format_state(sink), "(*)");
    // The sink hashes to 0, and every clone compares equal to it.
    EXPECT_EQ(sink->hash(), 0u);
    omega::state* sink2 = sink->clone();
    EXPECT_EQ(sink->compare(sink2), 0);
    // The sink compares greater than the other states, and they compare less than it.
    EXPECT_EQ(sink->compare(init), 1);
    EXPECT_EQ(init->compare(sink), -1);
    // The sink has no counterpart in the input, so projecting it there yields null; projected onto
    // the view it yields a copy of itself.
    EXPECT_EQ(v->project_state(sink, in.get()), nullptr);
    omega::state* self = v->project_state(sink, v.get());
    EXPECT_EQ(self->compare(sink), 0);
    omega::state* orig = v->project_state(init, in.get());
    EXPECT_EQ(in->format_state(orig), "1");
    // States returned by `project_state` and `current_state` belong to the caller, who must
    // destroy them.
    orig->destroy();
    self->destroy();

    // The sink: one accepting loop on true.
    it.reset(v->succ_iter(sink));
    it->first();
    ASSERT_FALSE(it->done());
    EXPECT_EQ(it->current_condition(), bddtrue);
    EXPECT_NE(it->current_acceptance_conditions(), bddfalse);
    omega::state* again = it->current_state();
    EXPECT_EQ(again->compare(sink), 0);
    again->destroy();
    it->next();
    EXPECT_TRUE(it->done());
    // The iterator is released before `two` is destroyed below.
    it.reset();

    // A complete state: its own transition only, now rejecting.
    it.reset(v->succ_iter(two));
    int count = 0;
    for (it->first(); !it->done(); it->next())
      {
        ++count;
        EXPECT_EQ(it->current_condition(), bddtrue);
        EXPECT_EQ(it->current_acceptance_conditions(), bddfalse);
      }
    EXPECT_EQ(count, 1);
    it.reset();
    two->destroy();
    sink2->destroy();
    sink->destroy();
    init->destroy();
  }
}

namespace
{
  TEST(WeakDeterministicComplement, InputWithoutAcceptance)
  {
    ab_automata::dict dict;
    std::unique_ptr<omega::tgba_explicit_number> in
      = ab_automata::build(dict, {1, 0, {{0, 0, 2 | 8, 0}}});
    {
      std::unique_ptr<omega::tgba> v(omega::wdba_complement(in.get()));
      // The view adds one acceptance condition of its own when the input has none.
      EXPECT_EQ(v->number_of_acceptance_conditions(), 1u);
      std::mt19937 gen(3);
      for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(
          ab_automata::accepts(v.get(), dict, ab_automata::random_lasso(gen)));
    }
    // The view gave its acceptance variable back.
    in.reset();
    dict.unregister_all_my_variables(&dict);
    // Only the view's variable was left, and the view has already been destroyed, so the
    // dictionary must hold nothing.
    dict.assert_emptiness();
  }

  TEST(WeakDeterministicComplement, FlipsRandomWeakAutomata)
  {
    std::mt19937 gen(11);
    for (int round = 0; round < 80; ++round)
      {
        SCOPED_TRACE(round);
        ab_automata::dict dict;
        // Four states, one acceptance condition, built as a weak deterministic automaton.
        desc d = ab_automata::random_desc(gen, 4, 1, true, true);
        std::unique_ptr<omega::tgba_explicit_number> in
          = ab_automata::build(dict, d);
        std::unique_ptr<omega::tgba> v(omega::wdba_complement(in.get()));
        for (int k = 0; k < 8; ++k)
          {
            lasso w = ab_automata::random_lasso(gen);
            EXPECT_NE(ab_automata::accepts(in.get(), dict, w),
                      ab_automata::accepts(v.get(), dict, w));
          }
        omega::tgba_product p(in.get(), v.get());
        EXPECT_FALSE(ab_automata::nonempty(&p));
      }
  }
}
