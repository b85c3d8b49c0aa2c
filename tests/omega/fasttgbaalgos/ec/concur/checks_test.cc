// The multi-threaded check and its checkers, against an SCC oracle on
// random automata, for every policy, with 1, 2 and 4 threads; and the
// checkers each policy builds and reports.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <random>
#include <string>
#include <vector>

#include "tests/support/tgba_fixtures.hh"
#include "omega/fasttgba/acc_dict.hh"
#include "omega/fasttgba/ap_dict.hh"
#include "omega/fasttgba/cube.hh"
#include "omega/fasttgba/fasttgba_explicit.hh"
#include "omega/fasttgba/markset.hh"
#include "omega/fasttgbaalgos/ec/dead_share.hh"
#include "omega/fasttgbaalgos/ec/opt_dijkstra_scc.hh"
#include "omega/fasttgbaalgos/ec/opt_tarjan_scc.hh"

namespace
{
  typedef omega::dead_share ds;

  // Four copies of one random automaton as fast automata, as the driver
  // hands the multi-threaded check one copy per thread.
  struct fast_copies
  {
    explicit fast_copies(const test::random_aut& r)
    {
      for (int c = 0; c < r.conds; ++c)
        accs.register_acc_for_aut("m" + std::to_string(c), nullptr);
      for (int k = 0; k < 4; ++k)
        {
          auto* a = new omega::fasttgbaexplicit(&aps, &accs);
          a->add_state(1);
          for (size_t s = 0; s < r.edges.size(); ++s)
            for (auto& e: r.edges[s])
              {
                omega::markset m(accs);
                for (int c = 0; c < r.conds; ++c)
                  if (e.second & (1u << c))
                    m.set_mark(c);
                a->add_transition(int(s) + 1, e.first + 1, omega::cube(aps), m);
              }
          auts.emplace_back(a);
          ptrs.push_back(a);
        }
      itor.reset(new omega::simple_instanciator(ptrs));
    }

    omega::ap_dict aps;
    omega::acc_dict accs;
    std::vector<std::unique_ptr<omega::fasttgbaexplicit>> auts;
    std::vector<const omega::fasttgba*> ptrs;
    std::unique_ptr<omega::simple_instanciator> itor;
  };

  // A fast automaton whose states are never changed once built: clone and
  // destroy leave them alone, so any thread may expand any state, and its
  // shuffled order is the plain one.  The explicit automata count
  // references and shuffle without synchronisation, so they serve only
  // where each thread keeps to its own copy in the plain order.
  class frozen_aut : public omega::fasttgba
  {
    struct state : omega::fasttgba_state
    {
      int compare(const omega::fasttgba_state* o) const override
      {
        return n - static_cast<const state*>(o)->n;
      }
      size_t hash() const override { return size_t(n) * 2654435761u; }
      omega::fasttgba_state* clone() const override
      {
        return const_cast<state*>(this);
      }
      void external_information() const override {}
      void destroy() const override {}
      int n;
      std::vector<std::pair<const state*, unsigned>> succ;
    };

    struct iter : omega::fasttgba_succ_iterator
    {
      iter(const state* s, omega::ap_dict& aps, omega::acc_dict& accs)
        : s(s),
          aps(aps),
          accs(accs)
      {
      }
      void first() override { i = 0; }
      void next() override { ++i; }
      bool done() const override { return i >= s->succ.size(); }
      omega::fasttgba_state* current_state() const override
      {
        return s->succ[i].first->clone();
      }
      omega::cube current_condition() const override
      {
        return omega::cube(aps);
      }
      omega::markset current_acceptance_marks() const override
      {
        omega::markset m(accs);
        for (int c = 0; c < 32; ++c)
          if (s->succ[i].second & (1u << c))
            m.set_mark(c);
        return m;
      }
      const state* s;
      size_t i = 0;
      omega::ap_dict& aps;
      omega::acc_dict& accs;
    };

