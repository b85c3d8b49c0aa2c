// Couvreur's SCC-based emptiness check.
#include "omega/tgbaalgos/gtec/gtec.hh"

#include <iterator>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "omega/misc/invariant.hh"
#include "omega/misc/memusage.hh"
#include "omega/tgbaalgos/gtec/ce.hh"

namespace omega
{
  emptiness_check* couvreur99(const tgba* a, option_map o,
                              const numbered_state_heap_factory* nshf)
  {
    if (o.get("shy"))
      return new couvreur99_check_shy(a, o, nshf);
    return new couvreur99_check(a, o, nshf);
  }

  namespace
  {
    // `sum |= c`, leaving the BDD package out when either side is false,
    // as the conditions of most transitions and SCCs are.
    void add_conditions(bdd& sum, const bdd& c)
    {
      if (c == bddfalse || c == sum)
        return;
      if (sum == bddfalse)
        sum = c;
      else
        sum |= c;
    }
  }

  const bdd& merge_sccs(scc_stack& root, std::vector<bdd>& arc, int threshold,
                        const bdd& acc)
  {
    scc_stack::connected_component* top = &root.top();
    if (threshold >= top->index)
      {
        // Most cycles close inside the top SCC: nothing is popped.
        add_conditions(top->condition, acc);
        return top->condition;
      }
    bdd sum = acc;
    state_list rem;
    do
      {
        OMEGA_ASSERT(root.size() > 1);
        OMEGA_ASSERT(!arc.empty());
        add_conditions(sum, top->condition);
        add_conditions(sum, arc.back());
        rem.splice(rem.end(), top->rem);
        root.pop();
        arc.pop_back();
        top = &root.top();
      }
    while (threshold < top->index);
    add_conditions(top->condition, sum);
    top->rem.splice(top->rem.end(), rem);
    return top->condition;
  }

  // The plain check

  couvreur99_check::couvreur99_check(const tgba* a, option_map o,
                                     const numbered_state_heap_factory* nshf)
    : emptiness_check(a, o),
      ecs_(new couvreur99_check_status(a, nshf)),
      poprem_(o.get("poprem", 1) != 0),
      removed_components(0),
      listener_(nullptr),
      searched_(false)
  {
    stats["removed components"]
      = static_cast<unsigned_fun>(&couvreur99_check::get_removed_components);
    stats["vmsize"] = static_cast<unsigned_fun>(&couvreur99_check::get_vmsize);
  }

  couvreur99_check::~couvreur99_check()
  {
    delete ecs_;
  }

  unsigned couvreur99_check::get_vmsize() const
  {
    int m = memusage();
    return m >= 1 ? static_cast<unsigned>(m) : 0;
  }

  void remove_scc(couvreur99_check_status* ecs, ec_statistics& st, bool poprem,
                  const state* from, scc_removal_listener* l)
  {
    numbered_state_heap* h = ecs->h;
    if (poprem)
      {
        state_list& rem = ecs->root.rem();
        OMEGA_ASSERT(!rem.empty());
        st.dec_depth(static_cast<unsigned>(rem.size()));
        for (const state* s: rem)
          {
            numbered_state_heap::state_index_p spi = h->index(s);
            OMEGA_ASSERT(spi.first == s);
            OMEGA_ASSERT(*spi.second != -1);
            *spi.second = -1;
            if (l)
              l->removed(s);
          }
        return;
      }

    // Without the lists, walk the SCC again: every state reachable from
    // its root that is not removed yet belongs to it, since every SCC
    // below it in the search has been removed already.
    numbered_state_heap::state_index_p spi = h->index(from);
    OMEGA_ASSERT(spi.first == from);
    OMEGA_ASSERT(*spi.second != -1);
    *spi.second = -1;
    if (l)
      l->removed(from);
    std::vector<tgba_succ_iterator*> to_remove;
    tgba_succ_iterator* i = ecs->aut->succ_iter(from);
    // An exception of the automaton (an evaluation error of the model)
    // leaves the walk: the iterators it holds are released.
    struct release_on_exit
    {
      tgba_succ_iterator*& current;
      std::vector<tgba_succ_iterator*>& waiting;
      ~release_on_exit()
      {
        delete current;
        for (tgba_succ_iterator* w: waiting)
          delete w;
      }
    } guard{i, to_remove};
    for (;;)
      {
        for (i->first(); !i->done(); i->next())
          {
            st.inc_transitions();
            const state* s = i->current_state();
            numbered_state_heap::state_index_p sj = h->index(s);
            if (!sj.first)
              {
                s->destroy();
                continue;
              }
            if (*sj.second != -1)
              {
                *sj.second = -1;
                if (l)
                  l->removed(sj.first);
                to_remove.push_back(ecs->aut->succ_iter(sj.first));
              }
          }
        delete i;
        i = nullptr;
        if (to_remove.empty())
          break;
        i = to_remove.back();
        to_remove.pop_back();
      }
  }

