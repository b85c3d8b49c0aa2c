// The stack of SCC roots of Couvreur's check.
#include "omega/tgbaalgos/gtec/sccstack.hh"

namespace omega
{
  scc_stack::connected_component::connected_component(int index)
    : index(index), condition(bddfalse)
  {
  }

  void scc_stack::push(int index)
  {
    s.emplace_front(index);
  }

  void scc_stack::pop()
  {
    s.pop_front();
  }

  scc_stack::connected_component& scc_stack::top()
  {
    return s.front();
  }

  const scc_stack::connected_component& scc_stack::top() const
  {
    return s.front();
  }

  std::list<const state*>& scc_stack::rem()
  {
    return top().rem;
  }

  unsigned scc_stack::size() const
  {
    return static_cast<unsigned>(s.size());
  }

  bool scc_stack::empty() const
  {
    return s.empty();
  }

  unsigned scc_stack::clear_rem()
  {
    unsigned n = 0;
    for (connected_component& c: s)
      {
        n += static_cast<unsigned>(c.rem.size());
        c.rem.clear();
      }
    return n;
  }
}
