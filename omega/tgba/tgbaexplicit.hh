// Explicit automata: states and transitions stored in memory, each state
// identified by a label (a formula, a string or an integer).
//
// States live inside the nodes of a label-to-state hash map, so their
// addresses stay valid until the automaton dies; transitions live in
// per-state lists, so pointers to them stay valid while the automaton
// grows.  clone() and destroy() of a state cost nothing: the automaton owns
// its states for its whole lifetime.
//
// Formula labels are counted references: the automaton holds one reference
// to the label of each of its states.  add_state stores the pointer it is
// given, so a caller adding a state under a new formula label hands over
// one reference; for an existing label the caller keeps its reference.
#ifndef OMEGA_TGBA_TGBAEXPLICIT_HH
#define OMEGA_TGBA_TGBAEXPLICIT_HH

#include <bdd.h>
#include <cassert>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "omega/ltlast/formula.hh"
#include "omega/misc/bddext.hh"
#include "omega/misc/bddop.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/formula2bdd.hh"
#include "omega/tgba/sba.hh"
#include "omega/tgba/tgba.hh"

namespace omega
{
  // A state with its label and its outgoing transitions.
  template <typename Label, typename label_hash>
  class state_explicit : public state
  {
  public:
    typedef Label label_t;
    typedef label_hash label_hash_t;

    struct transition
    {
      bdd condition;
      bdd acceptance_conditions;
      const state_explicit* destination;
    };
    typedef std::list<transition> transitions_t;

    explicit state_explicit(const Label& label)
      : label_(label)
    {
    }

    ~state_explicit() override {}

    const Label& label() const { return label_; }

    // Same object, 0; otherwise -1 when `other` lies at a lower address.
    int compare(const state* other) const override
    {
      assert(dynamic_cast<const state_explicit*>(other));
      if (other == this)
        return 0;
      return other < this ? -1 : 1;
    }

    size_t hash() const override { return reinterpret_cast<size_t>(this); }

    state_explicit* clone() const override
    {
      return const_cast<state_explicit*>(this);
    }

    void destroy() const override {}

    transitions_t successors;

  private:
    Label label_;
  };

  class state_explicit_number : public state_explicit<int, identity_hash<int>>
  {
  public:
    using state_explicit::state_explicit;
    static const int default_val;
  };

  class state_explicit_string
    : public state_explicit<std::string, std::hash<std::string>>
  {
  public:
    using state_explicit::state_explicit;
    static const std::string default_val;
  };

  class state_explicit_formula
    : public state_explicit<const ltl::formula*, ltl::formula_ptr_hash>
  {
  public:
    using state_explicit::state_explicit;
    // The constant true.
    static const ltl::formula* const default_val;
  };

  // The printed forms of labels.
  std::string explicit_label_text(int label);
  std::string explicit_label_text(const std::string& label);
  std::string explicit_label_text(const ltl::formula* label);

  namespace explicit_detail
  {
    // What the automaton does with the labels it holds: formulas are
    // counted references, other labels are plain values.
    template <typename Label> struct label_refs
    {
      static Label take(const Label& l) { return l; }
      static void release(const Label&) {}
    };

    template <> struct label_refs<const ltl::formula*>
    {
      static const ltl::formula* take(const ltl::formula* f)
      {
        return f->clone();
      }
      static void release(const ltl::formula* f) { f->destroy(); }
    };
  }

  template <typename State>
  class tgba_explicit_succ_iterator : public tgba_succ_iterator
  {
  public:
    typedef typename State::transitions_t::const_iterator position;

    explicit tgba_explicit_succ_iterator(const State* start)
      : start_(start),
        it_(start->successors.begin())
    {
    }

    void first() override { it_ = start_->successors.begin(); }

    void next() override { ++it_; }

    bool done() const override { return it_ == start_->successors.end(); }

    state* current_state() const override
    {
      OMEGA_ASSERT(!done());
      return const_cast<State*>(static_cast<const State*>(it_->destination));
    }

    bdd current_condition() const override
    {
      OMEGA_ASSERT(!done());
      return it_->condition;
    }

