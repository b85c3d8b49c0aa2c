// Automata whose transitions carry bit sets instead of BDDs: a condition is
// a cube over the proposition dictionary and the acceptance a mark set over
// the mark dictionary.  Every fast automaton (explicit, timed products,
// products of two fast automata) shows this face, and the traversals and
// emptiness checks of fast automata use nothing else.
#ifndef OMEGA_FASTTGBA_FASTTGBA_HH
#define OMEGA_FASTTGBA_FASTTGBA_HH

#include <cstddef>
#include <string>

#include "omega/fasttgba/acc_dict.hh"
#include "omega/fasttgba/ap_dict.hh"
#include "omega/fasttgba/cube.hh"
#include "omega/fasttgba/markset.hh"
#include "omega/misc/invariant.hh"

namespace omega
{
  // A state of a fast automaton.  States handed out by an automaton or an
  // iterator belong to the caller, who releases each with destroy() exactly
  // once; a state passed as an argument is only borrowed.
  class fasttgba_state
  {
  public:
    // 0 when both denote the same state; otherwise the sign orders the
    // states of one automaton.
    virtual int compare(const fasttgba_state* other) const = 0;
    // Equal states have equal hashes.
    virtual size_t hash() const = 0;
    // A state comparing equal to this one, owned by the caller.
    virtual fasttgba_state* clone() const = 0;
    // No automaton of the system carries information for outsiders; the
    // operation exists for automata that would.
    virtual void external_information() const = 0;
    // Releases a state the caller owns.  By default the state is deleted.
    virtual void destroy() const;

  protected:
    virtual ~fasttgba_state();
  };

  // Usage: first(); then, while !done(), read the current transition and
  // call next().  The labels are copies the caller may keep or change.
  class fasttgba_succ_iterator
  {
  public:
    virtual ~fasttgba_succ_iterator();

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool done() const = 0;
    // The destination of the current transition, owned by the caller.
    virtual fasttgba_state* current_state() const = 0;
    virtual cube current_condition() const = 0;
    virtual markset current_acceptance_marks() const = 0;
  };

  class fasttgba
  {
  public:
    virtual ~fasttgba();

    // The initial state, owned by the caller.
    virtual fasttgba_state* get_init_state() const = 0;
    // A new iterator over the transitions leaving `s`, owned by the
    // caller; it must not outlive the automaton.
    virtual fasttgba_succ_iterator*
    succ_iter(const fasttgba_state* s) const = 0;
    // The same transitions in a shuffled order; `seed` lets callers (such
    // as several threads) draw different orders.
    virtual fasttgba_succ_iterator* swarm_succ_iter(const fasttgba_state* s,
                                                    int seed) const = 0;
    // The dictionary the conditions are written over.
    virtual ap_dict* get_dict() const = 0;
    // The dictionary the acceptance marks are written over.
    virtual acc_dict* get_acc() const = 0;
    virtual std::string format_state(const fasttgba_state* s) const = 0;
    // A printable label of the transition `it` is positioned on.
    virtual std::string
    transition_annotation(const fasttgba_succ_iterator* it) const = 0;
    // The part of `s` that belongs to automaton `t`.
    virtual fasttgba_state* project_state(const fasttgba_state* s,
                                          const fasttgba* t) const = 0;
    // The marks an accepting cycle must visit.
    virtual markset all_acceptance_marks() const = 0;
    virtual unsigned number_of_acceptance_marks() const = 0;
  };

  // Functors of every hash container keyed by fast states.
  struct fasttgba_state_ptr_hash
  {
    size_t operator()(const fasttgba_state* that) const
    {
      OMEGA_ASSERT(that);
      return that->hash();
    }
  };

  struct fasttgba_state_ptr_equal
  {
    bool operator()(const fasttgba_state* left,
                    const fasttgba_state* right) const
    {
      OMEGA_ASSERT(left);
      return left->compare(right) == 0;
    }
  };
}

#endif
