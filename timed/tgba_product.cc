// The BDD-labelled product and model-only automata over the generator of
// the default route, and their successor iterators.
#include "timed/tgba_product.hh"

#include <new>
#include <ostream>
#include <typeinfo>
#include <utility>

#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "timed/context_owner.hh"

namespace XYZ
{
  namespace
  {
    const tgba_State* as_state(const omega::state* s)
    {
      // tgba_State is final: its dynamic type tells.
      const tgba_State* t = s != nullptr && typeid(*s) == typeid(tgba_State)
                              ? static_cast<const tgba_State*>(s)
                              : nullptr;
      OMEGA_ASSERT(t);
      return t;
    }

    char* buffer_of(const omega::state* s)
    {
      // The generator's interface takes a writable buffer, although it is reached through a const
      // state.
      return const_cast<char*>(as_state(s)->buffer());
    }
  }

  // Product iterator.

  tgba_prod_SuccIter::tgba_prod_SuccIter(
    const tgba_prod_Tgba& owner, rovozo::tgba_callback_context_product* ctx,
    const omega::state* source)
    : owner_(owner),
      // Made in place: no reference count changes hands.
      condition_(owner.current_condition(source)),
      sourceAcc_(owner.accept_condition(source)),
      ctx_(ctx),
      pos_(0),
      lastEdge_(nullptr),
      lastAcc_(nullptr)
  {
  }

  tgba_prod_SuccIter::~tgba_prod_SuccIter()
  {
    // The list holds the only reference to each successor, so each is destroyed here. The emptied
    // context then goes back to the owner for reuse.
    for (auto& succ: ctx_->states)
      succ.first->destroy();
    ctx_->states.clear();
    ctx_->clockMarks.clear();
    owner_.recycle(ctx_);
  }

  omega::state* tgba_prod_SuccIter::current_state() const
  {
    // The caller gets its own clone, and the list keeps its reference until the iterator dies.
    return ctx_->states[pos_].first->clone();
  }

  bdd tgba_prod_SuccIter::current_acceptance_conditions() const
  {
    const XYZ::edge_tgba* edge = ctx_->states[pos_].second;
    // Consecutive successors of one edge reuse the result. lastAcc_ may point into computedAcc_,
    // which changes only together with lastEdge_.
    if (edge != lastEdge_)
      {
        lastAcc_ = &acceptance_of(edge);
        lastEdge_ = edge;
      }
    return *lastAcc_;
  }

  const bdd& tgba_prod_SuccIter::acceptance_of(const XYZ::edge_tgba* edge) const
  {
    // A model without acceptance conditions leaves the edge's alone.
    const bool edgeAlone
      = owner_.negModelAcc_ == bddtrue && sourceAcc_ == bddfalse;
    // With no model acceptance, a non-accepting source and no cloned variables, the edge's own BDD
    // serves directly.
    if (edgeAlone && !owner_.cloned_)
      return edge->acceptance;
    bdd edgeAcc = edge->acceptance;
    if (owner_.cloned_)
      edgeAcc = bdd_replace(edgeAcc, owner_.clonePair_);
    // This combines the two sides as all_acceptance_conditions does. Example: edge condition a &
    // !b, source condition h, with negPropAcc = !a & !b and negModelAcc = !h, gives (a & !b & !h)
    // | (h & !a & !b).
    computedAcc_ = edgeAlone ? edgeAcc
                             : (edgeAcc & owner_.negModelAcc_)
                                 | (sourceAcc_ & owner_.negPropAcc_);
    return computedAcc_;
  }

  // Shared part.

  tgba_timed_base::tgba_timed_base(rovozo::tgba_Gen& generator)
    : modelAcc_(generator.getModelAcc()),
      negModelAcc_(generator.getNegModelAcc()),
      gen_(generator),
      stateSize_(generator.getStateSize()),
      clocks_(generator.clockCount()),
      pool_(tgba_State::element_size(generator.getStateSize()))
  {
  }

  tgba_timed_base::~tgba_timed_base()
  {
    // The states die with the pool, before the base destructor runs.
    if (last_support_conditions_input_ != nullptr)
      last_support_conditions_input_->destroy();
    if (last_support_variables_input_ != nullptr)
      last_support_variables_input_->destroy();
    last_support_conditions_input_ = nullptr;
    last_support_variables_input_ = nullptr;
  }

  omega::state* tgba_timed_base::get_init_state() const
  {
    return make_initial<tgba_State>(gen_, pool_, clocks_, stateSize_);
  }

  omega::bdd_dict* tgba_timed_base::get_dict() const
  {
    return gen_.getDict();
  }

  std::string
  tgba_timed_base::transition_annotation(const omega::tgba_succ_iterator*) const
  {
    return std::string();
  }

  omega::state* tgba_timed_base::project_state(const omega::state* s,
                                               const omega::tgba* t) const
  {
    return t == this ? s->clone() : nullptr;
  }

  bdd tgba_timed_base::current_condition(const omega::state* s) const
  {
    return gen_.current_condition(buffer_of(s));
  }

  bdd tgba_timed_base::accept_condition(const omega::state* s) const
  {
    // Without model acceptance variables the state is not read at all.
    if (negModelAcc_ == bddtrue)
      return bddfalse;
    return gen_.accept_condition(buffer_of(s));
  }

  void tgba_timed_base::print(std::ostream&) const {}

  // Returning true claims every variable may occur, so nothing is pruned using supports.
  bdd tgba_timed_base::compute_support_conditions(const omega::state*) const
  {
    return bddtrue;
  }

  bdd tgba_timed_base::compute_support_variables(const omega::state*) const
  {
    return bddtrue;
  }

  // Product.

