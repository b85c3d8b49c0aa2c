// Structural classes of automata.
#include "omega/tgbaalgos/safety.hh"

#include <deque>
#include <memory>

#include "omega/misc/invariant.hh"

namespace omega
{
  bool is_guarantee_automaton(const tgba* aut, const scc_map* sm)
  {
    // Holds the map built here when none is given, and frees it on return.
    std::unique_ptr<scc_map> own;
    if (!sm)
      {
        own.reset(new scc_map(aut));
        own->build_map();
        sm = own.get();
      }
    unsigned count = static_cast<unsigned>(sm->scc_count());
    for (unsigned n = 0; n < count; ++n)
      {
        // Trivial components, and those lacking some acceptance condition, cannot hold an
        // accepting cycle and need no check.
        if (!sm->accepting(n))
          continue;
        if (sm->states_of(n).size() != 1)
          return false;
        const state* s = sm->one_state_of(n);
        tgba_succ_iterator* it = aut->succ_iter(s);
        it->first();
        // An accepting component has a cycle, hence a transition.
        OMEGA_ASSERT(!it->done());
        state* d = it->current_state();
        bdd c = it->current_condition();
        it->next();
        // ok needs the first successor to be s itself, under true, with no further transition; a
        // single-state component with two loops fails.
        bool ok = d->compare(s) == 0 && it->done() && c == bddtrue;
        d->destroy();
        delete it;
        if (!ok)
          return false;
      }
    return true;
  }

  bool is_safety_mwdba(const tgba* aut)
  {
    state_set seen;
    std::deque<const state*> todo;
    bdd all = aut->all_acceptance_conditions();
    const state* init = aut->get_init_state();
    seen.insert(init);
    todo.push_back(init);
    bool res = true;
    while (res && !todo.empty())
      {
        const state* s = todo.front();
        todo.pop_front();
        tgba_succ_iterator* it = aut->succ_iter(s);
        for (it->first(); !it->done(); it->next())
          {
            if (it->current_acceptance_conditions() != all)
              {
                res = false;
                break;
              }
            const state* d = it->current_state();
            if (seen.insert(d).second)
              todo.push_back(d);
            else
              d->destroy();
          }
        delete it;
      }
    for (const state* s: seen)
      s->destroy();
    return res;
  }
}
