// Transition-based alternating automata, explored as Büchi automata.
#include "omega/tgba/taatgba.hh"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "omega/ltlvisit/tostring.hh"
#include "omega/misc/bddext.hh"
#include "omega/misc/bddop.hh"
#include "omega/tgba/formula2bdd.hh"
#include "omega/tgba/intmix.hh"

namespace omega
{
  namespace
  {
    const set_state* down(const state* s)
    {
      // Every state this automaton handles is a set_state; the assertion catches a state of
      // another automaton.
      const set_state* se = dynamic_cast<const set_state*>(s);
      OMEGA_ASSERT(se);
      return se;
    }
  }

  taa_tgba::taa_tgba(bdd_dict* dict)
    : dict_(dict),
      all_acceptance_conditions_(bddfalse),
      all_acceptance_conditions_computed_(false),
      neg_acceptance_conditions_(bddtrue),
      init_(nullptr)
  {
  }

  taa_tgba::~taa_tgba()
  {
    // The destination and initial sets recorded through own() are freed here.
    for (state_set* s: state_set_vec_)
      delete s;
    // Releases every variable this automaton registered in the dictionary, acceptance variables
    // included.
    dict_->unregister_all_my_variables(this);
  }

  const taa_tgba::state_set* taa_tgba::own(state_set* s)
  {
    state_set_vec_.push_back(s);
    return s;
  }

  void taa_tgba::add_condition(transition* t, const ltl::formula* f)
  {
    // Each call narrows further: the condition is the conjunction of all formulas added.
    t->condition &= formula_to_bdd(f, dict_, this);
    f->destroy();
  }

  state* taa_tgba::get_init_state() const
  {
    OMEGA_ASSERT(init_);
    // The state shares init_ without owning it, since delete_me is false.
    return new set_state(init_);
  }

  tgba_succ_iterator* taa_tgba::succ_iter(const state* local_state,
                                          const state*, const tgba*) const
  {
    // The iterator builds every successor at construction; the product arguments are not used.
    return new taa_succ_iterator(down(local_state)->get_state(),
                                 all_acceptance_conditions());
  }

  bdd_dict* taa_tgba::get_dict() const
  {
    return dict_;
  }

  bdd taa_tgba::all_acceptance_conditions() const
  {
    if (!all_acceptance_conditions_computed_)
      {
        all_acceptance_conditions_
          = compute_all_acceptance_conditions(neg_acceptance_conditions_);
        all_acceptance_conditions_computed_ = true;
      }
    return all_acceptance_conditions_;
  }

  bdd taa_tgba::neg_acceptance_conditions() const
  {
    return neg_acceptance_conditions_;
  }

  bdd taa_tgba::compute_support_conditions(const state* s) const
  {
    bdd res = bddfalse;
    // The union of the conditions of every transition of every member.
    for (const alt_state* a: *down(s)->get_state())
      for (const transition* t: *a)
        res |= t->condition;
    return res;
  }

  bdd taa_tgba::compute_support_variables(const state* s) const
  {
    bdd res = bddtrue;
    // Supports are conjunctions of variables, so conjoining them gives every variable any
    // condition uses; supports a and b∧c give a∧b∧c.
    for (const alt_state* a: *down(s)->get_state())
      for (const transition* t: *a)
        res &= bdd_support_set(t->condition);
    return res;
  }

  int set_state::compare(const state* other) const
  {
    const set_state* o = down(other);
    // Sets of different sizes are ordered by size before any member is looked at.
    if (s_->size() != o->s_->size())
      return static_cast<int>(s_->size()) - static_cast<int>(o->s_->size());
    taa_tgba::state_set::const_iterator j = o->s_->begin();
    // Both sets are ordered by address, so members are matched in order and the first differing
    // pair decides.
    for (const taa_tgba::alt_state* a: *s_)
      {
        const taa_tgba::alt_state* b = *j++;
        if (a != b)
          {
            // The distance between the two objects, in objects.
            intptr_t d = static_cast<intptr_t>(
              reinterpret_cast<uintptr_t>(a) - reinterpret_cast<uintptr_t>(b));
            return static_cast<int>(
              d / static_cast<intptr_t>(sizeof(taa_tgba::alt_state)));
          }
      }
    return 0;
  }

