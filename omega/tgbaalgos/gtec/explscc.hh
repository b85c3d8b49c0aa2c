// Connected components that also store their states, to tell whether a
// state belongs to them.
#ifndef OMEGA_TGBAALGOS_GTEC_EXPLSCC_HH
#define OMEGA_TGBAALGOS_GTEC_EXPLSCC_HH

#include <unordered_set>

#include "omega/tgbaalgos/gtec/sccstack.hh"

namespace omega
{
  class explicit_connected_component : public scc_stack::connected_component
  {
  public:
    virtual ~explicit_connected_component() {}

    // The stored state equal to `s`, or null.  When it is another object,
    // `s` is released.
    virtual const state* has_state(const state* s) const = 0;

    virtual void insert(const state* s) = 0;
  };

  class explicit_connected_component_factory
  {
  public:
    virtual ~explicit_connected_component_factory() {}

    virtual explicit_connected_component* build() const = 0;
  };

  // The states in a hash set; they are not released with the component.
  class connected_component_hash_set : public explicit_connected_component
  {
  public:
    const state* has_state(const state* s) const override;
    void insert(const state* s) override;

  protected:
    typedef std::unordered_set<const state*, state_ptr_hash, state_ptr_equal>
      set_type;
    set_type states;
  };

  class connected_component_hash_set_factory
    : public explicit_connected_component_factory
  {
  public:
    connected_component_hash_set* build() const override;

    static const connected_component_hash_set_factory* instance();

  protected:
    connected_component_hash_set_factory() {}
  };
}

#endif
