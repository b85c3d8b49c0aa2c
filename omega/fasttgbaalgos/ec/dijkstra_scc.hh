// Dijkstra's path-based decomposition of the reachable part of a fast
// automaton into strongly connected components, measured: a stack of the
// roots of the open components replaces the lowlinks; the search never
// reads the acceptance marks and check() always answers false.
#ifndef OMEGA_FASTTGBAALGOS_EC_DIJKSTRA_SCC_HH
#define OMEGA_FASTTGBAALGOS_EC_DIJKSTRA_SCC_HH

#include <string>
#include <vector>

#include "omega/fasttgbaalgos/ec/ec.hh"
#include "omega/fasttgbaalgos/ec/live_states.hh"
#include "omega/fasttgbaalgos/ec/stack.hh"

namespace omega
{
  class dijkstra_scc : public ec
  {
  public:
    // "-cs-ds": plain stack of roots, no dead store; "-cs+ds": plain
    // stack, dead store; "+cs-ds": compressed stack, no dead store; any
    // other text: compressed stack and dead store.
    dijkstra_scc(instanciator* i, std::string option = "");
    ~dijkstra_scc() override;

    dijkstra_scc(const dijkstra_scc&) = delete;
    dijkstra_scc& operator=(const dijkstra_scc&) = delete;

    // Explores the whole reachable part, once; false.
    bool check() override;

    // The eleven counters of tarjan_scc, the second being the largest
    // size of the stack of roots.
    std::string extra_info_csv();

  protected:
    struct pair_state_iter
    {
      const fasttgba_state* state;
      fasttgba_succ_iterator* succ;
      unsigned position;
    };

    virtual void dfs_push(fasttgba_state* s);
    virtual void dfs_pop();
    virtual bool merge(fasttgba_state* s);
    virtual void main();
    int get_color(const fasttgba_state* s);

    bool counterexample_found;
    const fasttgba* automaton;
    std::vector<pair_state_iter> dfs_stack;
    std::vector<const fasttgba_state*> live_stack;
    stack_of_roots* root_stack;
    deadstore* dead_store;
    fast_live_map live_index;
    instance_automaton* instance;
    markset* empty_marks;
    unsigned max_live_size;
    unsigned max_dfs_size;
    int update_cpt;
    int update_loop_cpt;
    int roots_poped_cpt;
    int states_count;
    int transitions_count;
    int memory_cost;
    int trival_scc_;
  };
}

#endif
