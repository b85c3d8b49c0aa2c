// Tests of the symbolic automata, their factory and their data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "omega/ltlast/atomic_prop.hh"
#include "omega/ltlenv/defaultenv.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbabddconcrete.hh"
#include "omega/tgba/tgbabddconcretefactory.hh"
#include "omega/tgba/tgbabddconcreteproduct.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgba/tgbaproduct.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/gtec/gtec.hh"
#include "omega/tgbaalgos/stats.hh"

namespace
{
  using omega::tgba_bdd_concrete;
  using omega::tgba_bdd_concrete_factory;
  using omega::tgba_bdd_core_data;

  // Returns a formula reference that the caller must destroy.
  omega::ltl::formula* ap(const std::string& name)
  {
    return omega::ltl::atomic_prop::instance(
      name, omega::ltl::default_environment::instance());
  }

  // Declares the state, proposition or acceptance condition named `name`
  // and drops the caller's reference.
  int state_var(tgba_bdd_concrete_factory& f, const std::string& name)
  {
    omega::ltl::formula* g = ap(name);
    // The returned number is the state's Now variable, and its Next variable is the number plus
    // one, which is how one_hot uses it.
    int n = f.create_state(g);
    g->destroy();
    return n;
  }

  int prop_var(tgba_bdd_concrete_factory& f, const std::string& name)
  {
    omega::ltl::formula* g = ap(name);
    int n = f.create_atomic_prop(g);
    g->destroy();
    return n;
  }

  // b is the set of symbolic transitions on which the named condition holds.
  void accept(tgba_bdd_concrete_factory& f, bdd b, const std::string& name)
  {
    omega::ltl::formula* g = ap(name);
    f.declare_acceptance_condition(b, g);
    g->destroy();
  }

  // One transition of a table automaton: condition as a bit mask over the
  // propositions' literals (bit 2i: p_i positive, bit 2i+1: p_i negative)
  // and acceptance conditions as bits.
  struct edge
  {
    int src;
    int dst;
    unsigned lits;
    unsigned acc;
  };

  struct table
  {
    int states;
    int props;
    int accs;
    std::vector<edge> edges;
  };

  // The same table as a symbolic automaton (one variable pair per state,
  // one-hot) and as an explicit one.
  class twins
  {
  public:
    // Builds both forms from the same table in one pass. The order is: state variables, then
    // propositions, then acceptance on the explicit side, then the edges. The symbolic relation is
    // constrained, its acceptance declared and the factory finished before sym is built from it,
    // with state 0 as the start.
    twins(omega::bdd_dict& dict, const table& t, const std::string& q = "Q",
          const std::string& acc_name = "A")
      : fact(&dict),
        expl(new omega::tgba_explicit_number(&dict))
    {
      for (int i = 0; i < t.states; ++i)
        now.push_back(state_var(fact, q + std::to_string(i)));
      for (int i = 0; i < t.props; ++i)
        props.push_back(bdd_ithvar(prop_var(fact, "p" + std::to_string(i))));
      std::vector<bdd> expl_acc;
      for (int i = 0; i < t.accs; ++i)
        expl->declare_acceptance_condition(ap(acc_name + std::to_string(i)));
      for (int i = 0; i < t.accs; ++i)
        {
          omega::ltl::formula* g = ap(acc_name + std::to_string(i));
          expl_acc.push_back(expl->get_acceptance_condition(g));
        }
      bdd rel = bddfalse;
      std::vector<bdd> acc_trans(t.accs, bddfalse);
      // Every state from 0 up is added, including states that no edge touches.
      expl->add_state(0);
      for (int i = 1; i < t.states; ++i)
        expl->add_state(i);
      for (const edge& e: t.edges)
        {
          bdd cond = bddtrue;
          for (int i = 0; i < t.props; ++i)
            {
              // With two propositions, lits = 2 | 4 sets bit 1 (p0 negative) and bit 2 (p1
              // positive), giving !p0 & p1.
              if (e.lits & (1u << (2 * i)))
                cond &= props[i];
              if (e.lits & (1u << (2 * i + 1)))
                cond &= !props[i];
            }
          // For 3 states and the edge 0 to 1, this is Q0 & !Q1 & !Q2 & cond & !Q0' & Q1' & !Q2',
          // with primes marking Next variables.
          bdd tr
            = one_hot(e.src, 0, t.states) & cond & one_hot(e.dst, 1, t.states);
          rel |= tr;
          omega::tgba_explicit_number::transition* x
            = expl->create_transition(e.src, e.dst);
          // Registers the condition's propositions for the explicit automaton, so that it holds
          // its own registration for them.
          expl->get_dict()->register_propositions(cond, expl.get());
          x->condition = cond;
          for (int i = 0; i < t.accs; ++i)
            if (e.acc & (1u << i))
              {
                // The same bit goes to both forms, so acc_trans[i] collects exactly the symbolic
                // transitions that the explicit twin marks with condition i.
                acc_trans[i] |= tr;
                x->acceptance_conditions |= expl_acc[i];
              }
        }
      // The relation is complete here; acceptance is declared and finish() called only after it.
      fact.constrain_relation(rel);
      for (int i = 0; i < t.accs; ++i)
        accept(fact, acc_trans[i], acc_name + std::to_string(i));
      fact.finish();
      sym.reset(new tgba_bdd_concrete(fact, one_hot(0, 0, t.states)));
    }

