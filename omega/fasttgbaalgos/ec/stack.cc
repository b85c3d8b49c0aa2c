// The stacks of (position, mark set) elements of the sequential checks.
#include "omega/fasttgbaalgos/ec/stack.hh"

#include <algorithm>

namespace omega
{
  // -------------------------------------------------------------------
  // generic_stack

  generic_stack::generic_stack(acc_dict& acc)
    : empty_(new markset(acc)),
      max_size_(0)
  {
  }

  generic_stack::~generic_stack()
  {
    // Element copies are freed first; release skips the shared empty set, which is deleted once at
    // the end.
    for (auto& e: stack_)
      release(e.second);
    delete empty_;
  }

  markset* generic_stack::own(const markset& m) const
  {
    // Elements without marks all point at empty_, so pushing them allocates nothing and release
    // can tell them apart by address.
    if (m.empty())
      return empty_;
    return new markset(m);
  }

  unsigned generic_stack::size() const
  {
    return static_cast<unsigned>(stack_.size());
  }

  void generic_stack::push_transient(unsigned p)
  {
    stack_.emplace_back(p, empty_);
  }

  void generic_stack::push_non_transient(unsigned p, const markset& m)
  {
    stack_.emplace_back(p, own(m));
  }

  std::pair<unsigned, markset> generic_stack::pop(int)
  {
    // The peak is taken at each pop and counts the element about to go; the position argument is
    // ignored, and the marks are copied out before the element's set is released.
    max_size_ = std::max(max_size_, size());
    auto& e = stack_.back();
    std::pair<unsigned, markset> res(e.first, *e.second);
    release(e.second);
    stack_.pop_back();
    return res;
  }

  // Copies the marks out and leaves the element in place.
  std::pair<unsigned, markset> generic_stack::top(int)
  {
    auto& e = stack_.back();
    return std::pair<unsigned, markset>(e.first, *e.second);
  }

  unsigned generic_stack::max_size() const
  {
    return max_size_;
  }

  // -------------------------------------------------------------------
  // compressed_generic_stack

  compressed_generic_stack::compressed_generic_stack(acc_dict& acc)
    : generic_stack(acc)
  {
  }

  // This runs before the base destructor, so entries are released while the base's empty_ still
  // exists for release to compare against.
  compressed_generic_stack::~compressed_generic_stack()
  {
    for (auto& e: entries_)
      release(e.acc);
  }

  unsigned compressed_generic_stack::size() const
  {
    // Counts entries, so a transient run counts as one however many positions it covers.
    return static_cast<unsigned>(entries_.size());
  }

  void compressed_generic_stack::push_transient(unsigned p)
  {
    // A run on top already stands for p.
    if (!entries_.empty() && entries_.back().is_transient)
      return;
    // Example: transient pushes at 3, 4 and 5 leave a single entry {3, run}.
    entries_.push_back({p, empty_, true});
  }

  void compressed_generic_stack::push_non_transient(unsigned p,
                                                    const markset& m)
  {
    // A non-transient element is always an entry of its own: when the caller at 5 replaces its
    // transient element on the run {3}, the run keeps covering 3 and 4, and the new entry stands
    // for 5 alone.
    entries_.push_back({p, own(m), false});
  }

  std::pair<unsigned, markset> compressed_generic_stack::pop(int p)
  {
    max_size_ = std::max(max_size_, size());
    stack_entry& e = entries_.back();
    // A transient element's lowlink is its own position, so with the run {3} on top and p = 5 the
    // answer is (5, no marks), and 3 and 4 stay covered.
    if (e.is_transient)
      {
        // Only the run's first position removes the run.
        if (static_cast<int64_t>(e.pos) == p)
          entries_.pop_back();
        return std::pair<unsigned, markset>(static_cast<unsigned>(p), *empty_);
      }
    std::pair<unsigned, markset> res(e.pos, *e.acc);
    release(e.acc);
    entries_.pop_back();
    return res;
  }

  std::pair<unsigned, markset> compressed_generic_stack::top(int p)
  {
    const stack_entry& e = entries_.back();
    // Like pop without the removal: a transient run answers the caller's position with no marks.
    if (e.is_transient)
      return std::pair<unsigned, markset>(static_cast<unsigned>(p), *empty_);
    return std::pair<unsigned, markset>(e.pos, *e.acc);
  }

  // -------------------------------------------------------------------
  // stack_of_roots

  stack_of_roots::stack_of_roots(acc_dict& acc)
    : empty_(new markset(acc)),
      max_size_(0)
  {
  }

  stack_of_roots::~stack_of_roots()
  {
    // Sets other than the shared empty one are owned by their entries.
    for (auto& e: stack_)
      if (e.second != empty_)
        delete e.second;
    delete empty_;
  }

  bool stack_of_roots::is_empty() const
  {
    return stack_.empty();
  }

  unsigned stack_of_roots::size() const
  {
    return static_cast<unsigned>(stack_.size());
  }

  void stack_of_roots::push_trivial(unsigned r)
  {
    stack_.emplace_back(r, empty_);
  }

