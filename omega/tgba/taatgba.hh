// Transition-based alternating automata, shown as generalised Büchi
// automata whose states are sets of alternating states.
#ifndef OMEGA_TGBA_TAATGBA_HH
#define OMEGA_TGBA_TAATGBA_HH

#include <bdd.h>
#include <list>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "omega/ltlast/formula.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgba.hh"

namespace omega
{
  // An alternating state has transitions, each with a condition, a set of
  // acceptance conditions and a set of destinations that must all be
  // continued from.  A state of the view is a set of alternating states;
  // its successors combine one transition of every member, the
  // destination being the union of the chosen destination sets.
  //
  // The view's acceptance conditions of a transition are those that are
  // NOT recorded on it.
  class taa_tgba : public tgba
  {
  public:
    struct transition;
    // An alternating state, identified by its address.
    typedef std::list<transition*> alt_state;
    // Sets of alternating states, ordered by address.
    typedef std::set<const alt_state*> state_set;

    struct transition
    {
      bdd condition;
      // A disjunction of acceptance minterms.
      bdd acceptance_conditions;
      const state_set* dst;
    };

    explicit taa_tgba(bdd_dict* dict);
    ~taa_tgba() override;

    // Narrows the condition of `t` by the propositional formula `f`,
    // whose reference is released.
    void add_condition(transition* t, const ltl::formula* f);

    // The initial set must have been set.
    state* get_init_state() const override;
    tgba_succ_iterator*
    succ_iter(const state* local_state, const state* global_state = nullptr,
              const tgba* global_automaton = nullptr) const override;
    bdd_dict* get_dict() const override;
    // Computed at the first call; conditions declared later are not seen.
    bdd all_acceptance_conditions() const override;
    bdd neg_acceptance_conditions() const override;

  protected:
    bdd compute_support_conditions(const state* s) const override;
    bdd compute_support_variables(const state* s) const override;

    // Records `s` among the sets the automaton deletes.
    const state_set* own(state_set* s);

    bdd_dict* dict_;
    mutable bdd all_acceptance_conditions_;
    mutable bool all_acceptance_conditions_computed_;
    bdd neg_acceptance_conditions_;
    const state_set* init_;
    std::vector<state_set*> state_set_vec_;
  };

  // A state of the view: a set of alternating states, owned or shared.
  class set_state : public state
  {
  public:
    set_state(const taa_tgba::state_set* s, bool delete_me = false)
      : s_(s),
        delete_me_(delete_me)
    {
    }

    int compare(const state* other) const override;
    size_t hash() const override;
    set_state* clone() const override;

    const taa_tgba::state_set* get_state() const { return s_; }

  protected:
    ~set_state() override
    {
      if (delete_me_)
        delete s_;
    }

  private:
    const taa_tgba::state_set* s_;
    bool delete_me_;
  };

  // Builds every successor of a set at construction: the combinations of
  // one transition per member, unsatisfiable ones dropped, those reaching
  // one set merged.
  class taa_succ_iterator : public tgba_succ_iterator
  {
  public:
    taa_succ_iterator(const taa_tgba::state_set* s, bdd all_acc);
    ~taa_succ_iterator() override;

    taa_succ_iterator(const taa_succ_iterator&) = delete;
    taa_succ_iterator& operator=(const taa_succ_iterator&) = delete;

    void first() override;
    void next() override;
    bool done() const override;

    set_state* current_state() const override;
    bdd current_condition() const override;
    bdd current_acceptance_conditions() const override;

  private:
    typedef taa_tgba::transition transition;
    typedef taa_tgba::alt_state::const_iterator pos_t;
    typedef std::pair<pos_t, pos_t> bounds_t;

    // Shorter transition lists first.
    struct distance_sort
    {
      bool operator()(const bounds_t& lhs, const bounds_t& rhs) const;
    };

    typedef std::unordered_map<const set_state*, std::vector<transition*>,
                               state_ptr_hash, state_ptr_equal>
      seen_map;

    std::vector<transition*>::const_iterator i_;
    // Owned, with their destination sets.
    std::vector<transition*> succ_;
    bdd all_acceptance_conditions_;
    // Its keys are owned and do not own their sets.
    seen_map seen_;
  };