  public:
    frozen_aut(const test::random_aut& r, omega::ap_dict& aps,
               omega::acc_dict& accs)
      : states_(r.edges.size()),
        aps_(aps),
        accs_(accs)
    {
      for (size_t s = 0; s < r.edges.size(); ++s)
        {
          states_[s].n = int(s);
          for (auto& e: r.edges[s])
            states_[s].succ.emplace_back(&states_[e.first], e.second);
        }
    }
    omega::fasttgba_state* get_init_state() const override
    {
      return states_[0].clone();
    }
    omega::fasttgba_succ_iterator*
    succ_iter(const omega::fasttgba_state* s) const override
    {
      return new iter(static_cast<const state*>(s), aps_, accs_);
    }
    omega::fasttgba_succ_iterator*
    swarm_succ_iter(const omega::fasttgba_state* s, int) const override
    {
      return succ_iter(s);
    }
    omega::ap_dict* get_dict() const override { return &aps_; }
    omega::acc_dict* get_acc() const override { return &accs_; }
    std::string format_state(const omega::fasttgba_state*) const override
    {
      return "";
    }
    std::string
    transition_annotation(const omega::fasttgba_succ_iterator*) const override
    {
      return "";
    }
    omega::fasttgba_state* project_state(const omega::fasttgba_state*,
                                         const omega::fasttgba*) const override
    {
      return nullptr;
    }
    omega::markset all_acceptance_marks() const override
    {
      return ~omega::markset(accs_);
    }
    unsigned number_of_acceptance_marks() const override
    {
      return unsigned(accs_.size());
    }

  private:
    std::vector<state> states_;
    omega::ap_dict& aps_;
    omega::acc_dict& accs_;
  };

  struct frozen_copies
  {
    explicit frozen_copies(const test::random_aut& r)
    {
      for (int c = 0; c < r.conds; ++c)
        accs.register_acc_for_aut("m" + std::to_string(c), nullptr);
      for (int k = 0; k < 4; ++k)
        {
          auts.emplace_back(new frozen_aut(r, aps, accs));
          ptrs.push_back(auts.back().get());
        }
      itor.reset(new omega::simple_instanciator(ptrs));
    }

    omega::ap_dict aps;
    omega::acc_dict accs;
    std::vector<std::unique_ptr<frozen_aut>> auts;
    std::vector<const omega::fasttgba*> ptrs;
    std::unique_ptr<omega::simple_instanciator> itor;
  };

  // Whether the threads of a run may touch the same states or shuffle:
  // several threads that swarm, or reachability checkers, which expand
  // states that other threads put.
  bool needs_frozen(ds::DeadSharePolicy p, int threads)
  {
    return threads > 1 && (p <= ds::MIXED_EC || p == ds::REACHABILITY_EC);
  }

  // The value of "key:" in a statistics text.
  int stat(const std::string& text, const std::string& key)
  {
    size_t p = text.find(key + ":");
    EXPECT_NE(p, std::string::npos) << key << " in " << text;
    return p == std::string::npos ? -1
                                  : std::stoi(text.substr(p + key.size() + 1));
  }

  std::string label(omega::concur_ec_stat* c)
  {
    std::string s = c->csv();
    return s.substr(0, s.find('\n'));
  }
}

TEST(DeadShare, AgreesWithTheOracleForEveryPolicyAndThreadCount)
{
  // Policies whose checkers can find an accepting cycle on these automata;
  // the others only explore (component searches, reachability of terminal
  // components, which plain automata do not have) and answer false.
  struct policy
  {
    ds::DeadSharePolicy p;
    bool decides;
  };
  const policy policies[] = {
    {ds::FULL_TARJAN, false},
    {ds::FULL_DIJKSTRA, false},
    {ds::MIXED, false},
    {ds::FULL_TARJAN_EC, true},
    {ds::FULL_DIJKSTRA_EC, true},
    {ds::MIXED_EC, true},
    {ds::DECOMP_EC, true},
    {ds::REACHABILITY_EC, false},
    {ds::DECOMP_EC_SEQ, true},
    {ds::DECOMP_TACAS13_TARJAN, true},
    {ds::DECOMP_TACAS13_DIJKSTRA, true},
    {ds::DECOMP_TACAS13_UC13, true},
    {ds::DECOMP_TACAS13_TUC13, true},
  };
  std::mt19937 gen(1234);
  int nonempty = 0;
  for (int round = 0; round < 40; ++round)
    {
      test::random_aut r = test::make_random(gen);
      bool expected = test::oracle_nonempty(r);
      nonempty += expected;
      fast_copies f(r);
      frozen_copies frozen(r);
      for (const policy& p: policies)
        for (int n: {1, 2, 4})
          {
            testing::internal::CaptureStdout();
            bool res;
            {
              omega::instanciator* i
                = needs_frozen(p.p, n) ? frozen.itor.get() : f.itor.get();
              ds d(i, n, p.p, "");
              res = d.check();
            }
            testing::internal::GetCapturedStdout();
            ASSERT_EQ(res, p.decides && expected)
              << "round " << round << " policy " << p.p << " threads " << n;
          }
    }
  // Both answers were exercised.
  EXPECT_GT(nonempty, 5);
  EXPECT_LT(nonempty, 35);
}

