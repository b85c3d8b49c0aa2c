// Tests of the conversion of property automata into fast automata.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/fasttgba_fixtures.hh"
#include "omega/fasttgbaalgos/tgba2fasttgba.hh"
#include "omega/ltlparse/public.hh"
#include "omega/ltlvisit/atomtype.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/formula2bdd.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/mtl2tgba_fm.hh"
#include "omega/tgbaalgos/reachiter.hh"
#include "omega/tgbaalgos/scc.hh"

namespace
{
  using omega::ltl::formula;
  // The source automata of most tests: explicit automata whose states are labelled by formulas.
  typedef omega::tgba_explicit_formula aut_t;

  // One fast transition: destination, literals ("a", "!b") and marks.
  struct fast_edge
  {
    // dst is the fast state's number; lits holds "a" or "!a" for each fixed proposition, with
    // names taken from aps; marks holds mark indices.
    int dst;
    std::set<std::string> lits;
    std::set<int> marks;

    bool operator==(const fast_edge& o) const
    {
      return dst == o.dst && lits == o.lits && marks == o.marks;
    }
  };

  // gtest finds this overload by argument-dependent lookup and uses it to print edges in failure
  // messages.
  void PrintTo(const fast_edge& e, std::ostream* os)
  {
    *os << "->" << e.dst << " {";
    for (const std::string& l: e.lits)
      *os << ' ' << l;
    *os << " } [";
    for (int m: e.marks)
      *os << ' ' << m;
    *os << " ]";
  }

  // Source transitions in the conversion's numbering: breadth-first from
  // 1, each state's transitions in iterator order.
  struct source_edge
  {
    int src, dst;
    bdd cond, acc;
  };

  // Records every link the breadth-first walk visits, under the walk's state numbers;
  // expect_faithful takes these to be the fast automaton's numbers.
  class collect_edges : public omega::tgba_reachable_iterator_breadth_first
  {
  public:
    using tgba_reachable_iterator_breadth_first::
      tgba_reachable_iterator_breadth_first;

    void process_link(const omega::state*, int in, const omega::state*, int out,
                      const omega::tgba_succ_iterator* it) override
    {
      // Condition and acceptance are kept as BDDs so the fast cubes can be compared against them.
      edges.push_back({in, out, it->current_condition(),
                       it->current_acceptance_conditions()});
    }

    std::vector<source_edge> edges;
  };

  class Conversion : public ::testing::Test
  {
  protected:
    void TearDown() override
    {
      // Only the dictionary's references are left.
      size_t held = 0;
      // aps is a member and still alive here. Only its atomic propositions are counted; entries
      // that are not atomic propositions, such as clock formulas, are skipped by the dynamic_cast.
      for (size_t i = 0; i < aps.size(); ++i)
        held += dynamic_cast<const omega::ltl::atomic_prop*>(aps.get(i))
                != nullptr;
      EXPECT_EQ(omega::ltl::atomic_prop::instance_count(), held);
    }

    // The state labelled by the proposition `name`.
    aut_t::state_t* st(aut_t& a, const char* name)
    {
      // test::ap gives the caller a new reference.
      formula* f = test::ap(name);
      bool fresh = !a.has_state(f);
      aut_t::state_t* s = a.add_state(f);
      // When the state is new, the reference stays with the automaton; otherwise add_state returns
      // the existing state and the extra reference is released.
      if (!fresh)
        f->destroy();
      return s;
    }

    bdd prop(const char* name, const void* owner)
    {
      formula* f = test::ap(name);
      // Registers the variable in dict on behalf of owner and returns it as a BDD; the test's
      // reference to the formula is dropped afterwards.
      bdd res = omega::formula_to_bdd(f, &dict, owner);
      f->destroy();
      return res;
    }

    aut_t::transition* link(aut_t& a, const char* from, const char* to,
                            bdd cond, bdd acc = bddfalse)
    {
      // The source first: the first state made is the initial one.
      aut_t::state_t* src = st(a, from);
      aut_t::transition* t = a.create_transition(src, st(a, to));
      t->condition = cond;
      // The default bddfalse means the transition carries no acceptance condition.
      t->acceptance_conditions = acc;
      return t;
    }

