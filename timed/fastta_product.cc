// The fast product and model-only automata: their spare contexts, the
// successor iterators over the generator's lists of pooled states.
#include "timed/fastta_product.hh"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <typeinfo>

#include "omega/misc/invariant.hh"
#include "timed/context_owner.hh"

namespace XYZ
{
  namespace
  {
    // Forward Fisher-Yates over the list: for i from 1 on, swap element i
    // with one drawn uniformly from 0 to i.
    template <class List> void shuffle_list(List& list, std::mt19937& g)
    {
      // With n of 0 or 1 the loop never runs and the list keeps its order; for n = 3, i is 1 and
      // then 2, drawing from {0,1} and then from {0,1,2}.
      const size_t n = list.size();
      for (size_t i = 1; i < n; ++i)
        {
          // The distribution is rebuilt at each step because its upper bound i grows; a draw equal
          // to i leaves element i where it is.
          std::uniform_int_distribution<size_t> draw(0, i);
          std::swap(list[i], list[draw(g)]);
        }
    }
  }

  // Spare successor lists.

  template <class Context> context_spares<Context>::~context_spares()
  {
    // Only lists waiting in spare_ are freed here; a list that has been taken is not in spare_
    // until it is given back.
    for (Context* c: spare_)
      delete c;
  }

  template <class Context>
  Context* context_spares<Context>::take(uint32_t clocks, uint32_t size,
                                         omega::fixed_size_pool* pool)
  {
    // Reuses the list given back most recently, so its vector keeps the capacity of its earlier
    // use; clocks, size and pool are set in both cases, so a reused list carries the values of
    // this request.
    Context* c;
    if (spare_.empty())
      c = new Context();
    else
      {
        c = spare_.back();
        spare_.pop_back();
      }
    c->clocks = clocks;
    c->stateSize = size;
    c->pool = pool;
    return c;
  }

  template <class Context>
  void context_spares<Context>::give(Context* c) noexcept
  {
    // clear empties the vector but keeps its capacity for the next take; the caller destroys the
    // listed states first, as lent_list and the iterator destructor do.
    c->states.clear();
    // The room was reserved at construction: push_back does not allocate.
    if (spare_.size() < limit)
      spare_.push_back(c);
    else
      delete c;
  }

  // Both context types are instantiated here, so the member definitions in this file serve the
  // product and the model-only automaton.
  template class context_spares<rovozo::callback_context_product>;
  template class context_spares<rovozo::callback_context>;

  namespace
  {
    // A list taken from the spares while the generator fills it: when the
    // generator throws, its states are released and the list goes back.
    template <class Context> class lent_list
    {
    public:
      lent_list(context_spares<Context>& spares, uint32_t clocks, uint32_t size,
                omega::fixed_size_pool* pool)
        : spares_(spares),
          ctx_(spares.take(clocks, size, pool))
      {
      }
      ~lent_list()
      {
        // After release the iterator holds the list, and the destructor leaves it alone.
        if (ctx_ == nullptr)
          return;
        // Destroys each state the generator listed before it threw, then returns the emptied list
        // to the spares.
        for (auto& entry: ctx_->states)
          listed_state(entry)->destroy();
        spares_.give(ctx_);
      }
      lent_list(const lent_list&) = delete;
      lent_list& operator=(const lent_list&) = delete;
      Context* get() const { return ctx_; }
      // The list now belongs to whoever holds it.
      void release() { ctx_ = nullptr; }

    private:
      context_spares<Context>& spares_;
      Context* ctx_;
    };
  }

  // Iterators.

  template <class Context>
  fast_timed_iterator<Context>::fast_timed_iterator(
    Context* ctx, context_spares<Context>* spares, rovozo::ftgba_Gen& gen,
    char* buffer, std::mt19937* shuffle, int seed)
    : condition_(gen.current_condition(buffer)),
      ctx_(ctx),
      spares_(spares),
      pos_(0),
      swarm_(shuffle != nullptr),
      seed_(seed),
      modelMarks_(gen.acceptance_marksInModel(buffer))
  {
    // The list is shuffled once, at construction, so first() restarts the same shuffled order
    // instead of drawing a new one.
    if (shuffle)
      shuffle_list(ctx_->states, *shuffle);
  }

  template <class Context> fast_timed_iterator<Context>::~fast_timed_iterator()
  {
    // current_state hands out clones, so the list still holds its own reference to each state;
    // every listed state is destroyed here, whether it was visited or not.
    for (auto& entry: ctx_->states)
      listed_state(entry)->destroy();
    spares_->give(ctx_);
  }

  template <class Context>
  omega::fasttgba_state* fast_timed_iterator<Context>::current_state() const
  {
    // Returns a clone that the caller releases on its own; pos_ must be below states.size(), that
    // is, done() must be false.
    return listed_state(ctx_->states[pos_])->clone();
  }

