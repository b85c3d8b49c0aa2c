// Tests of the synchronous product of automata.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/graph_automaton.hh"
#include "omega/kripke/kripke.hh"
#include "tests/support/props.hh"
#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/formula2bdd.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgba/tgbaproduct.hh"
#include "omega/tgbaalgos/stats.hh"

namespace
{
  using omega::ltl::formula;
  using test::edge;
  using test::graph;

  using test::ap;

  // A Kripke structure: states 0 .. n-1 with a label each and successor
  // lists; every transition carries the label of its source.
  class tiny_kripke : public omega::kripke
  {
  public:
    // labels[i] is the label of state i and succ[i] lists the numbers of its successors; both
    // vectors are indexed by state number, so every entry of succ must be below labels.size().
    tiny_kripke(omega::bdd_dict* dict, std::vector<bdd> labels,
                std::vector<std::vector<int>> succ)
      : dict_(dict),
        labels_(std::move(labels)),
        succ_(std::move(succ))
    {
    }

    // The start state is always state 0. Each call allocates a new int_state, which the caller
    // must destroy, because TearDown checks that int_state::live is back to 0.
    omega::state* get_init_state() const override
    {
      return new test::int_state(0);
    }

    omega::tgba_succ_iterator*
    succ_iter(const omega::state* s, const omega::state* = nullptr,
              const omega::tgba* = nullptr) const override
    {
      // The cast requires s to be an int_state from this structure. The iterator gets a reference
      // to succ_[n], not a copy, so it must not outlive this structure.
      int n = static_cast<const test::int_state*>(s)->n;
      return new iter(labels_[n], succ_[n]);
    }

    omega::bdd_dict* get_dict() const override { return dict_; }

    std::string format_state(const omega::state* s) const override
    {
      // Produces names like "k1" for state 1, which show up in product names such as "k0 * s0".
      return "k" + std::to_string(static_cast<const test::int_state*>(s)->n);
    }

    std::string
    transition_annotation(const omega::tgba_succ_iterator*) const override
    {
      return "k";
    }

    bdd state_condition(const omega::state* s) const override
    {
      // The label is the same value the iterator receives as its condition, so every transition
      // carries the label of its source state.
      return labels_[static_cast<const test::int_state*>(s)->n];
    }

  private:
    class iter : public omega::kripke_succ_iterator
    {
    public:
      iter(const bdd& cond, const std::vector<int>& succ)
        : kripke_succ_iterator(cond),
          succ_(succ)
      {
      }
      void first() override { pos_ = 0; }
      void next() override { ++pos_; }
      // An empty successor list makes the iterator done right after first().
      bool done() const override { return pos_ >= succ_.size(); }
      omega::state* current_state() const override
      {
        // Each call allocates a new state, so callers destroy every state they get from it.
        return new test::int_state(succ_[pos_]);
      }

    private:
      // This is a reference into the owning structure's succ_ vector.
      const std::vector<int>& succ_;
      size_t pos_ = 0;
    };

    omega::bdd_dict* dict_;
    std::vector<bdd> labels_;
    std::vector<std::vector<int>> succ_;
  };

  // One outgoing transition, recorded by value: the destination's printed name, the condition, the
  // acceptance conditions and the annotation.
  struct step
  {
    std::string dst;
    bdd cond;
    bdd acc;
    std::string note;
  };

  // Walks the iterator from first() until done(). It formats each destination before destroying
  // it, then deletes the iterator, so it leaves no live states behind.
  std::vector<step> successors(const omega::tgba& a, const omega::state* s)
  {
    std::vector<step> res;
    omega::tgba_succ_iterator* it = a.succ_iter(s);
    for (it->first(); !it->done(); it->next())
      {
        omega::state* d = it->current_state();
        res.push_back(step{a.format_state(d), it->current_condition(),
                           it->current_acceptance_conditions(),
                           a.transition_annotation(it)});
        // Without this destroy, the int_state::live check in TearDown would fail.
        d->destroy();
      }
    // Once done, first() again keeps nothing new for a pair without
    // successors.
    if (res.empty())
      {
        it->first();
        EXPECT_TRUE(it->done());
      }
    delete it;
    return res;
  }

  std::vector<std::string> names(const std::vector<step>& steps)
  {
    std::vector<std::string> res;
    for (const step& s: steps)
      res.push_back(s.dst);
    return res;
  }

