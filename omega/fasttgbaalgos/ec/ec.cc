// What the emptiness checks of fast automata share, instanciator included.
#include "omega/fasttgbaalgos/ec/ec.hh"

namespace omega
{
  // Out-of-line definitions of the destructors of the three abstract bases.
  ec::~ec() = default;
  instance_automaton::~instance_automaton() = default;
  instanciator::~instanciator() = default;

  // The instance keeps only the pointers. The automata stay with whoever made the instanciator.
  simple_instance::simple_instance(const fasttgba* a0, const fasttgba* a1,
                                   const std::vector<const fasttgba*>& all)
    : aut0_(a0),
      aut1_(a1),
      auts_(all)
  {
  }

  simple_instance::~simple_instance() = default;

  // `aut0_` is the vector's first element, the same automaton get_automaton(0) returns.
  const fasttgba* simple_instance::get_automaton() const
  {
    return aut0_;
  }

  const fasttgba* simple_instance::get_automaton(int i) const
  {
    OMEGA_ASSERT(i >= 0 && static_cast<size_t>(i) < auts_.size());
    return auts_[i];
  }

  const fasttgba* simple_instance::get_automaton1() const
  {
    return aut1_;
  }

  const fasttgba* simple_instance::get_ba_automaton() const
  {
    OMEGA_ASSERT(false);
    return nullptr;
  }

  const fasttgba* simple_instance::get_weak_automaton() const
  {
    OMEGA_ASSERT(false);
    return nullptr;
  }

  const fasttgba* simple_instance::get_terminal_automaton() const
  {
    OMEGA_ASSERT(false);
    return nullptr;
  }

  simple_instanciator::simple_instanciator(
    const std::vector<const fasttgba*>& v)
    : aut0_(nullptr),
      aut1_(nullptr),
      auts_(v)
  {
    // The first two automata are also kept apart for get_automaton and get_automaton1.
    OMEGA_ASSERT(v.size() >= 2);
    aut0_ = v[0];
    aut1_ = v[1];
  }

  simple_instanciator::~simple_instanciator() = default;

  instance_automaton* simple_instanciator::new_instance()
  {
    // Every instance shares the same automata. The caller owns only the instance object.
    return new simple_instance(aut0_, aut1_, auts_);
  }

  // Only strong checks are offered by this instanciator.
  bool simple_instanciator::have_weak()
  {
    return false;
  }

  bool simple_instanciator::have_strong()
  {
    return true;
  }

  bool simple_instanciator::have_terminal()
  {
    return false;
  }

  fake_ec::fake_ec(int tid)
    : tid_(tid)
  {
    (void)tid_;
  }

  bool fake_ec::check()
  {
    return false;
  }

  bool fake_ec::has_counterexample()
  {
    return false;
  }

  std::string fake_ec::csv()
  {
    // The label is followed by twelve zero fields.
    return "no_ec,0,0,0,0,0,0,0,0,0,0,0,0";
  }

  int fake_ec::get_elapsed_time()
  {
    return 0;
  }

  unsigned fake_ec::nb_inserted()
  {
    return 0;
  }

  namespace
  {
    // A key word carries the address of a state, converted through uintptr_t.
    const fasttgba_state* as_state(uint64_t key)
    {
      return reinterpret_cast<const fasttgba_state*>(
        static_cast<uintptr_t>(key));
    }
  }

  int fasttgba_state_ptrint_cmp_wrapper(uint64_t stored, uint64_t searched)
  {
    // The order comes from the states' own compare, not from their addresses.
    return as_state(stored)->compare(as_state(searched));
  }

  uint32_t fasttgba_state_ptrint_hash_wrapper(uint64_t key, void*)
  {
    // The state's hash is cut to 32 bits.
    return static_cast<uint32_t>(as_state(key)->hash());
  }

  uint64_t fasttgba_state_ptrint_clone_wrapper(uint64_t key, void*)
  {
    // The stored key is the address of the clone, so the table's copy outlives the caller's state.
    return reinterpret_cast<uint64_t>(as_state(key)->clone());
  }

  void fasttgba_state_ptrint_free_wrapper(uint64_t key)
  {
    // This releases a clone that the table made with the clone callback.
    as_state(key)->destroy();
  }

  // The functions are listed in the field order of state_key_callbacks: cmp, hash, clone, free.
  const state_key_callbacks fasttgba_state_callbacks
    = {fasttgba_state_ptrint_cmp_wrapper, fasttgba_state_ptrint_hash_wrapper,
       fasttgba_state_ptrint_clone_wrapper, fasttgba_state_ptrint_free_wrapper};
}