    // State i over the Now (offset 0) or Next (offset 1) variables.
    bdd one_hot(int i, int offset, int n) const
    {
      // Example: i = 1, offset = 1, n = 3 gives !Q0' & Q1' & !Q2'. This relies on each Next
      // variable being its Now variable plus one.
      bdd res = bddtrue;
      for (int j = 0; j < n; ++j)
        res &= j == i ? bdd_ithvar(now[j] + offset)
                      : bdd_nithvar(now[j] + offset);
      return res;
    }

    tgba_bdd_concrete_factory fact;
    // The Now variable numbers of the states, in state order.
    std::vector<int> now;
    // The BDDs of the propositions p0, p1 and so on, in order.
    std::vector<bdd> props;
    std::unique_ptr<omega::tgba_explicit_number> expl;
    std::unique_ptr<tgba_bdd_concrete> sym;
  };

  bool nonempty(const omega::tgba* a)
  {
    // A non-null result from the emptiness check means it found an accepting run, that is, the
    // language is non-empty.
    std::unique_ptr<omega::emptiness_check> ec(omega::couvreur99(a));
    std::unique_ptr<omega::emptiness_check_result> r(ec->check());
    return r != nullptr;
  }

  // The acceptance variable named `name`.
  bdd acc_var(const omega::bdd_dict& dict, const std::string& name)
  {
    omega::ltl::formula* g = ap(name);
    // Requires name to be declared; find() on a missing key would be dereferenced here.
    bdd v = bdd_ithvar(dict.acc_map.find(g)->second);
    g->destroy();
    return v;
  }

  struct step
  {
    bdd dest;
    bdd cond;
    bdd acc;
  };

  std::vector<step> steps(const omega::tgba* a, const omega::state* s)
  {
    std::vector<step> res;
    std::unique_ptr<omega::tgba_succ_iterator> it(a->succ_iter(s));
    for (it->first(); !it->done(); it->next())
      {
        // Assumes every successor is a state_bdd, so this helper is only for symbolic automata.
        omega::state_bdd* d
          = dynamic_cast<omega::state_bdd*>(it->current_state());
        res.push_back({d->as_bdd(), it->current_condition(),
                       it->current_acceptance_conditions()});
        d->destroy();
      }
    return res;
  }

  // A random table over two propositions: up to `max_states` states,
  // `min_accs` to `min_accs + acc_range - 1` acceptance conditions, and
  // `min_edges` to `min_edges + 2` transitions per state.
  table random_table(unsigned& seed, unsigned max_states, unsigned min_accs,
                     unsigned acc_range, unsigned min_edges)
  {
    // A linear congruential step. The seed is a reference, so successive calls continue one
    // reproducible sequence. (seed >> 16) % n lies in 0 to n-1.
    auto rnd = [&seed](unsigned n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % n;
    };
    // 1 to max_states states, exactly two propositions, and min_accs to min_accs + acc_range - 1
    // acceptance conditions.
    table t{static_cast<int>(1 + rnd(max_states)),
            2,
            static_cast<int>(min_accs + rnd(acc_range)),
            {}};
    for (int s = 0; s < t.states; ++s)
      for (unsigned k = min_edges + rnd(3); k > 0; --k)
        {
          unsigned lits = 0;
          for (int i = 0; i < 2; ++i)
            lits |= rnd(3) == 0 ? 0u : (1u << (2 * i + rnd(2)));
          t.edges.push_back(
            {s, static_cast<int>(rnd(t.states)), lits, rnd(1u << t.accs)});
        }
    return t;
  }

