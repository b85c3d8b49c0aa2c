// The fast timed automata over the generator of the fast route: the
// synchronous product of the model's zone graph with the fast property
// automaton (fastta_Product), and the model alone (ftgba_nta).  Neither
// stores its state space: each successor request has the generator compute
// all successors of one state into a list of pooled states that an
// iterator then walks, in the generator's order or shuffled.
//
// Shuffled orders come from a Mersenne Twister of the automaton itself,
// seeded with the automaton's copy number: a thread that walks its own
// copy shuffles in an order that depends on nothing but that number and
// its own requests, and never waits for another thread.  The seed given to
// swarm_succ_iter is kept with the iterator but does not change the order
// (the checking threads pass their own number, which is their copy's
// number on the fast route).  Each automaton, with its generator, pool and
// random source, serves one thread.
#ifndef TIMED_FASTTA_PRODUCT_HH
#define TIMED_FASTTA_PRODUCT_HH

#include <cstdint>
#include <iosfwd>
#include <random>
#include <string>
#include <vector>

#include "omega/fasttgba/fasttgba.hh"
#include "omega/misc/fixpool.hh"
#include "timed/ftgba_gen.hh"
#include "timed/ftgba_state.hh"

namespace XYZ
{
  // Successor lists whose iterators are gone, kept with the capacity of
  // their vectors for the next iterators of the same automaton: listing the
  // successors of a state then allocates nothing but the states.  A depth-
  // first search deletes the iterator of a state before it lists the next
  // state, so a few spares are enough; beyond `limit` lists are freed.
  template <class Context> class context_spares
  {
  public:
    context_spares() { spare_.reserve(limit); }
    ~context_spares();
    context_spares(const context_spares&) = delete;
    context_spares& operator=(const context_spares&) = delete;

    // An empty list for states of `size` bytes with `clocks` clocks from
    // `pool`; the caller owns it until it gives it back.
    Context* take(uint32_t clocks, uint32_t size, omega::fixed_size_pool* pool);
    // Takes back a list whose states are released.
    void give(Context* c) noexcept;

  private:
    enum : size_t
    {
      limit = 16
    };
    std::vector<Context*> spare_;
  };

  // What both iterators share: the successor list, the source's condition
  // and model marks, the position and the shuffling.
  template <class Context>
  class fast_timed_iterator : public omega::fasttgba_succ_iterator
  {
  public:
    ~fast_timed_iterator() override;
    fast_timed_iterator(const fast_timed_iterator&) = delete;
    fast_timed_iterator& operator=(const fast_timed_iterator&) = delete;

    void first() override { pos_ = 0; }
    void next() override { ++pos_; }
    bool done() const override { return pos_ >= ctx_->states.size(); }
    omega::fasttgba_state* current_state() const override;
    omega::cube current_condition() const override { return condition_; }
    std::string format_transition() const { return "from "; }

  protected:
    // The iterator over the successors of the state `buffer`, listed in
    // `ctx`, which it takes over and gives back to `spares` at the end; its
    // condition and model marks are read from the generator.  With
    // `shuffle` the list is shuffled at once with draws from it.
    fast_timed_iterator(Context* ctx, context_spares<Context>* spares,
                        rovozo::ftgba_Gen& gen, char* buffer,
                        std::mt19937* shuffle, int seed);

    omega::cube condition_;
    Context* ctx_;
    context_spares<Context>* spares_;
    size_t pos_;
    bool swarm_;
    int seed_;
    omega::markset modelMarks_;
  };

  class fastta_prod_SuccIter
    : public fast_timed_iterator<rovozo::callback_context_product>
  {
  public:
    fastta_prod_SuccIter(
      rovozo::callback_context_product* ctx,
      context_spares<rovozo::callback_context_product>* spares,
      rovozo::ftgba_Gen& gen, char* buffer, std::mt19937* shuffle, int seed);
    // The source's model marks and the marks of the property transition.
    omega::markset current_acceptance_marks() const override;
  };