  void couvreur99_check::remove_component(const state* from)
  {
    ++removed_components;
    remove_scc(ecs_, *this, poprem_, from, listener_);
  }

  void couvreur99_check::enter_state(todo_stack& todo, std::vector<bdd>& arc,
                                     const state* s, int n, const bdd& acc)
  {
    const int stored = ecs_->h->size();
    ecs_->h->insert(s, n);
    OMEGA_ASSERT(ecs_->h->size() == stored + 1);
    ecs_->root.push(n);
    arc.push_back(acc);
    std::unique_ptr<tgba_succ_iterator> iter(a_->succ_iter(s));
    // The slots of the successors are read at random in a table much
    // larger than the caches: start loading them now, the first one is
    // looked up next.
    if (ecs_->h->worth_prefetching())
      for (iter->first(); !iter->done(); iter->next())
        {
          const state* succ = iter->current_state();
          ecs_->h->prefetch(succ);
          succ->destroy();
        }
    iter->first();
    todo.push_back(todo_entry{s, n, iter.get()});
    iter.release();
    inc_depth();
  }

  void couvreur99_check::backtrack(todo_stack& todo, std::vector<bdd>& arc)
  {
    const todo_entry top = todo.back();
    todo.pop_back();
    dec_depth();
    if (poprem_)
      {
        ecs_->root.rem().push_front(top.s);
        inc_depth();
      }
    OMEGA_ASSERT(!ecs_->root.empty());
    if (ecs_->root.top().index == top.n)
      {
        OMEGA_ASSERT(!arc.empty());
        arc.pop_back();
        remove_component(top.s);
        OMEGA_ASSERT(!ecs_->root.empty());
        ecs_->root.pop();
      }
    delete top.succ;
  }

  emptiness_check_result* couvreur99_check::accept(todo_stack& todo,
                                                   const state* seed)
  {
    while (!todo.empty())
      {
        delete todo.back().succ;
        todo.pop_back();
        dec_depth();
      }
    ecs_->cycle_seed = seed;
    set_states(ecs_->states());
    return new couvreur99_check_result(ecs_, options());
  }