  tgba_prod_Tgba::tgba_prod_Tgba(rovozo::tgba_Gen& generator)
    : tgba_timed_base(generator),
      clonePair_(nullptr),
      cloned_(false)
  {
    rovozo::property_automaton* property = gen_.getProperty();
    propAcc_ = property->all_acceptance_conditions();
    negPropAcc_ = property->neg_acceptance_conditions();

    clonePair_ = bdd_newpair();
    // negModelAcc is a conjunction of negative literals, so following low visits each model
    // acceptance variable.
    for (bdd b = negModelAcc_; b != bddtrue && b != bddfalse; b = bdd_low(b))
      {
        const int v = bdd_var(b);
        // This holds when v is also one of the property's acceptance variables. The property's use
        // of v is then renamed to a fresh clone so the two sides stay distinct.
        if ((bdd_nithvar(v) & negPropAcc_) == negPropAcc_)
          {
            const int c = gen_.getDict()->register_clone_acc(v, this);
            bdd_setpair(clonePair_, v, c);
            cloned_ = true;
          }
      }
    if (cloned_)
      {
        propAcc_ = bdd_replace(propAcc_, clonePair_);
        negPropAcc_ = bdd_replace(negPropAcc_, clonePair_);
      }
  }

  tgba_prod_Tgba::~tgba_prod_Tgba()
  {
    bdd_freepair(clonePair_);
    // The clone variables registered for this automaton are released with it.
    gen_.getDict()->unregister_all_my_variables(this);
  }

  rovozo::tgba_callback_context_product*
  tgba_prod_Tgba::build_cc(char* buffer) const
  {
    // A spare context from an earlier iterator is reused when one exists. Otherwise a new one is
    // made with room for four successors.
    if (spare_.empty())
      {
        context_owner<context> ctx(clocks_, stateSize_, &pool_);
        // One allocation for the usual few successors.
        ctx.get()->states.reserve(4);
        gen_.get_successors_product(buffer, ctx.get());
        return ctx.release();
      }
    context_owner<context> ctx(spare_.back().release());
    spare_.pop_back();
    gen_.get_successors_product(buffer, ctx.get());
    return ctx.release();
  }

  void tgba_prod_Tgba::recycle(context* ctx) const noexcept
  {
    try
      {
        // noexcept: a failure to keep the context frees it instead of throwing.
        spare_.emplace_back(ctx);
      }
    catch (const std::bad_alloc&)
      {
        // No room to keep it: the list is simply freed.
        delete ctx;
      }
  }

  omega::tgba_succ_iterator*
  tgba_prod_Tgba::succ_iter(const omega::state* local_state,
                            const omega::state*, const omega::tgba*) const
  {
    // An error state ends the run here, before anything is evaluated on
    // it (the generator ends it with the state's code).
    context* ctx = build_cc(buffer_of(local_state));
    // Successors are built before the iterator, so its current_condition can pick up the source
    // valuation the generator just kept.
    return new tgba_prod_SuccIter(*this, ctx, local_state);
  }

  std::string tgba_prod_Tgba::format_state(const omega::state* s) const
  {
    return gen_.printState(buffer_of(s));
  }

  bdd tgba_prod_Tgba::all_acceptance_conditions() const
  {
    // Property conditions are conjoined with all model variables negated, and model conditions
    // with all property variables negated. The two sets of minterms therefore never overlap.
    return (propAcc_ & negModelAcc_) | (modelAcc_ & negPropAcc_);
  }

  bdd tgba_prod_Tgba::property_conditions(const bdd& conditions) const
  {
    // A property-side condition set is renamed through the clones and marked as carrying no model
    // condition.
    const bdd c = cloned_ ? bdd_replace(conditions, clonePair_) : conditions;
    return c & negModelAcc_;
  }

  bdd tgba_prod_Tgba::neg_acceptance_conditions() const
  {
    return negModelAcc_ & negPropAcc_;
  }

  // Model-only iterator.

  tgba_nta_SuccIter::tgba_nta_SuccIter(rovozo::tgba_callback_context* ctx,
                                       bdd condition, bdd sourceAcc)
    : condition_(condition),
      sourceAcc_(sourceAcc),
      ctx_(ctx),
      pos_(0)
  {
  }

  tgba_nta_SuccIter::~tgba_nta_SuccIter()
  {
    // The model-only view does not recycle: states and context are freed together.
    for (tgba_State* s: ctx_->states)
      s->destroy();
    delete ctx_;
  }

  omega::state* tgba_nta_SuccIter::current_state() const
  {
    return ctx_->states[pos_]->clone();
  }

  // Model-only view.

  tgba_nta::tgba_nta(rovozo::tgba_Gen& generator)
    : tgba_timed_base(generator)
  {
  }

  omega::tgba_succ_iterator*
  tgba_nta::succ_iter(const omega::state* local_state, const omega::state*,
                      const omega::tgba*) const
  {
    char* buf = buffer_of(local_state);
    context_owner<rovozo::tgba_callback_context> ctx(clocks_, stateSize_,
                                                     &pool_);
    // get_successors keeps no source valuation, so current_condition evaluates this state on its
    // own.
    gen_.get_successors(buf, ctx.get());
    bdd condition = gen_.current_condition(buf);
    bdd sourceAcc = accept_condition(local_state);
    return new tgba_nta_SuccIter(ctx.release(), condition, sourceAcc);
  }

  std::string tgba_nta::format_state(const omega::state* s) const
  {
    return gen_.showNode(buffer_of(s));
  }

  bdd tgba_nta::all_acceptance_conditions() const
  {
    // The model alone has only its own acceptance conditions.
    return modelAcc_;
  }

  bdd tgba_nta::neg_acceptance_conditions() const
  {
    return negModelAcc_;
  }
}
