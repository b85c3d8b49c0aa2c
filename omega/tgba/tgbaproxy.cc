// An automaton that forwards every operation to another one.
#include "omega/tgba/tgbaproxy.hh"

#include "omega/tgba/bdddict.hh"

namespace omega
{
  // Holds `original` without owning it; every operation below forwards to it unchanged unless a
  // subclass overrides it.
  tgba_proxy::tgba_proxy(const tgba* original)
    : original_(original)
  {
    // `original_` is already set from the initialiser list, so get_dict() can use it here;
    // registering keeps all of the original's variables alive while the proxy exists.
    get_dict()->register_all_variables_of(original, this);
  }

  tgba_proxy::~tgba_proxy()
  {
    // Releases only what this proxy registered; the original's own registrations remain.
    get_dict()->unregister_all_my_variables(this);
  }

  state* tgba_proxy::get_init_state() const
  {
    return original_->get_init_state();
  }

  tgba_succ_iterator* tgba_proxy::succ_iter(const state* local_state,
                                            const state* global_state,
                                            const tgba* global_automaton) const
  {
    return original_->succ_iter(local_state, global_state, global_automaton);
  }

  bdd_dict* tgba_proxy::get_dict() const
  {
    return original_->get_dict();
  }

  std::string tgba_proxy::format_state(const state* s) const
  {
    return original_->format_state(s);
  }

  std::string
  tgba_proxy::transition_annotation(const tgba_succ_iterator* it) const
  {
    return original_->transition_annotation(it);
  }

  state* tgba_proxy::project_state(const state* s, const tgba* t) const
  {
    return original_->project_state(s, t);
  }

  bdd tgba_proxy::all_acceptance_conditions() const
  {
    return original_->all_acceptance_conditions();
  }

  bdd tgba_proxy::neg_acceptance_conditions() const
  {
    return original_->neg_acceptance_conditions();
  }

  // Goes through the public support_conditions, since C++ does not allow calling a protected
  // member on another object through a base pointer.
  bdd tgba_proxy::compute_support_conditions(const state* s) const
  {
    return original_->support_conditions(s);
  }

  bdd tgba_proxy::compute_support_variables(const state* s) const
  {
    return original_->support_variables(s);
  }
}