  TEST(SymbolicCoreData, VariableSets)
  {
    omega::bdd_dict dict;
    tgba_bdd_core_data d(&dict);
    // A fresh core data has relation bddtrue and no acceptance. Every variable set is bddtrue, the
    // empty conjunction.
    EXPECT_EQ(d.relation, bddtrue);
    EXPECT_EQ(d.acceptance_conditions, bddfalse);
    EXPECT_EQ(d.all_acceptance_conditions, bddfalse);
    for (const bdd* s: {&d.now_set, &d.next_set, &d.nownext_set, &d.notnow_set,
                        &d.notnext_set, &d.var_set, &d.notvar_set,
                        &d.varandnext_set, &d.acc_set, &d.notacc_set,
                        &d.negacc_set, &d.acceptance_conditions_support})
      EXPECT_EQ(*s, bddtrue);

    // The four variables are registered under &d, which the unregistration at the end of the test
    // must match.
    int first = dict.register_anonymous_variables(4, &d);
    bdd now = bdd_ithvar(first), next = bdd_ithvar(first + 1);
    bdd var = bdd_ithvar(first + 2), acc = bdd_ithvar(first + 3);
    d.declare_now_next(now, next);
    d.declare_atomic_prop(var);
    d.declare_acceptance_condition(acc);
    EXPECT_EQ(d.now_set, now);
    EXPECT_EQ(d.next_set, next);
    EXPECT_EQ(d.nownext_set, now & next);
    // Each "not" set is the conjunction of all declared variables except its own kind; here that
    // is everything but now.
    EXPECT_EQ(d.notnow_set, next & var & acc);
    EXPECT_EQ(d.notnext_set, now & var & acc);
    EXPECT_EQ(d.var_set, var);
    EXPECT_EQ(d.notvar_set, now & next & acc);
    EXPECT_EQ(d.varandnext_set, var & next);
    EXPECT_EQ(d.acc_set, acc);
    EXPECT_EQ(d.notacc_set, now & next & var);
    EXPECT_EQ(d.negacc_set, !acc);

    // The product conjoins the sets and keeps the dictionary.
    tgba_bdd_core_data other(&dict);
    other.declare_atomic_prop(var);
    other.relation = var;
    other.all_acceptance_conditions = acc;
    // The expectations show that var_set and relation come out as var, the relation being true &
    // var. all_acceptance_conditions comes out as acc.
    tgba_bdd_core_data p(d, other);
    EXPECT_EQ(p.var_set, var);
    EXPECT_EQ(p.notnow_set, next & var & acc);
    EXPECT_EQ(p.relation, var);
    EXPECT_EQ(p.all_acceptance_conditions, acc);
    EXPECT_EQ(p.dict, &dict);

    // Copies are independent values.
    tgba_bdd_core_data c(d);
    c.relation = bddfalse;
    const tgba_bdd_core_data& alias = c;
    // Assigning through an alias of c, a self-assignment, must leave c's values as they were.
    c = alias;
    EXPECT_EQ(c.relation, bddfalse);
    EXPECT_EQ(d.relation, bddtrue);
    EXPECT_EQ(c.notvar_set, d.notvar_set);
    dict.unregister_all_my_variables(&d);
  }

