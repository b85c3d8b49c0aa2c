// Enumeration of the elementary cycles of a strongly connected component.
#include "omega/tgbaalgos/cycles.hh"

#include <iostream>

#include "omega/misc/invariant.hh"

namespace omega
{
  // Only a reference to `map` is kept, so the map must stay alive and unchanged while this object
  // runs.
  enumerate_cycles::enumerate_cycles(const scc_map& map)
    : aut_(map.get_aut()),
      sm_(map)
  {
  }

  enumerate_cycles::~enumerate_cycles()
  {
    clear();
  }

  void enumerate_cycles::clear()
  {
    // Each stack entry owns its successor iterator, which is null until the entry is first
    // visited.
    for (dfs_entry& e: dfs_)
      delete e.succ;
    dfs_.clear();
    // The keys of `tags_` are the state copies handed to tag_state(), so they are released here.
    for (auto& p: tags_)
      p.first->destroy();
    tags_.clear();
  }

  enumerate_cycles::tagged_state enumerate_cycles::tag_state(const state* s)
  {
    // When an equal state is already a key, the new copy `s` is destroyed and the existing entry
    // is answered, so callers must use the entry's key afterwards, never `s`.
    auto p = tags_.emplace(s, state_info());
    if (!p.second)
      s->destroy();
    return p.first;
  }

  void enumerate_cycles::push_state(tagged_state ts)
  {
    ts->second.blocked = true;
    dfs_.push_back(dfs_entry{ts, nullptr, false});
  }

  void enumerate_cycles::nocycle(tagged_state x, tagged_state y)
  {
    // Unmarking `y` later will unblock `x` and give the edge x -> y back to it.
    y->second.unblock_list.insert(x->first);
    x->second.deleted_successors.insert(y->first);
  }

  void enumerate_cycles::unmark(tagged_state y)
  {
    // The deque is used as a stack, so unblocking a long chain of predecessors needs no recursion.
    std::deque<tagged_state> q;
    q.push_back(y);
    while (!q.empty())
      {
        y = q.back();
        q.pop_back();
        y->second.blocked = false;
        for (const state* s: y->second.unblock_list)
          {
            tagged_state x = tags_.find(s);
            OMEGA_ASSERT(x != tags_.end());
            // Unmarking `y` gives it back to `x` as a successor that can be followed again.
            x->second.deleted_successors.erase(y->first);
            if (x->second.blocked)
              q.push_back(x);
          }
        y->second.unblock_list.clear();
      }
  }

  void enumerate_cycles::run(unsigned scc)
  {
    push_state(tag_state(sm_.one_state_of(scc)->clone()));
    while (!dfs_.empty())
      {
        dfs_entry& cur = dfs_.back();
        // On the first visit the iterator is created and placed on the first successor; on later
        // visits it moves past the successor handled last time.
        if (!cur.succ)
          {
            cur.succ = aut_->succ_iter(cur.ts->first);
            cur.succ->first();
          }
        else
          {
            cur.succ->next();
          }

        if (!cur.succ->done())
          {
            const state* s = cur.succ->current_state();
            // Successors outside the component, or set aside from this state, were never tagged,
            // so this loop must release them itself.
            if (sm_.scc_of_state(s) != scc
                || cur.ts->second.deleted_successors.count(s))
              {
                s->destroy();
                continue;
              }
            tagged_state w = tag_state(s);
            if (!w->second.blocked)
              {
                push_state(w);
              }
            else if (w->second.reached)
              {
                // The state has left the stack and is still blocked, so no circuit came back
                // through it; the edge is set aside until `w` is unmarked.
                nocycle(cur.ts, w);
              }
            else
              {
                // w is on the stack: the stack from w up closes on it.
                cur.found_circuit = true;
                // A false answer stops the search; the entries left on the stack are released by
                // clear().
                if (!cycle_found(w->first))
                  break;
              }
            continue;
          }

        // These are read before pop_back(), which invalidates `cur`.
        bool f = cur.found_circuit;
        tagged_state v = cur.ts;
        delete cur.succ;
        dfs_.pop_back();
        // A state on a circuit is unblocked so that later paths can pass through it again;
        // otherwise it stays blocked and its parent is recorded in its unblock list.
        if (f)
          unmark(v);
        v->second.reached = true;
        if (!dfs_.empty())
          {
            if (f)
              dfs_.back().found_circuit = true;
            else
              nocycle(dfs_.back().ts, v);
          }
      }
    // Everything is released, so a later run() on another component starts from an empty table.
    clear();
  }

  bool enumerate_cycles::cycle_found(const state* start)
  {
    auto i = dfs_.begin();
    // Keys are canonical, so comparing pointers is enough to find the entry of `start`.
    while (i != dfs_.end() && i->ts->first != start)
      ++i;
    for (; i != dfs_.end(); ++i)
      std::cout << aut_->format_state(i->ts->first) << ' ';
    std::cout << '\n';
    return true;
  }
}