TEST(DeadShare, OneThreadSearchesLikeItsSequentialBase)
{
  // Finished states are found dead through the union-find, so one thread
  // visits exactly what the sequential search visits.
  std::mt19937 gen(99);
  int compared = 0;
  // First a finished cycle 1 <-> 2 entered again from 0 through 2, then
  // random automata.
  std::vector<test::random_aut> auts = {
    {1, {{{1, 0}, {2, 0}}, {{2, 0}}, {{1, 0}}}},
  };
  for (int round = 0; round < 80; ++round)
    auts.push_back(test::make_random(gen));
  for (size_t round = 0; round < auts.size(); ++round)
    {
      const test::random_aut& r = auts[round];
      if (test::oracle_nonempty(r))
        continue;
      fast_copies f(r);
      omega::opt_tarjan_ec t(f.itor.get());
      omega::opt_dijkstra_ec dj(f.itor.get());
      ASSERT_FALSE(t.check());
      ASSERT_FALSE(dj.check());
      for (auto c: {std::make_pair(ds::FULL_TARJAN_EC, t.extra_info_csv()),
                    std::make_pair(ds::FULL_DIJKSTRA_EC, dj.extra_info_csv())})
        {
          ds d(f.itor.get(), 1, c.first, "");
          ASSERT_FALSE(d.check());
          std::string text = d.checkers()[0]->csv();
          for (const char* key:
               {"states_count", "transitions_count", "roots_poped_cpt"})
            EXPECT_EQ(stat(text, key), stat(c.second, key))
              << key << " round " << round << "\n"
              << text;
          EXPECT_EQ(stat(text, "deadstore_size"), 0);
          EXPECT_EQ(d.checkers()[0]->nb_inserted(),
                    unsigned(stat(text, "states_count")));
        }
      ++compared;
    }
  EXPECT_GT(compared, 10);
}

