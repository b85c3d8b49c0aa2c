// An automaton that forwards every operation to another one.  Subclasses
// override what they change.
#ifndef OMEGA_TGBA_TGBAPROXY_HH
#define OMEGA_TGBA_TGBAPROXY_HH

#include "omega/tgba/tgba.hh"

namespace omega
{
  class tgba_proxy : public tgba
  {
  protected:
    // `original` is not owned and must outlive the proxy.  The proxy
    // co-owns every BDD variable of `original`.
    explicit tgba_proxy(const tgba* original);

  public:
    ~tgba_proxy() override;

    state* get_init_state() const override;
    tgba_succ_iterator*
    succ_iter(const state* local_state, const state* global_state = nullptr,
              const tgba* global_automaton = nullptr) const override;
    bdd_dict* get_dict() const override;
    std::string format_state(const state* s) const override;
    std::string
    transition_annotation(const tgba_succ_iterator* it) const override;
    state* project_state(const state* s, const tgba* t) const override;
    bdd all_acceptance_conditions() const override;
    bdd neg_acceptance_conditions() const override;

  protected:
    bdd compute_support_conditions(const state* s) const override;
    bdd compute_support_variables(const state* s) const override;

    const tgba* original_;
  };
}

#endif
