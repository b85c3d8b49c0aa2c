// The stack of SCC roots of Couvreur's check.
#ifndef OMEGA_TGBAALGOS_GTEC_SCCSTACK_HH
#define OMEGA_TGBAALGOS_GTEC_SCCSTACK_HH

#include <bdd.h>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "omega/tgba/state.hh"

namespace omega
{
  // The states set aside for one SCC, in order: an unrolled list of blocks
  // of pointers, so that a state costs about a pointer rather than a list
  // node, and lists are joined without copying them.  Neighbouring blocks
  // together always hold more than one block's worth.
  class state_list
  {
    struct block
    {
      enum
      {
        capacity = 14
      };
      block* next;
      uint16_t first, last; // the states are items[first, last)
      const state* items[capacity];
    };

  public:
    class const_iterator
    {
    public:
      const_iterator(const block* b, unsigned i)
        : b_(b),
          i_(i)
      {
      }
      const state* operator*() const { return b_->items[i_]; }
      const_iterator& operator++()
      {
        if (++i_ == b_->last)
          {
            b_ = b_->next;
            i_ = b_ != nullptr ? b_->first : 0;
          }
        return *this;
      }
      bool operator!=(const const_iterator& o) const
      {
        return b_ != o.b_ || i_ != o.i_;
      }
      bool operator==(const const_iterator& o) const { return !(*this != o); }

    private:
      const block* b_;
      unsigned i_;
    };

    state_list()
      : head_(nullptr),
        tail_(nullptr),
        size_(0)
    {
    }
    state_list(state_list&& o) noexcept
      : head_(o.head_),
        tail_(o.tail_),
        size_(o.size_)
    {
      o.head_ = o.tail_ = nullptr;
      o.size_ = 0;
    }
    state_list(const state_list&) = delete;
    state_list& operator=(const state_list&) = delete;
    ~state_list() { clear(); }

    void push_front(const state* s);
    void push_back(const state* s);
    // Moves all of `other` to the end of this list (`at` must be end()).
    void splice(const_iterator at, state_list& other);
    void clear();

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const_iterator begin() const
    {
      return const_iterator(head_, head_ != nullptr ? head_->first : 0);
    }
    const_iterator end() const { return const_iterator(nullptr, 0); }

  private:
    block* head_;
    block* tail_;
    size_t size_;
  };

  // The roots of the SCCs still open, bottom first.  Components live in one
  // array: pushing a root allocates nothing once the stack has been that
  // deep, and a component reached through top() may move on push().
  class scc_stack
  {
  public:
    struct connected_component
    {
      explicit connected_component(int index = -1);

      // The depth-first number of the root, the smallest of the SCC.
      int index;
      // The acceptance conditions seen on transitions inside the SCC.
      bdd condition;
      // States set aside for this SCC; they belong to the state heap.
      state_list rem;
    };

    void push(int index) { s.emplace_back(index); }
    // Removes the top component; the states of its list stay where they
    // are stored.
    void pop() { s.pop_back(); }
    connected_component& top() { return s.back(); }
    const connected_component& top() const { return s.back(); }
    // The top component's list.
    state_list& rem() { return s.back().rem; }
    unsigned size() const { return static_cast<unsigned>(s.size()); }
    bool empty() const { return s.empty(); }
    // Empties every list and returns how many states they held.
    unsigned clear_rem();

    typedef std::vector<connected_component> stack_type;
    stack_type s; // top last
  };
}

#endif
