// Shorter accepting runs, and accepting runs as automata.
#include "omega/tgbaalgos/reducerun.hh"

#include <unordered_map>

#include "omega/misc/invariant.hh"
#include "omega/tgba/bdddict.hh"
#include "omega/tgba/tgbaexplicit.hh"
#include "omega/tgbaalgos/bfssteps.hh"

namespace omega
{
  namespace
  {
    // Shortest path to a state of `target`; keeps every state it meets.
    class shortest_path : public bfs_steps
    {
    public:
      shortest_path(const tgba* a, const state_set* target)
        : bfs_steps(a),
          target_(target)
      {
      }

      ~shortest_path() override
      {
        // Every state the search met passes through filter, so this releases each one exactly
        // once.
        for (const state* s: seen_)
          s->destroy();
      }

      // Searches from `start` (handed over).
      const state* search(const state* start, tgba_run::steps& l)
      {
        // The start state also goes through filter, so it is owned by seen_ and compared as the
        // canonical object.
        return bfs_steps::search(filter(start), l);
      }

      const state* filter(const state* s) override
      {
        // A repeated state is replaced by the stored object, so paths and targets always hold the
        // same object for a given state.
        auto i = seen_.find(s);
        if (i != seen_.end())
          {
            s->destroy();
            return *i;
          }
        seen_.insert(s);
        return s;
      }

      bool match(tgba_run::step&, const state* dest) override
      {
        return target_->find(dest) != target_->end();
      }

    private:
      state_set seen_;
      const state_set* target_;
    };
  }

  tgba_run* reduce_run(const tgba* a, const tgba_run* org)
  {
    tgba_run* res = new tgba_run;
    state_set target;
    shortest_path shpath(a, &target);
    bdd all = a->all_acceptance_conditions();

    // The last piece of the cycle that carries every condition.
    bdd seen = bddfalse;
    // The walk goes back from the end of the cycle until the steps passed carry every condition.
    // The run's cycle must carry them all, or the assertion fails.
    auto seg = org->cycle.end();
    do
      {
        OMEGA_ASSERT(seg != org->cycle.begin());
        --seg;
        seen |= seg->acc;
      }
    while (seen != all);
    const state* segment_start = seg->s;

    seen = bddfalse;
    // The walk then goes forward from the same step until every condition is seen again, which may
    // stop before the end of the cycle. States are cloned because res owns its steps.
    do
      {
        OMEGA_ASSERT(seg != org->cycle.end());
        seen |= seg->acc;
        res->cycle.push_back(
          tgba_run::step{seg->s->clone(), seg->label, seg->acc});
        ++seg;
      }
    while (seen != all);
    // This is the state after the copied piece; past the end, it wraps around to the cycle's first
    // step.
    const state* following
      = seg != org->cycle.end() ? seg->s : org->cycle.front().s;

    // A shortest path is needed only when the step after the piece is not already the piece's
    // first state object.
    if (following != segment_start)
      {
        // Close the cycle by a shortest path back to its start.
        target.insert(segment_start);
        // The search appends the steps from `following` to segment_start onto the cycle, closing
        // it.
        const state* s = shpath.search(following->clone(), res->cycle);
        OMEGA_ASSERT(s && s->compare(segment_start) == 0);
        target.clear();
      }

    // A shortest prefix to the nearest state of the cycle.
    for (const tgba_run::step& st: res->cycle)
      target.insert(st.s);
    const state* entry = a->get_init_state();
    auto in_cycle = target.find(entry);
    // If the initial state is already on the cycle, the prefix stays empty and the cycle's own
    // object is used as the entry.
    if (in_cycle != target.end())
      {
        entry->destroy();
        entry = *in_cycle;
      }
    else
      {
        // The search appends a shortest path into res->prefix and returns the cycle state it
        // reached.
        entry = shpath.search(entry, res->prefix);
        OMEGA_ASSERT(entry);
      }

    auto cycle_ep_it = res->cycle.begin();
    while (cycle_ep_it != res->cycle.end()
           && cycle_ep_it->s->compare(entry) != 0)
      ++cycle_ep_it;
    OMEGA_ASSERT(cycle_ep_it != res->cycle.end());
    // The cycle is rotated to begin at the entry: the steps before it move to the end. For
    // example, [x, y, z] with entry z becomes [z, x, y].
    res->cycle.splice(res->cycle.end(), res->cycle, res->cycle.begin(),
                      cycle_ep_it);
    return res;
  }

  tgba* tgba_run_to_tgba(const tgba* a, const tgba_run* run)
  {
    tgba_explicit_string* res = new tgba_explicit_string(a->get_dict());
    res->copy_acceptance_conditions_of(a);
    bdd_dict* d = a->get_dict();

    std::unordered_map<const state*, state_explicit_string*, state_ptr_hash,
                       state_ptr_equal>
      states;
    int number = 1;
    // The number keeps states with the same printed name distinct, and states are added in order
    // of first appearance.
    auto add = [&](const state* s) {
      auto i = states.find(s);
      if (i != states.end())
        return i->second;
      state_explicit_string* r = res->add_state(
        a->format_state(s) + " (" + std::to_string(number++) + ")");
      states.emplace(s, r);
      return r;
    };

    const state* s = a->get_init_state();
    // A run with an empty prefix starts directly on its cycle.
    const tgba_run::steps* l = run->prefix.empty() ? &run->cycle : &run->prefix;
    auto i = l->begin();
    // The run must begin at the automaton's initial state.
    OMEGA_ASSERT(s->compare(i->s) == 0);
    state_explicit_string* src = add(i->s);
    bdd seen_acc = bddfalse;

    for (;;)
      {
        bdd label = i->label;
        bdd acc = i->acc;
        bool in_cycle = l == &run->cycle;
        ++i;
        bool done = false;
        // At the end of the prefix, the walk continues on the cycle. At the end of the cycle, this
        // step leads back to the cycle's first state and is the last one.
        if (i == l->end())
          {
            // The prefix goes on with the cycle, which goes back to its
            // first step.
            done = in_cycle;
            l = &run->cycle;
            i = l->begin();
          }
        const state* expected = i->s;

        tgba_succ_iterator* j = a->succ_iter(s);
        s->destroy();
        s = nullptr;
        // The walk follows the transition with exactly this step's label and acceptance conditions
        // to the expected state. That successor becomes `s`; other destinations are released.
        for (j->first(); !j->done(); j->next())
          if (j->current_condition() == label
              && j->current_acceptance_conditions() == acc)
            {
              const state* dest = j->current_state();
              if (dest->compare(expected) == 0)
                {
                  s = dest;
                  break;
                }
              dest->destroy();
            }
        OMEGA_ASSERT(!j->done());
        delete j;

        state_explicit_string* dst = add(expected);
        auto* t = res->create_transition(src, dst);
        // The label's propositions and the acceptance variables are registered for res before the
        // transition uses them.
        d->register_propositions(label, res);
        t->condition = bddtrue & label;
        d->register_acceptance_variables(bdd_support(acc), res);
        t->acceptance_conditions = bddfalse | acc;
        // Only the cycle's conditions count, and the assertion below requires them to cover every
        // acceptance condition of `a`.
        if (in_cycle)
          seen_acc |= acc;
        src = dst;
        if (done)
          break;
      }
    s->destroy();
    OMEGA_ASSERT(seen_acc == a->all_acceptance_conditions());
    // Transitions with the same source and destination are merged.
    res->merge_transitions();
    return res;
  }
}
