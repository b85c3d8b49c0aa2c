// Couvreur's check and each of its option sets against an SCC-based
// oracle, on random automata.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/replayrun.hh"
#include "src/inclusion_check.hh"
#include "tests/automata/props.hh"

namespace
{
  using test::graph;
  using test::int_state;

  // A random automaton: its graph with the acceptance marks of every
  // transition as bits.
  struct random_aut
  {
    // Number of acceptance conditions, from 0 to 3; bit c of an edge's mark set stands for
    // condition c, so only the low `conds` bits are ever set.
    int conds;
    // Outgoing edges per source state, as pairs of destination state and mark bits; state 0 is the
    // initial state for both the oracle and the run check.
    std::vector<std::vector<std::pair<int, unsigned>>> edges;
  };

  // Builds 1 to 12 states with 0 to 3 drawn edges each, plus an occasional parallel edge, all from
  // the one generator so a seed fixes the whole sequence of automata.
  random_aut make_random(std::mt19937& gen)
  {
    auto pick = [&gen](int lo, int hi) {
      return std::uniform_int_distribution<int>(lo, hi)(gen);
    };
    random_aut r;
    int n = pick(1, 12);
    r.conds = pick(0, 3);
    r.edges.resize(n);
    // Mask of all conditions: conds = 2 gives 0b11, and conds = 0 gives 0, in which case every
    // mark is 0 and any reachable cycle is accepting.
    unsigned full = (1u << r.conds) - 1;
    for (int s = 0; s < n; ++s)
      {
        int out = pick(0, 3);
        for (int e = 0; e < out; ++e)
          {
            // One draw in six forces a self-loop; otherwise the destination is uniform over all
            // states, s included.
            int dst = pick(0, 5) == 0 ? s : pick(0, n - 1);
            // Example: a draw of 5 (0b101) with conds = 2 keeps 0b01, and a parallel edge would
            // then carry ~0b01 & 0b11 = 0b10.
            unsigned marks = static_cast<unsigned>(pick(0, 7)) & full;
            r.edges[s].emplace_back(dst, marks);
            // A parallel edge with other marks.
            if (pick(0, 5) == 0)
              r.edges[s].emplace_back(dst, ~marks & full);
          }
      }
    return r;
  }

  // Whether some reachable SCC has an internal transition and its
  // internal transitions carry every condition (Tarjan, recursive: the
  // automata are small).
  bool oracle_nonempty(const random_aut& r)
  {
    // Tarjan runs only from state 0, so unreachable states keep comp = -1 and are skipped when
    // marks are gathered.
    int n = static_cast<int>(r.edges.size());
    unsigned full = (1u << r.conds) - 1;
    std::vector<int> idx(n, -1), low(n, 0), comp(n, -1);
    std::vector<int> stack;
    std::vector<bool> on(n, false);
    int counter = 0, ncomp = 0;
    std::function<void(int)> visit = [&](int v) {
      // idx = -1 marks an unvisited state; low starts at the state's own discovery index.
      idx[v] = low[v] = counter++;
      stack.push_back(v);
      on[v] = true;
      for (const auto& e: r.edges[v])
        if (idx[e.first] < 0)
          {
            visit(e.first);
            low[v] = std::min(low[v], low[e.first]);
          }
        else if (on[e.first])
          low[v] = std::min(low[v], idx[e.first]);
      // v is the root of its SCC: everything pushed above it, v included, is popped into component
      // ncomp.
      if (low[v] == idx[v])
        {
          int w;
          do
            {
              w = stack.back();
              stack.pop_back();
              on[w] = false;
              comp[w] = ncomp;
            }
          while (w != v);
          ++ncomp;
        }
    };
    visit(0);
    // An SCC counts as cyclic only if some edge has both ends inside it, so a lone state without a
    // self-loop never accepts even when conds = 0.
    std::vector<unsigned> marks(ncomp, 0);
    std::vector<bool> cyclic(ncomp, false);
    for (int v = 0; v < n; ++v)
      if (comp[v] >= 0)
        for (const auto& e: r.edges[v])
          if (comp[e.first] == comp[v])
            {
              cyclic[comp[v]] = true;
              marks[comp[v]] |= e.second;
            }
    for (int c = 0; c < ncomp; ++c)
      if (cyclic[c] && marks[c] == full)
        return true;
    return false;
  }