TEST(DeadShare, PoliciesBuildTheirCheckers)
{
  test::random_aut r{1, {{{1, 0}}, {{0, 1}}}}; // 0 -> 1 -> 0, accepting
  fast_copies f(r);
  struct row
  {
    ds::DeadSharePolicy p;
    int threads;
    std::vector<std::string> labels;
    std::string printed;
    bool verdict;
  };
  const row rows[] = {
    {ds::MIXED_EC, 1, {"dijkstra_ec"}, "", true},
    {ds::MIXED, 3, {"dijkstra", "tarjan", "dijkstra"}, "", false},
    {ds::FULL_TARJAN_EC, 2, {"tarjan_ec", "tarjan_ec"}, "", true},
    {ds::DECOMP_EC,
     3,
     {"dijkstra_ec", "tarjan_ec", "dijkstra_ec"},
     "Number of threads : 3, strong: 3, weak: 0, terminal: 0\n",
     true},
    {ds::DECOMP_EC_SEQ, 2, {"dijkstra_ec", "tarjan_ec"}, "", true},
    {ds::REACHABILITY_EC, 2, {"reachability", "reachability"}, "", false},
    {ds::DECOMP_TACAS13_TARJAN,
     4,
     {"no_ec,0,0,0,0,0,0,0,0,0,0,0,0", "no_ec,0,0,0,0,0,0,0,0,0,0,0,0",
      "tarjan"},
     "",
     true},
    {ds::DECOMP_TACAS13_UC13,
     1,
     {"no_ec,0,0,0,0,0,0,0,0,0,0,0,0", "no_ec,0,0,0,0,0,0,0,0,0,0,0,0", "uc13"},
     "",
     true},
    {ds::DeadSharePolicy(42),
     2,
     {"no_ec,0,0,0,0,0,0,0,0,0,0,0,0", "no_ec,0,0,0,0,0,0,0,0,0,0,0,0",
      "tuc13"},
     "",
     true},
  };
  frozen_copies frozen(r);
  for (const row& w: rows)
    {
      testing::internal::CaptureStdout();
      ds d(needs_frozen(w.p, w.threads) ? frozen.itor.get() : f.itor.get(),
           w.threads, w.p, "");
      EXPECT_EQ(testing::internal::GetCapturedStdout(), w.printed);
      ASSERT_EQ(d.checkers().size(), w.labels.size()) << w.p;
      for (size_t k = 0; k < w.labels.size(); ++k)
        EXPECT_EQ(label(d.checkers()[k]), w.labels[k]) << w.p << ' ' << k;
      EXPECT_EQ(d.check(), w.verdict) << w.p;
      testing::internal::CaptureStdout();
      d.dump_threads();
      std::string dump = testing::internal::GetCapturedStdout();
      EXPECT_EQ(dump.rfind("\nTHREADS DUMP : \n", 0), 0u) << dump;
      for (size_t k = 0; k < w.labels.size(); ++k)
        EXPECT_NE(dump.find("      @thread : " + std::to_string(k) + "\n"
                            + w.labels[k]),
                  std::string::npos)
          << dump;
      EXPECT_GE(d.max_diff(), 0);
    }
}

TEST(DeadShare, CsvNamesThePolicy)
{
  test::random_aut r{0, {{}}};
  fast_copies f(r);
  frozen_copies frozen(r);
  {
    ds d(frozen.itor.get(), 2, ds::MIXED_EC, "");
    EXPECT_FALSE(d.check());
    EXPECT_EQ(d.csv(), "MIXED_EC\n\nThread number: 2,  \nMax_diff: 0");
  }
  {
    ds d(f.itor.get(), 1, ds::DeadSharePolicy(20), "");
    testing::internal::CaptureStdout();
    std::string text = d.csv();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error undefined thread policy\n");
    EXPECT_EQ(text, "\nThread number: 1,  \nMax_diff: 0");
  }
}

TEST(DeadShare, RefusesAThreadCountBelowOne)
{
  // Without a checker the check would answer "no accepting run" without
  // searching: refused, for an automaton that has one.
  test::random_aut r{1, {{{0, 1}}}};
  fast_copies f(r);
  for (int n: {0, -3})
    for (ds::DeadSharePolicy p:
         {ds::MIXED_EC, ds::DECOMP_EC, ds::DECOMP_EC_SEQ})
      EXPECT_THROW(ds(f.itor.get(), n, p, ""), std::invalid_argument)
        << n << ' ' << p;
}

namespace
{
  // Offers every automaton of the copies as each part, so that the
  // decomposed policies build their weak and terminal checkers too.
  struct parts_instance : omega::instance_automaton
  {
    explicit parts_instance(const std::vector<const omega::fasttgba*>& v)
      : v(v)
    {
    }
    const omega::fasttgba* get_automaton() const override { return v[0]; }
    const omega::fasttgba* get_automaton(int i) const override
    {
      return v.at(size_t(i));
    }
    const omega::fasttgba* get_automaton1() const override { return v[1]; }
    const omega::fasttgba* get_ba_automaton() const override { return v[0]; }
    const omega::fasttgba* get_weak_automaton() const override { return v[0]; }
    const omega::fasttgba* get_terminal_automaton() const override
    {
      return v[0];
    }
    std::vector<const omega::fasttgba*> v;
  };

  struct parts_instanciator : omega::instanciator
  {
    explicit parts_instanciator(const std::vector<const omega::fasttgba*>& v)
      : v(v)
    {
    }
    omega::instance_automaton* new_instance() override
    {
      return new parts_instance(v);
    }
    bool have_weak() override { return true; }
    bool have_strong() override { return true; }
    bool have_terminal() override { return true; }
    std::vector<const omega::fasttgba*> v;
  };
}

