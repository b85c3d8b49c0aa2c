// A Tarjan decomposition of a fast automaton that records, for every
// visited state, whether it is entered from more than one state and
// whether it closes as a single-state component entered only by the state
// that discovered it.  Measured only: check() always answers false.
#ifndef OMEGA_FASTTGBAALGOS_EC_INGOING_HH
#define OMEGA_FASTTGBAALGOS_EC_INGOING_HH

#include <string>
#include <unordered_map>
#include <vector>

#include "omega/fasttgbaalgos/ec/ec.hh"
#include "omega/fasttgbaalgos/ec/live_states.hh"

namespace omega
{
  class ingoing : public ec
  {
  public:
    // The option "-ds" (exactly) keeps the closed states in the live
    // index with position -1; any other text uses a dead store.
    ingoing(instanciator* i, std::string option = "");
    ~ingoing() override;

    ingoing(const ingoing&) = delete;
    ingoing& operator=(const ingoing&) = delete;

    // Explores the whole reachable part, once; false.
    bool check() override;

    // "K/N (L)": K states entered from one state only, out of N visited
    // states, L of which closed as a single-state component.
    std::string extra_info_csv();

  protected:
    struct pair_state_iter
    {
      const fasttgba_state* state;
      fasttgba_succ_iterator* succ;
      unsigned position;
    };

    struct stack_entry
    {
      int lowlink;
    };

    struct in_pair
    {
      // Entered from a state other than its discoverer (always for the
      // initial state).
      bool other_pred = false;
      // The discoverer; not owned.
      const fasttgba_state* first_pred = nullptr;
      // Closed alone while other_pred was false.
      bool lone_scc = false;
    };

    void init();
    void main();
    int get_color(const fasttgba_state* s);
    void dfs_push(fasttgba_state* s, const fasttgba_state* from);
    bool dfs_update(const fasttgba_state* s);
    void dfs_pop();

    std::vector<pair_state_iter> dfs_stack;
    const fasttgba* automaton;
    std::vector<const fasttgba_state*> live_stack;
    fast_live_map live_index;
    // Shares its keys with live_index and the dead store.
    std::unordered_map<const fasttgba_state*, in_pair, fasttgba_state_ptr_hash,
                       fasttgba_state_ptr_equal>
      in_map;
    deadstore* dead_store;
    instance_automaton* instance;
    std::vector<stack_entry> root_stack;
  };
}

#endif
