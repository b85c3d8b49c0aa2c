// The stacks of (position, mark set) elements that the sequential checks
// of fast automata keep their lowlinks or roots in.  An element without
// marks points to the stack's one shared empty set; only elements with
// marks own a copy.  Each compressed form stores a run of similar elements
// as one entry and expands it from the position the caller asks about.
#ifndef OMEGA_FASTTGBAALGOS_EC_STACK_HH
#define OMEGA_FASTTGBAALGOS_EC_STACK_HH

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "omega/fasttgba/acc_dict.hh"
#include "omega/fasttgba/markset.hh"

namespace omega
{
  // Lowlinks (Tarjan form) or roots (Dijkstra form).
  class generic_stack
  {
  public:
    explicit generic_stack(acc_dict& acc);
    generic_stack(const generic_stack&) = delete;
    generic_stack& operator=(const generic_stack&) = delete;
    virtual ~generic_stack();

    virtual unsigned size() const;
    virtual void push_transient(unsigned p);
    virtual void push_non_transient(unsigned p, const markset& m);
    // `p` is the position of the caller's current top; only the
    // compressed form reads it.
    virtual std::pair<unsigned, markset> pop(int p);
    virtual std::pair<unsigned, markset> top(int p);
    virtual unsigned max_size() const;

  protected:
    // The shared set when m is empty, else a copy owned by the element.
    markset* own(const markset& m) const;
    void release(markset* m) const
    {
      if (m != empty_)
        delete m;
    }

    std::deque<std::pair<unsigned, markset*>> stack_;
    markset* empty_;
    unsigned max_size_;
  };

  // A transient entry {p, empty, true} stands for the transient elements
  // at p, p+1, ... up to the position the caller works on.
  class compressed_generic_stack : public generic_stack
  {
  public:
    explicit compressed_generic_stack(acc_dict& acc);
    ~compressed_generic_stack() override;

    unsigned size() const override;
    void push_transient(unsigned p) override;
    void push_non_transient(unsigned p, const markset& m) override;
    std::pair<unsigned, markset> pop(int p) override;
    std::pair<unsigned, markset> top(int p) override;

    struct stack_entry
    {
      unsigned pos;
      markset* acc;
      bool is_transient;
    };

  protected:
    std::deque<stack_entry> entries_;
  };

  // The root stack of the Dijkstra check: (root position, marks).
  class stack_of_roots
  {
  public:
    explicit stack_of_roots(acc_dict& acc);
    stack_of_roots(const stack_of_roots&) = delete;
    stack_of_roots& operator=(const stack_of_roots&) = delete;
    virtual ~stack_of_roots();

    virtual bool is_empty() const;
    virtual unsigned size() const;
    virtual void push_trivial(unsigned r);
    // `last` only serves the compressed form.
    virtual void push_non_trivial(unsigned r, markset m, unsigned last);
    virtual unsigned root_of_the_top() const;
    virtual void pop();
    // Owned by the stack.
    virtual const markset* top_acceptance() const;
    virtual unsigned max_size() const;

  protected:
    std::deque<std::pair<unsigned, markset*>> stack_;
    markset* empty_;
    unsigned max_size_;
  };

  // Entries describe segments of the caller's depth-first stack by their
  // last index: a non-trivial entry is one component whose root follows
  // the entry below; a trivial entry is a run of single-state components,
  // one per index from just above the entry below up to its pos.
  class compressed_stack_of_roots : public stack_of_roots
  {
  public:
    explicit compressed_stack_of_roots(acc_dict& acc);
    ~compressed_stack_of_roots() override;

    bool is_empty() const override;
    unsigned size() const override;
    void push_trivial(unsigned p) override;
    void push_non_trivial(unsigned r, markset m, unsigned last) override;
    unsigned root_of_the_top() const override;
    void pop() override;
    const markset* top_acceptance() const override;
    unsigned max_size() const override;

    struct stack_entry
    {
      unsigned pos;
      bool is_trivial;
      markset* acc;
    };

  protected:
    std::vector<stack_entry> entries_;
    markset* empty_;
    unsigned max_size_;
  };

  // The stack an option of the checks asks for, owned by the caller:
  // "-cs" the plain stack, any other text the compressed one.
  generic_stack* new_generic_stack(const std::string& option, acc_dict& acc);

  // The options of the checks that choose a stack of roots and whether
  // finished states go to a dead store: "-cs-ds", "-cs+ds", "+cs-ds";
  // any other text (the empty one included) means compressed and dead
  // store.
  struct roots_option
  {
    explicit roots_option(const std::string& option);
    // "-cs": the plain stack of roots.
    bool plain;
    // "+ds": a dead store.
    bool dead_store;
  };

  // The plain or the compressed stack of roots, owned by the caller.
  stack_of_roots* new_stack_of_roots(bool plain, acc_dict& acc);
}

#endif