  // An alternating automaton whose alternating states are named.  The
  // labels are kept through clone_if and printed through label_to_string.
  template <typename label, typename label_hash>
  class taa_tgba_labelled : public taa_tgba
  {
  public:
    explicit taa_tgba_labelled(bdd_dict* dict)
      : taa_tgba(dict)
    {
    }

    ~taa_tgba_labelled() override
    {
      for (typename ns_map::value_type& i: name_state_map_)
        {
          for (transition* t: *i.second)
            delete t;
          delete i.second;
        }
    }

    void set_init_state(const label& s)
    {
      set_init_state(std::vector<label>(1, s));
    }

    void set_init_state(const std::vector<label>& s)
    {
      init_ = own(make_set(s));
    }

    // A new transition from `src` to the conjunction of `dst`, with
    // condition true and no acceptance condition; the states are created
    // as needed.
    transition* create_transition(const label& src,
                                  const std::vector<label>& dst)
    {
      alt_state* s = find_or_add(src);
      transition* t = new transition{bddtrue, bddfalse, own(make_set(dst))};
      s->push_back(t);
      return t;
    }

    transition* create_transition(const label& src, const label& dst)
    {
      return create_transition(src, std::vector<label>(1, dst));
    }

    // Records on `t` the acceptance condition named `f`, declaring it on
    // first use; the reference on `f` is released.
    void add_acceptance_condition(transition* t, const ltl::formula* f)
    {
      int v = dict_->register_acceptance_variable(f, this);
      f->destroy();
      bdd var = bdd_ithvar(v);
      neg_acceptance_conditions_ &= !var;
      t->acceptance_conditions
        |= var & bdd_exist(neg_acceptance_conditions_, var);
    }

    std::string format_state(const state* s) const override
    {
      const set_state* se = dynamic_cast<const set_state*>(s);
      OMEGA_ASSERT(se);
      std::string res = "{";
      bool first = true;
      for (const alt_state* a: *se->get_state())
        {
          typename sn_map::const_iterator i = state_name_map_.find(a);
          OMEGA_ASSERT(i != state_name_map_.end());
          if (!first)
            res += ",";
          first = false;
          res += label_to_string(i->second);
        }
      return res + "}";
    }

  protected:
    virtual std::string label_to_string(const label& lbl) const = 0;
    // A copy of `lbl` that the automaton may keep.
    virtual label clone_if(const label& lbl) const = 0;

    typedef std::unordered_map<label, alt_state*, label_hash> ns_map;
    typedef std::unordered_map<const alt_state*, label, ptr_hash<alt_state>>
      sn_map;

    ns_map name_state_map_;
    sn_map state_name_map_;

  private:
    alt_state* find_or_add(const label& name)
    {
      typename ns_map::iterator i = name_state_map_.find(name);
      if (i != name_state_map_.end())
        return i->second;
      alt_state* s = new alt_state;
      label kept = clone_if(name);
      name_state_map_.emplace(kept, s);
      state_name_map_.emplace(s, kept);
      return s;
    }

    state_set* make_set(const std::vector<label>& names)
    {
      state_set* res = new state_set;
      for (const label& n: names)
        res->insert(find_or_add(n));
      return res;
    }
  };

  class taa_tgba_string
    : public taa_tgba_labelled<std::string, std::hash<std::string>>
  {
  public:
    using taa_tgba_labelled::taa_tgba_labelled;

  protected:
    std::string label_to_string(const std::string& lbl) const override;
    std::string clone_if(const std::string& lbl) const override;
  };

  class taa_tgba_formula
    : public taa_tgba_labelled<const ltl::formula*, ltl::formula_ptr_hash>
  {
  public:
    using taa_tgba_labelled::taa_tgba_labelled;
    // Releases the labels.
    ~taa_tgba_formula() override;

  protected:
    std::string label_to_string(const ltl::formula* const& lbl) const override;
    const ltl::formula* clone_if(const ltl::formula* const& lbl) const override;
  };
}

#endif
