// A small automaton for tests: states are the numbers 0 .. n-1, each
// handed out as a new object (so traversals must release what they get),
// transitions come from a table.
#ifndef TESTS_SUPPORT_GRAPH_AUTOMATON_HH
#define TESTS_SUPPORT_GRAPH_AUTOMATON_HH

#include <bdd.h>
#include <string>
#include <vector>

#include "omega/tgba/tgba.hh"

namespace test
{
  // One entry of the table: the target state number, by default with a condition true for every
  // letter, no acceptance conditions and an empty note.
  struct edge
  {
    int dst;
    bdd cond = bddtrue;
    bdd acc = bddfalse;
    std::string note = std::string();
  };

  typedef std::vector<std::vector<edge>> graph;

  class int_state : public omega::state
  {
  public:
    explicit int_state(int n)
      : n(n)
    {
      ++live;
    }
    int compare(const omega::state* other) const override
    {
      int o = static_cast<const int_state*>(other)->n;
      // Orders states by number as -1, 0 or 1: comparing 3 with 5 gives 0 - 1 = -1; `other` must
      // be an int_state.
      return (n > o) - (n < o);
    }
    size_t hash() const override { return static_cast<size_t>(n); }
    omega::state* clone() const override { return new int_state(n); }

    const int n;
    static int live; // states not yet destroyed

  protected:
    // The only place `live` goes down, so a test ends with `live` back at its start value only
    // when every state handed out was destroyed.
    ~int_state() override { --live; }
  };

  class graph_automaton : public omega::tgba
  {
  public:
    explicit graph_automaton(graph g, omega::bdd_dict* dict = nullptr,
                             int init = 0)
      : g_(std::move(g)),
        dict_(dict),
        init_(init)
    {
    }

    omega::state* get_init_state() const override
    {
      return new int_state(init_);
    }

    omega::tgba_succ_iterator*
    succ_iter(const omega::state* s, const omega::state* = nullptr,
              const omega::tgba* = nullptr) const override
    {
      // The iterator keeps a reference to the edge list inside g_, so it must not outlive the
      // automaton; the state number is not range-checked here.
      return new iter(g_[static_cast<const int_state*>(s)->n]);
    }

    omega::bdd_dict* get_dict() const override { return dict_; }

    std::string format_state(const omega::state* s) const override
    {
      return "s" + std::to_string(static_cast<const int_state*>(s)->n);
    }

    std::string
    transition_annotation(const omega::tgba_succ_iterator* it) const override
    {
      if (!annotate)
        return tgba::transition_annotation(it);
      // cur() uses at(), so asking for the note of an iterator that is done throws
      // std::out_of_range.
      return static_cast<const iter*>(it)->cur().note;
    }

    bdd all_acceptance_conditions() const override { return all_; }

    bdd neg_acceptance_conditions() const override { return neg_; }

    bool annotate = false; // give the edges' notes as annotations
    bdd all_ = bddfalse;
    bdd neg_ = bddtrue;
    // Mutable so the const support method can count its calls.
    mutable int support_calls = 0;

  protected:
    bdd compute_support_conditions(const omega::state* s) const override
    {
      ++support_calls;
      bdd res = bddfalse;
      // Disjunction of the outgoing conditions; bddfalse for a state without edges.
      for (const edge& e: g_[static_cast<const int_state*>(s)->n])
        res |= e.cond;
      return res;
    }

    bdd compute_support_variables(const omega::state* s) const override
    {
      bdd res = bddtrue;
      // Conjoining the supports collects every variable used by any outgoing condition; with no
      // edges the result stays bddtrue, the empty set.
      for (const edge& e: g_[static_cast<const int_state*>(s)->n])
        res &= bdd_support(e.cond);
      return res;
    }

  private:
    class iter : public omega::tgba_succ_iterator
    {
    public:
      explicit iter(const std::vector<edge>& e)
        : e_(e)
      {
      }
      void first() override { pos_ = 0; }
      void next() override { ++pos_; }
      bool done() const override { return pos_ >= e_.size(); }
      omega::state* current_state() const override
      {
        // Each call makes a new state, which the caller must release.
        return new int_state(cur().dst);
      }
      bdd current_condition() const override { return cur().cond; }
      bdd current_acceptance_conditions() const override { return cur().acc; }
      const edge& cur() const { return e_.at(pos_); }

    private:
      const std::vector<edge>& e_;
      size_t pos_ = 0;
    };

    graph g_;
    omega::bdd_dict* dict_;
    int init_;
  };
}

#endif
