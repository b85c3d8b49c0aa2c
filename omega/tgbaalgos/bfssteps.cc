// Breadth-first search from a state to the first transition wanted.
#include "omega/tgbaalgos/bfssteps.hh"

#include <deque>

#include "omega/misc/invariant.hh"

namespace omega
{
  bfs_steps::bfs_steps(const tgba* a)
    : a_(a)
  {
  }

  bfs_steps::~bfs_steps() {}

  // Walks back through the father steps from s until a step leaving start, so the path holds every
  // step from start to the matched transition in order. Only the copies placed in l get cloned
  // states; the father entries keep theirs.
  void bfs_steps::finalize(const father_map& father, const tgba_run::step& s,
                           const state* start, tgba_run::steps& l)
  {
    tgba_run::steps p;
    tgba_run::step current = s;
    for (;;)
      {
        tgba_run::step tmp = current;
        tmp.s = tmp.s->clone();
        p.push_front(tmp);
        // start is recognised by address, matching the src pointers that search() records.
        if (current.s == start)
          break;
        father_map::const_iterator it = father.find(current.s);
        OMEGA_ASSERT(it != father.end());
        current = it->second;
      }
    l.splice(l.end(), p);
  }

  const state* bfs_steps::search(const state* start, tgba_run::steps& l)
  {
    // States are queued when they are first reached; the start state has
    // no father entry.
    std::deque<const state*> todo;
    father_map father;
    todo.push_back(start);

    while (!todo.empty())
      {
        const state* src = todo.front();
        todo.pop_front();
        tgba_succ_iterator* i = a_->succ_iter(src);
        for (i->first(); !i->done(); i->next())
          {
            const state* dest = filter(i->current_state());
            if (!dest)
              continue;

            bdd cond = i->current_condition();
            bdd acc = i->current_acceptance_conditions();
            tgba_run::step s = {src, cond, acc};

            // match() is tried before the visited check, so a transition to an already reached
            // state can still end the search.
            if (match(s, dest))
              {
                finalize(father, s, start, l);
                delete i;
                return dest;
              }

            // Only the first step reaching a state is kept, which gives a path to it with the
            // fewest steps.
            if (father.find(dest) == father.end())
              {
                todo.push_back(dest);
                father.emplace(dest, s);
              }
          }
        delete i;
      }
    return nullptr;
  }
}
