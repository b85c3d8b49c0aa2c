// The fast explicit automaton: numbered states and their transitions.
#include "omega/fasttgba/fasttgba_explicit.hh"

#include <cstdint>
#include <random>

#include "omega/fasttgba/transition_text.hh"
#include "omega/ltlvisit/tostring.hh"
#include "omega/misc/invariant.hh"

namespace omega
{
  transition::~transition() {}

  // The count starts at 1 for the automaton's own reference; a new state has no formula, so
  // format_state prints its number.
  fast_explicit_state::fast_explicit_state(int n)
    : label_(n),
      strength_(unclassified_scc),
      refs_(1),
      formula_(nullptr),
      scc_(0),
      accepting_(false)
  {
  }

  fast_explicit_state::~fast_explicit_state()
  {
    // Only the transitions are deleted; their destination states belong to the automaton and keep
    // their own counts.
    for (const transition* t: successors_)
      delete t;
  }

  int fast_explicit_state::compare(const fasttgba_state* other) const
  {
    // The cast is unchecked, so `other` must be a state of this class. Example: labels 3 and 5
    // give 3 - 5 = -2, a negative sign.
    const fast_explicit_state* o
      = static_cast<const fast_explicit_state*>(other);
    // Wrapping subtraction: equal numbers give 0 whatever their range.
    return static_cast<int>(static_cast<uint32_t>(label_)
                            - static_cast<uint32_t>(o->label_));
  }

  size_t fast_explicit_state::hash() const
  {
    // Going through int64_t sign-extends a negative label, so on a 64-bit platform -1 hashes to
    // the all-ones size_t; equal labels always hash equally.
    return static_cast<size_t>(static_cast<int64_t>(label_));
  }

  fasttgba_state* fast_explicit_state::clone() const
  {
    ++refs_;
    // The same object comes back with its count raised; the const_cast is needed because clone()
    // is const while the count is mutable.
    return const_cast<fast_explicit_state*>(this);
  }

  void fast_explicit_state::external_information() const
  {
    OMEGA_ASSERT(false);
  }

  void fast_explicit_state::destroy() const
  {
    // Each clone, get_init_state or current_state needs one matching call; the automaton's
    // destructor drops its own reference.
    if (--refs_ == 0)
      delete this;
  }

  int fast_explicit_state::label() const
  {
    return label_;
  }

  void fast_explicit_state::add_successor(const transition* t)
  {
    successors_.push_back(t);
  }

  void fast_explicit_state::set_strength(scc_strength s)
  {
    strength_ = s;
  }

  scc_strength fast_explicit_state::get_strength() const
  {
    return strength_;
  }

  namespace
  {
    // The generator of every shuffled order, seeded once.
    std::mt19937& shuffler(int seed)
    {
      // A function-local static is built on the first call only, so the seeds of later calls are
      // ignored and every iterator draws from the same sequence.
      static std::mt19937 gen(static_cast<uint32_t>(seed));
      return gen;
    }

    // Uniform in [0, bound - 1], by rejection of the uneven top of the
    // generator's range.
    uint32_t draw_below(std::mt19937& gen, uint32_t bound)
    {
      // Example: bound 3 gives step 1431655765 and limit 4294967295, so only UINT32_MAX is
      // rejected and r / step lies in 0..2.
      uint32_t step = UINT32_MAX / bound;
      uint64_t limit = static_cast<uint64_t>(bound) * step;
      uint32_t r;
      do
        r = static_cast<uint32_t>(gen());
      while (r >= limit);
      return r / step;
    }
  }

  fast_explicit_iterator::fast_explicit_iterator(const fast_explicit_state* s,
                                                 bool swarm, int seed)
    : start_(s),
      swarm_(swarm),
      cursor_(0)
  {
    // Called before the swarm test, so a plain iterator built first (succ_iter passes seed 0) is
    // the one that seeds the generator.
    std::mt19937& gen = shuffler(seed);
    if (!swarm_)
      return;
    // order_ starts as the identity 0..n-1; with no successor it stays empty and done() is true at
    // once.
    order_.resize(s->successors_.size());
    for (size_t i = 0; i < order_.size(); ++i)
      order_[i] = static_cast<int>(i);
    // Inside-out Fisher-Yates: every permutation equally likely.
    for (size_t i = 1; i < order_.size(); ++i)
      {
        // j is drawn from 0..i, i included; i starts at 1 because position 0 could only swap with
        // itself.
        uint32_t j = draw_below(gen, static_cast<uint32_t>(i + 1));
        std::swap(order_[i], order_[j]);
      }
  }

  void fast_explicit_iterator::first()
  {
    cursor_ = 0;
  }

