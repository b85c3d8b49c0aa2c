// Degeneralisation on the fly, to a single acceptance condition.
#include "omega/tgba/tgbatba.hh"

#include <algorithm>
#include <utility>

#include "omega/ltlast/constant.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/bddprint.hh"
#include "omega/tgba/intmix.hh"

namespace omega
{
  // View states are interned in uniq_, so equal states are one object. Comparing addresses gives a
  // consistent order, and 0 only for the same object.
  int state_tba_proxy::compare(const state* other) const
  {
    OMEGA_ASSERT(dynamic_cast<const state_tba_proxy*>(other));
    if (other == this)
      return 0;
    return other < this ? -1 : 1;
  }

  size_t state_tba_proxy::hash() const
  {
    // Mixes the wrapped hash with the position, matching the two things state_equal compares.
    return static_cast<size_t>(
      integer_mix(s_->hash())
      ^ integer_mix(static_cast<uint64_t>(static_cast<int64_t>(pos_id_))));
  }

  size_t tgba_tba_proxy::state_hash::operator()(const state_tba_proxy& s) const
  {
    return s.hash();
  }

  bool tgba_tba_proxy::state_equal::operator()(const state_tba_proxy& l,
                                               const state_tba_proxy& r) const
  {
    // The position fixes the cycle entry, so the stored bdd need not be compared.
    return l.acceptance_iterator() == r.acceptance_iterator()
           && l.real_state()->compare(r.real_state()) == 0;
  }

  // The successors of one view state, computed and merged when the
  // iterator is made: accepting ones first, in the reverse order of their
  // first occurrence, then the others in the order of theirs.
  class tgba_tba_proxy_succ_iterator : public tgba_succ_iterator
  {
  public:
    tgba_tba_proxy_succ_iterator(const tgba_tba_proxy* view,
                                 const state_tba_proxy* from,
                                 tgba_succ_iterator* it);

    void first() override { pos_ = 0; }

    void next() override { ++pos_; }

    bool done() const override { return pos_ >= trans_.size(); }

    state* current_state() const override
    {
      // Hands out the interned object owned by the view's uniq_ and does not clone it.
      return const_cast<state_tba_proxy*>(trans_[pos_].dest);
    }

    bdd current_condition() const override { return trans_[pos_].cond; }

    bdd current_acceptance_conditions() const override
    {
      // Every accepting transition carries the view's single condition.
      return trans_[pos_].accepting ? the_acceptance_cond_ : bddfalse;
    }

  private:
    struct transition
    {
      const state_tba_proxy* dest;
      bool accepting;
      bdd cond;
    };

    // Transitions in order of first occurrence, one per destination (view
    // states are unique objects).  Short lists are searched in place; a
    // long one gets an index.
    struct merged_list
    {
      // A transition to a destination already present only ORs in its condition. The flag is kept
      // from the first entry, which is consistent because each list holds a single flag. Below 16
      // entries, a linear scan is used. When a 17th distinct destination arrives, the 16 existing
      // entries are indexed first.
      void add(const state_tba_proxy* dest, bool accepting, const bdd& cond)
      {
        if (index.empty() && list.size() < 16)
          {
            for (transition& t: list)
              if (t.dest == dest)
                {
                  t.cond |= cond;
                  return;
                }
            list.push_back({dest, accepting, cond});
            return;
          }
        if (index.empty())
          for (size_t i = 0; i < list.size(); ++i)
            index.emplace(list[i].dest, i);
        std::pair<std::unordered_map<const state_tba_proxy*, size_t>::iterator,
                  bool>
          r = index.emplace(dest, list.size());
        if (r.second)
          list.push_back({dest, accepting, cond});
        else
          list[r.first->second].cond |= cond;
      }

      std::vector<transition> list;
      std::unordered_map<const state_tba_proxy*, size_t> index;
    };

    bdd the_acceptance_cond_;
    std::vector<transition> trans_;
    size_t pos_ = 0;
  };

  namespace
  {
    // True when c is contained in `set`: every assignment satisfying c also satisfies `set`.
    inline bool in(const bdd& set, const bdd& c)
    {
      return (set & c) == c;
    }
  }

