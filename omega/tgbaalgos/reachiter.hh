// Visits of the reachable part of an automaton.  A subclass overrides the
// hooks it needs and calls run().  Every state met is kept (and released
// when the traversal is destroyed); the states given to the hooks belong to
// the traversal.
#ifndef OMEGA_TGBAALGOS_REACHITER_HH
#define OMEGA_TGBAALGOS_REACHITER_HH

#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "omega/tgba/tgba.hh"

namespace omega
{
  // Breadth-first family: the order of visits is given by add_state and
  // next_state.  States are numbered from 1 in the order they are first
  // met, refused states included.
  class tgba_reachable_iterator
  {
  public:
    explicit tgba_reachable_iterator(const tgba* a);
    virtual ~tgba_reachable_iterator();

    tgba_reachable_iterator(const tgba_reachable_iterator&) = delete;
    tgba_reachable_iterator& operator=(const tgba_reachable_iterator&) = delete;

    // One complete visit.
    virtual void run();

    // Called with each state to visit.
    virtual void add_state(const state* s) = 0;
    // The next state to visit, or null when none is left.
    virtual const state* next_state() = 0;

    // Whether a newly met state is visited; a refused state gets no hook.
    virtual bool want_state(const state* s) const;
    // Called once before and once after the visit.
    virtual void start();
    virtual void end();
    // Called once per visited state, with its iterator not yet positioned.
    virtual void process_state(const state* s, int n, tgba_succ_iterator* si);
    // Called once per transition between visited states, with the
    // iterator positioned on it.
    virtual void process_link(const state* in_s, int in, const state* out_s,
                              int out, const tgba_succ_iterator* si);

  protected:
    typedef std::unordered_map<const state*, int, state_ptr_hash,
                               state_ptr_equal>
      seen_map;

    const tgba* automata_;
    seen_map seen;
  };

  class tgba_reachable_iterator_breadth_first : public tgba_reachable_iterator
  {
  public:
    explicit tgba_reachable_iterator_breadth_first(const tgba* a);

    void add_state(const state* s) override;
    const state* next_state() override;

  protected:
    std::deque<const state*> todo;
  };

  // Depth-first visit with an explicit stack.  Only the states that
  // want_state accepts are numbered, from 1 in discovery order; a refused
  // state is recorded with number 0.
  class tgba_reachable_iterator_depth_first
  {
  public:
    explicit tgba_reachable_iterator_depth_first(const tgba* a);
    virtual ~tgba_reachable_iterator_depth_first();

    tgba_reachable_iterator_depth_first(
      const tgba_reachable_iterator_depth_first&)
      = delete;
    tgba_reachable_iterator_depth_first&
    operator=(const tgba_reachable_iterator_depth_first&)
      = delete;

    virtual void run();

    virtual bool want_state(const state* s) const;
    virtual void start();
    virtual void end();
    virtual void process_state(const state* s, int n, tgba_succ_iterator* si);
    virtual void process_link(const state* in_s, int in, const state* out_s,
                              int out, const tgba_succ_iterator* si);

  protected:
    // A subclass overriding these calls the base operation.
    virtual void push(const state* s, int sn);
    virtual void pop();

    struct stack_item
    {
      const state* src;
      int src_n;
      tgba_succ_iterator* it; // owned
    };

    typedef std::unordered_map<const state*, int, state_ptr_hash,
                               state_ptr_equal>
      seen_map;

    const tgba* automata_;
    seen_map seen;
    std::deque<stack_item> stack;
  };

  // Depth-first visit that also knows which states are on the stack.
  class tgba_reachable_iterator_depth_first_stack
    : public tgba_reachable_iterator_depth_first
  {
  public:
    explicit tgba_reachable_iterator_depth_first_stack(const tgba* a);

    // Whether the state numbered `sn` is on the stack now.
    bool on_stack(int sn) const;

  protected:
    void push(const state* s, int sn) override;
    void pop() override;

    std::unordered_set<int> stack_set;
  };
}

#endif
