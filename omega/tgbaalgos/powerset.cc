// The subset construction.
#include "omega/tgbaalgos/powerset.hh"

#include <deque>

#include "omega/misc/bddext.hh"

namespace omega
{
  namespace
  {
    // The stored object equal to `s`, which is released when another one
    // is stored already.
    const state* canonical(power_map& pm, const state* s)
    {
      // When an equal state is stored already, insert keeps the stored object and `s` is released.
      // Each distinct input state is then one object, so the pointer order of input_state_set is
      // consistent across sets.
      std::pair<state_set::iterator, bool> r = pm.states_.insert(s);
      if (!r.second)
        s->destroy();
      return *r.first;
    }
  }

  tgba_explicit_number* tgba_powerset(const tgba* aut, power_map& pm,
                                      bool merge)
  {
    typedef power_map::input_state_set input_state_set;
    tgba_explicit_number* res = new tgba_explicit_number(aut->get_dict());
    std::map<input_state_set, int> number;
    std::deque<const input_state_set*> todo;
    int last = 1;
    {
      input_state_set init{canonical(pm, aut->get_init_state())};
      number.emplace(init, 1);
      todo.push_back(&(pm.sets_[1] = init));
    }
    while (!todo.empty())
      {
        const input_state_set& src = *todo.front();
        todo.pop_front();
        int src_num = number[src];
        // The valuations are enumerated over the union of the variables every member of the set
        // depends on, so each valuation decides every member transition.
        bdd vars = bddtrue;
        for (const state* s: src)
          vars &= aut->support_variables(s);
        bdd rest = bddtrue;
        while (rest != bddfalse)
          {
            // Each pass takes one complete valuation of `vars` and removes it from `rest`. With
            // vars {a, b}, this gives four passes: a∧b, a∧¬b, ¬a∧b and ¬a∧¬b.
            bdd one = bdd_satoneset(rest, vars, bddtrue);
            rest -= one;
            input_state_set dest;
            for (const state* s: src)
              {
                tgba_succ_iterator* si = aut->succ_iter(s);
                // A member transition is taken when its condition holds under the valuation, that
                // is, when the valuation implies it.
                for (si->first(); !si->done(); si->next())
                  if (bdd_implies(one, si->current_condition()))
                    dest.insert(canonical(pm, si->current_state()));
                delete si;
              }
            // A valuation no member can read gets no transition, so the result may be incomplete.
            if (dest.empty())
              continue;
            std::pair<std::map<input_state_set, int>::iterator, bool> r
              = number.emplace(dest, last + 1);
            // A new set takes number last + 1 and joins the queue; a set already numbered keeps
            // its number.
            if (r.second)
              {
                ++last;
                todo.push_back(&(pm.sets_[last] = dest));
              }
            tgba_explicit_number::transition* t
              = res->create_transition(src_num, r.first->second);
            res->add_conditions(t, one);
          }
      }
    if (merge)
      res->merge_transitions();
    return res;
  }

  tgba_explicit_number* tgba_powerset(const tgba* aut)
  {
    power_map pm;
    // pm is destroyed on return, which releases the input states it holds.
    return tgba_powerset(aut, pm, true);
  }
}