  // Whether the run follows transitions of the automaton from its initial
  // state and its cycle carries every condition.
  bool run_is_accepting(const random_aut& r, const test::acc_conds& acc,
                        const omega::tgba_run& run)
  {
    // Prefix and cycle are flattened into one list so step i is followed by step i + 1, and the
    // last cycle step wraps back to the first cycle step.
    std::vector<const omega::tgba_run::step*> steps;
    for (const auto& st: run.prefix)
      steps.push_back(&st);
    for (const auto& st: run.cycle)
      steps.push_back(&st);
    // The cycle test comes first, so front() is never read when both lists are empty.
    if (run.cycle.empty()
        || static_cast<const int_state*>(steps.front()->s)->n != 0)
      return false;
    size_t cycle_start = run.prefix.size();
    bdd seen = bddfalse;
    for (size_t i = 0; i < steps.size(); ++i)
      {
        int src = static_cast<const int_state*>(steps[i]->s)->n;
        const omega::tgba_run::step* next =
          i + 1 < steps.size() ? steps[i + 1] : steps[cycle_start];
        int dst = static_cast<const int_state*>(next->s)->n;
        bool found = false;
        // A step is valid only if some edge has the same destination and exactly the same marks,
        // with the step's label bddtrue as every edge here is built.
        for (const auto& e: r.edges[src])
          if (e.first == dst && acc.marks(e.second) == steps[i]->acc
              && steps[i]->label == bddtrue)
            found = true;
        if (!found)
          return false;
        // Only marks seen on the cycle count toward acceptance; prefix marks are ignored.
        if (i >= cycle_start)
          seen |= steps[i]->acc;
      }
    return seen == acc.all();
  }

