// Visits of the reachable part of an automaton, through a subclass's hooks.
#include "omega/tgbaalgos/reachiter.hh"

#include <cassert>
#include <memory>

namespace omega
{
  namespace
  {
    template <class Map> void release_seen(Map& seen)
    {
      for (auto i = seen.begin(); i != seen.end();)
        {
          // The key is read before erase, and the state is destroyed only after its entry is gone.
          // Hashing and comparing in the map use the state, so it must not be released while still
          // in the map.
          const state* s = i->first;
          i = seen.erase(i);
          s->destroy();
        }
    }
  }

  tgba_reachable_iterator::tgba_reachable_iterator(const tgba* a)
    : automata_(a)
  {
  }

  tgba_reachable_iterator::~tgba_reachable_iterator()
  {
    release_seen(seen);
  }

  void tgba_reachable_iterator::run()
  {
    start();
    const state* i = automata_->get_init_state();
    // The initial state is numbered 1 whether or not it is wanted. If it is refused, nothing is
    // queued and the loop does not run.
    if (want_state(i))
      add_state(i);
    seen[i] = 1;
    while (const state* t = next_state())
      {
        seen_map::const_iterator ti = seen.find(t);
        assert(ti != seen.end());
        int tn = ti->second;
        // The iterator is released when this state's pass ends, even if a hook throws.
        std::unique_ptr<tgba_succ_iterator> si(automata_->succ_iter(t));
        process_state(t, tn, si.get());
        for (si->first(); !si->done(); si->next())
          {
            const state* current = si->current_state();
            std::pair<seen_map::iterator, bool> res
              = seen.emplace(current, static_cast<int>(seen.size()) + 1);
            bool ws = want_state(current);
            if (res.second)
              {
                if (ws)
                  {
                    add_state(current);
                    process_link(t, tn, current, res.first->second, si.get());
                  }
              }
            else
              {
                // The object just produced duplicates the stored one, so it is released. Hooks
                // receive the stored object.
                current->destroy();
                if (ws)
                  process_link(t, tn, res.first->first, res.first->second,
                               si.get());
              }
          }
      }
    end();
  }

  bool tgba_reachable_iterator::want_state(const state*) const
  {
    return true;
  }

  void tgba_reachable_iterator::start() {}

  void tgba_reachable_iterator::end() {}

  void tgba_reachable_iterator::process_state(const state*, int,
                                              tgba_succ_iterator*)
  {
  }

  void tgba_reachable_iterator::process_link(const state*, int, const state*,
                                             int, const tgba_succ_iterator*)
  {
  }

  tgba_reachable_iterator_breadth_first::tgba_reachable_iterator_breadth_first(
    const tgba* a)
    : tgba_reachable_iterator(a)
  {
  }

  void tgba_reachable_iterator_breadth_first::add_state(const state* s)
  {
    todo.push_back(s);
  }

  const state* tgba_reachable_iterator_breadth_first::next_state()
  {
    if (todo.empty())
      return nullptr;
    // Taking states from the front, in the order add_state appended them, gives first-in first-out
    // order.
    const state* s = todo.front();
    todo.pop_front();
    return s;
  }

  tgba_reachable_iterator_depth_first::tgba_reachable_iterator_depth_first(
    const tgba* a)
    : automata_(a)
  {
  }

  tgba_reachable_iterator_depth_first::~tgba_reachable_iterator_depth_first()
  {
    for (stack_item& i: stack)
      delete i.it;
    stack.clear();
    release_seen(seen);
  }

  void tgba_reachable_iterator_depth_first::push(const state* s, int sn)
  {
    // The unique_ptr frees the iterator if process_state throws. Once the stack item is stored,
    // release hands ownership to the stack.
    std::unique_ptr<tgba_succ_iterator> si(automata_->succ_iter(s));
    process_state(s, sn, si.get());
    stack.push_back(stack_item{s, sn, si.get()});
    // first() is called after process_state, so that hook sees the iterator before it is
    // positioned.
    si.release()->first();
  }

  void tgba_reachable_iterator_depth_first::pop()
  {
    delete stack.back().it;
    stack.pop_back();
    // The parent's iterator is still on the transition that led to the popped state; it moves on
    // only now.
    if (!stack.empty())
      stack.back().it->next();
  }

  void tgba_reachable_iterator_depth_first::run()
  {
    int n = 1;
    start();
    const state* i = automata_->get_init_state();
    if (want_state(i))
      push(i, n);
    // The initial state takes number 1 even when it is refused; n then moves to 2.
    seen[i] = n++;
    while (!stack.empty())
      {
        tgba_succ_iterator* si = stack.back().it;
        if (si->done())
          {
            pop();
            continue;
          }
        const state* dst = si->current_state();
        assert(dst);
        // The 0 is a placeholder. It stays 0 for a refused state and is replaced for a wanted one.
        std::pair<seen_map::iterator, bool> res = seen.emplace(dst, 0);
        if (!res.second)
          {
            // Known state: keep the stored object.
            dst->destroy();
            // A stored 0 marks a refused state: its links are skipped on every later meeting.
            if (res.first->second == 0)
              {
                si->next();
                continue;
              }
            dst = res.first->first;
          }
        else if (!want_state(dst))
          {
            si->next();
            continue;
          }
        else
          {
            // Only wanted states take numbers, so the numbers run without gaps.
            res.first->second = n++;
          }
        int dn = res.first->second;
        process_link(stack.back().src, stack.back().src_n, dst, dn, si);
        // A new state is pushed and the current iterator stays where it is; pop advances it after
        // the subtree is done.
        if (res.second)
          push(dst, dn);
        else
          si->next();
      }
    end();
  }

  bool tgba_reachable_iterator_depth_first::want_state(const state*) const
  {
    return true;
  }

  void tgba_reachable_iterator_depth_first::start() {}

  void tgba_reachable_iterator_depth_first::end() {}

  void tgba_reachable_iterator_depth_first::process_state(const state*, int,
                                                          tgba_succ_iterator*)
  {
  }

  void tgba_reachable_iterator_depth_first::process_link(
    const state*, int, const state*, int, const tgba_succ_iterator*)
  {
  }

  tgba_reachable_iterator_depth_first_stack::
    tgba_reachable_iterator_depth_first_stack(const tgba* a)
    : tgba_reachable_iterator_depth_first(a)
  {
  }

  void tgba_reachable_iterator_depth_first_stack::push(const state* s, int sn)
  {
    // The number is recorded before the base push, which is the point where process_state runs.
    stack_set.insert(sn);
    tgba_reachable_iterator_depth_first::push(s, sn);
  }

  void tgba_reachable_iterator_depth_first_stack::pop()
  {
    // The number is read from the top item before the base pop removes it.
    stack_set.erase(stack.back().src_n);
    tgba_reachable_iterator_depth_first::pop();
  }

  bool tgba_reachable_iterator_depth_first_stack::on_stack(int sn) const
  {
    return stack_set.find(sn) != stack_set.end();
  }
}
