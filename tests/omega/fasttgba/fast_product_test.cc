// The product of two fast automata: successor order and labels, state
// sharing and release, texts, and the reachable part of random products
// against a direct pair construction.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fast_graph.hh"
#include "tests/support/fasttgba_fixtures.hh"
#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/fasttgba/fasttgba_product.hh"

namespace
{
  using test::make_cube;
  using test::make_marks;

  // One transition of an explicit automaton: src, dst, literals, marks.
  struct edge
  {
    // A dst of 0 means "only create src" (see build), so 0 never appears as a destination.
    int src, dst;
    // lits are passed to test::make_cube and marks to test::make_marks.
    std::vector<int> lits;
    std::vector<int> marks;
  };

  class FastProduct : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      test::register_aps(aps, {"a", "b"});
      test::register_marks(accs, {"m0", "m1"});
    }

    // Edges are added in order, so the first edge's source becomes the initial state.
    void build(omega::fasttgbaexplicit& a, const std::vector<edge>& es)
    {
      for (const edge& e: es)
        if (e.dst == 0)
          a.add_state(e.src);
        else
          a.add_transition(e.src, e.dst, make_cube(aps, e.lits),
                           make_marks(accs, e.marks));
    }

    // "state cube marks" for every transition leaving the initial state.
    static std::vector<std::string> init_succs(const omega::fasttgba& p)
    {
      std::vector<std::string> res;
      // Every state taken from the product is released here: each destination once its text is
      // built, and the initial pair at the end.
      omega::fasttgba_state* init = p.get_init_state();
      omega::fasttgba_succ_iterator* it = p.succ_iter(init);
      for (it->first(); !it->done(); it->next())
        {
          omega::fasttgba_state* d = it->current_state();
          // format_state of a product state joins the left and right labels with " -- ", as in the
          // expected texts.
          res.push_back(p.format_state(d) + " | "
                        + p.transition_annotation(it));
          d->destroy();
        }
      delete it;
      init->destroy();
      return res;
    }

    omega::ap_dict aps;
    omega::acc_dict accs;
  };

  // One case: the two edge lists, the product flag, and the texts expected in iterator order.
  struct succ_case
  {
    const char* what;
    std::vector<edge> left, right;
    bool right_marks_only;
    std::vector<std::string> expected;
  };

  TEST_F(FastProduct, SuccessorsOfTheInitialPair)
  {
    // First case worked through: the left side has 1->2 on a with m0 and 1->3 on !a; the right
    // side has 1->4 on !a, 1->5 on b with m1, and 1->6 free. Pairs go left outer, right inner.
    // (2,4) is a && !a and is dropped; the others conjoin their cubes and unite their marks, so
    // (2,5) carries m0 and m1.
    const std::vector<succ_case> cases = {
      {"left outer, right inner, contradictions skipped",
       {{1, 2, {0}, {0}}, {1, 3, {-1}, {}}},
       {{1, 4, {-1}, {}}, {1, 5, {1}, {1}}, {1, 6, {}, {}}},
       false,
       {"2 -- 5 | a  && b;    \\nAcc { 0[m0] 1[m1] }",
        "2 -- 6 | a ;    \\nAcc { 0[m0] }", "3 -- 4 | ! a ;   ",
        "3 -- 5 | ! a  && b;    \\nAcc { 1[m1] }", "3 -- 6 | ! a ;   "}},
      {"right marks only",
       {{1, 2, {}, {0}}},
       {{1, 3, {}, {}}, {1, 4, {}, {1}}},
       true,
       {"2 -- 3 | 1;   ", "2 -- 4 | 1;    \\nAcc { 1[m1] }"}},
      {"every pair contradicts",
       {{1, 2, {0}, {}}, {1, 3, {0, 1}, {}}},
       {{1, 2, {-1}, {}}},
       false,
       {}},
      {"right side without transitions",
       {{1, 2, {}, {}}},
       {{1, 0, {}, {}}},
       false,
       {}},
      {"left side without transitions",
       {{1, 0, {}, {}}},
       {{1, 2, {}, {}}},
       false,
       {}},
    };
    for (const succ_case& c: cases)
      {
        SCOPED_TRACE(c.what);
        omega::fasttgbaexplicit l(&aps, &accs), r(&aps, &accs);
        build(l, c.left);
        build(r, c.right);
        // The third argument keeps only the right operand's marks; in the second case the left's
        // m0 disappears.
        omega::fasttgba_product p(&l, &r, c.right_marks_only);
        EXPECT_EQ(init_succs(p), c.expected);
      }
  }

  TEST_F(FastProduct, ForwardsTheLeftDictionaries)
  {
    omega::fasttgbaexplicit l(&aps, &accs), r(&aps, &accs);
    build(l, {{1, 1, {}, {}}});
    build(r, {{1, 1, {}, {}}});
    omega::fasttgba_product p(&l, &r);
    // The product answers dictionary queries with the left operand's; here both operands share aps
    // and accs.
    EXPECT_EQ(p.get_dict(), &aps);
    EXPECT_EQ(p.get_acc(), &accs);
    EXPECT_EQ(p.number_of_acceptance_marks(), 2u);
    EXPECT_TRUE(p.all_acceptance_marks() == l.all_acceptance_marks());
    omega::fasttgba_state* init = p.get_init_state();
    // Projecting onto an operand yields null for this product.
    EXPECT_EQ(p.project_state(init, &l), nullptr);
    // Shuffled iterators walk the same single transition.
    omega::fasttgba_succ_iterator* it = p.swarm_succ_iter(init, 3);
    // With one transition the seed does not matter: shuffling one element leaves it in place.
    it->first();
    ASSERT_FALSE(it->done());
    omega::fasttgba_state* d = it->current_state();
    // The 1 -> 1 loop on both sides leads back to a pair equal to the initial one, with the same
    // hash.
    EXPECT_EQ(d->compare(init), 0);
    EXPECT_EQ(d->hash(), init->hash());
    d->destroy();
    it->next();
    EXPECT_TRUE(it->done());
    delete it;
    init->destroy();
  }

  // The state reached by taking the first transition `steps` times.
  omega::fasttgba_state* follow(const omega::fasttgba& a, int steps)
  {
    // Precondition: every state on the way has a successor, because the first transition is taken
    // without checking done().
    omega::fasttgba_state* s = a.get_init_state();
    while (steps--)
      {
        omega::fasttgba_succ_iterator* it = a.succ_iter(s);
        it->first();
        omega::fasttgba_state* d = it->current_state();
        delete it;
        // The previous state is released once its successor is held, so only the returned state
        // remains for the caller to destroy.
        s->destroy();
        s = d;
      }
    return s;
  }

  TEST(FastProductStates, SharingHashAndOrder)
  {
    // Reset so the counts below start from zero.
    test::graph_state::alive = 0;
    omega::acc_dict acc;
    // An edge list holds, per state, pairs of destination and marks; g goes 0 -> 1 -> 0 without
    // marks.
    test::fast_graph g({{{1, 0}}, {{0, 0}}}, acc, 0);
    {
      omega::fasttgba_product p(&g, &g);
      omega::fast_product_state* init = p.get_init_state();
      omega::fasttgba_succ_iterator* it = p.succ_iter(init);
      it->first();
      omega::fasttgba_state* d = it->current_state();
      delete it;
      // Four graph states are live: two held by the initial pair (0, 0) and two by its successor
      // (1, 1).
      EXPECT_EQ(test::graph_state::alive, 4);
      // Cloning a product state returns the same object with one more reference, so the count
      // stays at 4.
      omega::fasttgba_state* c1 = d->clone();
      omega::fasttgba_state* c2 = d->clone();
      EXPECT_EQ(c1, d);
      EXPECT_EQ(test::graph_state::alive, 4);
      d->destroy();
      c1->destroy();
      EXPECT_EQ(test::graph_state::alive, 4);
      c2->destroy();
      // Only the last of the three references frees the pair, and the pair's two graph states with
      // it.
      EXPECT_EQ(test::graph_state::alive, 2);

      // (0, 1) and (1, 0): same hash, told apart by compare.
      test::fast_graph h({{{1, 0}}, {{1, 0}}}, acc, 0);
      omega::fasttgba_product gh(&g, &h), hg(&h, &g);
      // h goes 0 -> 1 -> 1. After two steps gh is at (0, 1), because g goes 0 -> 1 -> 0, and hg is
      // at (1, 0).
      omega::fasttgba_state* x = follow(gh, 2);
      omega::fasttgba_state* y = follow(hg, 2);
      EXPECT_EQ(gh.format_state(x), "0 -- 1");
      EXPECT_EQ(hg.format_state(y), "1 -- 0");
      // The hash does not tell these apart; compare puts (0, 1) before (1, 0).
      EXPECT_EQ(x->hash(), y->hash());
      EXPECT_LT(x->compare(y), 0);
      EXPECT_GT(y->compare(x), 0);
      // A second get_init_state result compares equal to the first.
      omega::fast_product_state* a = p.get_init_state();
      EXPECT_EQ(a->compare(init), 0);
      x->destroy();
      y->destroy();
      a->destroy();
      init->destroy();
    }
    // Once the products and h are gone, every graph state has been released.
    EXPECT_EQ(test::graph_state::alive, 0);
  }

  // Every reachable pair with its transitions "dst marks", in order,
  // through the product and straight from the edge lists.
  typedef std::map<std::pair<int, int>, std::vector<std::string>> pair_graph;

  // Walks depth-first with a stack. Each popped state is destroyed after it is examined,
  // duplicates included, so FastProductRandom can check that nothing is left alive.
  pair_graph through_product(const omega::fasttgba& p)
  {
    pair_graph res;
    std::vector<omega::fasttgba_state*> todo{p.get_init_state()};
    while (!todo.empty())
      {
        omega::fasttgba_state* s = todo.back();
        todo.pop_back();
        auto* ps = static_cast<omega::fast_product_state*>(s);
        // Keys are the operands' graph numbers, so the result compares directly with the pairs of
        // directly().
        std::pair<int, int> key(
          static_cast<const test::graph_state*>(ps->left())->n,
          static_cast<const test::graph_state*>(ps->right())->n);
        if (res.count(key))
          {
            s->destroy();
            continue;
          }
        std::vector<std::string>& out = res[key];
        omega::fasttgba_succ_iterator* it = p.succ_iter(s);
        for (it->first(); !it->done(); it->next())
          {
            omega::fasttgba_state* d = it->current_state();
            out.push_back(
              p.format_state(d) + " "
              + std::to_string(it->current_acceptance_marks().to_ulong()));
            // Each destination is pushed unconditionally; duplicates are dropped when popped.
            todo.push_back(d);
          }
        delete it;
        s->destroy();
      }
    return res;
  }

  // Builds the same map from the edge lists alone: the pairs reached from (0, 0), each with its
  // transitions listed left outer, right inner, carrying the right marks only or the union of both
  // sides.
  pair_graph directly(const test::edge_list& l, const test::edge_list& r,
                      bool right_only)
  {
    pair_graph res;
    std::vector<std::pair<int, int>> todo{{0, 0}};
    while (!todo.empty())
      {
        std::pair<int, int> s = todo.back();
        todo.pop_back();
        // The map marks a pair as visited. The order of exploration does not change the result;
        // only the order of transitions within a pair does.
        if (res.count(s))
          continue;
        std::vector<std::string>& out = res[s];
        for (auto& le: l[s.first])
          for (auto& re: r[s.second])
            {
              // Example: left marks 1 and right marks 2 give 3 with both sides, and 2 with the
              // right side only.
              unsigned long m = right_only ? re.second : le.second | re.second;
              out.push_back(std::to_string(le.first) + " -- "
                            + std::to_string(re.first) + " "
                            + std::to_string(m));
              todo.emplace_back(le.first, re.first);
            }
      }
    return res;
  }

  TEST(FastProductRandom, AgreesWithThePairConstruction)
  {
    // A fixed seed, so every run checks the same 200 pairs of graphs.
    std::mt19937 gen(12);
    for (int round = 0; round < 200; ++round)
      {
        SCOPED_TRACE(round);
        omega::acc_dict acc;
        test::edge_list el = test::random_graph(gen, 2);
        test::edge_list er = test::random_graph(gen, 2);
        test::fast_graph l(el, acc, 2), r(er, acc, 2);
        // Rounds 0, 3, 6, … use the right-marks-only product.
        bool right_only = round % 3 == 0;
        omega::fasttgba_product p(&l, &r, right_only);
        EXPECT_EQ(through_product(p), directly(el, er, right_only));
        // through_product must have released every state it obtained.
        EXPECT_EQ(test::graph_state::alive, 0);
      }
  }
}
