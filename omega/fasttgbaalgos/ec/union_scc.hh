// The path-based decomposition of the reachable part of a fast automaton
// over a union-find: the classes of an open component are united as it
// grows, and closing it marks its class dead.  Measured only: the search
// never reads the acceptance marks and check() always answers false.
#ifndef OMEGA_FASTTGBAALGOS_EC_UNION_SCC_HH
#define OMEGA_FASTTGBAALGOS_EC_UNION_SCC_HH

#include <string>
#include <vector>

#include "omega/fasttgbaalgos/ec/ec.hh"
#include "omega/fasttgbaalgos/ec/stack.hh"
#include "omega/fasttgbaalgos/ec/unionfind.hh"

namespace omega
{
  class union_scc : public ec
  {
  public:
    // "-cs-ds": plain stack of roots, union-find without dead part;
    // "-cs+ds": plain stack, union-find with dead part; "+cs-ds":
    // compressed stack, no dead part; any other text: compressed stack
    // and dead part.
    union_scc(instanciator* i, std::string option = "");
    ~union_scc() override;

    union_scc(const union_scc&) = delete;
    union_scc& operator=(const union_scc&) = delete;

    // Explores the whole reachable part, once; false.
    bool check() override;

    // The eleven counters of tarjan_scc; columns 3 and 4 come from the
    // union-find and the last one is always 0.
    std::string extra_info_csv();

  protected:
    struct pair_state_iter
    {
      const fasttgba_state* state;
      fasttgba_succ_iterator* succ;
    };

    virtual void dfs_push(fasttgba_state* s);
    virtual void dfs_pop();
    virtual bool merge(fasttgba_state* s);
    virtual void main();

    bool counterexample_found;
    const fasttgba* automaton;
    std::vector<pair_state_iter> dfs_stack;
    stack_of_roots* root_stack;
    union_find* partition;
    instance_automaton* instance;
    markset* empty_marks;
    unsigned max_dfs_size;
    int update_cpt;
    int update_loop_cpt;
    int roots_poped_cpt;
    int states_count;
    int transitions_count;
    int memory_cost;
    int trival_scc_;
    // Weight of one union-find entry in the memory estimate.
    int words_per_entry;
  };
}

#endif
