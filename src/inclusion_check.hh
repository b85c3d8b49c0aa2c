// Couvreur's check for automata whose states carry zones: besides equal
// states, a successor is matched against removed states whose zone
// includes its own (it is then removed as well) and against states of the
// open SCCs whose zone its own includes (it then closes a cycle through
// that state's SCC).  compare() of such states answers 1 when the state's
// zone is included in the other's and 2 when it includes it.
#ifndef SRC_INCLUSION_CHECK_HH
#define SRC_INCLUSION_CHECK_HH

#include <unordered_map>
#include <utility>
#include <vector>

#include "omega/tgbaalgos/gtec/gtec.hh"

namespace omega
{
  // The new state is equal to or included in the stored one.
  struct state_ptr_newSubset_equal
  {
    bool operator()(const state* fresh, const state* stored) const
    {
      int c = fresh->compare(stored);
      return c == 0 || c == 1;
    }
  };

  // The new state is equal to or includes the stored one.
  struct state_ptr_newSuperset_equal
  {
    bool operator()(const state* fresh, const state* stored) const
    {
      int c = fresh->compare(stored);
      return c == 0 || c == 2;
    }
  };

  // States with a number, grouped by their own hash; a lookup scans the
  // group of the state's hash in storage order for the first entry that
  // `Match` relates to it.  The states belong to the check's heap.
  template <class Match> class inclusion_map
  {
  public:
    typedef std::pair<const state*, int> entry;

    // The first entry of the group of `s` that matches it, or null.
    // O(size of the group).
    entry* find(const state* s)
    {
      auto g = groups_.find(s->hash());
      if (g == groups_.end())
        return nullptr;
      for (entry& e: g->second)
        if (Match()(s, e.first))
          return &e;
      return nullptr;
    }

    // Records `s` with `n`, or sets `n` on the entry that already matches
    // it.  The map keeps the pointer only; O(size of the group).
    void insert(const state* s, int n)
    {
      if (entry* e = find(s))
        e->second = n;
      else
        groups_[s->hash()].emplace_back(s, n);
    }

    // Drops every entry that matches `s`.  O(size of the group).
    void erase(const state* s)
    {
      auto g = groups_.find(s->hash());
      if (g == groups_.end())
        return;
      std::vector<entry>& v = g->second;
      size_t kept = 0;
      for (size_t i = 0; i < v.size(); ++i)
        if (!Match()(s, v[i].first))
          v[kept++] = v[i];
      v.resize(kept);
      if (v.empty())
        groups_.erase(g);
    }

  private:
    std::unordered_map<size_t, std::vector<entry>> groups_;
  };

  // What the three checks share: Couvreur's check with a dead map, a live
  // map or both.  Everything but the matching of successors is as there.
  class couvreur99_check_inclusion : public couvreur99_check,
                                     protected scc_removal_listener
  {
  public:
    // Runs the search once; the result (owned by the caller) when an
    // accepting cycle closes, else null, with the number of states
    // recorded.  Cost: one depth-first search of the product, each
    // successor also matched in the maps of its hash.
    emptiness_check_result* check() override;

  protected:
    // `a` must outlive the check; `dead` and `live` choose the maps.
    couvreur99_check_inclusion(const tgba* a, option_map o,
                               const numbered_state_heap_factory* nshf,
                               bool dead, bool live);

    // Called when `s` leaves the open SCCs: it joins the dead map and
    // leaves the live one.
    void removed(const state* s) override;

  private:
    typedef inclusion_map<state_ptr_newSuperset_equal>::entry live_entry;

    // With the dead map: true when `dest` is included in a removed state,
    // and so removed as well; it is released unless it is that very
    // state.  O(size of its hash group).
    bool absorbed(const state* dest);
    // With the live map: the entry of a state of an open SCC that `dest`
    // includes, or null.  O(size of its hash group).
    const live_entry* open_included(const state* dest);

    bool use_dead_;
    bool use_live_;
    inclusion_map<state_ptr_newSubset_equal> dead_;
    inclusion_map<state_ptr_newSuperset_equal> live_;
  };

  // Removed states absorb the successors included in them.
  class couvreur99_check_newSubset : public couvreur99_check_inclusion
  {
  public:
    typedef omega::state_ptr_newSubset_equal state_ptr_newSubset_equal;

    couvreur99_check_newSubset(
      const tgba* a, option_map o = option_map(),
      const numbered_state_heap_factory* nshf
      = numbered_state_heap_hash_map_factory::instance())
      : couvreur99_check_inclusion(a, o, nshf, true, false)
    {
    }
  };

  // A successor that includes a state of an open SCC closes a cycle.
  class couvreur99_check_newSuperset : public couvreur99_check_inclusion
  {
  public:
    typedef omega::state_ptr_newSuperset_equal state_ptr_newSuperset_equal;

    couvreur99_check_newSuperset(
      const tgba* a, option_map o = option_map(),
      const numbered_state_heap_factory* nshf
      = numbered_state_heap_hash_map_factory::instance())
      : couvreur99_check_inclusion(a, o, nshf, false, true)
    {
    }
  };

  // Both matchings.
  class couvreur99_check_newBoth : public couvreur99_check_inclusion
  {
  public:
    typedef omega::state_ptr_newSubset_equal state_ptr_newSubset_equal;
    typedef omega::state_ptr_newSuperset_equal state_ptr_newSuperset_equal;

    couvreur99_check_newBoth(const tgba* a, option_map o = option_map(),
                             const numbered_state_heap_factory* nshf
                             = numbered_state_heap_hash_map_factory::instance())
      : couvreur99_check_inclusion(a, o, nshf, true, true)
    {
    }
  };
}

#endif