  tgba_tba_proxy_succ_iterator::tgba_tba_proxy_succ_iterator(
    const tgba_tba_proxy* view, const state_tba_proxy* from,
    tgba_succ_iterator* it)
    : the_acceptance_cond_(view->the_acceptance_cond_)
  {
    const std::vector<bdd>& cycle = view->acc_cycle_;
    const tgba_tba_proxy::position p = from->acceptance_iterator();
    const tgba_tba_proxy::position last
      = static_cast<tgba_tba_proxy::position>(cycle.size());
    const state* q = from->real_state();

    // Accepting transitions, in order of first occurrence, and the
    // others; parallel transitions to one view state with one flag are
    // merged.
    merged_list acc_trans;
    merged_list other_trans;

    for (it->first(); !it->done(); it->next())
      {
        bdd cond = it->current_condition();
        bdd acc = it->current_acceptance_conditions();
        state* d = it->current_state();
        bdd common = view->common_acceptance_conditions_of_original_state(d);
        tgba_tba_proxy::position dest;
        bool accepting;
        // An entry of bddtrue marks a completed cycle: either the only entry when `a` has no
        // conditions, or the extra slot of tgba_sba_proxy. Every transition leaving it is
        // accepting, and the count restarts from position 0.
        if (cycle[p] == bddtrue)
          {
            if (p != 0)
              {
                // Condition k is dropped from `acc` when every transition leaving q carries k and
                // no transition leaving d carries k.
                const bdd& k = cycle[p - 1];
                if (in(view->common_acceptance_conditions_of_original_state(q),
                       k)
                    && !in(
                      view->union_acceptance_conditions_of_original_state(d),
                      k))
                  acc &= !k;
              }
            // Every transition leaving d carries `common`, so any path through d will see those
            // conditions. They are counted now.
            acc |= common;
            dest = 0;
            // Example: cycle [a,b,true], p=2, acc holding a and b: dest passes 0 and 1 and stops
            // at 2 (== p).
            while (dest != p && in(acc, cycle[dest]))
              ++dest;
            accepting = true;
          }
        else
          {
            acc |= common;
            dest = p;
            // Advances over each expected condition that `acc` contains.
            while (dest < last && in(acc, cycle[dest]))
              ++dest;
            if (dest < last)
              accepting = false;
            else
              {
                // Example: tgba_tba_proxy with cycle [a,b], p=1, acc holding both. dest reaches 2
                // == last, so the transition is accepting; the count then restarts and passes a,
                // ending at dest 1.
                dest = 0;
                while (dest != p && in(acc, cycle[dest]))
                  ++dest;
                accepting = true;
              }
          }
        // create_state takes over d and destroys it when an equal view state already exists.
        const state_tba_proxy* ds = view->create_state(d, dest);
        (accepting ? acc_trans : other_trans).add(ds, accepting, cond);
      }
    // The constructor takes ownership of `it` and consumes it entirely.
    delete it;
    trans_.reserve(acc_trans.list.size() + other_trans.list.size());
    // Accepting transitions are inserted reversed, as the class comment describes.
    trans_.insert(trans_.end(), acc_trans.list.rbegin(), acc_trans.list.rend());
    trans_.insert(trans_.end(), other_trans.list.begin(),
                  other_trans.list.end());
  }

  tgba_tba_proxy::tgba_tba_proxy(const tgba* a)
    : a_(a)
  {
    bdd_dict* d = a->get_dict();
    int v
      = d->register_acceptance_variable(ltl::constant::true_instance(), this);
    the_acceptance_cond_ = bdd_ithvar(v);
    // Each bdd_satone result is removed from `all`, so the loop ends. Each result becomes one
    // cycle entry, in the order bdd_satone yields them.
    if (a->number_of_acceptance_conditions() != 0)
      {
        bdd all = a->all_acceptance_conditions();
        while (all != bddfalse)
          {
            bdd c = bdd_satone(all);
            all -= c;
            acc_cycle_.push_back(c);
          }
      }
    else
      acc_cycle_.push_back(bddtrue);
  }

  tgba_tba_proxy::~tgba_tba_proxy()
  {
    get_dict()->unregister_all_my_variables(this);
    // The support caches of the base may hold our states, which die here.
    last_support_conditions_input_ = nullptr;
    last_support_variables_input_ = nullptr;
    // The cache keys are clones made by this view, and the interned states hold wrapped states
    // they took over; all of them are destroyed here.
    for (cond_cache::value_type& i: common_cache_)
      i.first->destroy();
    for (cond_cache::value_type& i: union_cache_)
      i.first->destroy();
    for (const state_tba_proxy& s: uniq_)
      s.real_state()->destroy();
  }

  const state_tba_proxy* tgba_tba_proxy::down(const state* s)
  {
    const state_tba_proxy* st = dynamic_cast<const state_tba_proxy*>(s);
    OMEGA_ASSERT(st);
    return st;
  }

  const state_tba_proxy* tgba_tba_proxy::create_state(state* s,
                                                      position p) const
  {
    // The unordered_set is node based, so the returned element pointer stays valid across
    // rehashing for the view's lifetime.
    state_tba_proxy key(s, p, acc_cycle_[p]);
    std::pair<
      std::unordered_set<state_tba_proxy, state_hash, state_equal>::iterator,
      bool>
      r = uniq_.insert(key);
    if (!r.second)
      s->destroy();
    return &*r.first;
  }