    bdd current_acceptance_conditions() const override
    {
      OMEGA_ASSERT(!done());
      return it_->acceptance_conditions;
    }

    // The transition the iterator is positioned on.
    const typename State::transition* get_transition() const
    {
      OMEGA_ASSERT(!done());
      return &*it_;
    }

  private:
    const State* start_;
    position it_;
  };

  // The automaton over a state class, implementing tgba or sba.
  template <typename State, typename Type> class explicit_graph : public Type
  {
  public:
    typedef typename State::label_t label_t;
    typedef typename State::label_hash_t label_hash_t;
    typedef typename State::transition transition;
    typedef State state_t;
    typedef state_explicit<label_t, label_hash_t> base_state_t;

  protected:
    typedef std::unordered_map<label_t, State, label_hash_t> ls_map;
    typedef std::unordered_map<const State*, label_t, ptr_hash<State>> sl_map;

  public:
    explicit explicit_graph(bdd_dict* dict)
      : init_(nullptr),
        dict_(dict),
        all_acceptance_conditions_(bddfalse),
        all_acceptance_conditions_computed_(false),
        neg_acceptance_conditions_(bddtrue),
        to_string_func_(nullptr)
    {
    }

    ~explicit_graph() override
    {
      for (typename ls_map::value_type& i: ls_)
        explicit_detail::label_refs<label_t>::release(i.first);
      dict_->unregister_all_my_variables(this);
      // The support caches point to our own states, which need no release.
      this->last_support_conditions_input_ = nullptr;
      this->last_support_variables_input_ = nullptr;
    }

    // The state with this label, created if none exists.  The first state
    // ever created becomes the initial state.
    State* add_state(const label_t& label)
    {
      typename ls_map::iterator i = ls_.find(label);
      if (i != ls_.end())
        return &i->second;
      i = ls_
            .emplace(std::piecewise_construct, std::forward_as_tuple(label),
                     std::forward_as_tuple(label))
            .first;
      State* s = &i->second;
      sl_.emplace(s, label);
      if (!init_)
        init_ = s;
      return s;
    }

    // add_state, then makes that state the initial one.
    State* set_init_state(const label_t& label)
    {
      State* s = add_state(label);
      init_ = s;
      return s;
    }

    bool has_state(const label_t& label) const
    {
      return ls_.find(label) != ls_.end();
    }

    // A transition with condition true and no acceptance condition,
    // appended to the source's list; adds both states if needed (the
    // source first).
    transition* create_transition(const label_t& source,
                                  const label_t& destination)
    {
      State* s = add_state(source);
      State* d = add_state(destination);
      return create_transition(s, d);
    }

    transition* create_transition(State* source, const State* destination)
    {
      source->successors.push_back(transition{bddtrue, bddfalse, destination});
      return &source->successors.back();
    }

    // The transition `it`, an iterator of this automaton, is positioned
    // on; the caller may modify it.
    transition* get_transition(const tgba_succ_iterator* it)
    {
      const tgba_explicit_succ_iterator<State>* tmp
        = dynamic_cast<const tgba_explicit_succ_iterator<State>*>(it);
      OMEGA_ASSERT(tmp);
      return const_cast<transition*>(tmp->get_transition());
    }

    // Narrows the condition of `t` by formula `f`, whose reference is
    // released.
    void add_condition(transition* t, const ltl::formula* f)
    {
      t->condition &= formula_to_bdd(f, dict_, this);
      f->destroy();
    }

    // Narrows the condition of `t` by `f`, whose propositions become
    // this automaton's.
    void add_conditions(transition* t, bdd f)
    {
      dict_->register_propositions(f, this);
      t->condition &= f;
    }

    // Adds the acceptance conditions `f` to `t`; their variables become
    // acceptance variables of this automaton.
    void add_acceptance_conditions(transition* t, bdd f)
    {
      if (f != bddtrue && f != bddfalse)
        {
          bdd sup = bdd_support(f);
          dict_->register_acceptance_variables(sup, this);
          bdd neg = neg_acceptance_conditions_;
          for (; sup != bddtrue; sup = bdd_high(sup))
            neg &= bdd_nithvar(bdd_var(sup));
          if (neg != neg_acceptance_conditions_)
            {
              neg_acceptance_conditions_ = neg;
              all_acceptance_conditions_computed_ = false;
            }
        }
      t->acceptance_conditions |= f;
    }

    const label_t& get_label(const State* s) const
    {
      typename sl_map::const_iterator i = sl_.find(s);
      OMEGA_ASSERT(i != sl_.end());
      return i->second;
    }

    const label_t& get_label(const state* s) const
    {
      const State* se = dynamic_cast<const State*>(s);
      OMEGA_ASSERT(se);
      return get_label(se);
    }

    // The number of states, without exploring the automaton.
    size_t num_states() const { return sl_.size(); }

    // Registers an acceptance variable for `f` (whose reference is
    // released); every existing transition now excludes it.
    void declare_acceptance_condition(const ltl::formula* f)
    {
      int v = dict_->register_acceptance_variable(f, this);
      f->destroy();
      bdd neg = bdd_nithvar(v);
      neg_acceptance_conditions_ &= neg;
      for (typename ls_map::value_type& i: ls_)
        for (transition& t: i.second.successors)
          t.acceptance_conditions &= neg;
      all_acceptance_conditions_computed_ = false;
    }

    // Whether this automaton owns an acceptance variable for `f`.
    bool has_acceptance_condition(const ltl::formula* f) const
    {
      return dict_->is_registered_acceptance_variable(f, this);
    }

    // The acceptance condition of `f` as a minterm: its variable positive,
    // every other declared one negative.  Releases `f`.
    bdd get_acceptance_condition(const ltl::formula* f)
    {
      OMEGA_ASSERT(this->has_acceptance_condition(f));
      bdd_dict::fv_map::const_iterator i = dict_->acc_map.find(f);
      f->destroy();
      bdd v = bdd_ithvar(i->second);
      return v & bdd_exist(neg_acceptance_conditions_, v);
    }

    // Installs a ready acceptance set on an automaton that has none yet.
    void set_acceptance_conditions(bdd acc)
    {
      OMEGA_ASSERT(neg_acceptance_conditions_ == bddtrue);
      OMEGA_ASSERT(all_acceptance_conditions_computed_ == false);
      dict_->register_acceptance_variables(bdd_support(acc), this);
      neg_acceptance_conditions_ = compute_neg_acceptance_conditions(acc);
      all_acceptance_conditions_computed_ = true;
      all_acceptance_conditions_ = acc;
    }

    // Takes over the acceptance variables of `a` on an automaton that has
    // none yet.
    void copy_acceptance_conditions_of(const tgba* a)
    {
      OMEGA_ASSERT(neg_acceptance_conditions_ == bddtrue);
      OMEGA_ASSERT(all_acceptance_conditions_computed_ == false);
      bdd f = a->neg_acceptance_conditions();
      dict_->register_acceptance_variables(f, this);
      neg_acceptance_conditions_ = f;
    }

    // Merges the transitions of each state that share destination and
    // acceptance conditions, joining their conditions; each merged
    // transition keeps the position of the first of its group.
    void merge_transitions()
    {
      typedef std::map<int, transition*> acc_map;
      typedef std::unordered_map<const base_state_t*, acc_map,
                                 ptr_hash<base_state_t>>
        dest_map;
      for (typename ls_map::value_type& i: ls_)
        {
          dest_map seen;
          typename State::transitions_t& tr = i.second.successors;
          for (typename State::transitions_t::iterator t = tr.begin();
               t != tr.end();)
            {
              std::pair<typename acc_map::iterator, bool> r
                = seen[t->destination].emplace(t->acceptance_conditions.id(),
                                               &*t);
              if (r.second)
                {
                  ++t;
                  continue;
                }
              r.first->second->condition |= t->condition;
              t = tr.erase(t);
            }
        }
    }

    state* get_init_state() const override
    {
      if (!init_)
        const_cast<explicit_graph*>(this)->add_state(
          explicit_detail::label_refs<label_t>::take(State::default_val));
      return init_;
    }

    tgba_succ_iterator* succ_iter(const state* s, const state* = nullptr,
                                  const tgba* = nullptr) const override
    {
      assert(dynamic_cast<const State*>(s));
      all_acceptance_conditions();
      return new tgba_explicit_succ_iterator<State>(
        static_cast<const State*>(s));
    }

    bdd_dict* get_dict() const override { return dict_; }

    std::string format_state(const state* s) const override
    {
      const State* se = dynamic_cast<const State*>(s);
      OMEGA_ASSERT(se);
      typename sl_map::const_iterator i = sl_.find(se);
      OMEGA_ASSERT(i != sl_.end());
      OMEGA_ASSERT(to_string_func_);
      return to_string_func_(i->second);
    }

    bdd all_acceptance_conditions() const override
    {
      if (!all_acceptance_conditions_computed_)
        {
          all_acceptance_conditions_
            = compute_all_acceptance_conditions(neg_acceptance_conditions_);
          all_acceptance_conditions_computed_ = true;
        }
      return all_acceptance_conditions_;
    }

    bdd neg_acceptance_conditions() const override
    {
      return neg_acceptance_conditions_;
    }

  protected:
    static const State* down(const state* s)
    {
      const State* st = dynamic_cast<const State*>(s);
      OMEGA_ASSERT(st);
      return st;
    }

    bdd compute_support_conditions(const state* s) const override
    {
      bdd res = bddfalse;
      for (const transition& t: down(s)->successors)
        res |= t.condition;
      return res;
    }

    bdd compute_support_variables(const state* s) const override
    {
      bdd res = bddtrue;
      for (const transition& t: down(s)->successors)
        res &= bdd_support_set(t.condition);
      return res;
    }

    ls_map ls_;
    sl_map sl_;
    State* init_;
    bdd_dict* dict_;
    mutable bdd all_acceptance_conditions_;
    mutable bool all_acceptance_conditions_computed_;
    bdd neg_acceptance_conditions_;
    std::string (*to_string_func_)(const label_t& label);
  };

