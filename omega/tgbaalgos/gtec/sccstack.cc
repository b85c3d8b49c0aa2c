// The stack of SCC roots of Couvreur's check.
#include "omega/tgbaalgos/gtec/sccstack.hh"

#include <algorithm>
#include <cstring>

namespace omega
{
  void state_list::push_front(const state* s)
  {
    // Head blocks fill from the back: a new head block starts with first = last = 14, and its
    // first state goes into items[13].
    if (head_ == nullptr || head_->first == 0)
      {
        block* b = new block;
        b->next = head_;
        b->first = b->last = block::capacity;
        head_ = b;
        // On an empty list the new block is also the tail.
        if (tail_ == nullptr)
          tail_ = b;
      }
    head_->items[--head_->first] = s;
    ++size_;
  }

  void state_list::push_back(const state* s)
  {
    // Tail blocks fill from the front, from items[0] upwards.
    if (tail_ == nullptr || tail_->last == block::capacity)
      {
        block* b = new block;
        b->next = nullptr;
        b->first = b->last = 0;
        if (tail_ != nullptr)
          tail_->next = b;
        else
          head_ = b;
        tail_ = b;
      }
    tail_->items[tail_->last++] = s;
    ++size_;
  }

  void state_list::splice(const_iterator, state_list& other)
  {
    if (other.head_ == nullptr)
      return;
    // This list is empty: swapping the pointers takes all of other's blocks without copying a
    // state.
    if (head_ == nullptr)
      {
        std::swap(head_, other.head_);
        std::swap(tail_, other.tail_);
        std::swap(size_, other.size_);
        return;
      }
    block* h = other.head_;
    const unsigned n = unsigned(h->last - h->first);
    const unsigned held = unsigned(tail_->last - tail_->first);
    // Example: our tail holds 5 states in items[9, 14) and other's head holds 4. Since 9 <= 14
    // they are merged; since 14 + 4 > 14 our 5 are first moved to items[0, 5), and the result is
    // items[0, 9).
    if (held + n <= block::capacity)
      {
        // The two blocks at the joint fit in one: fill this list's last.
        if (tail_->last + n > block::capacity)
          {
            std::memmove(tail_->items, tail_->items + tail_->first,
                         held * sizeof(const state*));
            tail_->first = 0;
            tail_->last = uint16_t(held);
          }
        std::memcpy(tail_->items + tail_->last, h->items + h->first,
                    n * sizeof(const state*));
        tail_->last = uint16_t(tail_->last + n);
        other.head_ = h->next;
        if (other.tail_ == h)
          other.tail_ = nullptr;
        delete h;
      }
    // Null here only when other's one block was merged whole into our tail, which then stays the
    // tail.
    if (other.head_ != nullptr)
      {
        tail_->next = other.head_;
        tail_ = other.tail_;
      }
    // other's old size still counts the states moved into our tail, so the total is right.
    size_ += other.size_;
    other.head_ = other.tail_ = nullptr;
    other.size_ = 0;
  }

  void state_list::clear()
  {
    // Frees only the blocks; the states belong to the state heap and are not destroyed.
    while (head_ != nullptr)
      {
        block* next = head_->next;
        delete head_;
        head_ = next;
      }
    tail_ = nullptr;
    size_ = 0;
  }

  // No acceptance condition has been seen inside a new SCC yet.
  scc_stack::connected_component::connected_component(int index)
    : index(index),
      condition(bddfalse)
  {
  }

  unsigned scc_stack::clear_rem()
  {
    unsigned n = 0;
    for (connected_component& c: s)
      {
        // Counted before the list is cleared.
        n += static_cast<unsigned>(c.rem.size());
        c.rem.clear();
      }
    return n;
  }
}