    std::vector<fast_edge> edges(const omega::fasttgbaexplicit& f, int n)
    {
      std::vector<fast_edge> res;
      for (const omega::transition* t: f.get_state(n)->successors_)
        {
          fast_edge e{t->dst->label(), {}, {}};
          // Reads each proposition index; a free variable contributes no literal.
          for (size_t i = 0; i < t->condition.size(); ++i)
            {
              std::string name = omega::ltl::to_string(aps.get(i));
              if (t->condition.get_true_var(i))
                e.lits.insert(name);
              else if (t->condition.get_false_var(i))
                e.lits.insert("!" + name);
            }
          for (size_t m = 0; m < accs.size(); ++m)
            if (t->acceptance_marks.is_set(m))
              e.marks.insert(m);
          res.push_back(e);
        }
      return res;
    }

    std::unique_ptr<omega::fasttgbaexplicit> convert(const omega::tgba& a)
    {
      // The conversion fills the shared aps and accs and returns an automaton the caller owns.
      return std::unique_ptr<omega::fasttgbaexplicit>(
        omega::tgba_2_fasttgba(&a, aps, accs));
    }

    // Checks that f has, for each transition of a in order, consecutive
    // disjoint cubes covering its condition exactly, each carrying the
    // marks named after a's acceptance conditions in the transition.
    void expect_faithful(const omega::tgba& a, const omega::fasttgbaexplicit& f)
    {
      collect_edges c(&a);
      c.run();
      // A state's fast transitions are consumed in order, so next keeps each state's position
      // across all of its source edges.
      std::map<int, size_t> next; // per state, the next fast transition
      for (const source_edge& e: c.edges)
        {
          std::set<std::string> want;
          // The expected mark names are the dumps of the acceptance variables registered for a
          // that occur in the edge's acceptance BDD.
          for (const auto& v: dict.acc_map)
            if (dict.is_registered_acceptance_variable(v.first, &a)
                && (e.acc & bdd_ithvar(v.second)) != bddfalse)
              want.insert(v.first->dump());
          const auto& succ = f.get_state(e.src)->successors_;
          bdd covered = bddfalse;
          // Consumes fast transitions until their cubes add up to the condition; a bddfalse
          // condition consumes none. Example: a | b, taken as !a && b and then a, stops after two
          // transitions.
          while (covered != e.cond)
            {
              size_t& k = next[e.src];
              // An ASSERT only leaves this helper, so callers check HasFailure.
              ASSERT_LT(k, succ.size()) << e.src;
              const omega::transition* t = succ[k++];
              EXPECT_EQ(t->dst->label(), e.dst);
              bdd cb = cube_bdd(t->condition);
              // The cubes of one source edge must not overlap and must stay inside its condition.
              EXPECT_EQ(cb & covered, bddfalse);
              EXPECT_EQ(bdd_imp(cb, e.cond), bddtrue);
              covered |= cb;
              std::set<std::string> got;
              for (size_t m = 0; m < accs.size(); ++m)
                if (t->acceptance_marks.is_set(m))
                  got.insert(accs.get(m));
              EXPECT_EQ(got, want);
            }
        }
      // Every fast transition must have been matched. next[n] defaults to 0, so a state without
      // source edges must have no fast transitions.
      for (size_t n = 1; n <= f.getNum_of_states(); ++n)
        EXPECT_EQ(next[n], f.get_state(n)->successors_.size()) << n;
    }

    bdd cube_bdd(const omega::cube& c)
    {
      bdd res = bddtrue;
      for (size_t i = 0; i < c.size(); ++i)
        {
          // Relies on each entry of aps having a variable in dict.var_map.
          auto v = dict.var_map.find(aps.get(i));
          if (c.get_true_var(i))
            res &= bdd_ithvar(v->second);
          else if (c.get_false_var(i))
            res &= bdd_nithvar(v->second);
        }
      return res;
    }

    omega::bdd_dict dict;
    omega::ap_dict aps;
    omega::acc_dict accs;
  };