  template class fast_timed_iterator<rovozo::callback_context_product>;
  template class fast_timed_iterator<rovozo::callback_context>;

  fastta_prod_SuccIter::fastta_prod_SuccIter(
    rovozo::callback_context_product* ctx,
    context_spares<rovozo::callback_context_product>* spares,
    rovozo::ftgba_Gen& gen, char* buffer, std::mt19937* shuffle, int seed)
    : fast_timed_iterator(ctx, spares, gen, buffer, shuffle, seed)
  {
  }

  omega::markset fastta_prod_SuccIter::current_acceptance_marks() const
  {
    omega::markset marks(modelMarks_);
    // Joins the source's model marks with the marks of the property transition stored in the
    // entry: model marks {0} and transition marks {1} give {0,1}.
    marks |= ctx_->states[pos_].second->acceptance_marks;
    return marks;
  }

  ftgba_nta_SuccIter::ftgba_nta_SuccIter(
    rovozo::callback_context* ctx,
    context_spares<rovozo::callback_context>* spares, rovozo::ftgba_Gen& gen,
    char* buffer, std::mt19937* shuffle, int seed)
    : fast_timed_iterator(ctx, spares, gen, buffer, shuffle, seed)
  {
  }

  omega::markset ftgba_nta_SuccIter::current_acceptance_marks() const
  {
    // There is no property transition here, so every successor of one state carries the same
    // marks, those of its source.
    return modelMarks_;
  }

  // Shared part.

  namespace
  {
    // The mark dictionary of a generator that has read its model.
    omega::acc_dict& loaded_acc(const rovozo::ftgba_Gen& generator)
    {
      // A missing mark dictionary or a state size of zero means the generator has not read a
      // model; the check runs when allMarks_ is initialised.
      if (generator.getAcc() == nullptr || generator.getStateSize() == 0)
        throw std::logic_error("A fast timed automaton needs a generator "
                               "that has read its model.");
      return *generator.getAcc();
    }
  }

  fast_timed_base::fast_timed_base(rovozo::ftgba_Gen& generator, unsigned copy)
    : gen_(generator),
      stateSize_(generator.getStateSize()),
      clocks_(generator.clockCount()),
      pool_(ftgba_State::element_size(generator.getStateSize())),
      allMarks_(loaded_acc(generator)),
      rng_(copy)
  {
    // Sets every mark index from 0 to size-1: a dictionary of 3 marks gives {0,1,2}.
    const size_t n = generator.getAcc()->size();
    for (size_t m = 0; m < n; ++m)
      allMarks_.set_mark(int(m));
  }

  fast_timed_base::~fast_timed_base() {}

  char* fast_timed_base::buffer_of(const omega::fasttgba_state* s)
  {
    // ftgba_State is final: one comparison of types does what a
    // dynamic_cast would search the class graph for.
    OMEGA_ASSERT(s && typeid(*s) == typeid(ftgba_State));
    const ftgba_State* t = static_cast<const ftgba_State*>(s);
    // The generator's calls take a non-const buffer, so the constness of the state's buffer is
    // cast away here.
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
    // Only a projection onto this same automaton succeeds, and it returns a clone; any other
    // automaton gives null.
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
    // The generator records s as its current state and ends the run if s carries an error code.
    return gen_.acceptance_marksInModel(buffer_of(s));
  }

  void fast_timed_base::print(std::ostream&) const {}

  // Product.

  fastta_Product::fastta_Product(rovozo::ftgba_Gen& generator, unsigned copy)
    : fast_timed_base(generator, copy)
  {
  }

  rovozo::callback_context_product* fastta_Product::build_cc(char* buffer) const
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
    lent_list<rovozo::callback_context_product> list(spares_, clocks_,
                                                     stateSize_, &pool_);
    // If the generator throws here, the destructor of list destroys the states listed so far and
    // returns the list to spares_.
    gen_.get_successors_product(buf, list.get());
    auto* it = new fastta_prod_SuccIter(list.get(), &spares_, gen_, buf,
                                        shuffler(swarm), seed);
    // The list is released only once the iterator exists, so a failing new or constructor still
    // lets list clean up; from here on, the iterator's destructor does that.
    list.release();
    return it;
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
    // shuffler(true) hands over the automaton's own generator, so successive swarm iterators
    // continue one random stream.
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
    lent_list<rovozo::callback_context> list(spares_, clocks_, stateSize_,
                                             &pool_);
    // These are model-only successors: the entries hold states and no property transition.
    gen_.get_successors(buf, list.get());
    auto* it = new ftgba_nta_SuccIter(list.get(), &spares_, gen_, buf,
                                      shuffler(swarm), seed);
    list.release();
    return it;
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
    // The model-only view prints its states with showNode, and the product prints them with
    // printLoction.
    return gen_.showNode(buffer_of(s));
  }
}