TEST(DeadShare, DecomposedPoliciesWithEveryPart)
{
  // The weak and terminal checkers recognise no component of these
  // automata, so they explore their part and answer false; the strong
  // checkers decide.  Every part is automaton 0, shared by the threads.
  std::mt19937 gen(7);
  for (int round = 0; round < 20; ++round)
    {
      test::random_aut r = test::make_random(gen);
      bool expected = test::oracle_nonempty(r);
      frozen_copies frozen(r);
      parts_instanciator parts(frozen.ptrs);
      struct row
      {
        ds::DeadSharePolicy p;
        int threads;
        std::vector<std::string> labels;
        std::string printed;
      };
      const row rows[] = {
        {ds::DECOMP_EC,
         4,
         {"dijkstra_ec", "tarjan_ec", "weak_dfs", "reachability"},
         "Number of threads : 4, strong: 2, weak: 1, terminal: 1\n"},
        // Fewer threads than parts: every part keeps a checker, the
        // ones beyond the thread count run in a later round.
        {ds::DECOMP_EC,
         2,
         {"dijkstra_ec", "weak_dfs", "reachability"},
         "Number of threads : 2, strong: 1, weak: 1, terminal: 1\n"},
        {ds::DECOMP_EC,
         1,
         {"dijkstra_ec", "weak_dfs", "reachability"},
         "Number of threads : 1, strong: 1, weak: 1, terminal: 1\n"},
        {ds::DECOMP_EC_SEQ,
         2,
         {"dijkstra_ec", "tarjan_ec", "weak_dfs", "weak_dfs", "reachability",
          "reachability"},
         ""},
        {ds::DECOMP_TACAS13_DIJKSTRA,
         2,
         {"reachability", "weak_dfs", "dijkstra"},
         ""},
      };
      for (const row& w: rows)
        {
          testing::internal::CaptureStdout();
          ds d(&parts, w.threads, w.p, "");
          EXPECT_EQ(testing::internal::GetCapturedStdout(), w.printed);
          ASSERT_EQ(d.checkers().size(), w.labels.size());
          for (size_t k = 0; k < w.labels.size(); ++k)
            EXPECT_EQ(label(d.checkers()[k]).substr(0, w.labels[k].size()),
                      w.labels[k])
              << w.p << ' ' << k;
          ASSERT_EQ(d.check(), expected) << "round " << round << ' ' << w.p;
          for (size_t k = 0; k < w.labels.size(); ++k)
            if (w.labels[k] == "weak_dfs" || w.labels[k] == "reachability")
              {
                EXPECT_FALSE(d.checkers()[k]->has_counterexample());
                // Without an accepting run nothing stops the rounds:
                // every part has been searched.
                if (!expected && w.p == ds::DECOMP_EC)
                  {
                    EXPECT_GT(d.checkers()[k]->nb_inserted(), 0u)
                      << "round " << round << ' ' << w.threads << ' ' << k;
                  }
              }
        }
    }
}

TEST(DeadShare, SingleThreadPartStatistics)
{
  // A terminal part of three states in a line, explored by the
  // single-thread reachability checker: no terminal component, so it
  // answers false with every state pushed and finished.
  test::random_aut r{1, {{{1, 0}}, {{2, 0}}, {}}};
  frozen_copies frozen(r);
  parts_instanciator parts(frozen.ptrs);
  std::atomic<int> stop{0};
  omega::reachability_ec reach(&parts, 0, &stop);
  EXPECT_FALSE(reach.check());
  EXPECT_EQ(reach.csv(), "reachability,3,0,3,3,0,0,0,@2,3,3,0");
  EXPECT_EQ(reach.nb_inserted(), 3u);
  omega::weak_ec weak(&parts, 1, &stop);
  EXPECT_FALSE(weak.check());
  EXPECT_EQ(weak.csv(), "weak_dfs,3,0,3,3,0,0,0,2,3,3,0");
  EXPECT_EQ(stop.load(), 0);
}