  template <typename State>
  class tgba_explicit : public explicit_graph<State, tgba>
  {
  public:
    using explicit_graph<State, tgba>::explicit_graph;
  };

  template <typename State>
  class sba_explicit : public explicit_graph<State, sba>
  {
  public:
    using explicit_graph<State, sba>::explicit_graph;

    // Decided by the first outgoing transition: builders give all the
    // transitions leaving a state the same acceptance conditions.
    bool state_is_accepting(const state* s) const override
    {
      const State* st = this->down(s);
      if (st->successors.empty())
        return false;
      return st->successors.front().acceptance_conditions
             == this->all_acceptance_conditions();
    }
  };

  // The class that is instantiated: it adds the printing of labels.
  template <typename Graph, typename State> class explicit_conf : public Graph
  {
  public:
    explicit explicit_conf(bdd_dict* dict)
      : Graph(dict)
    {
      this->to_string_func_ = &explicit_conf::to_string;
    }

    static std::string to_string(const typename State::label_t& label)
    {
      return explicit_label_text(label);
    }
  };

  typedef explicit_conf<tgba_explicit<state_explicit_formula>,
                        state_explicit_formula>
    tgba_explicit_formula;
  typedef explicit_conf<tgba_explicit<state_explicit_string>,
                        state_explicit_string>
    tgba_explicit_string;
  typedef explicit_conf<tgba_explicit<state_explicit_number>,
                        state_explicit_number>
    tgba_explicit_number;
  typedef explicit_conf<sba_explicit<state_explicit_number>,
                        state_explicit_number>
    sba_explicit_number;

  extern template class explicit_graph<state_explicit_formula, tgba>;
  extern template class explicit_graph<state_explicit_string, tgba>;
  extern template class explicit_graph<state_explicit_number, tgba>;
  extern template class explicit_graph<state_explicit_number, sba>;
  extern template class explicit_conf<tgba_explicit<state_explicit_formula>,
                                      state_explicit_formula>;
  extern template class explicit_conf<tgba_explicit<state_explicit_string>,
                                      state_explicit_string>;
  extern template class explicit_conf<tgba_explicit<state_explicit_number>,
                                      state_explicit_number>;
  extern template class explicit_conf<sba_explicit<state_explicit_number>,
                                      state_explicit_number>;
}

#endif
