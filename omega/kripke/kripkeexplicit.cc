// Explicit Kripke structures: named states and their labelled transitions.
#include "omega/kripke/kripkeexplicit.hh"

#include <cstdint>

#include "omega/ltlast/formula.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/formula2bdd.hh"

namespace omega
{
  // A new state allows every valuation until add_conditions narrows it.
  state_kripke::state_kripke()
    : cond_(bddtrue)
  {
  }

  state_kripke::~state_kripke() {}

  int state_kripke::compare(const state* other) const
  {
    const state_kripke* s = dynamic_cast<const state_kripke*>(other);
    OMEGA_ASSERT(s);
    if (s == this)
      return 0;
    // std::less gives a total order even between unrelated pointers; the state at the lower
    // address compares as 1 against the one at the higher address.
    return std::less<const state_kripke*>()(this, s) ? 1 : -1;
  }

  size_t state_kripke::hash() const
  {
    // The hash is taken from the address, which keeps it consistent with comparison by identity.
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(this));
  }

  state_kripke* state_kripke::clone() const
  {
    // No copy is made, so every clone aliases the structure's own state, and destroy() has nothing
    // to release.
    return const_cast<state_kripke*>(this);
  }

  void state_kripke::destroy() const {}

  void state_kripke::add_conditions(bdd f)
  {
    // Conditions accumulate by conjunction: adding p and then !p leaves bddfalse, a state that no
    // valuation satisfies.
    cond_ &= f;
  }

  void state_kripke::add_succ(state_kripke* to_add)
  {
    OMEGA_ASSERT(to_add);
    succ_.push_back(to_add);
  }

  kripke_explicit_succ_iterator::kripke_explicit_succ_iterator(
    const state_kripke* s, const bdd& cond)
    : kripke_succ_iterator(cond),
      s_(s),
      it_(s->get_succ().end())
  {
  }

  void kripke_explicit_succ_iterator::first()
  {
    it_ = s_->get_succ().begin();
  }

  void kripke_explicit_succ_iterator::next()
  {
    ++it_;
  }

  bool kripke_explicit_succ_iterator::done() const
  {
    return it_ == s_->get_succ().end();
  }

  state_kripke* kripke_explicit_succ_iterator::current_state() const
  {
    OMEGA_ASSERT(!done());
    return *it_;
  }

  kripke_explicit::kripke_explicit(bdd_dict* dict)
    : dict_(dict),
      init_(nullptr)
  {
  }

  kripke_explicit::kripke_explicit(bdd_dict* dict, state_kripke* init)
    : dict_(dict),
      init_(init)
  {
  }

  kripke_explicit::~kripke_explicit()
  {
    // The support caches hold our own states, freed below.
    last_support_conditions_input_ = nullptr;
    last_support_variables_input_ = nullptr;
    // Releases the variables that formula_to_bdd registered for this structure in add_condition.
    dict_->unregister_all_my_variables(this);
    // A state entered under several names is deleted once, under the name
    // it was last entered with.
    for (auto& p: ns_nodes_)
      {
        auto it = sn_nodes_.find(p.second);
        if (it != sn_nodes_.end() && it->second == p.first)
          delete p.second;
      }
    ns_nodes_.clear();
    sn_nodes_.clear();
  }

  state_kripke* kripke_explicit::get_init_state() const
  {
    return init_;
  }

  kripke_explicit_succ_iterator*
  kripke_explicit::succ_iter(const state* local_state, const state*,
                             const tgba*) const
  {
    // Only states of an explicit Kripke structure are accepted; the other two arguments are
    // ignored.
    const state_kripke* s = dynamic_cast<const state_kripke*>(local_state);
    OMEGA_ASSERT(s);
    // Every transition carries its source's label, so that a product
    // with a property automaton reads it.
    return new kripke_explicit_succ_iterator(s, s->as_bdd());
  }

  bdd_dict* kripke_explicit::get_dict() const
  {
    return dict_;
  }

  std::string kripke_explicit::format_state(const state* s) const
  {
    const state_kripke* se = dynamic_cast<const state_kripke*>(s);
    OMEGA_ASSERT(se);
    // A state entered under several names prints under the last one, because add_state overwrites
    // its sn_nodes_ entry; a state never entered fails the assertion.
    auto it = sn_nodes_.find(se);
    OMEGA_ASSERT(it != sn_nodes_.end());
    return it->second;
  }

  bdd kripke_explicit::state_condition(const state* s) const
  {
    const state_kripke* f = dynamic_cast<const state_kripke*>(s);
    OMEGA_ASSERT(f);
    return f->as_bdd();
  }

  bdd kripke_explicit::state_condition(const std::string& name) const
  {
    auto it = ns_nodes_.find(name);
    OMEGA_ASSERT(it != ns_nodes_.end());
    return state_condition(it->second);
  }

  void kripke_explicit::add_state(const std::string& name, state_kripke* state)
  {
    OMEGA_ASSERT(state);
    // A taken name makes the call do nothing: `state` is not entered, so the destructor will not
    // delete it.
    if (ns_nodes_.find(name) != ns_nodes_.end())
      return;
    ns_nodes_[name] = state;
    // This overwrites any earlier name of the same state, which decides both what format_state
    // prints and which entry the destructor deletes it through.
    sn_nodes_[state] = name;
    if (!init_)
      init_ = state;
  }

  void kripke_explicit::add_state(const std::string& name)
  {
    state_named(name);
  }

  state_kripke* kripke_explicit::state_named(const std::string& name)
  {
    auto it = ns_nodes_.find(name);
    if (it != ns_nodes_.end())
      return it->second;
    // The name is known to be new here, so add_state always enters the state and the structure
    // owns it.
    state_kripke* s = new state_kripke;
    add_state(name, s);
    return s;
  }

  void kripke_explicit::add_transition(state_kripke* source,
                                       const state_kripke* dest)
  {
    OMEGA_ASSERT(source);
    // dest is stored as given and need not have been entered under a name.
    source->add_succ(const_cast<state_kripke*>(dest));
  }

  void kripke_explicit::add_transition(const std::string& source,
                                       const state_kripke* dest)
  {
    add_transition(state_named(source), dest);
  }

  void kripke_explicit::add_transition(const std::string& source,
                                       const std::string& dest)
  {
    // The source is created before the destination, so when both names are new and there is no
    // initial state, the source becomes the initial state.
    state_kripke* s = state_named(source);
    add_transition(s, state_named(dest));
  }

  void kripke_explicit::add_conditions(bdd f, state_kripke* state)
  {
    OMEGA_ASSERT(state);
    state->add_conditions(f);
  }

  void kripke_explicit::add_conditions(bdd f, const std::string& name)
  {
    add_conditions(f, state_named(name));
  }

  void kripke_explicit::add_condition(const ltl::formula* f,
                                      const std::string& name)
  {
    // Registering the BDD under this structure ties its variables to the structure's lifetime; the
    // caller's reference to f is released once the BDD exists.
    bdd b = formula_to_bdd(f, dict_, this);
    f->destroy();
    add_conditions(b, name);
  }
}
