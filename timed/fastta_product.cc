#include "timed/fastta_product.hh"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "omega/misc/invariant.hh"
#include "timed/context_owner.hh"

namespace XYZ
{
  namespace
  {
    // Forward Fisher-Yates over the list: for i from 1 on, swap element i
    // with one drawn uniformly from 0 to i.
    template <class List>
    void shuffle_list(List& list, std::mt19937& g)
    {
      const size_t n = list.size();
      for (size_t i = 1; i < n; ++i)
        {
          std::uniform_int_distribution<size_t> draw(0, i);
          std::swap(list[i], list[draw(g)]);
        }
    }
  }

  // Iterators.

  template <class Context>
  fast_timed_iterator<Context>::fast_timed_iterator(
    Context* ctx, const omega::cube& condition,
    const omega::markset& modelMarks, std::mt19937* shuffle, int seed)
    : condition_(condition), ctx_(ctx), pos_(0), swarm_(shuffle != nullptr),
      seed_(seed), modelMarks_(modelMarks)
  {
    if (shuffle)
      shuffle_list(ctx_->states, *shuffle);
  }

  template <class Context>
  fast_timed_iterator<Context>::~fast_timed_iterator()
  {
    for (auto& entry : ctx_->states)
      listed_state(entry)->destroy();
    delete ctx_;
  }

  template <class Context>
  omega::fasttgba_state* fast_timed_iterator<Context>::current_state() const
  {
    return listed_state(ctx_->states[pos_])->clone();
  }

  template class fast_timed_iterator<rovozo::callback_context_product>;
  template class fast_timed_iterator<rovozo::callback_context>;

  fastta_prod_SuccIter::fastta_prod_SuccIter(
    rovozo::callback_context_product* ctx, const omega::cube& condition,
    const omega::markset& modelMarks, std::mt19937* shuffle, int seed)
    : fast_timed_iterator(ctx, condition, modelMarks, shuffle, seed)
  {
  }

  omega::markset fastta_prod_SuccIter::current_acceptance_marks() const
  {
    omega::markset marks(modelMarks_);
    marks |= ctx_->states[pos_].second->acceptance_marks;
    return marks;
  }

  ftgba_nta_SuccIter::ftgba_nta_SuccIter(
    rovozo::callback_context* ctx, const omega::cube& condition,
    const omega::markset& modelMarks, std::mt19937* shuffle, int seed)
    : fast_timed_iterator(ctx, condition, modelMarks, shuffle, seed)
  {
  }

  omega::markset ftgba_nta_SuccIter::current_acceptance_marks() const
  {
    return modelMarks_;
  }

  // Shared part.

  namespace
  {
    // The mark dictionary of a generator that has read its model.
    omega::acc_dict& loaded_acc(const rovozo::ftgba_Gen& generator)
    {
      if (generator.getAcc() == nullptr || generator.getStateSize() == 0)
        throw std::logic_error("A fast timed automaton needs a generator "
                               "that has read its model.");
      return *generator.getAcc();
    }
  }

  fast_timed_base::fast_timed_base(rovozo::ftgba_Gen& generator,
                                   unsigned copy)
    : gen_(generator), stateSize_(generator.getStateSize()),
      clocks_(generator.clockCount()),
      pool_(ftgba_State::element_size(generator.getStateSize())),
      allMarks_(loaded_acc(generator)), rng_(copy)
  {
    const size_t n = generator.getAcc()->size();
    for (size_t m = 0; m < n; ++m)
      allMarks_.set_mark(int(m));
  }

  fast_timed_base::~fast_timed_base()
  {
  }

  char* fast_timed_base::buffer_of(const omega::fasttgba_state* s)
  {
    const ftgba_State* t = dynamic_cast<const ftgba_State*>(s);
    OMEGA_ASSERT(t);
    return const_cast<char*>(t->buffer());
  }

  omega::fasttgba_state* fast_timed_base::get_init_state() const
  {
    return make_initial<ftgba_State>(gen_, pool_, clocks_, stateSize_);
  }

