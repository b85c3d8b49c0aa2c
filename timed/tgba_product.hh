// The BDD-labelled timed automata over the generator of the default route:
// the synchronous product of the model's zone graph with the property
// automaton (tgba_prod_Tgba), and the model alone (tgba_nta) for the state
// space listing.  Neither stores its state space: each successor request
// has the generator compute all successors of one state into a list of
// pooled states that an iterator then walks.
#ifndef TIMED_TGBA_PRODUCT_HH
#define TIMED_TGBA_PRODUCT_HH

#include <bdd.h>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "omega/misc/fixpool.hh"
#include "omega/tgba/tgba.hh"
#include "timed/tgba_gen.hh"
#include "timed/tgba_state.hh"

namespace XYZ
{
  class tgba_prod_Tgba;

  // Walks a successor list computed in full beforehand; it owns the list
  // and the states left in it (current_state hands out clones), and hands
  // the emptied list back to its automaton when it dies.  It must die
  // before the automaton, as the states of its pool do.
  class tgba_prod_SuccIter : public omega::tgba_succ_iterator
  {
  public:
    // The successors `ctx` of the state `source` of `owner`; the
    // condition and the source's acceptance are asked of owner here, in
    // that order.
    tgba_prod_SuccIter(const tgba_prod_Tgba& owner,
                       rovozo::tgba_callback_context_product* ctx,
                       const omega::state* source);
    ~tgba_prod_SuccIter() override;
    tgba_prod_SuccIter(const tgba_prod_SuccIter&) = delete;
    tgba_prod_SuccIter& operator=(const tgba_prod_SuccIter&) = delete;

    void first() override { pos_ = 0; }
    void next() override { ++pos_; }
    bool done() const override { return pos_ >= ctx_->states.size(); }
    omega::state* current_state() const override;
    bdd current_condition() const override { return condition_; }
    bdd current_acceptance_conditions() const override;
    std::string format_transition() const { return std::string(); }
    // The clock marks of the current transition (see
    // tgba_Gen::mark_clocks); only with the marks on.
    uint64_t current_clock_marks() const { return ctx_->clockMarks[pos_]; }

  private:
    const tgba_prod_Tgba& owner_;
    bdd condition_;
    bdd sourceAcc_;
    rovozo::tgba_callback_context_product* ctx_;
    size_t pos_;
    // The acceptance conditions of a transition by the property edge.
    // The result is the edge's own or computedAcc_, which it overwrites.
    const bdd& acceptance_of(const XYZ::edge_tgba* edge) const;

    // The acceptance conditions last answered (the edge's own, or
    // computedAcc_), and the edge they are for.
    mutable const XYZ::edge_tgba* lastEdge_;
    mutable const bdd* lastAcc_;
    mutable bdd computedAcc_;
  };

  // What both automata share: the generator, the state pool, the model's
  // acceptance and the answers that do not depend on the property.
  class tgba_timed_base : public omega::tgba
  {
  public:
    ~tgba_timed_base() override;

    omega::state* get_init_state() const override;
    omega::bdd_dict* get_dict() const override;
    std::string
    transition_annotation(const omega::tgba_succ_iterator* it) const override;
    omega::state* project_state(const omega::state* s,
                                const omega::tgba* t) const override;

    bdd current_condition(const omega::state* s) const;
    // False when the model has no Büchi location; otherwise the
    // generator's answer, which ends the run on an error state.
    bdd accept_condition(const omega::state* s) const;
    void print(std::ostream& os) const;

  protected:
    explicit tgba_timed_base(rovozo::tgba_Gen& generator);
    bdd compute_support_conditions(const omega::state* s) const override;
    bdd compute_support_variables(const omega::state* s) const override;

    bdd modelAcc_;
    bdd negModelAcc_;
    rovozo::tgba_Gen& gen_;
    uint32_t stateSize_;
    uint32_t clocks_;
    mutable omega::fixed_size_pool pool_;
  };

  class tgba_prod_Tgba : public tgba_timed_base
  {
  public:
    // The generator is not owned and must outlive the automaton.
    explicit tgba_prod_Tgba(rovozo::tgba_Gen& generator);
    ~tgba_prod_Tgba() override;

    omega::tgba_succ_iterator*
    succ_iter(const omega::state* local_state,
              const omega::state* global_state = nullptr,
              const omega::tgba* global_automaton = nullptr) const override;
    std::string format_state(const omega::state* s) const override;
    bdd all_acceptance_conditions() const override;
    bdd neg_acceptance_conditions() const override;
    // The clocks of the product (the model's and the property's).
    uint32_t clock_count() const { return clocks_; }
    // Acceptance conditions of the property, as the product's.
    bdd property_conditions(const bdd& conditions) const;

    // Every product successor of the state in `buffer`, in a list the
    // caller owns (the iterator, once handed to it); errors as
    // tgba_Gen::get_successors_product.  The list is one that an iterator
    // handed back, when there is one.
    rovozo::tgba_callback_context_product* build_cc(char* buffer) const;

  private:
    friend class tgba_prod_SuccIter;
    typedef rovozo::tgba_callback_context_product context;

    // Takes back an emptied list for a later build_cc.
    void recycle(context* ctx) const noexcept;

    bdd propAcc_;
    bdd negPropAcc_;
    bddPair* clonePair_;
    bool cloned_;
    // Lists handed back: at most as many as iterators were alive at once.
    mutable std::vector<std::unique_ptr<context>> spare_;
  };

  // As tgba_prod_SuccIter, over the model's successors alone.
  class tgba_nta_SuccIter : public omega::tgba_succ_iterator
  {
  public:
    tgba_nta_SuccIter(rovozo::tgba_callback_context* ctx, bdd condition,
                      bdd sourceAcc);
    ~tgba_nta_SuccIter() override;
    tgba_nta_SuccIter(const tgba_nta_SuccIter&) = delete;
    tgba_nta_SuccIter& operator=(const tgba_nta_SuccIter&) = delete;

    void first() override { pos_ = 0; }
    void next() override { ++pos_; }
    bool done() const override { return pos_ >= ctx_->states.size(); }
    omega::state* current_state() const override;
    bdd current_condition() const override { return condition_; }
    bdd current_acceptance_conditions() const override { return sourceAcc_; }
    std::string format_transition() const { return "from "; }

  private:
    bdd condition_;
    bdd sourceAcc_;
    rovozo::tgba_callback_context* ctx_;
    size_t pos_;
  };

  class tgba_nta : public tgba_timed_base
  {
  public:
    // The generator is not owned and must outlive the automaton.
    explicit tgba_nta(rovozo::tgba_Gen& generator);

    omega::tgba_succ_iterator*
    succ_iter(const omega::state* local_state,
              const omega::state* global_state = nullptr,
              const omega::tgba* global_automaton = nullptr) const override;
    std::string format_state(const omega::state* s) const override;
    bdd all_acceptance_conditions() const override;
    bdd neg_acceptance_conditions() const override;
  };
}

#endif