  TEST(SymbolicCoreData, PruningKeepsOnlyAcceptingBehaviour)
  {
    struct row
    {
      const char* what;
      table t;
      // Which states keep their incoming transitions.
      std::vector<bool> alive;
    };
    // Propositions: none.  Acceptance: A0 (bit 0), A1 (bit 1).
    const row rows[] = {
      {"no acceptance: only reachable targets stay",
       {3, 0, 0, {{0, 1, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}}},
       {false, true, false}},
      {"accepting self-loop survives",
       {2, 0, 1, {{0, 1, 0, 0}, {1, 1, 0, 1}}},
       {false, true}},
      {"acc transition leaving the cycle is not enough",
       {3, 0, 1, {{0, 1, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 1}, {2, 2, 0, 0}}},
       {false, false, false}},
      {"both conditions needed on one cycle",
       {3,
        0,
        2,
        {{0, 1, 0, 0}, {1, 1, 0, 1}, {0, 2, 0, 0}, {2, 0, 0, 1}, {0, 0, 0, 2}}},
       {true, false, true}},
    };
    for (const row& r: rows)
      {
        SCOPED_TRACE(r.what);
        omega::bdd_dict dict;
        twins tw(dict, r.t);
        tw.sym->delete_unaccepting_scc();
        const tgba_bdd_core_data& d = tw.sym->get_core_data();
        for (int i = 0; i < r.t.states; ++i)
          {
            // A state is alive if some remaining transition has it as its Next destination.
            bool in = (d.relation & tw.one_hot(i, 1, r.t.states)) != bddfalse;
            EXPECT_EQ(in, r.alive[i]) << "state " << i;
          }
        // The start set stays non-empty only while state 0 still has an outgoing transition.
        EXPECT_EQ(tw.sym->get_init_bdd() != bddfalse,
                  (d.relation & tw.one_hot(0, 0, r.t.states)) != bddfalse);
        // Pruning must not change whether the language is empty.
        EXPECT_EQ(nonempty(tw.sym.get()), nonempty(tw.expl.get()));
      }
  }

  TEST(SymbolicCoreData, InfinitelyOftenNeedsAccInsideTheSet)
  {
    omega::bdd_dict dict;
    // 0 -> 1 carries A0, 1 -> 1 plain.
    twins tw(dict, {2, 0, 1, {{0, 1, 0, 1}, {1, 1, 0, 0}, {1, 0, 0, 0}}});
    const tgba_bdd_core_data& d = tw.sym->get_core_data();
    // The relation with the propositions quantified away, so only state-to-state steps remain.
    bdd er = bdd_exist(d.relation, d.var_set);
    bdd s0 = tw.one_hot(0, 0, 2), s1 = tw.one_hot(1, 0, 2);
    bdd a0 = d.all_acceptance_conditions;
    // {1} alone only has its plain loop. {0} has no loop at all. Only {0, 1} contains the cycle
    // through 0 to 1, which carries A0, so that set is returned whole.
    EXPECT_EQ(d.infinitely_often(s1, a0, er), bddfalse);
    EXPECT_EQ(d.infinitely_often(s0, a0, er), bddfalse);
    EXPECT_EQ(d.infinitely_often(s0 | s1, a0, er), s0 | s1);
    EXPECT_EQ(d.infinitely_often(bddfalse, a0, er), bddfalse);
  }

  TEST(SymbolicFactory, DeclarationsAndFinish)
  {
    omega::bdd_dict dict;
    {
      tgba_bdd_concrete_factory f(&dict);
      int a = state_var(f, "a");
      bdd sets = f.get_core_data().notvar_set;
      // Declaring the same name again returns the existing variable and leaves the variable sets
      // unchanged.
      EXPECT_EQ(state_var(f, "a"), a);
      EXPECT_EQ(f.get_core_data().notvar_set, sets);
      int anon = f.create_anonymous_state();
      EXPECT_NE(anon, a);
      // The anonymous pair renames like a named one.
      EXPECT_EQ(bdd_replace(bdd_ithvar(anon + 1), dict.rename_next_as_now),
                bdd_ithvar(anon));
      // With no acceptance declared, finish() leaves the acceptance bddfalse and its support
      // bddtrue.
      f.finish();
      EXPECT_EQ(f.get_core_data().acceptance_conditions, bddfalse);
      EXPECT_EQ(f.get_core_data().all_acceptance_conditions, bddfalse);
      EXPECT_EQ(f.get_core_data().acceptance_conditions_support, bddtrue);
      EXPECT_EQ(f.get_dict(), &dict);
    }
    {
      // One name twice: one variable, conjoined transitions.
      tgba_bdd_concrete_factory f(&dict);
      bdd p = bdd_ithvar(prop_var(f, "p"));
      bdd q = bdd_ithvar(prop_var(f, "q"));
      accept(f, p, "A");
      accept(f, q, "A");
      accept(f, !p, "B");
      f.finish();
      const tgba_bdd_core_data& d = f.get_core_data();
      // Two nodes: one for each acceptance variable, A and B.
      EXPECT_EQ(bdd_nodecount(d.acc_set), 2);
      bdd va = acc_var(dict, "A");
      bdd vb = acc_var(dict, "B");
      // Each element of the set has exactly one acceptance variable positive, with the other
      // negated.
      EXPECT_EQ(d.all_acceptance_conditions, (va & !vb) | ((!va) & vb));
      EXPECT_EQ(d.acceptance_conditions,
                (p & q & va & !vb) | ((!p) & vb & !va));
      EXPECT_EQ(d.acceptance_conditions_support, p & q & va & vb);
    }
    // Both factories are out of scope here, so the dictionary must hold no registration.
    dict.assert_emptiness();
  }

