// The stack of SCC roots of Couvreur's check.
#ifndef OMEGA_TGBAALGOS_GTEC_SCCSTACK_HH
#define OMEGA_TGBAALGOS_GTEC_SCCSTACK_HH

#include <bdd.h>
#include <list>

#include "omega/tgba/state.hh"

namespace omega
{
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
      std::list<const state*> rem;
    };

    void push(int index);
    // Removes the top component; the states of its list stay where they
    // are stored.
    void pop();
    connected_component& top();
    const connected_component& top() const;
    // The top component's list.
    std::list<const state*>& rem();
    unsigned size() const;
    bool empty() const;
    // Empties every list and returns how many states they held.
    unsigned clear_rem();

    typedef std::list<connected_component> stack_type;
    stack_type s;   // top first
  };
}

#endif
