// Connected components that also store their states.
#include "omega/tgbaalgos/gtec/explscc.hh"

namespace omega
{
  // When `s` is a distinct object equal to the stored one it is released, so the caller must use
  // the returned pointer from then on.
  const state* connected_component_hash_set::has_state(const state* s) const
  {
    set_type::const_iterator it = states.find(s);
    if (it == states.end())
      return nullptr;
    if (*it != s)
      s->destroy();
    return *it;
  }

  void connected_component_hash_set::insert(const state* s)
  {
    // An equal state already stored leaves the set unchanged, and `s` is not released here.
    states.insert(s);
  }

  connected_component_hash_set*
  connected_component_hash_set_factory::build() const
  {
    return new connected_component_hash_set();
  }

  const connected_component_hash_set_factory*
  connected_component_hash_set_factory::instance()
  {
    // One shared factory, built on the first call.
    static const connected_component_hash_set_factory f;
    return &f;
  }
}
