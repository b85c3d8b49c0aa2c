// A nested depth-first search for Büchi-like acceptance (a transition is
// accepting when it carries every mark).  States whose successors all
// turned out red become red when popped, and an accepting transition into
// a state of the outer stack reports at once.  Every step writes a trace
// line to the error stream.
#ifndef OMEGA_FASTTGBAALGOS_EC_OPT_NDFS_HH
#define OMEGA_FASTTGBAALGOS_EC_OPT_NDFS_HH

#include <string>
#include <unordered_map>
#include <vector>

#include "omega/fasttgbaalgos/ec/ec.hh"

namespace omega
{
  class opt_ndfs : public ec
  {
  public:
    // The automaton is the instance's Büchi automaton; `option` is not
    // read; with `swarm` the outer search visits successors in the order
    // seeded by `tid`.
    opt_ndfs(instanciator* i, std::string option = "", bool swarm = false,
             int tid = 0);
    ~opt_ndfs() override;
    opt_ndfs(const opt_ndfs&) = delete;
    opt_ndfs& operator=(const opt_ndfs&) = delete;

    bool check() override;
    void init();
    // The largest depth, a comma and 0.
    std::string extra_info_csv();

    enum rcol
    {
      blue = 0, // popped by the outer search, not red
      cyan = 1, // on the outer stack
      red = 2   // reaches no accepting cycle any more
    };

  protected:
    virtual void dfs_push(fasttgba_state* s);
    virtual void dfs_pop();
    virtual bool dfs_update(fasttgba_state* s);
    virtual void main();
    virtual void nested_dfs(const fasttgba_state* seed);
    virtual int get_color(const fasttgba_state* s);

    struct pair_state_iter
    {
      const fasttgba_state* state;
      fasttgba_succ_iterator* succ;
      bool all_red;
    };

    typedef std::unordered_map<const fasttgba_state*, rcol,
                               fasttgba_state_ptr_hash,
                               fasttgba_state_ptr_equal>
      color_map;

    std::vector<pair_state_iter> dfs_;
    bool counterexample_found_;
    const fasttgba* aut_;
    color_map color_map_;
    instance_automaton* inst_;
    unsigned dfs_size_;
    unsigned max_dfs_size_;
    int update_cpt_;
    int states_count_;
    int transitions_count_;
    bool swarm_;
    int tid_;
  };
}

#endif