  size_t set_state::hash() const
  {
    uint64_t h = 0;
    // Members come in address order, so equal sets mix the same sequence and get equal hashes.
    for (const taa_tgba::alt_state* a: *s_)
      h = integer_mix(h
                      ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(a)));
    return static_cast<size_t>(h);
  }

  set_state* set_state::clone() const
  {
    // An owned set is copied so the clone owns its own; a shared set stays shared.
    if (delete_me_)
      return new set_state(new taa_tgba::state_set(*s_), true);
    return new set_state(s_, false);
  }

  bool taa_succ_iterator::distance_sort::operator()(const bounds_t& lhs,
                                                    const bounds_t& rhs) const
  {
    return std::distance(lhs.first, lhs.second)
           < std::distance(rhs.first, rhs.second);
  }

  taa_succ_iterator::taa_succ_iterator(const taa_tgba::state_set* s,
                                       bdd all_acc)
    : all_acceptance_conditions_(all_acc)
  {
    if (s->empty())
      {
        // The empty set loops on itself on every input.
        succ_.push_back(
          new transition{bddtrue, bddfalse, new taa_tgba::state_set});
        i_ = succ_.begin();
        return;
      }

    std::vector<bounds_t> bounds;
    for (const taa_tgba::alt_state* a: *s)
      bounds.emplace_back(a->begin(), a->end());
    // Sorting puts a member with no transition first, where the check below finds it.
    std::sort(bounds.begin(), bounds.end(), distance_sort());

    std::vector<pos_t> pos;
    for (const bounds_t& b: bounds)
      pos.push_back(b.first);

    // A member without any transition: no successor at all.
    if (bounds[0].first == bounds[0].second)
      {
        i_ = succ_.begin();
        return;
      }

    const size_t n = pos.size();
    // The odometer carries out of position 0 only after the last combination, which ends the loop.
    while (pos[0] != bounds[0].second)
      {
        taa_tgba::state_set* dst = new taa_tgba::state_set;
        transition* t = new transition{bddtrue, bddfalse, dst};
        size_t p = 0;
        // Stops at the first unsatisfiable prefix; p counts the members combined, and the odometer
        // uses it to skip.
        for (; p < n && t->condition != bddfalse; ++p)
          {
            const transition* u = *pos[p];
            for (const taa_tgba::alt_state* d: *u->dst)
              if (!d->empty())
                dst->insert(d);
            t->condition &= u->condition;
            t->acceptance_conditions |= u->acceptance_conditions;
          }
        OMEGA_ASSERT(p > 0);

        // A temporary key that shares dst, used only for the lookup in seen_.
        const set_state* key = new set_state(dst);
        bool kept = false;
        if (t->condition != bddfalse)
          {
            bool merged = false;
            seen_map::iterator i = seen_.find(key);
            if (i != seen_.end())
              for (transition* old: i->second)
                {
                  if (old->condition == t->condition)
                    {
                      // Same condition to the same set: only the acceptance conditions recorded on
                      // both are kept.
                      old->acceptance_conditions &= t->acceptance_conditions;
                      merged = true;
                      break;
                    }
                  if (old->acceptance_conditions == t->acceptance_conditions)
                    {
                      // Same recorded acceptance to the same set: the two conditions become one
                      // disjunction.
                      old->condition |= t->condition;
                      merged = true;
                      break;
                    }
                }
            if (!merged)
              {
                if (i == seen_.end())
                  {
                    seen_[key].push_back(t);
                    // seen_ now owns the key, so it must not be released below.
                    key = nullptr;
                  }
                else
                  i->second.push_back(t);
                succ_.push_back(t);
                kept = true;
              }
          }
        if (key)
          key->destroy();
        // A dropped or merged combination frees its own transition and set.
        if (!kept)
          {
            delete dst;
            delete t;
          }

        // Advance like an odometer, the last position fastest; positions
        // at or beyond p are reset so that every combination sharing an
        // unsatisfiable prefix is skipped.
        for (size_t k = n; k-- > 0;)
          {
            // With lists of lengths 2 and 3, position (0,0) unsatisfiable at the first member
            // gives p=1: position 1 is reset and position 0 advanced to (1,0), skipping (0,1) and
            // (0,2).
            if (k < p && (k == 0 || std::next(pos[k]) != bounds[k].second))
              {
                ++pos[k];
                break;
              }
            pos[k] = bounds[k].first;
          }
      }
    i_ = succ_.begin();
  }

  taa_succ_iterator::~taa_succ_iterator()
  {
    // The keys do not own their sets; those are freed with the transitions below.
    for (seen_map::value_type& i: seen_)
      i.first->destroy();
    for (transition* t: succ_)
      {
        delete t->dst;
        delete t;
      }
  }

  void taa_succ_iterator::first()
  {
    i_ = succ_.begin();
  }

  void taa_succ_iterator::next()
  {
    ++i_;
  }

  bool taa_succ_iterator::done() const
  {
    return i_ == succ_.end();
  }

  set_state* taa_succ_iterator::current_state() const
  {
    OMEGA_ASSERT(!done());
    // A copy the returned state owns, so it outlives the iterator.
    return new set_state(new taa_tgba::state_set(*(*i_)->dst), true);
  }

  bdd taa_succ_iterator::current_condition() const
  {
    OMEGA_ASSERT(!done());
    return (*i_)->condition;
  }

  bdd taa_succ_iterator::current_acceptance_conditions() const
  {
    OMEGA_ASSERT(!done());
    // The view's conditions are those not recorded: with all = {A, B} and A recorded, the result
    // is B.
    return bdd_apply(all_acceptance_conditions_,
                     (*i_)->acceptance_conditions & all_acceptance_conditions_,
                     bddop_diff);
  }

  std::string taa_tgba_string::label_to_string(const std::string& lbl) const
  {
    return lbl;
  }

  std::string taa_tgba_string::clone_if(const std::string& lbl) const
  {
    return lbl;
  }

  taa_tgba_formula::~taa_tgba_formula()
  {
    // Releases the formula labels kept by clone_if; the alternating states go in the base
    // destructor.
    for (ns_map::value_type& i: name_state_map_)
      i.first->destroy();
  }

  std::string
  taa_tgba_formula::label_to_string(const ltl::formula* const& lbl) const
  {
    return ltl::to_string(lbl, false);
  }

  const ltl::formula*
  taa_tgba_formula::clone_if(const ltl::formula* const& lbl) const
  {
    return lbl->clone();
  }
}
