// The counter-example of the default route: the accepting lasso rebuilt
// from Couvreur's search state, and its file.
#include "src/counter_example.hh"

#include <iostream>
#include <memory>
#include <sstream>

#include "omega/misc/destroy_handle.hh"
#include "omega/misc/invariant.hh"
#include "omega/tgbaalgos/replayrun.hh"
#include "src/options/options.hh"
#include "src/writers.hh"

namespace XYZ
{
  _scc_bfs::_scc_bfs(const omega::couvreur99_check_status* status,
                     omega::couvreur99_check_result* result,
                     bdd& acc_to_traverse)
    : omega::bfs_steps(status->aut),
      status(status),
      result(result),
      acc_to_traverse(acc_to_traverse),
      scc_root(status->root.top().index)
  {
  }

  const omega::state* _scc_bfs::search(const omega::state* start,
                                       omega::tgba_run::steps& steps)
  {
    return omega::bfs_steps::search(start, steps);
  }

  const omega::state* _scc_bfs::filter(const omega::state* s)
  {
    omega::numbered_state_heap::state_index_p sip = status->h->find(s);
    if (!sip.first)
      {
        s->destroy();
        return nullptr;
      }
    // Earlier components, and removed states (-1), are not part of the
    // accepting component.
    if (*sip.second < scc_root)
      return nullptr;
    result->inc_ars_cycle_states();
    return sip.first;
  }

  bool _scc_bfs::match(omega::tgba_run::step& step, const omega::state* dest)
  {
    bdd less = bdd_apply(acc_to_traverse, step.acc, bddop_diff);
    if (less != acc_to_traverse
        || (acc_to_traverse == bddfalse && dest == status->cycle_seed))
      {
        acc_to_traverse = less;
        return true;
      }
    return false;
  }

  shortest_path::shortest_path(const omega::state_set* target,
                               const omega::couvreur99_check_status* status,
                               omega::couvreur99_check_result* result)
    : omega::bfs_steps(status->aut),
      target(target),
      status(status),
      result(result)
  {
  }

  const omega::state*
  shortest_path::search_prefix(const omega::state* start,
                               omega::tgba_run::steps& steps)
  {
    return omega::bfs_steps::search(start, steps);
  }

  const omega::state* shortest_path::filter(const omega::state* s)
  {
    result->inc_ars_prefix_states();
    omega::numbered_state_heap::state_index_p sip = status->h->find(s);
    if (!sip.first)
      {
        s->destroy();
        return nullptr;
      }
    if (*sip.second == -1)
      return nullptr;
    return sip.first;
  }

  bool shortest_path::match(omega::tgba_run::step&, const omega::state* dest)
  {
    return target->find(dest) != target->end();
  }

  namespace
  {
    // The cycle, stretch by stretch, appended to `cycle`: each one ends on
    // the first transition that brings an acceptance condition not seen
    // yet, the last one on the transition back to the seed.  False when
    // the component offers no such stretch.
    bool build_cycle(const omega::couvreur99_check_status* status,
                     omega::couvreur99_check_result* result,
                     omega::tgba_run::steps& cycle)
    {
      bdd acc_to_traverse = status->aut->all_acceptance_conditions();
      const omega::state* start = status->cycle_seed;
      do
        {
          _scc_bfs stretch(status, result, acc_to_traverse);
          start = stretch.search(start, cycle);
          if (!start)
            return false;
        }
      while (acc_to_traverse != bddfalse || start != status->cycle_seed);
      return true;
    }

    // The prefix, appended to `prefix`: none when the initial state is on
    // the cycle, else a shortest path to the first cycle state reached.
    // Returns the cycle state the prefix enters, or null when none is
    // reachable.
    const omega::state*
    build_prefix(const omega::couvreur99_check_status* status,
                 omega::couvreur99_check_result* result,
                 const omega::tgba_run::steps& cycle,
                 omega::tgba_run::steps& prefix)
    {
      omega::state_set cycle_states;
      for (const omega::tgba_run::step& st: cycle)
        cycle_states.insert(st.s);

      omega::destroy_handle<const omega::state> init(
        status->aut->get_init_state());
      omega::state_set::const_iterator in = cycle_states.find(init.get());
      if (in != cycle_states.end())
        return *in;
      shortest_path path(&cycle_states, status, result);
      return path.search_prefix(init.get(), prefix);
    }

    // Rotates `cycle` so that it starts at `entry` (left as it is when no
    // step of it is in that state).
    void start_cycle_at(omega::tgba_run::steps& cycle,
                        const omega::state* entry)
    {
      omega::tgba_run::steps::iterator first = cycle.begin();
      while (first != cycle.end() && first->s->compare(entry) != 0)
        ++first;
      if (first != cycle.end())
        cycle.splice(cycle.end(), cycle, cycle.begin(), first);
    }
  }

  omega::tgba_run* build_counter_example(const omega::couvreur99_check* check,
                                         omega::couvreur99_check_result* result)
  {
    const omega::couvreur99_check_status* status = check->result();
    if (!status->cycle_seed || status->root.empty())
      return nullptr;
    auto run = std::make_unique<omega::tgba_run>();
    if (!build_cycle(status, result, run->cycle))
      return nullptr;
    const omega::state* entry
      = build_prefix(status, result, run->cycle, run->prefix);
    if (!entry)
      return nullptr;
    start_cycle_at(run->cycle, entry);
    return run.release();
  }

  bool print_cycle(omega::tgba* product, omega::emptiness_check* check,
                   omega::emptiness_check_result* result)
  {
    omega::couvreur99_check* cou
      = dynamic_cast<omega::couvreur99_check*>(check);
    omega::couvreur99_check_result* res
      = dynamic_cast<omega::couvreur99_check_result*>(result);
    OMEGA_ASSERT(cou && res);

    std::unique_ptr<omega::tgba_run> run(build_counter_example(cou, res));
    if (!run)
      {
        std::cerr << "The counter example could not be built." << std::endl;
        return false;
      }
    std::ostringstream text;
    text << '\n';
    omega::replay_tgba_run(text, product, run.get(), true);
    if (!write_file(dir_str + counter_example_file_name, text.str()))
      {
        std::cout << "Could not opend!" << std::flush;
        return false;
      }
    return true;
  }
}
