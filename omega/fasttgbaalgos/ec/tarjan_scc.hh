// Tarjan's decomposition of the reachable part of a fast automaton into
// strongly connected components, measured: the search never reads the
// acceptance marks, its check() always answers false, and
// extra_info_csv() reports what the decomposition cost.
#ifndef OMEGA_FASTTGBAALGOS_EC_TARJAN_SCC_HH
#define OMEGA_FASTTGBAALGOS_EC_TARJAN_SCC_HH

#include <string>
#include <vector>

#include "omega/fasttgbaalgos/ec/deadstore.hh"
#include "omega/fasttgbaalgos/ec/dfs_loop.hh"
#include "omega/fasttgbaalgos/ec/ec.hh"
#include "omega/fasttgbaalgos/ec/live_states.hh"

namespace omega
{
  class tarjan_scc : public ec
  {
  public:
    // The option "-ds" (exactly) keeps the closed states in the live
    // index with position -1; any other text uses a dead store.
    tarjan_scc(instanciator* i, std::string option = "");
    ~tarjan_scc() override;

    tarjan_scc(const tarjan_scc&) = delete;
    tarjan_scc& operator=(const tarjan_scc&) = delete;

    // Explores the whole reachable part, once; false.
    bool check() override;

    // max_dfs_size, stack_max_size, max_live_size, deadstore_size,
    // update_cpt, update_loop_cpt, roots_poped_cpt, transitions_count,
    // states_count, memory_cost, trival_scc_: decimal values joined by
    // "," and ended by a line break.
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

    void init();
    void main();
    int get_color(const fasttgba_state* s);
    void dfs_push(fasttgba_state* s);
    bool dfs_update(fasttgba_state* s);
    void dfs_pop();

    std::vector<pair_state_iter> dfs_stack;
    std::vector<stack_entry> root_stack;
    bool counterexample_found;
    const fasttgba* automaton;
    std::vector<const fasttgba_state*> live_stack;
    fast_live_map live_index;
    deadstore* dead_store;
    instance_automaton* instance;
    int dfs_size;
    unsigned max_live_size;
    unsigned max_dfs_size;
    int update_cpt;
    int roots_poped_cpt;
    int states_count;
    int transitions_count;
    int memory_cost;
    int trival_scc_;
  };
}

#endif
