// An iterative Tarjan search over a fast automaton: lowlinks live in a
// separate (possibly compressed) stack, live states carry compact numbers
// that are reused once their component is finished, and finished
// components move whole into a dead store.  opt_tarjan_ec turns it into an
// emptiness check that reports as soon as the marks gathered for one
// component cover every acceptance mark.
#ifndef OMEGA_FASTTGBAALGOS_EC_OPT_TARJAN_SCC_HH
#define OMEGA_FASTTGBAALGOS_EC_OPT_TARJAN_SCC_HH

#include <cstdint>
#include <string>
#include <vector>

#include "omega/fasttgbaalgos/ec/dfs_loop.hh"
#include "omega/fasttgbaalgos/ec/live_states.hh"
#include "omega/fasttgbaalgos/ec/stack.hh"

namespace omega
{
  class opt_tarjan_scc : public ec
  {
  public:
    // `option` "-cs" selects the plain lowlink stack, anything else the
    // compressed one.  With `swarm` successors come in the shuffled order
    // seeded by `tid`, which also picks the instance's automaton.
    opt_tarjan_scc(instanciator* i, std::string option = "", bool swarm = false,
                   int tid = 0);
    ~opt_tarjan_scc() override;
    opt_tarjan_scc(const opt_tarjan_scc&) = delete;
    opt_tarjan_scc& operator=(const opt_tarjan_scc&) = delete;

    bool check() override;
    // The initial state pushed.
    void init();
    // The statistics, one "key:value" line each.
    std::string extra_info_csv();

  protected:
    virtual void dfs_push(fasttgba_state* s);
    virtual void dfs_pop();
    virtual bool dfs_update(fasttgba_state* s);
    virtual void main();
    virtual int get_color(const fasttgba_state* s);

    struct pair_state_iter
    {
      const fasttgba_state* state;
      fasttgba_succ_iterator* succ;
      uint64_t position;
    };

    // Pops the top entry; a root kills its component, any other entry
    // lowers its parent's lowlink.  With `collect` the parent also takes
    // the entry's marks and those of the tree transition; answers whether
    // the parent's marks are then complete.
    bool pop_entry(bool collect);
    // Lowers the top entry's lowlink to d's number; with `collect` it
    // takes the marks of the current transition.  Answers whether its
    // marks are complete.
    bool update_top(const fasttgba_state* d, bool collect);

    std::vector<pair_state_iter> dfs_;
    generic_stack* stack_;
    bool counterexample_found_;
    const fasttgba* aut_;
    std::vector<const fasttgba_state*> live_;
    fast_live_map live_map_;
    deadstore* deadstore_;
    instance_automaton* inst_;
    unsigned dfs_size_;
    unsigned max_live_size_;
    unsigned max_dfs_size_;
    int update_cpt_;
    int roots_poped_cpt_;
    int states_count_;
    int transitions_count_;
    int memory_cost_;
    int trival_scc_;
    bool swarm_;
    int tid_;
  };

  class opt_tarjan_ec : public opt_tarjan_scc
  {
  public:
    opt_tarjan_ec(instanciator* i, std::string option = "", bool swarm = false,
                  int tid = 0);
    ~opt_tarjan_ec() override;

  protected:
    void dfs_pop() override;
    bool dfs_update(fasttgba_state* s) override;
  };
}

#endif