  // The variables of the positive cube `vars`.
  std::vector<int> vars_of(bdd vars)
  {
    std::vector<int> res;
    // Only valid for a positive conjunction of variables, such as a result of bdd_support. The
    // loop follows the high branch down to bddtrue. For example, the cube x1 & x3 gives {1, 3}.
    for (; vars != bddtrue; vars = bdd_high(vars))
      res.push_back(bdd_var(vars));
    return res;
  }

  // The minterm of variable v over the negated variables `neg`.
  bdd minterm(int v, bdd neg)
  {
    // Existential quantification removes v from neg, which leaves the other variables negated. For
    // example, with neg = !x1 & !x2 & !x3 and v = 2, the result is x2 & !x1 & !x3.
    return bdd_ithvar(v) & bdd_exist(neg, bdd_ithvar(v));
  }

  class Product : public ::testing::Test
  {
  protected:
    // Each test must destroy every state and unregister everything it declared, for example with
    // unregister_all_my_variables(this). Otherwise these emptiness checks fail.
    void TearDown() override
    {
      EXPECT_EQ(test::int_state::live, 0);
      EXPECT_TRUE(dict.var_map.empty());
      EXPECT_TRUE(dict.acc_map.empty());
    }

    // Registers the proposition name under owner, so that owner must later unregister it.
    bdd var(const char* name, const void* owner)
    {
      return test::prop(dict, name, owner);
    }

    omega::bdd_dict dict;
  };

  TEST_F(Product, SuccessorOrderAndConditions)
  {
    omega::tgba_explicit_string l(&dict), r(&dict);
    bdd a = var("a", &l), b = var("b", &r);
    l.create_transition("s", "a1")->condition = a;
    l.create_transition("s", "a2");
    r.create_transition("t", "b1");
    r.create_transition("t", "b2")->condition = b;
    // The expected order below shows that the left successors vary fastest under each right
    // successor. Each condition is the conjunction of the two sides, for example a1 with b2 gives
    // a & b.
    omega::tgba_product p(&l, &r);
    omega::state* init = p.get_init_state();
    EXPECT_EQ(p.format_state(init), "s * t");
    std::vector<step> s = successors(p, init);
    EXPECT_EQ(names(s), (std::vector<std::string>{"a1 * b1", "a2 * b1",
                                                  "a1 * b2", "a2 * b2"}));
    EXPECT_EQ(s[0].cond, a);
    EXPECT_EQ(s[1].cond, bddtrue);
    EXPECT_EQ(s[2].cond, a & b);
    EXPECT_EQ(s[3].cond, b);
    init->destroy();
  }

  TEST_F(Product, PairsWithoutSuccessors)
  {
    struct
    {
      const char* name;
      graph left, right;
    } cases[] = {
      {"left has none", graph(1), graph{{{0}}}},
      {"right has none", graph{{{0}}}, graph(1)},
      {"conditions never meet", graph(1), graph(1)},
    };
    bdd x = var("x", this);
    // These graphs are built only after x exists. Both left transitions need x and the right one
    // needs !x, so every conjunction is bddfalse.
    cases[2].left = graph{{{0, x}, {0, x}}};
    cases[2].right = graph{{{0, !x}}};
    for (auto& c: cases)
      {
        SCOPED_TRACE(c.name);
        test::graph_automaton l(c.left, &dict), r(c.right, &dict);
        omega::tgba_product p(&l, &r);
        omega::state* init = p.get_init_state();
        EXPECT_TRUE(successors(p, init).empty());
        init->destroy();
      }
    // The variable is registered under this, so it must be dropped here for TearDown to find the
    // dictionary empty.
    dict.unregister_all_my_variables(this);
  }