  TEST_F(Conversion, TrueSelfLoop)
  {
    aut_t a(&dict);
    link(a, "s", "s", bddtrue);
    auto f = convert(a);
    // A single source state gives one fast state, numbered 1.
    ASSERT_EQ(f->getNum_of_states(), 1u);
    omega::fast_explicit_state* s = f->get_state(1);
    EXPECT_EQ(edges(*f, 1), (std::vector<fast_edge>{{1, {}, {}}}));
    // A cycle and no acceptance condition to meet: accepting.
    EXPECT_TRUE(s->accepting_);
    EXPECT_EQ(s->get_strength(), omega::strong_scc);
    EXPECT_EQ(f->format_state(s), "s");
    // A true condition mentions no proposition and there is no acceptance condition, so neither
    // dictionary gets an entry.
    EXPECT_TRUE(aps.empty());
    EXPECT_TRUE(accs.empty());
    EXPECT_EQ(f->number_of_acceptance_marks(), 0u);
  }

  TEST_F(Conversion, StatesNumberedBreadthFirstWithTheirComponents)
  {
    aut_t a(&dict);
    bdd p = prop("p", &a);
    // Breadth-first from s0, the states s0, s1 and s2 get 1, 2 and 3, because s1 is linked first.
    link(a, "s0", "s1", p);
    link(a, "s0", "s2", !p);
    link(a, "s1", "s1", bddtrue);
    link(a, "s2", "s0", bddtrue);
    auto f = convert(a);
    ASSERT_EQ(f->getNum_of_states(), 3u);
    omega::scc_map sm(&a);
    sm.build_map();
    std::vector<std::string> names;
    for (int n = 1; n <= 3; ++n)
      {
        omega::fast_explicit_state* s = f->get_state(n);
        names.push_back(f->format_state(s));
        // st finds the existing source state by name, so its component in scc_map can be compared
        // with the fast state's.
        const omega::state* src = st(a, names.back().c_str());
        EXPECT_EQ(s->scc_, static_cast<int>(sm.scc_of_state(src)));
        EXPECT_EQ(s->accepting_, sm.accepting(s->scc_));
      }
    EXPECT_EQ(names, (std::vector<std::string>{"s0", "s1", "s2"}));
    // s0 and s2 form one cycle, s1 another: all accepting.
    EXPECT_EQ(f->get_state(1)->scc_, f->get_state(3)->scc_);
    EXPECT_NE(f->get_state(1)->scc_, f->get_state(2)->scc_);
    EXPECT_EQ(edges(*f, 1),
              (std::vector<fast_edge>{{2, {"p"}, {}}, {3, {"!p"}, {}}}));
  }

  TEST_F(Conversion, TrivialComponentIsNotAccepting)
  {
    aut_t a(&dict);
    // s0 lies on no cycle, so its component is trivial.
    link(a, "s0", "s1", bddtrue);
    link(a, "s1", "s1", bddtrue);
    auto f = convert(a);
    EXPECT_FALSE(f->get_state(1)->accepting_);
    EXPECT_EQ(f->get_state(1)->get_strength(), omega::non_accepting_scc);
    EXPECT_TRUE(f->get_state(2)->accepting_);
    EXPECT_EQ(f->get_state(2)->get_strength(), omega::strong_scc);
  }

  TEST_F(Conversion, OneTransitionPerPathOfTheCondition)
  {
    aut_t a(&dict);
    bdd x = prop("a", &a), y = prop("b", &a);
    // x | y splits into one cube per path of its BDD. The bddfalse link makes no transition but
    // still creates t. x & !y is a single path.
    link(a, "s", "s", x | y);
    link(a, "s", "t", bddfalse);
    link(a, "s", "s", x & !y);
    auto f = convert(a);
    // a comes before b in the BDD order.
    EXPECT_EQ(edges(*f, 1),
              (std::vector<fast_edge>{
                {1, {"!a", "b"}, {}}, {1, {"a"}, {}}, {1, {"a", "!b"}, {}}}));
    // The false transition still reached its destination.
    EXPECT_EQ(f->getNum_of_states(), 2u);
    EXPECT_TRUE(edges(*f, 2).empty());
  }