  TEST(SymbolicFactory, FinishDropsTransitionsIntoDeadStates)
  {
    omega::bdd_dict dict;
    // 0 -> 1 -> 2, 2 has no transition.
    twins tw(dict, {3, 0, 0, {{0, 1, 0, 0}, {1, 2, 0, 0}}});
    const tgba_bdd_core_data& d = tw.fact.get_core_data();
    // Since 2 has no transition, finish() removed every transition into it.
    EXPECT_EQ(d.relation & tw.one_hot(2, 1, 3), bddfalse);
    // One step only: 1 lost its transition but 0 -> 1 stays.
    EXPECT_NE(d.relation & tw.one_hot(1, 1, 3), bddfalse);
    // ... and the iterator skips 1, which has no successor left.
    omega::state_bdd* init = tw.sym->get_init_state();
    EXPECT_TRUE(steps(tw.sym.get(), init).empty());
    init->destroy();
  }

  TEST(SymbolicAutomaton, GroupsTransitionsByDestinationAndAcceptance)
  {
    struct row
    {
      const char* what;
      table t;
      // Expected (destination, literal mask, acceptance bits) steps, in
      // any order.
      std::vector<edge> expect;
    };
    // p0 is bit 0 (positive), bit 1 (negative).
    const row rows[] = {
      {"same acceptance merges into true",
       {2, 1, 1, {{0, 1, 1, 1}, {0, 1, 2, 1}, {1, 1, 0, 0}}},
       {{0, 1, 0, 1}}},
      {"no acceptance merges into true",
       {2, 1, 0, {{0, 1, 1, 0}, {0, 1, 2, 0}, {1, 1, 0, 0}}},
       {{0, 1, 0, 0}}},
      {"different acceptance gives two steps",
       {2, 1, 1, {{0, 1, 1, 1}, {0, 1, 2, 0}, {1, 1, 0, 0}}},
       {{0, 1, 1, 1}, {0, 1, 2, 0}}},
      {"two destinations",
       {3, 1, 0, {{0, 1, 1, 0}, {0, 2, 2, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}}},
       {{0, 1, 1, 0}, {0, 2, 2, 0}}},
      {"two conditions on one transition",
       {2, 1, 2, {{0, 1, 0, 3}, {1, 1, 0, 0}}},
       {{0, 1, 0, 3}}},
    };
    for (const row& r: rows)
      {
        SCOPED_TRACE(r.what);
        omega::bdd_dict dict;
        twins tw(dict, r.t);
        omega::state_bdd* init = tw.sym->get_init_state();
        std::vector<step> got = steps(tw.sym.get(), init);
        ASSERT_EQ(got.size(), r.expect.size());
        for (const edge& e: r.expect)
          {
            bdd cond = bddtrue;
            if (e.lits & 1)
              cond &= tw.props[0];
            if (e.lits & 2)
              cond &= !tw.props[0];
            bdd acc = bddfalse;
            for (int i = 0; i < r.t.accs; ++i)
              if (e.acc & (1u << i))
                {
                  bdd v = acc_var(dict, "A" + std::to_string(i));
                  // The expected acceptance for each condition has its variable positive and every
                  // other acceptance variable negated, then the results are ORed together.
                  acc |= v & bdd_exist(tw.sym->neg_acceptance_conditions(), v);
                }
            bool found = false;
            // Matching ignores order. Together with the size check above, each expected step must
            // match one actual step.
            for (const step& s: got)
              found |= s.dest == tw.one_hot(e.dst, 0, r.t.states)
                       && s.cond == cond && s.acc == acc;
            EXPECT_TRUE(found) << "step to " << e.dst;
          }
        init->destroy();
      }
  }

