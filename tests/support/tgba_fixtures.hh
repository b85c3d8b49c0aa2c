// Automata for the tests of emptiness checks and runs.
#ifndef TESTS_SUPPORT_TGBA_FIXTURES_HH
#define TESTS_SUPPORT_TGBA_FIXTURES_HH

#include <bdd.h>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "omega/misc/bddop.hh"
#include "omega/tgba/tgba.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgba/bdddict.hh"
#include "tests/support/bdd_vars.hh"
#include "tests/support/graph_automaton.hh"

namespace test
{
  // Up to three acceptance conditions over fresh variables.
  class acc_conds
  {
  public:
    explicit acc_conds(int k)
      : v_(3),
        k_(k)
    {
      neg_ = bddtrue;
      for (int i = 0; i < k; ++i)
        neg_ &= !v_[i];
      all_ = omega::compute_all_acceptance_conditions(neg_);
    }

    // The set holding condition i.
    bdd mark(int i) const
    {
      bdd m = v_[i];
      for (int j = 0; j < k_; ++j)
        if (j != i)
          m &= !v_[j];
      return m;
    }

    // The set of the conditions whose bits are set in `bits`.
    bdd marks(unsigned bits) const
    {
      bdd res = bddfalse;
      for (int i = 0; i < k_; ++i)
        if (bits & (1u << i))
          res |= mark(i);
      return res;
    }

    template <class Automaton> void set_on(Automaton& a) const
    {
      a.all_ = all_;
      a.neg_ = neg_;
    }

    bdd all() const { return all_; }

  private:
    bdd_vars v_;
    int k_;
    bdd neg_;
    bdd all_;
  };

  // A state standing for a location and a clock interval [lo, hi], in the
  // way states with zones compare: 0 equal, 1 included in the other, 2
  // including the other, 10 otherwise; never negative.  Each state has
  // the number of the node it was made from, which compare ignores.
  struct zone_node
  {
    int loc;
    int lo;
    int hi;
  };

  class zone_state : public omega::state
  {
  public:
    zone_state(const std::vector<zone_node>* nodes, int n, bool loc_hash)
      : nodes(nodes),
        n(n),
        loc_hash(loc_hash)
    {
      ++live;
    }

    int compare(const omega::state* other) const override
    {
      const zone_node& a = (*nodes)[n];
      const zone_node& b = (*nodes)[static_cast<const zone_state*>(other)->n];
      if (a.loc != b.loc)
        return 10;
      if (a.lo == b.lo && a.hi == b.hi)
        return 0;
      if (a.lo >= b.lo && a.hi <= b.hi)
        return 1;
      if (a.lo <= b.lo && a.hi >= b.hi)
        return 2;
      return 10;
    }

    size_t hash() const override
    {
      const zone_node& a = (*nodes)[n];
      if (loc_hash)
        return static_cast<size_t>(a.loc);
      return static_cast<size_t>(a.loc) * 1000003
             + static_cast<size_t>(a.lo) * 1009 + static_cast<size_t>(a.hi);
    }

    omega::state* clone() const override
    {
      return new zone_state(nodes, n, loc_hash);
    }

    const std::vector<zone_node>* nodes;
    const int n;
    const bool loc_hash;
    static int live;

  protected:
    ~zone_state() override { --live; }
  };

  // Nodes with zone-like states and the transitions of a graph between
  // them; node 0 is initial.  With `loc_hash`, states of one location
  // hash alike, so that inclusion between them can be found.
  class zone_automaton : public omega::tgba
  {
  public:
    zone_automaton(std::vector<zone_node> nodes, graph g, bool loc_hash = true)
      : nodes_(std::move(nodes)),
        g_(std::move(g)),
        loc_hash_(loc_hash)
    {
    }

    omega::state* get_init_state() const override
    {
      return new zone_state(&nodes_, 0, loc_hash_);
    }

    omega::tgba_succ_iterator*
    succ_iter(const omega::state* s, const omega::state* = nullptr,
              const omega::tgba* = nullptr) const override
    {
      return new iter(this, g_[static_cast<const zone_state*>(s)->n]);
    }

    omega::bdd_dict* get_dict() const override { return nullptr; }

    std::string format_state(const omega::state* s) const override
    {
      const zone_node& z = nodes_[static_cast<const zone_state*>(s)->n];
      return "L" + std::to_string(z.loc) + "[" + std::to_string(z.lo) + ","
             + std::to_string(z.hi) + "]";
    }

    bdd all_acceptance_conditions() const override { return all_; }

    bdd neg_acceptance_conditions() const override { return neg_; }

    bdd all_ = bddfalse;
    bdd neg_ = bddtrue;

  protected:
    bdd compute_support_conditions(const omega::state*) const override
    {
      return bddtrue;
    }

    bdd compute_support_variables(const omega::state*) const override
    {
      return bddtrue;
    }

  private:
    class iter : public omega::tgba_succ_iterator
    {
    public:
      iter(const zone_automaton* a, const std::vector<edge>& e)
        : a_(a),
          e_(e)
      {
      }
      void first() override { pos_ = 0; }
      void next() override { ++pos_; }
      bool done() const override { return pos_ >= e_.size(); }
      omega::state* current_state() const override
      {
        return new zone_state(&a_->nodes_, e_.at(pos_).dst, a_->loc_hash_);
      }
      bdd current_condition() const override { return e_.at(pos_).cond; }
      bdd current_acceptance_conditions() const override
      {
        return e_.at(pos_).acc;
      }

    private:
      const zone_automaton* a_;
      const std::vector<edge>& e_;
      size_t pos_ = 0;
    };

    std::vector<zone_node> nodes_;
    graph g_;
    bool loc_hash_;
  };

  // The numbers of the graph states of a list of run steps.
  template <class Steps> std::vector<int> numbers_of(const Steps& l)
  {
    std::vector<int> res;
    for (const auto& st: l)
      res.push_back(static_cast<const int_state*>(st.s)->n);
    return res;
  }
}

// Random automata for differential tests of emptiness checks, with an
// SCC-based oracle of their emptiness and a validity test of their runs.
namespace test
{
  // A random automaton: its graph with the acceptance marks of every
  // transition as bits.
  struct random_aut
  {
    int conds;
    std::vector<std::vector<std::pair<int, unsigned>>> edges;
  };

  // Up to 12 states, 0 to `max_conds` acceptance conditions.
  random_aut make_random(std::mt19937& gen, int max_conds = 3);

  // Whether some reachable SCC has an internal transition and its
  // internal transitions carry every condition.
  bool oracle_nonempty(const random_aut& r);

  // Its graph with the marks of `acc`, every condition true.
  graph graph_of(const random_aut& r, const acc_conds& acc);

  // The same automaton as an explicit one, whose states are handed out as
  // the same objects again and again.
  std::unique_ptr<omega::tgba_explicit_number>
  explicit_of(const random_aut& r, omega::bdd_dict& dict);

  // Whether the run follows transitions of the automaton from its initial
  // state and its cycle carries every condition.
  bool run_is_accepting(const random_aut& r, const acc_conds& acc,
                        const omega::tgba_run& run);
}

#endif
