// An automaton shown unchanged, with the strongly connected components of
// its reachable part computed once; its state texts can name each state's
// component.
#ifndef OMEGA_TGBAALGOS_TGBASCC_HH
#define OMEGA_TGBAALGOS_TGBASCC_HH

#include <set>
#include <vector>

#include "omega/tgba/tgbaproxy.hh"
#include "omega/tgbaalgos/scc.hh"

namespace omega
{
  class tgba_scc : public tgba_proxy
  {
  public:
    // `aut` is not owned; it must outlive the wrapper, unchanged.  With
    // `show`, format_state appends "\nSCC #" (a backslash and an n, as
    // plain characters) and the state's component number.
    tgba_scc(const tgba* aut, bool show = false);
    ~tgba_scc() override;

    unsigned scc_of_state(const state* s) const;

    std::string format_state(const state* s) const override;

  protected:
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