  emptiness_check_result* couvreur99_check::check()
  {
    if (!first_search())
      return nullptr;
    todo_stack todo;
    // The search leaves through an exception of the automaton (an
    // evaluation error of the model) with iterators still on the stack;
    // every other way out empties the stack first.
    struct release_on_exit
    {
      todo_stack& todo;
      ~release_on_exit()
      {
        for (const todo_entry& entry: todo)
          delete entry.succ;
      }
    } guard{todo};
    // The acceptance conditions of the transition that entered each SCC
    // of the root stack.
    std::vector<bdd> arc;
    const bdd all = a_->all_acceptance_conditions();
    int num = 1;
    enter_state(todo, arc, a_->get_init_state(), num, bddfalse);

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

        numbered_state_heap::state_index_p spi = ecs_->h->find(dest);
        if (!spi.first)
          enter_state(todo, arc, dest, ++num, acc);
        // A state of a removed SCC is ignored; any other closes a cycle.
        else if (*spi.second != -1
                 && merge_sccs(ecs_->root, arc, *spi.second, acc) == all)
          return accept(todo, spi.first);
      }
    set_states(ecs_->states());
    return nullptr;
  }

  std::ostream& couvreur99_check::print_stats(std::ostream& os) const
  {
    ecs_->print_stats(os);
    os << transitions() << " transitions explored" << std::endl;
    os << max_depth() << " items max in DFS search stack" << std::endl;
    return os;
  }

  // The shy check

  couvreur99_check_shy::todo_item::todo_item(const state* s, int n,
                                             couvreur99_check_shy* ec)
    : s(s),
      n(n)
  {
    tgba_succ_iterator* iter = ec->a_->succ_iter(s);
    for (iter->first(); !iter->done(); iter->next(), ec->inc_transitions())
      {
        q.push_back(successor{iter->current_acceptance_conditions(),
                              iter->current_state()});
        ec->inc_depth();
      }
    delete iter;
  }

  couvreur99_check_shy::couvreur99_check_shy(
    const tgba* a, option_map o, const numbered_state_heap_factory* nshf)
    : couvreur99_check(a, o, nshf),
      num(1),
      group_(o.get("group", 1) != 0 || o.get("group2", 0) != 0),
      group2_(o.get("group2", 0) != 0),
      onepass_(o.get("onepass", 0) != 0)
  {
    const state* init = a_->get_init_state();
    ++num;
    ecs_->h->insert(init, num);
    ecs_->root.push(num);
    todo.emplace_back(init, num, this);
    inc_depth();
  }

  couvreur99_check_shy::~couvreur99_check_shy()
  {
    release_queued();
  }

  unsigned couvreur99_check_shy::release_queued()
  {
    unsigned n = 0;
    for (todo_item& item: todo)
      {
        for (const successor& succ: item.q)
          // A lookup that finds an equal state releases the copy itself.
          if (!ecs_->h->index(succ.s).first)
            succ.s->destroy();
        n += static_cast<unsigned>(item.q.size());
        item.q.clear();
      }
    return n;
  }

  void couvreur99_check_shy::clear_todo()
  {
    dec_depth(release_queued() + static_cast<unsigned>(todo.size()));
    todo.clear();
    dec_depth(ecs_->root.clear_rem());
    OMEGA_ASSERT(depth() == 0);
  }

  void couvreur99_check_shy::dump_queue(std::ostream& os)
  {
    os << "--- TODO ---" << std::endl;
    unsigned pos = 0;
    for (const todo_item& item: todo)
      {
        os << '#' << ++pos << " s:" << static_cast<const void*>(item.s)
           << " n:" << item.n << " q:{";
        const char* sep = "";
        for (const successor& succ: item.q)
          {
            os << sep << static_cast<const void*>(succ.s);
            sep = ", ";
          }
        os << '}' << std::endl;
      }
  }

  numbered_state_heap::state_index_p
  couvreur99_check_shy::find_state(const state* s)
  {
    return ecs_->h->find(s);
  }

  emptiness_check_result* couvreur99_check_shy::check()
  {
    if (!first_search())
      return nullptr;
    const bdd all = a_->all_acceptance_conditions();
    scc_stack& root = ecs_->root;
    numbered_state_heap* h = ecs_->h;

    // The first pass over the successors of the top item handles the
    // states already known, and enters a new state only when it is the
    // last one left.
    pos = todo.back().q.begin();
    for (;;)
      {
        OMEGA_ASSERT(root.size() == 1 + arc.size());

        if (todo.back().q.empty())
          {
            // Backtrack.
            const state* curr = todo.back().s;
            int index = todo.back().n;
            todo.pop_back();
            dec_depth();
            if (todo.empty())
              {
                set_states(ecs_->states());
                OMEGA_ASSERT(poprem_ || depth() == 0);
                return nullptr;
              }
            pos = todo.back().q.begin();
            if (poprem_)
              {
                numbered_state_heap::state_index_p spi = h->index(curr);
                OMEGA_ASSERT(spi.first);
                root.rem().push_front(spi.first);
                inc_depth();
              }
            OMEGA_ASSERT(!root.empty());
            if (root.top().index == index)
              {
                OMEGA_ASSERT(!arc.empty());
                arc.pop_back();
                remove_component(curr);
                root.pop();
              }
            continue;
          }

        succ_queue& queue = todo.back().q;
        succ_queue::iterator old;
        if (onepass_)
          pos = queue.end();
        old = pos == queue.end() ? queue.begin() : pos;

        numbered_state_heap::state_index_p sip = find_state(old->s);
        int* i = sip.second;

        if (pos != queue.end())
          {
            ++pos;
            // Postpone a new state while other successors are left.
            if (!i && pos != queue.end())
              continue;
          }

        if (!i)
          {
            // Enter a new state.
            const state* dest = old->s;
            bdd acc = old->acc;
            queue.erase(old);
            dec_depth();
            ++num;
            h->insert(dest, num);
            root.push(num);
            arc.push_back(acc);
            todo.emplace_back(dest, num, this);
            pos = todo.back().q.begin();
            inc_depth();
            continue;
          }

        bdd acc = old->acc;
        queue.erase(old);
        dec_depth();

        // A state of a removed SCC.
        if (*i == -1)
          continue;

        // A cycle is closed.
        if (merge_sccs(root, arc, *i, acc) == all)
          {
            ecs_->cycle_seed = sip.first;
            clear_todo();
            set_states(ecs_->states());
            return new couvreur99_check_result(ecs_, options());
          }

        if (group_)
          {
            // The items above the root of the merged SCC now belong to
            // it: hand their pending successors to the item below.
            OMEGA_ASSERT(todo.back().s);
            while (todo.back().n > root.top().index)
              {
                todo_list::iterator top = std::prev(todo.end());
                todo_list::iterator below = std::prev(top);
                below->q.splice(group2_ ? below->q.begin() : below->q.end(),
                                top->q);
                if (poprem_)
                  {
                    numbered_state_heap::state_index_p spi = h->index(top->s);
                    OMEGA_ASSERT(spi.first);
                    root.rem().push_front(spi.first);
                  }
                else
                  {
                    dec_depth();
                  }
                todo.erase(top);
              }
            pos = todo.back().q.begin();
          }
      }
  }
}