  TEST_F(Conversion, PropositionsNumberedInDictionaryOrder)
  {
    aut_t a(&dict);
    aut_t other(&dict);
    bdd x = prop("zz", &a), y = prop("aa", &a);
    // Another automaton's proposition is numbered too.
    prop("elsewhere", &other);
    link(a, "s", "s", x & y);
    auto f = convert(a);
    // Three entries: zz, aa, and "elsewhere", which another owner registered but which is still in
    // dict.var_map.
    ASSERT_EQ(aps.size(), 3u);
    size_t i = 0;
    for (const auto& v: dict.var_map)
      {
        EXPECT_EQ(aps.get(i), v.first);
        EXPECT_EQ(aps.get_type(i), 1);
        ++i;
      }
    // A second conversion over the same dictionaries reuses the numbers.
    auto g = convert(a);
    // The second conversion adds no proposition, and its first cube equals the first conversion's.
    EXPECT_EQ(aps.size(), 3u);
    EXPECT_EQ(f->get_state(1)->successors_[0]->condition,
              g->get_state(1)->successors_[0]->condition);
  }

  TEST_F(Conversion, AcceptanceConditionsBecomeMarks)
  {
    // A mark of the model comes first.
    accs.register_acc_for_aut("P0", nullptr);
    aut_t a(&dict);
    aut_t other(&dict);
    formula* o = test::ap("other");
    // Declared for another automaton; the conversion must not give it a mark.
    other.declare_acceptance_condition(o);
    a.declare_acceptance_condition(test::ap("Acc1"));
    a.declare_acceptance_condition(test::ap("Acc2"));
    bdd c1 = a.get_acceptance_condition(test::ap("Acc1"));
    bdd c2 = a.get_acceptance_condition(test::ap("Acc2"));
    bdd p = prop("p", &a);
    link(a, "s", "s", p | prop("q", &a), c1 | c2);
    link(a, "s", "s", !p, c2);
    link(a, "s", "t", bddtrue, bddfalse);
    auto f = convert(a);

    // Named by the dump of their formulas, after the model's mark; the
    // other automaton's condition is left out.
    ASSERT_EQ(accs.size(), 3u);
    // P0 keeps index 0, so the two conditions take indices 1 and 2.
    std::set<std::string> names{accs.get(1), accs.get(2)};
    EXPECT_EQ(names, (std::set<std::string>{"AP(Acc1)", "AP(Acc2)"}));
    // The test does not fix the order of Acc1 and Acc2, so m1 and m2 are read from where they
    // landed.
    int m1 = accs.get(1) == "AP(Acc1)" ? 1 : 2, m2 = 3 - m1;

    // p | q becomes two cubes with three literals between them, then comes !p, then the free link
    // to t.
    std::vector<fast_edge> e = edges(*f, 1);
    ASSERT_EQ(e.size(), 4u);
    // Every cube of a transition carries the same marks.
    EXPECT_EQ(e[0].marks, (std::set<int>{m1, m2}));
    EXPECT_EQ(e[1].marks, (std::set<int>{m1, m2}));
    EXPECT_EQ(e[0].lits.size() + e[1].lits.size(), 3u);
    EXPECT_EQ(e[2], (fast_edge{1, {"!p"}, {m2}}));
    EXPECT_EQ(e[3], (fast_edge{2, {}, {}}));
    EXPECT_TRUE(f->get_state(1)->accepting_);

    expect_faithful(a, *f);
    // The set of all marks covers the model's mark only.
    EXPECT_EQ(f->all_acceptance_marks().to_ulong(), 1ul);
    // The count follows the dictionary: P0 plus the two conditions.
    EXPECT_EQ(f->number_of_acceptance_marks(), 3u);
  }

  TEST_F(Conversion, MissingAcceptanceMakesComponentNotAccepting)
  {
    aut_t a(&dict);
    a.declare_acceptance_condition(test::ap("Acc"));
    link(a, "s", "s", bddtrue);
    auto f = convert(a);
    // Acc is declared but no transition carries it, so the cycle cannot meet it.
    EXPECT_FALSE(f->get_state(1)->accepting_);
    EXPECT_EQ(f->get_state(1)->get_strength(), omega::non_accepting_scc);
  }