  void stack_of_roots::push_non_trivial(unsigned r, markset m, unsigned)
  {
    // `last` is ignored; an empty set shares empty_, and any other is moved into a new set that
    // the entry owns.
    stack_.emplace_back(r, m.empty() ? empty_ : new markset(std::move(m)));
  }

  unsigned stack_of_roots::root_of_the_top() const
  {
    return stack_.back().first;
  }

  void stack_of_roots::pop()
  {
    max_size_ = std::max(max_size_, size());
    if (stack_.back().second != empty_)
      delete stack_.back().second;
    stack_.pop_back();
  }

  // The pointer stays valid until this entry is popped.
  const markset* stack_of_roots::top_acceptance() const
  {
    return stack_.back().second;
  }

  unsigned stack_of_roots::max_size() const
  {
    return max_size_;
  }

  // -------------------------------------------------------------------
  // compressed_stack_of_roots

  compressed_stack_of_roots::compressed_stack_of_roots(acc_dict& acc)
    : stack_of_roots(acc),
      empty_(new markset(acc)),
      max_size_(0)
  {
  }

  // This class's empty_ and max_size_ hide the base's, and its methods use only these and
  // entries_; the base destructor then frees its own empty set separately.
  compressed_stack_of_roots::~compressed_stack_of_roots()
  {
    for (auto& e: entries_)
      if (e.acc != empty_)
        delete e.acc;
    delete empty_;
  }

  bool compressed_stack_of_roots::is_empty() const
  {
    return entries_.empty();
  }

  unsigned compressed_stack_of_roots::size() const
  {
    return static_cast<unsigned>(entries_.size());
  }

  void compressed_stack_of_roots::push_trivial(unsigned p)
  {
    // A trivial top is replaced, so one entry spans the run, and a non-trivial top is cut to end
    // just below p. Example: from [{2, component}], push_trivial(3) gives [{2}, {3, run}], and
    // push_trivial(4) then gives [{2}, {4, run}], a run over indices 3 and 4.
    if (!entries_.empty())
      {
        if (entries_.back().is_trivial)
          // The new entry takes the run over.
          entries_.pop_back();
        else
          entries_.back().pos = p - 1;
      }
    entries_.push_back({p, true, empty_});
  }

  void compressed_stack_of_roots::push_non_trivial(unsigned, markset m,
                                                   unsigned last)
  {
    // r is ignored: the component's root follows the entry below, and `last` is its last index.
    entries_.push_back(
      {last, false, m.empty() ? empty_ : new markset(std::move(m))});
  }

  unsigned compressed_stack_of_roots::root_of_the_top() const
  {
    const stack_entry& e = entries_.back();
    // A run's top root is its last index, and a component's root is one past the entry below, or 0
    // at the bottom: [{4, run}, {7, component}] answers 5.
    if (e.is_trivial)
      return e.pos;
    if (entries_.size() == 1)
      return 0;
    return entries_[entries_.size() - 2].pos + 1;
  }

  void compressed_stack_of_roots::pop()
  {
    max_size_ = std::max(max_size_, size());
    // The root is read before the top is removed, since it depends on the entry below.
    int64_t r = root_of_the_top();
    stack_entry& e = entries_.back();
    if (e.is_trivial)
      {
        entries_.pop_back();
        // The run keeps its lower roots.
        if (!entries_.empty())
          {
            // Example: [{2, component}, {5, run}] covers roots 3 to 5, and popping root 5 pushes
            // {4, run}, while a run {3} over {2} simply goes; a bottom run, which starts at 0, is
            // pushed back ending at r - 1 unless r is 0.
            if (r - 1 > static_cast<int64_t>(entries_.back().pos))
              entries_.push_back({static_cast<unsigned>(r - 1), true, empty_});
          }
        else if (r != 0)
          entries_.push_back({static_cast<unsigned>(r - 1), true, empty_});
        return;
      }
    if (e.acc != empty_)
      delete e.acc;
    entries_.pop_back();
  }

  const markset* compressed_stack_of_roots::top_acceptance() const
  {
    return entries_.back().acc;
  }

  unsigned compressed_stack_of_roots::max_size() const
  {
    return max_size_;
  }

  // -------------------------------------------------------------------
  // choice by option

  generic_stack* new_generic_stack(const std::string& option, acc_dict& acc)
  {
    // Only the exact text -cs gives the plain stack; the empty option gives the compressed one.
    if (option == "-cs")
      return new generic_stack(acc);
    return new compressed_generic_stack(acc);
  }

  // Only -cs-ds and -cs+ds choose the plain stack, and only -cs-ds and +cs-ds turn the dead store
  // off; +cs+ds gets the same settings as the empty option.
  roots_option::roots_option(const std::string& option)
    : plain(option == "-cs-ds" || option == "-cs+ds"),
      dead_store(option != "-cs-ds" && option != "+cs-ds")
  {
  }

  stack_of_roots* new_stack_of_roots(bool plain, acc_dict& acc)
  {
    if (plain)
      return new stack_of_roots(acc);
    return new compressed_stack_of_roots(acc);
  }
}
