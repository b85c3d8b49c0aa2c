// Views of an automaton that hide some of its states: a successor is
// listed only when keeps_state lets it through.  The source of a
// successor list is never tested, nor is the initial state.
#ifndef OMEGA_TGBA_TGBAMASK_HH
#define OMEGA_TGBA_TGBAMASK_HH

#include "omega/tgba/tgbaproxy.hh"

namespace omega
{
  class tgba_mask : public tgba_proxy
  {
  protected:
    // Takes over `init`; with null, the initial state is asked of
    // `masked` once, here.
    tgba_mask(const tgba* masked, const state* init = nullptr);

  public:
    ~tgba_mask() override;

    // A clone of the initial state given at construction.
    state* get_init_state() const override;
    // The successors of `local_state` that keeps_state lets through, in
    // the masked automaton's order.
    tgba_succ_iterator*
    succ_iter(const state* local_state, const state* global_state = nullptr,
              const tgba* global_automaton = nullptr) const override;
    // For an iterator of this mask, the masked automaton's annotation of
    // the transition, recorded when the successors were listed.
    std::string
    transition_annotation(const tgba_succ_iterator* it) const override;

    // Whether successor `s` is listed.
    virtual bool keeps_state(const state* s) const = 0;

  private:
    const state* init_;
  };

  // A mask listing only the successors found in `to_keep` (by hash and
  // compare).  The set is not copied: it must outlive the mask, unchanged.
  // The caller owns the result.
  const tgba* build_tgba_mask_keep(const tgba* to_mask,
                                   const state_set& to_keep,
                                   const state* init = nullptr);

  // A mask hiding the successors found in `to_ignore`.
  const tgba* build_tgba_mask_ignore(const tgba* to_mask,
                                     const state_set& to_ignore,
                                     const state* init = nullptr);
}

#endif