  state* tgba_tba_proxy::get_init_state() const
  {
    return const_cast<state_tba_proxy*>(create_state(a_->get_init_state(), 0));
  }

  tgba_succ_iterator*
  tgba_tba_proxy::succ_iter(const state* local_state, const state* global_state,
                            const tgba* global_automaton) const
  {
    const state_tba_proxy* s = down(local_state);
    tgba_succ_iterator* it
      = a_->succ_iter(s->real_state(), global_state, global_automaton);
    return new tgba_tba_proxy_succ_iterator(this, s, it);
  }

  bdd_dict* tgba_tba_proxy::get_dict() const
  {
    return a_->get_dict();
  }

  std::string tgba_tba_proxy::format_state(const state* s) const
  {
    const state_tba_proxy* st = down(s);
    std::string res = a_->format_state(st->real_state());
    std::string acc
      = bdd_format_accset(get_dict(), acc_cycle_[st->acceptance_iterator()]);
    if (!acc.empty())
      res += " " + acc;
    return res;
  }

  state* tgba_tba_proxy::project_state(const state* s, const tgba* t) const
  {
    const state_tba_proxy* st = down(s);
    // Projecting onto this view itself gives a copy; otherwise the projection goes through the
    // wrapped state.
    if (t == this)
      return st->clone();
    return a_->project_state(st->real_state(), t);
  }

  bdd tgba_tba_proxy::all_acceptance_conditions() const
  {
    return the_acceptance_cond_;
  }

  bdd tgba_tba_proxy::neg_acceptance_conditions() const
  {
    return !the_acceptance_cond_;
  }

  bdd tgba_tba_proxy::compute_support_conditions(const state* s) const
  {
    return a_->support_conditions(down(s)->real_state());
  }

  bdd tgba_tba_proxy::compute_support_variables(const state* s) const
  {
    return a_->support_variables(down(s)->real_state());
  }

  bdd tgba_tba_proxy::common_acceptance_conditions_of_original_state(
    const state* s) const
  {
    cond_cache::const_iterator i = common_cache_.find(s);
    if (i != common_cache_.end())
      return i->second;
    // This is the intersection of the acceptance sets of all outgoing transitions, and it stops
    // early once it is empty. A state with no successors gets every condition.
    bdd common = a_->all_acceptance_conditions();
    tgba_succ_iterator* it = a_->succ_iter(s);
    for (it->first(); !it->done() && common != bddfalse; it->next())
      common &= it->current_acceptance_conditions();
    delete it;
    // The key is a clone because the caller may destroy `s`.
    common_cache_.emplace(s->clone(), common);
    return common;
  }

  bdd tgba_tba_proxy::union_acceptance_conditions_of_original_state(
    const state* s) const
  {
    cond_cache::const_iterator i = union_cache_.find(s);
    if (i != union_cache_.end())
      return i->second;
    // A state with no successors gets bddfalse.
    bdd res = bddfalse;
    tgba_succ_iterator* it = a_->succ_iter(s);
    for (it->first(); !it->done(); it->next())
      res |= it->current_acceptance_conditions();
    delete it;
    union_cache_.emplace(s->clone(), res);
    return res;
  }

  tgba_sba_proxy::tgba_sba_proxy(const tgba* a)
    : tgba_tba_proxy(a),
      cycle_start_(0)
  {
    if (a->number_of_acceptance_conditions() == 0)
      return;
    // The extra bddtrue slot comes after every condition. The else branch stops there with a
    // non-accepting transition (acc is rarely bddtrue), and transitions leaving the slot are
    // accepting. This makes the slot the accepting state.
    acc_cycle_.push_back(bddtrue);
    cycle_start_ = static_cast<position>(acc_cycle_.size() - 1);
    bdd all = a->all_acceptance_conditions();
    state* init = a->get_init_state();
    tgba_succ_iterator* it = a->succ_iter(init);
    bool loop = false;
    // Searches for a self-loop on the initial state that carries all conditions. If one is found,
    // the view starts in the accepting slot; otherwise it starts at position 0.
    for (it->first(); !it->done() && !loop; it->next())
      if (it->current_acceptance_conditions() == all)
        {
          state* d = it->current_state();
          loop = d->compare(init) == 0;
          d->destroy();
        }
    delete it;
    init->destroy();
    if (!loop)
      cycle_start_ = 0;
  }

  tgba_sba_proxy::~tgba_sba_proxy() {}

  state* tgba_sba_proxy::get_init_state() const
  {
    return const_cast<state_tba_proxy*>(
      create_state(a_->get_init_state(), cycle_start_));
  }

  bool tgba_sba_proxy::state_is_accepting(const state* s) const
  {
    // Only states in a bddtrue slot are accepting. With no conditions the only entry is bddtrue,
    // so every state is accepting.
    return acc_cycle_[down(s)->acceptance_iterator()] == bddtrue;
  }
}
