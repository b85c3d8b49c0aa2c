// Breadth-first search from a state to the first transition a subclass
// accepts, written as run steps.
#ifndef OMEGA_TGBAALGOS_BFSSTEPS_HH
#define OMEGA_TGBAALGOS_BFSSTEPS_HH

#include <unordered_map>

#include "omega/tgbaalgos/emptiness.hh"

namespace omega
{
  class bfs_steps
  {
  public:
    // For each state reached, the step by which the search first reached
    // it.  States are keyed by their own hash and equality, so states
    // that are only ordered by inclusion (zones) stay apart.
    typedef std::unordered_map<const state*, tgba_run::step, state_ptr_hash,
                               state_ptr_equal>
      father_map;

    explicit bfs_steps(const tgba* a);
    virtual ~bfs_steps();

    bfs_steps(const bfs_steps&) = delete;
    bfs_steps& operator=(const bfs_steps&) = delete;

    // Searches from `start` (borrowed) for a transition that match()
    // accepts; appends the path to `l` and returns the destination of that
    // transition, or returns null and leaves `l` alone when there is none.
    const state* search(const state* start, tgba_run::steps& l);

    // Given a successor the search has just obtained (and hands over),
    // returns the state to use in its place, or null to ignore the
    // transition.  A returned state must stay valid until the caller is
    // done with the search's answer: subclasses keep the states they hand
    // out and release duplicates.
    virtual const state* filter(const state* s) = 0;

    // Whether the search ends with the transition `step` to `dest`; may
    // change the step before it is written.
    virtual bool match(tgba_run::step& step, const state* dest) = 0;

    // Appends the steps from `start` to `s` (included), each with a clone
    // of its state, to `l`.
    virtual void finalize(const father_map& father, const tgba_run::step& s,
                          const state* start, tgba_run::steps& l);

  protected:
    const tgba* a_;
  };
}

#endif