  class ftgba_nta_SuccIter
    : public fast_timed_iterator<rovozo::callback_context>
  {
  public:
    ftgba_nta_SuccIter(rovozo::callback_context* ctx,
                       context_spares<rovozo::callback_context>* spares,
                       rovozo::ftgba_Gen& gen, char* buffer,
                       std::mt19937* shuffle, int seed);
    // The source's model marks.
    omega::markset current_acceptance_marks() const override;
  };

  // What both automata share: the generator, the state pool, the set of
  // all marks and the answers that do not depend on the property.
  class fast_timed_base : public omega::fasttgba
  {
  public:
    ~fast_timed_base() override;

    // A new initial state; an extra reference of it is never released.
    omega::fasttgba_state* get_init_state() const override;
    omega::ap_dict* get_dict() const override;
    omega::acc_dict* get_acc() const override;
    std::string transition_annotation(
      const omega::fasttgba_succ_iterator* it) const override;
    omega::fasttgba_state*
    project_state(const omega::fasttgba_state* s,
                  const omega::fasttgba* t) const override;
    omega::markset all_acceptance_marks() const override;
    unsigned number_of_acceptance_marks() const override;

    omega::cube current_condition(const omega::fasttgba_state* s) const;
    // Ends the run on an error state.
    omega::markset acceptance_marks4model(const omega::fasttgba_state* s) const;
    void print(std::ostream& os) const;

  protected:
    // `copy` seeds the random source of shuffled iterators.
    fast_timed_base(rovozo::ftgba_Gen& generator, unsigned copy);
    static char* buffer_of(const omega::fasttgba_state* s);
    // The random source for an iterator: null when it keeps the
    // generator's order.
    std::mt19937* shuffler(bool swarm) const { return swarm ? &rng_ : nullptr; }

    rovozo::ftgba_Gen& gen_;
    uint32_t stateSize_;
    uint32_t clocks_;
    mutable omega::fixed_size_pool pool_;
    omega::markset allMarks_;
    mutable std::mt19937 rng_;
  };

  class fastta_Product : public fast_timed_base
  {
  public:
    // The generator (not owned, outliving the product) must have read the
    // model, and the mark dictionary be complete.  `copy` numbers the product
    // among the copies of one run and seeds its shuffling.
    explicit fastta_Product(rovozo::ftgba_Gen& generator, unsigned copy = 0);
    fastta_Product(const fastta_Product&) = delete;
    fastta_Product& operator=(const fastta_Product&) = delete;

    // Lists every successor of s at once (ftgba_Gen::
    // get_successors_product) into an iterator the caller deletes.
    omega::fasttgba_succ_iterator*
    succ_iter(const omega::fasttgba_state* s) const override;
    omega::fasttgba_succ_iterator*
    swarm_succ_iter(const omega::fasttgba_state* s, int seed) const override;
    std::string format_state(const omega::fasttgba_state* s) const override;

    rovozo::callback_context_product* build_cc(char* buffer) const;

  private:
    omega::fasttgba_succ_iterator* make_iter(const omega::fasttgba_state* s,
                                             bool swarm, int seed) const;

    mutable context_spares<rovozo::callback_context_product> spares_;
  };

  class ftgba_nta : public fast_timed_base
  {
  public:
    explicit ftgba_nta(rovozo::ftgba_Gen& generator, unsigned copy = 0);
    ftgba_nta(const ftgba_nta&) = delete;
    ftgba_nta& operator=(const ftgba_nta&) = delete;

    omega::fasttgba_succ_iterator*
    succ_iter(const omega::fasttgba_state* s) const override;
    omega::fasttgba_succ_iterator*
    swarm_succ_iter(const omega::fasttgba_state* s, int seed) const override;
    std::string format_state(const omega::fasttgba_state* s) const override;

  private:
    omega::fasttgba_succ_iterator* make_iter(const omega::fasttgba_state* s,
                                             bool swarm, int seed) const;

    mutable context_spares<rovozo::callback_context> spares_;
  };
}

#endif
