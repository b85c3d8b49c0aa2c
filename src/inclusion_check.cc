// Couvreur's check that matches successors by zone inclusion against the
// removed states and the states of the open SCCs.
#include "src/inclusion_check.hh"

#include "omega/misc/invariant.hh"

namespace omega
{
  couvreur99_check_inclusion::couvreur99_check_inclusion(
    const tgba* a, option_map o, const numbered_state_heap_factory* nshf,
    bool dead, bool live)
    : couvreur99_check(a, o, nshf),
      use_dead_(dead),
      use_live_(live)
  {
    listener_ = this;
  }

  void couvreur99_check_inclusion::removed(const state* s)
  {
    if (use_dead_)
      dead_.insert(s, -1);
    if (use_live_)
      live_.erase(s);
  }

  bool couvreur99_check_inclusion::absorbed(const state* dest)
  {
    if (!use_dead_)
      return false;
    const auto* d = dead_.find(dest);
    if (!d)
      return false;
    // Included in a removed state: removed as well.
    if (d->first != dest)
      dest->destroy();
    return true;
  }

  const couvreur99_check_inclusion::live_entry*
  couvreur99_check_inclusion::open_included(const state* dest)
  {
    return use_live_ ? live_.find(dest) : nullptr;
  }

  emptiness_check_result* couvreur99_check_inclusion::check()
  {
    if (!first_search())
      return nullptr;
    todo_stack todo;
    std::vector<bdd> arc;
    const bdd all = a_->all_acceptance_conditions();
    int num = 1;
    const state* init = a_->get_init_state();
    enter_state(todo, arc, init, num, bddfalse);
    if (use_live_)
      live_.insert(init, num);

    while (!todo.empty())
      {
        OMEGA_ASSERT(ecs_->root.size() == arc.size());

        tgba_succ_iterator* succ = todo.back().succ;
        if (succ->done())
          {
            backtrack(todo, arc);
            continue;
          }

        inc_transitions();
        const state* dest = succ->current_state();
        bdd acc = succ->current_acceptance_conditions();
        succ->next();

        if (absorbed(dest))
          continue;

        numbered_state_heap::state_index_p spi = ecs_->h->find(dest);
        if (spi.first)
          {
            // With a dead map every removed state is found there first.
            OMEGA_ASSERT(!use_dead_ || *spi.second != -1);
            if (*spi.second != -1
                && merge_sccs(ecs_->root, arc, *spi.second, acc) == all)
              return accept(todo, spi.first);
            continue;
          }

        if (const live_entry* l = open_included(dest))
          {
            // Including a state of an open SCC: the cycle closes through
            // that state.  The successor is still explored.
            OMEGA_ASSERT(l->second != -1);
            if (merge_sccs(ecs_->root, arc, l->second, acc) == all)
              {
                dest->destroy();
                return accept(todo, l->first);
              }
            enter_state(todo, arc, dest, ++num, acc);
            continue;
          }

        enter_state(todo, arc, dest, ++num, acc);
        if (use_live_)
          live_.insert(dest, num);
      }
    set_states(ecs_->states());
    return nullptr;
  }
}