  TEST_F(Product, AcceptanceConditions)
  {
    omega::tgba_explicit_string l(&dict), r(&dict);
    formula* p = ap("p");
    formula* q = ap("q");
    formula* s = ap("s");
    l.declare_acceptance_condition(p->clone());
    l.declare_acceptance_condition(q->clone());
    r.declare_acceptance_condition(q->clone());
    r.declare_acceptance_condition(s->clone());
    // at() throws if a formula was never declared, so the declarations above must come first.
    int vp = dict.acc_map.at(p), vq = dict.acc_map.at(q),
        vs = dict.acc_map.at(s);
    l.create_transition("l", "l")->acceptance_conditions
      = l.get_acceptance_condition(p->clone());
    r.create_transition("r", "r");
    r.create_transition("r", "r")->acceptance_conditions
      = r.get_acceptance_condition(q->clone());
    {
      omega::tgba_product prod(&l, &r);
      // q is used by both: the right one became a clone.
      EXPECT_EQ(dict.acc_clone_count.at(vq), 1);
      // Four conditions: p and q from the left side, then s and the clone of q from the right
      // side.
      EXPECT_EQ(prod.number_of_acceptance_conditions(), 4u);
      EXPECT_EQ(bdd_support(prod.neg_acceptance_conditions()),
                bdd_support(prod.all_acceptance_conditions()));

      omega::state* init = prod.get_init_state();
      std::vector<step> st = successors(prod, init);
      // The single left transition paired with each of the two right transitions gives two
      // successors.
      ASSERT_EQ(st.size(), 2u);
      bdd neg = prod.neg_acceptance_conditions();
      std::vector<int> vars = vars_of(bdd_support(neg));
      ASSERT_EQ(vars.size(), 4u);
      // The clone is the one support variable that is none of the three declared ones.
      int clone = -1;
      for (int v: vars)
        if (v != vp && v != vq && v != vs)
          clone = v;
      ASSERT_NE(clone, -1);
      EXPECT_EQ(prod.all_acceptance_conditions(),
                minterm(vp, neg) | minterm(vq, neg) | minterm(vs, neg)
                  | minterm(clone, neg));
      // The left transition in p, the right in none: exactly the product
      // condition p, every other variable negated.
      EXPECT_EQ(st[0].acc, minterm(vp, neg));
      // The left transition in p, the right one in q, which is the clone
      // on the product's right side.
      EXPECT_EQ(st[1].acc, minterm(vp, neg) | minterm(clone, neg));
      init->destroy();

      // Each product makes its own clone.
      omega::tgba_product again(&l, &r);
      EXPECT_EQ(dict.acc_clone_count.at(vq), 2);
    }
    {
      // Disjoint acceptance variables: no clone.
      omega::tgba_explicit_string only_s(&dict);
      only_s.declare_acceptance_condition(s->clone());
      // Left declares p and q while only_s declares s. With nothing shared, the clone map must not
      // grow, and the count below is 3.
      size_t clones = dict.acc_clone_count.size();
      omega::tgba_product prod(&l, &only_s);
      EXPECT_EQ(dict.acc_clone_count.size(), clones);
      EXPECT_EQ(prod.number_of_acceptance_conditions(), 3u);
    }
    // Releases the references taken by ap(); the declarations used clones of them.
    p->destroy();
    q->destroy();
    s->destroy();
  }

  TEST_F(Product, KripkeOperandGoesLeft)
  {
    bdd a = var("a", this);
    // State 0 is labelled a and leads to 1 and 0. State 1 is labelled !a and loops on itself.
    tiny_kripke k(&dict, {a, !a}, {{1, 0}, {1}});
    test::graph_automaton g(
      graph{{{1, a, bddfalse, "ga"}, {0, !a, bddfalse, "gna"}},
            {{1, bddtrue, bddfalse, "g1"}}},
      &dict);
    g.annotate = true;
    {
      // The operands are passed as (g, k), but the printed pair starts with the Kripke state, as
      // the expected names show.
      omega::tgba_product p(&g, &k);
      // The Kripke structure has no acceptance conditions, so the product's conditions match g's.
      EXPECT_EQ(p.all_acceptance_conditions(), g.all_acceptance_conditions());
      EXPECT_EQ(p.neg_acceptance_conditions(), g.neg_acceptance_conditions());
      omega::state* init = p.get_init_state();
      EXPECT_EQ(p.format_state(init), "k0 * s0");
      std::vector<step> s = successors(p, init);
      // The Kripke state's label a is read once for both its successors;
      // the transition on !a never matches.
      EXPECT_EQ(names(s), (std::vector<std::string>{"k1 * s1", "k0 * s1"}));
      for (const step& x: s)
        {
          EXPECT_EQ(x.cond, a);
          EXPECT_EQ(x.acc, bddfalse);
          // Both annotations are non-empty, so they are joined as "<L, R>", like the last case of
          // the Annotations test.
          EXPECT_EQ(x.note, "<k, ga>");
        }
      init->destroy();
      // (k0,s0), (k1,s1), (k0,s1)
      EXPECT_EQ(omega::stats_reachable(&p).states, 3u);
    }
    {
      // The start states follow their automata.
      omega::state* gs = new test::int_state(1);
      omega::state* ks = new test::int_state(1);
      // Starts from g's state 1 and k's state 1 instead of the automata's own initial states.
      omega::tgba_product_init p(&g, &k, gs, ks);
      omega::state* init = p.get_init_state();
      EXPECT_EQ(p.format_state(init), "k1 * s1");
      init->destroy();
      gs->destroy();
      ks->destroy();
    }
    // Kripke structures answer for their states; their transitions carry
    // the source's label and no acceptance condition.
    omega::state* k0 = k.get_init_state();
    omega::tgba_succ_iterator* it = k.succ_iter(k0);
    it->first();
    EXPECT_EQ(it->current_condition(), a);
    EXPECT_EQ(it->current_acceptance_conditions(), bddfalse);
    delete it;
    EXPECT_EQ(k.all_acceptance_conditions(), bddfalse);
    EXPECT_EQ(k.neg_acceptance_conditions(), bddtrue);
    // These expectations show that state acceptance is bddtrue and that both support calls return
    // the state's label a.
    EXPECT_EQ(k.state_acceptance_conditions(k0), bddtrue);
    EXPECT_EQ(k.support_conditions(k0), a);
    EXPECT_EQ(k.support_variables(k0), a);
    EXPECT_EQ(k.number_of_acceptance_conditions(), 0u);
    k0->destroy();
    dict.unregister_all_my_variables(this);
  }

