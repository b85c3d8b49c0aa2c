// Dijkstra's path-based emptiness check of a fast automaton: a stack of
// component roots with the marks gathered inside each component; a merge
// that completes the marks reports an accepting cycle.
#ifndef OMEGA_FASTTGBAALGOS_EC_DIJKSTRACHECK_HH
#define OMEGA_FASTTGBAALGOS_EC_DIJKSTRACHECK_HH

#include <cstdint>
#include <string>
#include <vector>

#include "omega/fasttgbaalgos/ec/opt_tarjan_scc.hh"

namespace omega
{
  class dijkstracheck : public ec
  {
  public:
    // `option`: "-cs-ds" plain root stack, no dead store; "-cs+ds" plain
    // stack with a dead store; "+cs-ds" compressed stack, no dead store;
    // anything else compressed stack and a dead store.
    dijkstracheck(instanciator* i, std::string option = "");
    ~dijkstracheck() override;
    dijkstracheck(const dijkstracheck&) = delete;
    dijkstracheck& operator=(const dijkstracheck&) = delete;

    bool check() override;
    // Eleven comma-separated numbers and a line end.
    std::string extra_info_csv();
    int get_color(const fasttgba_state* s);

  protected:
    virtual void dfs_push(fasttgba_state* s);
    virtual void dfs_pop();
    virtual bool merge(fasttgba_state* s);
    virtual void main();

    struct pair_state_iter
    {
      const fasttgba_state* state;
      fasttgba_succ_iterator* succ;
      uint64_t position;
    };

    bool counterexample_found_;
    const fasttgba* aut_;
    std::vector<pair_state_iter> dfs_;
    std::vector<const fasttgba_state*> live_;
    stack_of_roots* roots_;
    deadstore* deadstore_;
    // Without a dead store finished states stay here with the value -1.
    fast_live_map live_map_;
    instance_automaton* inst_;
    unsigned max_live_size_;
    unsigned max_dfs_size_;
    int update_cpt_;
    int update_loop_cpt_;
    int roots_poped_cpt_;
    int states_count_;
    int transitions_count_;
    int memory_cost_;
    int trival_scc_;
  };
}

#endif
