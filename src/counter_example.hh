// The counter-example of the default route: an accepting lasso of the
// product, built from the search state that Couvreur's check leaves when it
// finds an accepting component, and written to "couter_example.txt".
#ifndef TMC_SRC_COUNTER_EXAMPLE_HH
#define TMC_SRC_COUNTER_EXAMPLE_HH

#include <bdd.h>

#include "omega/tgbaalgos/bfssteps.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "omega/tgbaalgos/gtec/ce.hh"
#include "omega/tgbaalgos/gtec/gtec.hh"
#include "omega/tgbaalgos/gtec/status.hh"

namespace XYZ
{
  // One stretch of the accepting cycle: a breadth-first search inside the
  // accepting component (the states numbered at least `scc_root`) up to
  // the first transition that brings an acceptance condition still in
  // `acc_to_traverse`, or, once none is left, up to the transition back to
  // the cycle seed.  `acc_to_traverse` is shared with the caller and
  // shrinks as conditions are met.
  class _scc_bfs : public omega::bfs_steps
  {
  public:
    // `status` and `result` must outlive the search; the component is the
    // one on top of status->root.
    _scc_bfs(const omega::couvreur99_check_status* status,
             omega::couvreur99_check_result* result, bdd& acc_to_traverse);

    // Appends the stretch from `start` to `steps` and returns the state it
    // ends in, or null when the component offers none.  The states of the
    // steps belong to the check's heap.  Cost: one breadth-first search of
    // the component.
    virtual const omega::state* search(const omega::state* start,
                                       omega::tgba_run::steps& steps);

    // The heap's copy of `s` when it is a state of the component, else
    // null; takes over `s` and releases it when the heap does not hold
    // it.  Counts every state kept in the result's cycle statistics.
    const omega::state* filter(const omega::state* s) override;
    // True when `step` brings a condition still to traverse (removing it
    // from the set), or, none being left, when it returns to the seed.
    bool match(omega::tgba_run::step& step, const omega::state* dest) override;

  private:
    const omega::couvreur99_check_status* status;
    omega::couvreur99_check_result* result;
    bdd& acc_to_traverse;
    int scc_root;
  };

  // The prefix: a shortest path from the initial state, through states the
  // search kept, to the first state of `target`.
  class shortest_path : public omega::bfs_steps
  {
  public:
    // `target`, `status` and `result` must outlive the search.
    shortest_path(const omega::state_set* target,
                  const omega::couvreur99_check_status* status,
                  omega::couvreur99_check_result* result);

    // Appends the path from `start` to `steps` and returns the state of
    // `target` it reaches, or null when none is reachable.  Cost: one
    // breadth-first search of the states the check kept.
    virtual const omega::state* search_prefix(const omega::state* start,
                                              omega::tgba_run::steps& steps);

    // The heap's copy of `s` unless the check removed it or never met it
    // (then null; `s` is taken over and released when the heap does not
    // hold it).  Counts every state met in the prefix statistics.
    const omega::state* filter(const omega::state* s) override;
    // True when `dest` is a state of `target`.
    bool match(omega::tgba_run::step& step, const omega::state* dest) override;

  private:
    const omega::state_set* target;
    const omega::couvreur99_check_status* status;
    omega::couvreur99_check_result* result;
  };

  // The accepting run of a finished Couvreur check that found one, owned by
  // the caller: the cycle through every acceptance condition, starting at
  // the first state the prefix reaches, and the prefix from the initial
  // state.  Null when the search state holds no such lasso (which a check
  // that found an accepting component never leaves).
  omega::tgba_run*
  build_counter_example(const omega::couvreur99_check* check,
                        omega::couvreur99_check_result* result);

  // Builds the run of `check` (a couvreur99_check whose check() returned
  // `result`; asserted) and writes its replay on `product` to dir_str +
  // "couter_example.txt".  When the file cannot be written, prints "Could
  // not opend!" on standard output and returns false; when no run can be
  // built, says so on the error stream and returns false.  Everything
  // stays the caller's; the run is released before returning.
  bool print_cycle(omega::tgba* product, omega::emptiness_check* check,
                   omega::emptiness_check_result* result);
}

#endif
