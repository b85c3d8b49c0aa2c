// Determinism and completeness tests of the reachable part of an automaton.
#include "omega/tgbaalgos/isdet.hh"

#include <deque>

#include "omega/misc/bddext.hh"

namespace omega
{
  namespace
  {
    // Breadth-first over the reachable states: `visit` gets each state's
    // iterator, positioned on its first transition, and a function to
    // call with each destination; the walk stops when it returns false.
    template <class Visit> void walk(const tgba* a, Visit visit)
    {
      state_set seen;
      std::deque<const state*> todo;
      const state* init = a->get_init_state();
      seen.insert(init);
      todo.push_back(init);
      auto reach = [&](const state* s) {
        if (seen.insert(s).second)
          todo.push_back(s);
        else
          s->destroy();
      };
      while (!todo.empty())
        {
          const state* s = todo.front();
          todo.pop_front();
          tgba_succ_iterator* i = a->succ_iter(s);
          i->first();
          bool go_on = visit(i, reach);
          delete i;
          if (!go_on)
            break;
        }
      for (const state* s: seen)
        s->destroy();
    }

    // Counts the nondeterministic states; with `stop`, up to the first.
    unsigned nondet_states(const tgba* a, bool stop)
    {
      unsigned res = 0;
      walk(a, [&](tgba_succ_iterator* i, auto& reach) {
        bool nondet = false;
        bdd available = bddtrue;
        for (; !i->done(); i->next())
          {
            bdd cond = i->current_condition();
            if (!nondet)
              {
                if (bdd_implies(cond, available))
                  available -= cond;
                else
                  nondet = true;
              }
            reach(i->current_state());
          }
        res += nondet;
        return !(stop && nondet);
      });
      return res;
    }
  }

  unsigned count_nondet_states(const tgba* a)
  {
    return nondet_states(a, false);
  }

  bool is_deterministic(const tgba* a)
  {
    return nondet_states(a, true) == 0;
  }

  bool is_complete(const tgba* a)
  {
    bool complete = true;
    walk(a, [&](tgba_succ_iterator* i, auto& reach) {
      bdd left = bddtrue;
      for (; !i->done(); i->next())
        {
          left -= i->current_condition();
          reach(i->current_state());
        }
      complete = left == bddfalse;
      return complete;
    });
    return complete;
  }
}