  TEST(Differential, CouvreurAgreesWithAnSccOracle)
  {
    // Each option set is parsed once; a null instantiator fails the test naming the spec.
    const char* specs[] = {
      "Cou99",
      "Cou99(!poprem)",
      "Cou99(shy)",
      "Cou99(shy, !poprem)",
      "Cou99(shy, !group)",
      "Cou99(shy, !group, !poprem)",
      "Cou99(shy, group2)",
      "Cou99(shy, group2, !poprem)",
      "Cou99(shy, onepass)",
      "Cou99(shy, onepass, !group)",
    };
    std::vector<std::unique_ptr<omega::emptiness_check_instantiator>> insts;
    for (const char* spec: specs)
      {
        const char* err;
        insts.emplace_back(
          omega::emptiness_check_instantiator::construct(spec, &err));
        ASSERT_TRUE(insts.back()) << spec;
      }

    omega::bdd_dict dict;
    // Fixed seed, so a failing round number from the trace can be reproduced.
    std::mt19937 gen(20261212);
    int nonempty = 0;
    const int rounds = 1500;
    for (int round = 0; round < rounds; ++round)
      {
        random_aut r = make_random(gen);
        test::acc_conds acc(r.conds);
        graph g(r.edges.size());
        for (size_t s = 0; s < r.edges.size(); ++s)
          for (const auto& e: r.edges[s])
            g[s].push_back({e.first, bddtrue, acc.marks(e.second)});
        test::graph_automaton aut(g, &dict);
        acc.set_on(aut);
        bool expected = oracle_nonempty(r);
        nonempty += expected;

        // Every check on `a`, whose runs `valid` also inspects.
        auto check_all = [&](const omega::tgba* a, const char* kind,
                             std::function<bool(const omega::tgba_run&)>
                             valid) {
          for (size_t i = 0; i < insts.size(); ++i)
            {
              SCOPED_TRACE("round " + std::to_string(round) + ", " + kind
                           + ", " + specs[i]);
              std::unique_ptr<omega::emptiness_check> ec(
                insts[i]->instantiate(a));
              std::unique_ptr<omega::emptiness_check_result> res(
                ec->check());
              // A check must return a result exactly when the oracle finds an accepting SCC.
              ASSERT_EQ(res != nullptr, expected);
              if (res)
                {
                  std::unique_ptr<omega::tgba_run> run(
                    res->accepting_run());
                  ASSERT_TRUE(run);
                  EXPECT_TRUE(valid(*run));
                  std::ostringstream os;
                  // Replay with its flag set to true writes its trace into os, which is printed if
                  // the replay fails.
                  EXPECT_TRUE(omega::replay_tgba_run(os, a, run.get(),
                                                     true)) << os.str();
                }
              // Check and result are released within each iteration, so every state they hold is
              // freed before the live count is tested below.
              ec.reset();
              res.reset();
            }
        };
        check_all(&aut, "new state objects",
                  [&](const omega::tgba_run& run) {
                    return run_is_accepting(r, acc, run);
                  });

        // The same automaton as an explicit one, whose states are handed
        // out as the same objects again and again.
        {
          // Explicit states are numbered like r's states, so edge destinations carry over
          // directly.
          omega::tgba_explicit_number ex(&dict);
          for (size_t s = 0; s < r.edges.size(); ++s)
            ex.add_state(static_cast<int>(s));
          std::vector<bdd> marks;
          for (int c = 0; c < r.conds; ++c)
            ex.declare_acceptance_condition(
              test::ap(("A" + std::to_string(c)).c_str()));
          // marks[c] holds the acceptance bdd of condition Ac, matching bit c of r's marks.
          for (int c = 0; c < r.conds; ++c)
            marks.push_back(ex.get_acceptance_condition(
              test::ap(("A" + std::to_string(c)).c_str())));
          for (size_t s = 0; s < r.edges.size(); ++s)
            for (const auto& e: r.edges[s])
              {
                bdd m = bddfalse;
                // Example: bits 0b101 give marks[0] | marks[2].
                for (int c = 0; c < r.conds; ++c)
                  if (e.second & (1u << c))
                    m |= marks[c];
                ex.create_transition(static_cast<int>(s), e.first)
                  ->acceptance_conditions = m;
              }
          // Runs here always pass `valid`: their states are not int_state, so run_is_accepting's
          // casts cannot be used; the replay still checks each run.
          check_all(&ex, "explicit",
                    [](const omega::tgba_run&) { return true; });
        }
        // Every int_state made during this round's checks must have been destroyed by now.
        ASSERT_EQ(int_state::live, 0);

        // The checks with inclusion matching, on states that are only
        // equal or different.
        std::vector<test::zone_node> nodes;
        // One node per graph state, numbered like it, with both other fields 0.
        for (size_t s = 0; s < g.size(); ++s)
          nodes.push_back({static_cast<int>(s), 0, 0});
        test::zone_automaton zaut(nodes, g);
        acc.set_on(zaut);
        // The three inclusion-matching variants are built directly on the same automaton rather
        // than through an option string.
        std::unique_ptr<omega::emptiness_check> incl[] = {
          std::make_unique<omega::couvreur99_check_newSubset>(&zaut),
          std::make_unique<omega::couvreur99_check_newSuperset>(&zaut),
          std::make_unique<omega::couvreur99_check_newBoth>(&zaut),
        };
        for (auto& ec: incl)
          {
            SCOPED_TRACE("round " + std::to_string(round) + ", inclusion");
            std::unique_ptr<omega::emptiness_check_result> res(ec->check());
            ASSERT_EQ(res != nullptr, expected);
            if (res)
              {
                std::unique_ptr<omega::tgba_run> run(res->accepting_run());
                // EXPECT rather than ASSERT, so the remaining variants still run if one yields no
                // run.
                EXPECT_TRUE(run);
              }
            ec.reset();
          }
        // Every zone_state made by the inclusion checks must have been destroyed by now.
        ASSERT_EQ(test::zone_state::live, 0);
      }
    // Both verdicts are well represented.
    EXPECT_GT(nonempty, rounds / 5);
    // With 1500 rounds the nonempty count must lie strictly between 300 and 1200.
    EXPECT_LT(nonempty, rounds * 4 / 5);
  }
}
