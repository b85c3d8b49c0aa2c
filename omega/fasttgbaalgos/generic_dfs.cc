// Depth-first visits of a fast automaton, through a subclass's hooks.
#include "omega/fasttgbaalgos/generic_dfs.hh"

#include <memory>

#include "omega/misc/invariant.hh"

namespace omega
{
  generic_dfs::generic_dfs(const fasttgba* a)
    : a_(a)
  {
  }

  generic_dfs::~generic_dfs()
  {
    // The key is saved before `erase`, so the state can still be destroyed once its entry is gone;
    // `erase` returns the next iterator, which keeps the loop valid while the map shrinks.
    for (auto i = seen.begin(); i != seen.end();)
      {
        const fasttgba_state* s = i->first;
        i = seen.erase(i);
        s->destroy();
      }
  }

  void generic_dfs::add_state(const fasttgba_state* s)
  {
    pending.push_back(s);
  }

  const fasttgba_state* generic_dfs::next_state()
  {
    if (pending.empty())
      return nullptr;
    const fasttgba_state* s = pending.back();
    pending.pop_back();
    return s;
  }

  void generic_dfs::run()
  {
    start();
    const fasttgba_state* init = a_->get_init_state();
    // The initial state is numbered 1 and kept in `seen` even when refused, so the destructor
    // still releases it; a refused initial state leaves a visit of only start and end.
    if (want_state(init))
      add_state(init);
    seen[init] = 1;
    int count = 1;
    while (const fasttgba_state* t = next_state())
      {
        auto ti = seen.find(t);
        // Every state handed to add_state was entered in `seen` first, so this lookup cannot fail.
        OMEGA_ASSERT(ti != seen.end());
        int tn = ti->second;
        // The iterator is released when the state's links are done, before the next state is
        // taken.
        std::unique_ptr<fasttgba_succ_iterator> it(a_->succ_iter(t));
        process_state(t, tn, it.get());
        for (it->first(); !it->done(); it->next())
          {
            const fasttgba_state* d = it->current_state();
            auto di = seen.find(d);
            bool w = want_state(d);
            if (di == seen.end())
              {
                // A new state keeps the iterator's pointer in `seen` and takes the next number:
                // the initial state's first successor gets 2, its second 3.
                seen[d] = ++count;
                if (w)
                  {
                    add_state(d);
                    process_link(t, tn, d, count, it.get());
                  }
              }
            else
              {
                // A known state's link is reported with the pointer already held in `seen`, and
                // the fresh duplicate is destroyed, wanted or not, so hooks only see kept states.
                if (w)
                  process_link(t, tn, di->first, di->second, it.get());
                d->destroy();
              }
          }
      }
    end();
  }
}
