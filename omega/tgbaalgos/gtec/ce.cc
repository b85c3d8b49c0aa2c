// The accepting run of a Couvreur check, computed from its finished search.
#include "omega/tgbaalgos/gtec/ce.hh"

#include <ostream>

#include "omega/misc/invariant.hh"
#include "omega/tgbaalgos/bfssteps.hh"

namespace omega
{
  namespace
  {
    // Shortest path from a state to any state of `target`, through the
    // states of the search that are not removed.
    class shortest_path : public bfs_steps
    {
    public:
      shortest_path(const state_set* target, const couvreur99_check_status* ecs,
                    couvreur99_check_result* r)
        : bfs_steps(ecs->aut),
          target(target),
          ecs(ecs),
          r(r)
      {
      }

      const state* search(const state* start, tgba_run::steps& l)
      {
        return bfs_steps::search(filter(start), l);
      }

      const state* filter(const state* s) override
      {
        r->inc_ars_prefix_states();
        numbered_state_heap::state_index sip = ecs->h->find(s);
        if (!sip.first)
          {
            s->destroy();
            return nullptr;
          }
        if (*sip.second == -1)
          return nullptr;
        return sip.first;
      }

      bool match(tgba_run::step&, const state* dest) override
      {
        return target->find(dest) != target->end();
      }

    private:
      const state_set* target;
      const couvreur99_check_status* ecs;
      couvreur99_check_result* r;
    };

    // Breadth-first search inside the accepting SCC up to the first
    // transition that brings an acceptance condition not traversed yet,
    // or, when all are traversed, back to the cycle seed.
    class scc_bfs : public bfs_steps
    {
    public:
      scc_bfs(const couvreur99_check_status* ecs, couvreur99_check_result* r,
              bdd& acc_to_traverse)
        : bfs_steps(ecs->aut),
          ecs(ecs),
          r(r),
          acc_to_traverse(acc_to_traverse),
          scc_root(ecs->root.top().index)
      {
      }

      const state* filter(const state* s) override
      {
        numbered_state_heap::state_index sip = ecs->h->find(s);
        if (!sip.first)
          {
            s->destroy();
            return nullptr;
          }
        // Removed states (-1) and states of the SCCs below are outside.
        if (*sip.second < scc_root)
          return nullptr;
        r->inc_ars_cycle_states();
        return sip.first;
      }

      bool match(tgba_run::step& st, const state* s) override
      {
        bdd less_acc = acc_to_traverse - st.acc;
        if (less_acc != acc_to_traverse)
          {
            acc_to_traverse = less_acc;
            return true;
          }
        return acc_to_traverse == bddfalse && s == ecs->cycle_seed;
      }

    private:
      const couvreur99_check_status* ecs;
      couvreur99_check_result* r;
      bdd& acc_to_traverse;
      int scc_root;
    };
  }

  couvreur99_check_result::couvreur99_check_result(
    const couvreur99_check_status* ecs, option_map o)
    : emptiness_check_result(ecs->aut, o),
      ecs_(ecs),
      run_(nullptr)
  {
  }

  unsigned couvreur99_check_result::acss_states() const
  {
    int scc_root = ecs_->root.top().index;
    unsigned count = 0;
    numbered_state_heap_const_iterator* i = ecs_->h->iterator();
    for (i->first(); !i->done(); i->next())
      if (i->current_index() >= scc_root)
        ++count;
    delete i;
    return count;
  }

  tgba_run* couvreur99_check_result::accepting_run()
  {
    run_ = new tgba_run;
    OMEGA_ASSERT(!ecs_->root.empty());

    // A search that matched states by inclusion may have closed a cycle
    // that the automaton's own transitions do not close: then there is no
    // run to give.
    if (!accepting_cycle())
      return drop_run();

    // The prefix: a shortest path from the initial state to any state of
    // the cycle.
    state_set ss;
    for (const tgba_run::step& st: run_->cycle)
      ss.insert(st.s);

    const state* prefix_start = ecs_->aut->get_init_state();
    const state* cycle_entry_point;
    state_set::const_iterator ps = ss.find(prefix_start);
    if (ps != ss.end())
      {
        prefix_start->destroy();
        cycle_entry_point = *ps;
      }
    else
      {
        shortest_path shpath(&ss, ecs_, this);
        cycle_entry_point = shpath.search(prefix_start, run_->prefix);
        if (!cycle_entry_point)
          return drop_run();
      }

    // Let the cycle begin where the prefix enters it.
    tgba_run::steps::iterator cycle_ep_it = run_->cycle.begin();
    while (cycle_ep_it != run_->cycle.end()
           && cycle_entry_point->compare(cycle_ep_it->s) != 0)
      ++cycle_ep_it;
    OMEGA_ASSERT(cycle_ep_it != run_->cycle.end());
    run_->cycle.splice(run_->cycle.end(), run_->cycle, run_->cycle.begin(),
                       cycle_ep_it);

    return run_;
  }

  tgba_run* couvreur99_check_result::drop_run()
  {
    delete run_;
    run_ = nullptr;
    return nullptr;
  }

  bool couvreur99_check_result::accepting_cycle()
  {
    bdd acc_to_traverse = ecs_->aut->all_acceptance_conditions();
    // Each pass ends where the next begins, so the segments form a
    // cycle through every acceptance condition back to the seed.
    const state* substart = ecs_->cycle_seed;
    do
      {
        scc_bfs b(ecs_, this, acc_to_traverse);
        substart = b.search(substart, run_->cycle);
        if (!substart)
          return false;
      }
    while (acc_to_traverse != bddfalse || substart != ecs_->cycle_seed);
    return true;
  }

  std::ostream& couvreur99_check_result::print_stats(std::ostream& os) const
  {
    ecs_->print_stats(os);
    // There are no run lengths to tell before a run was computed.
    if (run_)
      {
        os << run_->prefix.size() << " states in run_->prefix" << std::endl;
        os << run_->cycle.size() << " states in run_->cycle" << std::endl;
      }
    return os;
  }
}