  TEST_F(Product, Annotations)
  {
    // If one side is empty, the other annotation is used unchanged. Only when both are non-empty
    // are they joined.
    struct
    {
      const char* left;
      const char* right;
      const char* expected;
    } cases[] = {
      {"", "", ""},
      {"L", "", "L"},
      {"", "R", "R"},
      {"L", "R", "<L, R>"},
    };
    for (auto& c: cases)
      {
        test::graph_automaton l(graph{{{0, bddtrue, bddfalse, c.left}}}, &dict);
        test::graph_automaton r(graph{{{0, bddtrue, bddfalse, c.right}}},
                                &dict);
        l.annotate = r.annotate = true;
        omega::tgba_product p(&l, &r);
        omega::state* init = p.get_init_state();
        std::vector<step> s = successors(p, init);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].note, c.expected);
        init->destroy();
      }
  }

  TEST_F(Product, ProjectionsPoolAndRelease)
  {
    // l goes 0 to 1, and 1 to 0 and 1; r goes 0 to 0 and 1, and 1 to 0.
    test::graph_automaton l(graph{{{1}}, {{0}, {1}}}, &dict);
    test::graph_automaton r(graph{{{0}, {1}}, {{0}}}, &dict);
    test::graph_automaton other(graph(1), &dict);
    omega::tgba_product p(&l, &r);
    omega::state* init = p.get_init_state();

    // Projecting onto the product itself hands back the same pointer with one more reference,
    // which is why it is destroyed once here.
    omega::state* same = p.project_state(init, &p);
    EXPECT_EQ(same, init); // shared, one more reference
    same->destroy();
    omega::state* ls = p.project_state(init, &l);
    ASSERT_NE(ls, nullptr);
    EXPECT_EQ(l.format_state(ls), "s0");
    ls->destroy();
    // An automaton that is neither the product nor one of its operands gives nullptr.
    EXPECT_EQ(p.project_state(init, &other), nullptr);

    // Equal pairs compare 0 and hash alike.
    omega::state* again = p.get_init_state();
    EXPECT_NE(again, init);
    EXPECT_EQ(again->compare(init), 0);
    EXPECT_EQ(again->hash(), init->hash());
    // A released block is the next one handed out.
    void* block = again;
    again->destroy();
    omega::state* third = p.get_init_state();
    EXPECT_EQ(static_cast<void*>(third), block);
    third->destroy();

    // Support of a pair: the conjunction of the operands' supports.
    EXPECT_EQ(p.support_conditions(init), bddtrue);
    init->destroy();

    omega::tgba_statistics st = omega::stats_reachable(&p);
    // From (0,0): (1,0) and (1,1); from (1,0): all four pairs; from (1,1):
    // (0,0) and (1,0); from (0,1): (1,0).
    EXPECT_EQ(st.states, 4u);
    // 2 + 4 + 2 + 1 successors from the four pairs listed above.
    EXPECT_EQ(st.transitions, 9u);
  }
}
