// Views of an automaton that hide some of its states.
#include "omega/tgba/tgbamask.hh"

#include <vector>

namespace omega
{
  namespace
  {
    // The listed successors of one state, copied when the iterator is
    // made.
    class succ_iter_filtered : public tgba_succ_iterator
    {
    public:
      // One kept transition, recorded while the masked iterator was on it.
      struct transition
      {
        const state* dest; // owned
        bdd cond;
        bdd acc;
        std::string annotation;
      };

      // Each recorded destination was taken from the masked iterator and is released here.
      ~succ_iter_filtered() override
      {
        for (transition& t: trans_)
          t.dest->destroy();
      }

      void first() override { pos_ = 0; }

      void next() override { ++pos_; }

      bool done() const override { return pos_ >= trans_.size(); }

      state* current_state() const override
      {
        // Returns a clone, so the caller's copy and the recorded copy are released separately.
        return trans_[pos_].dest->clone();
      }

      bdd current_condition() const override { return trans_[pos_].cond; }

      bdd current_acceptance_conditions() const override
      {
        return trans_[pos_].acc;
      }

      // Read back by tgba_mask::transition_annotation.
      const std::string& current_annotation() const
      {
        return trans_[pos_].annotation;
      }

      std::vector<transition> trans_;

    private:
      size_t pos_ = 0;
    };

    class tgba_mask_keep : public tgba_mask
    {
    public:
      tgba_mask_keep(const tgba* masked, const state_set& mask,
                     const state* init)
        : tgba_mask(masked, init),
          mask_(mask)
      {
      }

      // A successor is kept only when it is found in the set by its hash and compare.
      bool keeps_state(const state* s) const override
      {
        return mask_.find(s) != mask_.end();
      }

    private:
      const state_set& mask_;
    };

    class tgba_mask_ignore : public tgba_mask
    {
    public:
      tgba_mask_ignore(const tgba* masked, const state_set& mask,
                       const state* init)
        : tgba_mask(masked, init),
          mask_(mask)
      {
      }

      bool keeps_state(const state* s) const override
      {
        // A successor is kept only when it is absent from the set.
        return mask_.find(s) == mask_.end();
      }

    private:
      const state_set& mask_;
    };
  }

  // With a null `init`, the masked automaton's initial state is fetched here and owned just like a
  // given one.
  tgba_mask::tgba_mask(const tgba* masked, const state* init)
    : tgba_proxy(masked),
      init_(init ? init : masked->get_init_state())
  {
  }

  tgba_mask::~tgba_mask()
  {
    init_->destroy();
  }

  state* tgba_mask::get_init_state() const
  {
    return init_->clone();
  }

  tgba_succ_iterator* tgba_mask::succ_iter(const state* local_state,
                                           const state* global_state,
                                           const tgba* global_automaton) const
  {
    tgba_succ_iterator* it
      = original_->succ_iter(local_state, global_state, global_automaton);
    // All kept successors are copied at once, so the masked iterator can be deleted before
    // returning.
    succ_iter_filtered* res = new succ_iter_filtered;
    for (it->first(); !it->done(); it->next())
      {
        const state* s = it->current_state();
        if (!keeps_state(s))
          {
            s->destroy();
            continue;
          }
        // The annotation is taken now, while `it` is on this transition, because `it` is deleted
        // before the caller could ask for it.
        res->trans_.push_back({s, it->current_condition(),
                               it->current_acceptance_conditions(),
                               original_->transition_annotation(it)});
      }
    delete it;
    return res;
  }

  std::string
  tgba_mask::transition_annotation(const tgba_succ_iterator* it) const
  {
    // Other iterators come from the masked automaton itself, so they are passed on to it.
    if (const succ_iter_filtered* f
        = dynamic_cast<const succ_iter_filtered*>(it))
      return f->current_annotation();
    return original_->transition_annotation(it);
  }

  const tgba* build_tgba_mask_keep(const tgba* to_mask,
                                   const state_set& to_keep, const state* init)
  {
    return new tgba_mask_keep(to_mask, to_keep, init);
  }

  const tgba* build_tgba_mask_ignore(const tgba* to_mask,
                                     const state_set& to_ignore,
                                     const state* init)
  {
    return new tgba_mask_ignore(to_mask, to_ignore, init);
  }
}
