// Statistics on the strongly connected components of a fast automaton,
// gathered by a Tarjan search: sizes, internal and leaving transitions,
// accepting components, chains of components, out-degrees and the SCC
// strengths recorded on fast explicit states (or on the right component
// of fast product states).  check() always answers false.
#ifndef OMEGA_FASTTGBAALGOS_EC_SCC_STATS_HH
#define OMEGA_FASTTGBAALGOS_EC_SCC_STATS_HH

#include <map>
#include <string>
#include <vector>

#include "omega/fasttgbaalgos/ec/ec.hh"
#include "omega/fasttgbaalgos/ec/live_states.hh"

namespace omega
{
  class stats : public ec
  {
  public:
    // The option "-ds" (exactly) keeps the closed states in the live
    // index with position -1; any other text uses a dead store.  With
    // `ignore_acceptance` no component gathers marks.
    stats(instanciator* i, std::string option = "",
          bool ignore_acceptance = false);
    ~stats() override;

    stats(const stats&) = delete;
    stats& operator=(const stats&) = delete;

    // Explores the whole reachable part, once; false.
    bool check() override;

    // Twenty fields joined by ",": counts, the SCC table as
    // "<size;count;internal;leaving;accepting;strong;weak;terminal>" and
    // the out-degree table as "<degree;states>", both by increasing key
    // and separated by blanks.
    std::string extra_info_csv();

  protected:
    struct pair_state_iter
    {
      const fasttgba_state* state;
      fasttgba_succ_iterator* succ;
      uint64_t position;
    };

    struct stack_entry
    {
      int lowlink;
      int trivial_chain;
      int chain;
      int out_degree;
    };

    struct stats_entry
    {
      int count;
      int internal;
      int leaving;
      int accepting;
      int strength[3];
    };

    void init();
    void main();
    int get_color(const fasttgba_state* s);
    void dfs_push(fasttgba_state* s);
    bool dfs_update(const fasttgba_state* s);
    void dfs_pop();

    std::vector<pair_state_iter> dfs_stack;
    std::vector<stack_entry> root_stack;
    bool counterexample_found;
    std::map<int, stats_entry> scc_table;
    std::map<int, int> degree_table;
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
    int strength_states[4];
    int trivial_scc;
    int self_loop_scc;
    int accepting_self_loop_scc;
    int non_accepting_scc;
    int longest_trivial_chain;
    int longest_chain;
    bool ignore_acceptance;
  };
}

#endif
