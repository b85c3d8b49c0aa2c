// Emptiness checks that keep their partial components in the dead variant
// of the sequential union-find: unioncheck pops component roots in the
// manner of Dijkstra's search, tarjanunioncheck keeps Tarjan lowlinks over
// the union-find's element numbers.
#ifndef OMEGA_FASTTGBAALGOS_EC_UNIONCHECK_HH
#define OMEGA_FASTTGBAALGOS_EC_UNIONCHECK_HH

#include <string>
#include <vector>

#include "omega/fasttgbaalgos/ec/ec.hh"
#include "omega/fasttgbaalgos/ec/stack.hh"
#include "omega/fasttgbaalgos/ec/unionfind.hh"

namespace omega
{
  class unioncheck : public ec
  {
  public:
    // `option` "-cs" selects the plain root stack, anything else the
    // compressed one.
    unioncheck(instanciator* i, std::string option = "");
    ~unioncheck() override;
    unioncheck(const unioncheck&) = delete;
    unioncheck& operator=(const unioncheck&) = delete;

    bool check() override;
    // Eleven comma-separated numbers, no line end.
    std::string extra_info_csv();

  protected:
    virtual void init();
    virtual void dfs_push(fasttgba_state* s);
    virtual void dfs_pop();
    virtual bool merge(fasttgba_state* s);
    virtual void main();

    struct pair_state_iter
    {
      const fasttgba_state* state;
      fasttgba_succ_iterator* succ;
    };

    bool counterexample_found_;
    const fasttgba* aut_;
    std::vector<pair_state_iter> dfs_;
    generic_stack* stack_;
    union_find* union_find_;
    instance_automaton* inst_;
    unsigned max_dfs_size_;
    int update_cpt_;
    int update_loop_cpt_;
    int roots_poped_cpt_;
    int states_count_;
    int transitions_count_;
    int memory_cost_;
    int trival_scc_;
    int uf_weight_;
  };

  class tarjanunioncheck : public ec
  {
  public:
    // `option` "-cs" selects the plain lowlink stack, anything else the
    // compressed one.
    tarjanunioncheck(instanciator* i, std::string option = "");
    ~tarjanunioncheck() override;
    tarjanunioncheck(const tarjanunioncheck&) = delete;
    tarjanunioncheck& operator=(const tarjanunioncheck&) = delete;

    bool check() override;
    // Eleven comma-separated numbers and a line end.
    std::string extra_info_csv();

  protected:
    virtual void init();
    virtual void dfs_push(fasttgba_state* s);
    virtual void dfs_pop();
    virtual bool dfs_update(fasttgba_state* s);
    virtual void main();

    struct dfs_element
    {
      const fasttgba_state* state;
      fasttgba_succ_iterator* succ;
      // The state's element number in the union-find.
      int position;
    };

    bool counterexample_found_;
    const fasttgba* aut_;
    std::vector<dfs_element> dfs_;
    generic_stack* stack_;
    union_find* union_find_;
    instance_automaton* inst_;
    unsigned max_dfs_size_;
    int update_cpt_;
    int update_loop_cpt_;
    int roots_poped_cpt_;
    int states_count_;
    int transitions_count_;
    int memory_cost_;
    int trival_scc_;
    int uf_weight_;
  };
}

#endif
