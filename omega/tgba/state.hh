// The state of an automaton, and the functors with which containers are
// keyed by states or by pointers.
//
// Ownership: a state obtained from get_init_state, current_state, clone or
// project_state belongs to the caller, who releases it with destroy()
// exactly once.  A state passed as an argument is only borrowed.
#ifndef OMEGA_TGBA_STATE_HH
#define OMEGA_TGBA_STATE_HH

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

namespace omega
{
  class state
  {
  public:
    // 0 when both denote the same automaton state; otherwise the sign
    // gives a strict order between states of one automaton.
    virtual int compare(const state* other) const = 0;
    // Equal states (compare 0) have equal hashes.
    virtual size_t hash() const = 0;
    // A state that compares equal, owned by the caller.
    virtual state* clone() const = 0;
    // Releases a state the caller owns.  Automata that keep or pool their
    // states override this.
    virtual void destroy() const { delete this; }

  protected:
    // Never delete a state directly: call destroy().
    virtual ~state() {}
  };

  struct state_ptr_hash
  {
    size_t operator()(const state* that) const
    {
      assert(that);
      return that->hash();
    }
  };

  struct state_ptr_equal
  {
    bool operator()(const state* left, const state* right) const
    {
      assert(left);
      return left->compare(right) == 0;
    }
  };

  struct state_ptr_less_than
  {
    bool operator()(const state* left, const state* right) const
    {
      assert(left);
      return left->compare(right) < 0;
    }
  };

  // Hash of an object's identity: its address, without the low bits that
  // alignment leaves at zero, spread by a multiplicative constant.
  template <class T> struct ptr_hash
  {
    size_t operator()(const T* p) const
    {
      return static_cast<size_t>(
        (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) >> 3)
        * 0x9e3779b1ULL);
    }
  };

  // The value itself, for integer keys.
  template <class T> struct identity_hash
  {
    size_t operator()(const T& v) const { return static_cast<size_t>(v); }
  };

  // The set of visited or collected states: it stores pointers only and
  // never releases them.
  typedef std::unordered_set<const state*, state_ptr_hash, state_ptr_equal>
    state_set;

  // A state shared by several holders; make it with shared_state_of so
  // that the last holder releases it with destroy().
  typedef std::shared_ptr<const state> shared_state;

  inline shared_state shared_state_of(const state* s)
  {
    return shared_state(s, [](const state* p) { p->destroy(); });
  }

  struct state_shared_ptr_hash
  {
    size_t operator()(const shared_state& that) const
    {
      assert(that);
      return that->hash();
    }
  };

  struct state_shared_ptr_equal
  {
    bool operator()(const shared_state& left, const shared_state& right) const
    {
      assert(left);
      return left->compare(right.get()) == 0;
    }
  };
}

#endif
