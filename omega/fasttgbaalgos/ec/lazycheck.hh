// An emptiness check of fast automata: a Tarjan search that gathers the
// acceptance marks of the transitions inside each open component and stops
// as soon as one component holds every mark.  A depth-first entry gets a
// mark set of its own only once it has marks to record; the others share
// one empty placeholder.
#ifndef OMEGA_FASTTGBAALGOS_EC_LAZYCHECK_HH
#define OMEGA_FASTTGBAALGOS_EC_LAZYCHECK_HH

#include <string>
#include <vector>

#include "omega/fasttgbaalgos/ec/ec.hh"
#include "omega/fasttgbaalgos/ec/live_states.hh"

namespace omega
{
  class lazycheck : public ec
  {
  public:
    // The option "-ds" (exactly) keeps the closed states in the live
    // index with position -1; any other text uses a dead store.
    lazycheck(instanciator* i, std::string option = "");
    ~lazycheck() override;

    lazycheck(const lazycheck&) = delete;
    lazycheck& operator=(const lazycheck&) = delete;

    // True when an accepting cycle exists.  The search runs once.
    bool check() override;

    // The eleven counters of tarjan_scc.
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
      // empty_marks, or a set of the entry's own.
      markset* marks;
    };

    void init();
    void main();
    int get_color(const fasttgba_state* s);
    void dfs_push(fasttgba_state* s);
    bool dfs_update(fasttgba_state* s);
    void dfs_pop();

    std::vector<pair_state_iter> dfs_stack;
    std::vector<stack_entry> root_stack;
    markset* empty_marks;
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