  TEST(SymbolicAutomaton, StatesAndInitialSet)
  {
    omega::bdd_dict dict;
    // 1 has no successor: the initial set {0, 1} keeps only 0.
    twins tw(dict, {2, 0, 0, {{0, 0, 0, 0}}});
    bdd s0 = tw.one_hot(0, 0, 2), s1 = tw.one_hot(1, 0, 2);
    omega::state_bdd a(s0), b(s0), c(s1);
    EXPECT_EQ(a.compare(&b), 0);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a.compare(&c), 0);
    // The comparison must be antisymmetric in sign.
    EXPECT_EQ(a.compare(&c), -c.compare(&a));
    omega::state_bdd* cl = a.clone();
    EXPECT_EQ(cl->as_bdd(), s0);
    cl->destroy();

    // As the expectations show, states without a successor are dropped from the start set: {0, 1}
    // keeps only 0, and {1} becomes bddfalse.
    tw.sym->set_init_state(s0 | s1);
    EXPECT_EQ(tw.sym->get_init_bdd(), s0);
    tw.sym->set_init_state(s1);
    EXPECT_EQ(tw.sym->get_init_bdd(), bddfalse);
    EXPECT_FALSE(tw.sym->format_state(&a).empty());
  }

  TEST(SymbolicAutomaton, SupportAndGlobalNarrowing)
  {
    omega::bdd_dict dict;
    // 0 -p0-> 1, 0 -!p0&p1-> 0, 1 -true-> 1.
    twins tw(dict, {2, 2, 0, {{0, 1, 1, 0}, {0, 0, 2 | 4, 0}, {1, 1, 0, 0}}});
    bdd p0 = tw.props[0], p1 = tw.props[1];
    omega::state_bdd* init = tw.sym->get_init_state();
    // The support conditions are the disjunction of state 0's outgoing conditions, and the support
    // variables are the conjunction of the variables they use.
    EXPECT_EQ(tw.sym->support_conditions(init), p0 | ((!p0) & p1));
    EXPECT_EQ(tw.sym->support_variables(init), p0 & p1);
    // A global automaton that only offers !p0: one step left.
    std::unique_ptr<omega::tgba_explicit_number> g(
      new omega::tgba_explicit_number(&dict));
    omega::tgba_explicit_number::transition* t = g->create_transition(1, 1);
    t->condition = !p0;
    dict.register_propositions(!p0, g.get());
    omega::state* gi = g->get_init_state();
    // g's only transition offers !p0, so with it as the global automaton only the step on !p0 & p1
    // is yielded.
    std::unique_ptr<omega::tgba_succ_iterator> it(
      tw.sym->succ_iter(init, gi, g.get()));
    int count = 0;
    for (it->first(); !it->done(); it->next())
      {
        ++count;
        EXPECT_EQ(it->current_condition(), (!p0) & p1);
      }
    EXPECT_EQ(count, 1);
    // Without the global automaton, both steps from state 0 appear.
    EXPECT_EQ(steps(tw.sym.get(), init).size(), 2u);
    init->destroy();
  }

  // Random table automata: the symbolic and the explicit form reach as
  // many states and agree on emptiness, also after pruning and in the
  // product with another automaton.
  TEST(SymbolicAutomaton, AgreesWithExplicitTwin)
  {
    // A fixed seed makes every round reproducible.
    unsigned seed = 12345;
    for (int round = 0; round < 60; ++round)
      {
        SCOPED_TRACE(round);
        omega::bdd_dict dict;
        // 1 to 5 states, 0 to 2 acceptance conditions and 0 to 2 edges per state, so dead ends are
        // possible.
        table t = random_table(seed, 5, 0, 3, 0);
        twins tw(dict, t);
        // The explicit twin keeps dead ends that the symbolic one drops:
        // compare on the part with successors only through emptiness, and
        // state counts when every state has a successor.
        bool total = true;
        for (int s = 0; s < t.states; ++s)
          {
            bool has = false;
            for (const edge& e: t.edges)
              has |= e.src == s;
            total &= has;
          }
        if (total)
          {
            EXPECT_EQ(omega::stats_reachable(tw.sym.get()).states,
                      omega::stats_reachable(tw.expl.get()).states);
          }
        bool ne = nonempty(tw.expl.get());
        EXPECT_EQ(nonempty(tw.sym.get()), ne);

        table u = random_table(seed, 5, 0, 3, 0);
        // Clearing u's acceptance leaves the product's acceptance coming only from tw.
        u.accs = 0;
        for (edge& e: u.edges)
          e.acc = 0;
        // The second twin's states are named apart.
        twins tw2(dict, u, "R");
        std::unique_ptr<tgba_bdd_concrete> p(
          omega::product(tw.sym.get(), tw2.sym.get()));
        omega::tgba_product ep(tw.expl.get(), tw2.expl.get());
        EXPECT_EQ(nonempty(p.get()), nonempty(&ep));

        // Pruned after the product above is built, then checked against the emptiness result from
        // before pruning.
        tw.sym->delete_unaccepting_scc();
        EXPECT_EQ(nonempty(tw.sym.get()), ne);
      }
  }
}