  TEST_F(Conversion, StateBasedNumberedAutomata)
  {
    // Their acceptance conditions are not turned into marks.
    omega::sba_explicit_number a(&dict);
    a.declare_acceptance_condition(test::ap("Acc"));
    bdd c = a.get_acceptance_condition(test::ap("Acc"));
    // States of this automaton are numbers, created by create_transition.
    omega::sba_explicit_number::transition* t = a.create_transition(1, 1);
    t->acceptance_conditions = c;
    auto f = convert(a);
    EXPECT_TRUE(accs.empty());
    EXPECT_EQ(edges(*f, 1), (std::vector<fast_edge>{{1, {}, {}}}));
    // States of other automata have no formula.
    EXPECT_EQ(f->format_state(f->get_state(1)), "1");
  }

  TEST_F(Conversion, RandomAutomataKeepTheirTransitions)
  {
    std::mt19937 gen(7);
    for (int round = 0; round < 20; ++round)
      {
        aut_t a(&dict);
        std::vector<bdd> vars;
        for (const char* n: {"p", "q", "r"})
          vars.push_back(prop(n, &a));
        std::vector<bdd> conds;
        // All declared before any minterm is made.
        for (const char* n: {"A1", "A2"})
          a.declare_acceptance_condition(test::ap(n));
        for (const char* n: {"A1", "A2"})
          conds.push_back(a.get_acceptance_condition(test::ap(n)));
        // 1 to 5 states; both endpoints are drawn among the first `states` names.
        const int states = 1 + gen() % 5;
        const char* names[] = {"s0", "s1", "s2", "s3", "s4"};
        // s0 is made first, so it is the initial state even when no edge is drawn.
        st(a, names[0]);
        for (int e = 0, n = gen() % 12; e < n; ++e)
          {
            // A random condition: any Boolean function of the three.
            bdd cond = bddfalse;
            // table is a truth table over the 8 assignments of p, q and r: a set bit m adds the
            // minterm in which variable v is positive exactly when bit v of m is 1. For table 3,
            // minterms 0 and 1 give !q & !r.
            unsigned table = gen() % 256;
            for (int m = 0; m < 8; ++m)
              if (table & (1u << m))
                {
                  bdd mt = bddtrue;
                  for (int v = 0; v < 3; ++v)
                    mt &= (m >> v) & 1 ? vars[v] : !vars[v];
                  cond |= mt;
                }
            bdd acc = bddfalse;
            // Each declared condition is added with probability one half.
            for (bdd c: conds)
              if (gen() % 2)
                acc |= c;
            link(a, names[gen() % states], names[gen() % states], cond, acc);
          }
        auto f = convert(a);
        expect_faithful(a, *f);
        // Stops at the first failing round so that its automaton is the one reported.
        if (HasFailure())
          return;
      }
  }

  TEST_F(Conversion, TranslatedProperties)
  {
    const char* props[] = {
      "G(a -> F b)", "!(G(p -> F q))",       "F G a & G F b",
      "a U[x<=5] b", "!(G(p -> <>[<=3] q))", "a R[y>2] (b | c)",
    };
    for (const char* text: props)
      {
        omega::ltl::formula_syntax_errors errors;
        formula* f = omega::ltl::parse(text, errors);
        ASSERT_TRUE(f && errors.empty()) << text;
        // The translation registers its variables in dict, and the test owns the resulting
        // automaton.
        std::unique_ptr<aut_t> a(omega::mtl_to_tgba_fm(f, &dict));
        f->destroy();
        // aps and accs are shared across the formulas, so later conversions reuse and extend the
        // earlier numbering, and the kind check below also covers earlier atoms.
        auto fa = convert(*a);
        expect_faithful(*a, *fa);
        // The states keep the formulas of the source states.
        omega::state* init = a->get_init_state();
        // The initial states must print the same text on both sides.
        EXPECT_EQ(fa->format_state(fa->get_state(1)), a->format_state(init));
        init->destroy();
        // Every atom has the kind of its formula.
        for (size_t i = 0; i < aps.size(); ++i)
          EXPECT_EQ(aps.get_type(i), omega::ltl::atom_type(aps.get(i)));
        if (HasFailure())
          return;
      }
    // Propositions, clock constraints and clock resets were all met.
    std::set<int> kinds;
    for (size_t i = 0; i < aps.size(); ++i)
      kinds.insert(aps.get_type(i));
    EXPECT_EQ(kinds, (std::set<int>{1, 4, 5}));
  }
}
