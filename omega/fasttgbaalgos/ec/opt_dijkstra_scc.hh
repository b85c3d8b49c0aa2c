// An iterative path-based (Dijkstra) search over a fast automaton: a stack
// of component roots indexed by depth, compact reusable live numbers and a
// dead store for finished components.  opt_dijkstra_ec reports as soon as
// a merged component holds every acceptance mark.
#ifndef OMEGA_FASTTGBAALGOS_EC_OPT_DIJKSTRA_SCC_HH
#define OMEGA_FASTTGBAALGOS_EC_OPT_DIJKSTRA_SCC_HH

#include <cstdint>
#include <string>
#include <vector>

#include "omega/fasttgbaalgos/ec/opt_tarjan_scc.hh"

namespace omega
{
  class opt_dijkstra_scc : public ec
  {
  public:
    // `option` "-cs" selects the plain root stack, anything else the
    // compressed one; `swarm` and `tid` as for opt_tarjan_scc.
    opt_dijkstra_scc(instanciator* i, std::string option = "",
                     bool swarm = false, int tid = 0);
    ~opt_dijkstra_scc() override;
    opt_dijkstra_scc(const opt_dijkstra_scc&) = delete;
    opt_dijkstra_scc& operator=(const opt_dijkstra_scc&) = delete;

    bool check() override;
    std::string extra_info_csv();

  protected:
    virtual void init();
    virtual void dfs_push(fasttgba_state* s);
    virtual void dfs_pop();
    virtual bool merge(fasttgba_state* s);
    virtual void main();
    virtual int get_color(const fasttgba_state* s);

    struct pair_state_iter
    {
      const fasttgba_state* state;
      fasttgba_succ_iterator* succ;
      uint64_t position;
    };

    // Merges every open component above live state d into one; with
    // `collect` the merged component gathers the marks of the closing
    // transition, of the merged components and of the tree transitions
    // entering their roots.  Answers whether those marks are complete.
    bool merge_roots(const fasttgba_state* d, bool collect);

    bool counterexample_found_;
    const fasttgba* aut_;
    std::vector<pair_state_iter> dfs_;
    std::vector<const fasttgba_state*> live_;
    generic_stack* stack_;
    deadstore* deadstore_;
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
    bool swarm_;
    int tid_;
  };

  class opt_dijkstra_ec : public opt_dijkstra_scc
  {
  public:
    opt_dijkstra_ec(instanciator* i, std::string option = "",
                    bool swarm = false, int tid = 0);
    ~opt_dijkstra_ec() override;

  protected:
    bool merge(fasttgba_state* s) override;
  };
}

#endif