  omega::ap_dict* fast_timed_base::get_dict() const
  {
    return gen_.getDict();
  }

  omega::acc_dict* fast_timed_base::get_acc() const
  {
    return gen_.getAcc();
  }

  std::string fast_timed_base::transition_annotation(
    const omega::fasttgba_succ_iterator* it) const
  {
    return it->current_condition().dump();
  }

  omega::fasttgba_state*
  fast_timed_base::project_state(const omega::fasttgba_state* s,
                                 const omega::fasttgba* t) const
  {
    return t == this ? s->clone() : nullptr;
  }

  omega::markset fast_timed_base::all_acceptance_marks() const
  {
    return allMarks_;
  }

  unsigned fast_timed_base::number_of_acceptance_marks() const
  {
    return unsigned(gen_.getAcc()->size());
  }

  omega::cube
  fast_timed_base::current_condition(const omega::fasttgba_state* s) const
  {
    return gen_.current_condition(buffer_of(s));
  }

  omega::markset
  fast_timed_base::acceptance_marks4model(const omega::fasttgba_state* s) const
  {
    return gen_.acceptance_marksInModel(buffer_of(s));
  }

  void fast_timed_base::print(std::ostream&) const
  {
  }

  // Product.

  fastta_Product::fastta_Product(rovozo::ftgba_Gen& generator, unsigned copy)
    : fast_timed_base(generator, copy)
  {
  }

  rovozo::callback_context_product*
  fastta_Product::build_cc(char* buffer) const
  {
    context_owner<rovozo::callback_context_product> ctx(clocks_, stateSize_,
                                                        &pool_);
    gen_.get_successors_product(buffer, ctx.get());
    return ctx.release();
  }

  omega::fasttgba_succ_iterator*
  fastta_Product::make_iter(const omega::fasttgba_state* s, bool swarm,
                            int seed) const
  {
    char* buf = buffer_of(s);
    // An error state ends the run here, before anything is evaluated on
    // it (the generator ends it with the state's code).
    rovozo::callback_context_product* ctx = build_cc(buf);
    omega::cube condition = gen_.current_condition(buf);
    omega::markset marks = gen_.acceptance_marksInModel(buf);
    return new fastta_prod_SuccIter(ctx, condition, marks, shuffler(swarm),
                                    seed);
  }

  omega::fasttgba_succ_iterator*
  fastta_Product::succ_iter(const omega::fasttgba_state* s) const
  {
    return make_iter(s, false, 0);
  }

  omega::fasttgba_succ_iterator*
  fastta_Product::swarm_succ_iter(const omega::fasttgba_state* s,
                                  int seed) const
  {
    return make_iter(s, true, seed);
  }

  std::string fastta_Product::format_state(const omega::fasttgba_state* s) const
  {
    return gen_.printLoction(buffer_of(s));
  }

  // Model-only view.

  ftgba_nta::ftgba_nta(rovozo::ftgba_Gen& generator, unsigned copy)
    : fast_timed_base(generator, copy)
  {
  }

  omega::fasttgba_succ_iterator*
  ftgba_nta::make_iter(const omega::fasttgba_state* s, bool swarm,
                       int seed) const
  {
    char* buf = buffer_of(s);
    context_owner<rovozo::callback_context> ctx(clocks_, stateSize_, &pool_);
    gen_.get_successors(buf, ctx.get());
    omega::cube condition = gen_.current_condition(buf);
    omega::markset marks = gen_.acceptance_marksInModel(buf);
    return new ftgba_nta_SuccIter(ctx.release(), condition, marks,
                                  shuffler(swarm), seed);
  }

  omega::fasttgba_succ_iterator*
  ftgba_nta::succ_iter(const omega::fasttgba_state* s) const
  {
    return make_iter(s, false, 0);
  }

  omega::fasttgba_succ_iterator*
  ftgba_nta::swarm_succ_iter(const omega::fasttgba_state* s, int seed) const
  {
    return make_iter(s, true, seed);
  }

  std::string ftgba_nta::format_state(const omega::fasttgba_state* s) const
  {
    return gen_.showNode(buffer_of(s));
  }
}
