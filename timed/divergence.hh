// One search of a product that tells whether it has an accepting run,
// and otherwise whether an accepting run could exist once some acceptance
// conditions are waived, provided time may diverge on it: a test that
// refutes runs where time diverges without adding a clock.
#ifndef TIMED_DIVERGENCE_HH
#define TIMED_DIVERGENCE_HH

#include <bdd.h>
#include <cstdint>
#include <iosfwd>
#include <unordered_map>
#include <vector>

#include "omega/tgba/state.hh"
#include "omega/tgbaalgos/emptiness.hh"
#include "timed/tgba_product.hh"

namespace XYZ
{
  // Couvreur's search for strongly connected components, where a component
  // counts when it carries
  // - every acceptance condition: the product has an accepting run;
  // - or every one but the `waived` ones, and, for every clock, a
  //   transition that assigns it or that leaves from and reaches zones
  //   without an upper bound on it: a run where time diverges may be
  //   accepted once the waived conditions are.
  // Every run where time diverges ends in a component of the second kind:
  // it assigns each clock infinitely often or lets it grow for ever, and a
  // clock that grows for ever ends up above every finite bound of the
  // finitely many zones the search meets.  So "none" proves that no run
  // accepted without the waived conditions lets time diverge.
  //
  // The generator of the product must have its clock marks on (see
  // tgba_Gen::mark_clocks) for the whole search; with more than 64 clocks
  // every component with the conditions counts as one of the second kind.
  // Every reachable state is stored; errors of the generator end the run
  // as in the other searches.
  class divergence_check : public omega::emptiness_check
  {
  public:
    enum outcome
    {
      accepting,
      may_diverge,
      none
    };

    // `waived`: acceptance conditions of the product (see
    // tgba_prod_Tgba::property_conditions).
    divergence_check(const tgba_prod_Tgba& product, const bdd& waived);
    ~divergence_check() override;
    divergence_check(const divergence_check&) = delete;
    divergence_check& operator=(const divergence_check&) = delete;

    // Searches until a component with every condition is found
    // (accepting), or the whole product is searched (none, or may_diverge
    // when a component of the second kind was met).  Once a component of
    // the second kind is met, the search goes on only until it has met as
    // many states again, and at least `extra_states` more, then answers
    // may_diverge: the product it stands for may find a run far sooner
    // than this one could be searched to the end, while an accepting run
    // often lies a few steps past the first component that may diverge
    // (a run that leaves a pending until soon after the first cycle that
    // keeps it pending).  Cost: at most twice the states of the search up
    // to that component, plus `extra_states`.  Once only.
    outcome run();

    // The fewest states the search goes on for past the first component
    // that may diverge: on products that small either search is cheap.
    static constexpr size_t extra_states = 1000;

    // The search finds components, not runs: run() and no result.
    omega::emptiness_check_result* check() override;

    // As Couvreur's check: states, components left on the stack,
    // transitions, the deepest search stack.
    std::ostream& print_stats(std::ostream& os) const override;

  private:
    struct root_t
    {
      size_t index;
      // What the component's transitions carry.
      bdd acc;
      uint64_t clocks;
      // What the transition into the root carries.
      bdd arcAcc;
      uint64_t arcClocks;
    };
    struct todo_t
    {
      size_t index;
      omega::tgba_succ_iterator* it;
    };

    void push(const omega::state* s, const bdd& acc, uint64_t clocks);
    void pop();

    const tgba_prod_Tgba& product_;
    const bdd allAcc_;
    // The conditions a run of the second kind must carry.
    const bdd kept_;
    const uint64_t allClocks_;
    // Every state met and its number in the search, 0 once closed.
    std::unordered_map<const omega::state*, size_t, omega::state_ptr_hash,
                       omega::state_ptr_equal>
      index_;
    size_t count_ = 0;
    size_t transitions_ = 0;
    size_t maxDepth_ = 0;
    // The numbers of the states not closed yet, in the order met.
    std::vector<size_t*> live_;
    std::vector<root_t> roots_;
    std::vector<todo_t> todo_;
  };
}

#endif