namespace
{
  TEST(SymbolicProduct, EdgeCases)
  {
    omega::bdd_dict dict;
    // Same factory twice: the same variables and the same relation.
    twins tw(dict, {2, 1, 1, {{0, 1, 1, 1}, {1, 0, 0, 0}}});
    {
      tgba_bdd_concrete copy(tw.fact, tw.one_hot(0, 0, 2));
      std::unique_ptr<tgba_bdd_concrete> p(omega::product(tw.sym.get(), &copy));
      // Both operands use the same variables and the same relation, so the conjunction is the
      // relation itself.
      EXPECT_EQ(p->get_core_data().relation, tw.sym->get_core_data().relation);
      EXPECT_EQ(p->get_init_bdd(), tw.one_hot(0, 0, 2));
      EXPECT_EQ(p->all_acceptance_conditions(),
                tw.sym->all_acceptance_conditions());
      // No common initial state.
      tgba_bdd_concrete other(tw.fact, tw.one_hot(1, 0, 2));
      std::unique_ptr<tgba_bdd_concrete> q(
        omega::product(tw.sym.get(), &other));
      EXPECT_EQ(q->get_init_bdd(), bddfalse);
    }
    // p0 on the left, !p0 on the right: no product transition.
    twins left(dict, {1, 1, 0, {{0, 0, 1, 0}}}, "L");
    twins right(dict, {1, 1, 0, {{0, 0, 2, 0}}}, "R");
    std::unique_ptr<tgba_bdd_concrete> p(
      omega::product(left.sym.get(), right.sym.get()));
    // The product's only start pair has no successor, so it is dropped from the start set.
    EXPECT_EQ(p->get_init_bdd(), bddfalse);
    EXPECT_EQ(p->get_core_data().relation & left.one_hot(0, 0, 1)
                & right.one_hot(0, 0, 1),
              bddfalse);
    // The product stays valid after both factories are gone: it reads the
    // operands' variables, owned by the operands.
    EXPECT_EQ(p->get_dict(), &dict);
  }
}

namespace
{
  // Both operands with acceptance conditions of their own: the symbolic
  // product agrees with the explicit one on emptiness.
  TEST(SymbolicProduct, BothSidesAccepting)
  {
    unsigned seed = 777;
    for (int round = 0; round < 100; ++round)
      {
        SCOPED_TRACE(round);
        omega::bdd_dict dict;
        // 1 to 4 states, 1 to 2 acceptance conditions and 1 to 3 edges per state, so every state
        // has a successor.
        twins tw(dict, random_table(seed, 4, 1, 2, 1));
        // "R" and "B" keep the second twin's state and acceptance variables apart from the first
        // twin's.
        twins tw2(dict, random_table(seed, 4, 1, 2, 1), "R", "B");
        std::unique_ptr<tgba_bdd_concrete> p(
          omega::product(tw.sym.get(), tw2.sym.get()));
        omega::tgba_product ep(tw.expl.get(), tw2.expl.get());
        EXPECT_EQ(nonempty(p.get()), nonempty(&ep));
      }
  }
}
