// An automaton shown unchanged, with the strongly connected components of
// its reachable part computed once; its state texts can name each state's
// component.
#ifndef OMEGA_TGBAALGOS_TGBASCC_HH
#define OMEGA_TGBAALGOS_TGBASCC_HH

#include <set>
#include <vector>

#include "omega/tgbaalgos/scc.hh"

namespace omega
{
  class tgba_scc : public tgba
  {
  public:
    // `aut` is not owned; it must outlive the wrapper, unchanged.  With
    // `show`, format_state appends "\nSCC #" (a backslash and an n, as
    // plain characters) and the state's component number.
    tgba_scc(const tgba* aut, bool show = false);
    ~tgba_scc() override;

    unsigned scc_of_state(const state* s) const;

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

    const tgba* aut_;
    scc_map scc_map_;
    bool show_;
  };

  // For every component, the conditions that can still be met from it:
  // those of its own transitions, of the edges leaving it and of every
  // component it reaches.
  class future_conditions_collector : public tgba_scc
  {
  public:
    typedef scc_map::cond_set cond_set;

    // With `show`, format_state also appends "\n[" and the conditions of
    // the state's component as formulas, separated by ", ", then "]".
    future_conditions_collector(const tgba* aut, bool show = false);
    ~future_conditions_collector() override;

    const cond_set& future_conditions(const state* s) const;

    std::string format_state(const state* s) const override;

  protected:
    // Fills the set of component n from those of its successors, which
    // must be filled already.
    void map_builder_(unsigned n);

    std::vector<cond_set> future_conds_;
  };
}

#endif