  void fast_explicit_iterator::next()
  {
    ++cursor_;
  }

  bool fast_explicit_iterator::done() const
  {
    // order_ has one entry per transition, so the same bound serves both orders.
    return cursor_ >= start_->successors_.size();
  }

  fasttgba_state* fast_explicit_iterator::current_state() const
  {
    OMEGA_ASSERT(!done());
    // The destination gains a reference that the caller must give back with destroy().
    return current()->dst->clone();
  }

  cube fast_explicit_iterator::current_condition() const
  {
    OMEGA_ASSERT(!done());
    return current()->condition;
  }

  markset fast_explicit_iterator::current_acceptance_marks() const
  {
    OMEGA_ASSERT(!done());
    return current()->acceptance_marks;
  }

  fasttgbaexplicit::fasttgbaexplicit(ap_dict* aps, acc_dict* accs)
    : all_marks_(~markset(*accs)),
      ap_dict_(aps),
      acc_dict_(accs),
      init_(nullptr)
  {
  }

  fasttgbaexplicit::~fasttgbaexplicit()
  {
    // Drops the automaton's reference to every state; states still held by callers live until
    // their last destroy().
    init_ = nullptr;
    for (auto& i: state_map_)
      i.second->destroy();
  }

  fast_explicit_state* fasttgbaexplicit::add_state(int n)
  {
    // An existing number returns the same state, so repeated calls never create duplicates.
    auto i = state_map_.find(n);
    if (i != state_map_.end())
      return i->second;
    fast_explicit_state* s = new fast_explicit_state(n);
    state_map_.emplace(n, s);
    if (!init_)
      init_ = s;
    return s;
  }

  void fasttgbaexplicit::add_transition(int src, int dst, const cube& c,
                                        const markset& m)
  {
    // Source before destination: on an empty automaton add_transition(7, 3, ...) makes 7 the
    // initial state.
    fast_explicit_state* s = add_state(src);
    fast_explicit_state* d = add_state(dst);
    // The transition is owned by s; d gets no extra reference.
    s->add_successor(new transition(c, m, d));
  }

  fast_explicit_state* fasttgbaexplicit::get_state(int n) const
  {
    auto available = state_map_.find(n);
    OMEGA_ASSERT(available != state_map_.end());
    return available->second;
  }

  size_t fasttgbaexplicit::getNum_of_states() const
  {
    return state_map_.size();
  }

  fasttgba_state* fasttgbaexplicit::get_init_state() const
  {
    OMEGA_ASSERT(init_);
    // The caller receives a new reference to the initial state.
    return init_->clone();
  }

  namespace
  {
    const fast_explicit_state* down(const fasttgba_state* s)
    {
      // Unlike compare, this cast is checked: a state of another class fails the assertion.
      const fast_explicit_state* r
        = dynamic_cast<const fast_explicit_state*>(s);
      OMEGA_ASSERT(r);
      return r;
    }
  }

  fasttgba_succ_iterator*
  fasttgbaexplicit::succ_iter(const fasttgba_state* s) const
  {
    // Plain order with seed 0; the seed only matters if this is the first iterator of the class
    // built.
    return new fast_explicit_iterator(down(s), false, 0);
  }

  fasttgba_succ_iterator*
  fasttgbaexplicit::swarm_succ_iter(const fasttgba_state* s, int seed) const
  {
    return new fast_explicit_iterator(down(s), true, seed);
  }

  ap_dict* fasttgbaexplicit::get_dict() const
  {
    return ap_dict_;
  }

  acc_dict* fasttgbaexplicit::get_acc() const
  {
    return acc_dict_;
  }

  std::string fasttgbaexplicit::format_state(const fasttgba_state* s) const
  {
    const fast_explicit_state* st = down(s);
    // States built by hand have no formula and print their number, e.g. "12".
    if (!st->formula_)
      return std::to_string(st->label_);
    return ltl::to_string(st->formula_);
  }

  std::string fasttgbaexplicit::transition_annotation(
    const fasttgba_succ_iterator* it) const
  {
    return transition_text(it);
  }

  fasttgba_state* fasttgbaexplicit::project_state(const fasttgba_state*,
                                                  const fasttgba*) const
  {
    OMEGA_ASSERT(false);
    return nullptr;
  }

  markset fasttgbaexplicit::all_acceptance_marks() const
  {
    // Fixed at construction; marks added to the dictionary later are not in it.
    return all_marks_;
  }

  unsigned fasttgbaexplicit::number_of_acceptance_marks() const
  {
    // Read from the dictionary now, so it can exceed the count in all_acceptance_marks() if the
    // dictionary grew.
    return static_cast<unsigned>(acc_dict_->size());
  }
}
